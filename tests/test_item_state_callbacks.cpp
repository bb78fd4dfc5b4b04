// The item and scene state callbacks on the fixture game: each setter with
// its words, the floor of an increment, the counter text, a frozen sprite,
// random states drawn from the engine's generator without re-seeding,
// scene links with and without a modal flag, the elevator scenes by edition,
// and short or bad lists (logged, nothing changed).

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "InstallFixture.h"
#include "ItemStateCallbacks.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Random.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "SpriteAnimation.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Searches the lines gathered since SetUp() cleared the buffer and removes none. A message logged
// earlier in the same test therefore still matches, so a text should be specific to the call being
// checked.
bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The extra markup is pasted in as it is, after the visible and enabled elements. Items start
// shown and enabled, which the setter cases count on.
std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// The callback is given an item, not a scene, and works out these ids from the item's state and
// the edition. The scenes built below must therefore carry exactly these ids: state 3 leads to the
// surface one, state 0 to one of the clockwork ones.
constexpr const char* kSurface = "scene_19_LVL_surface_elevator";
constexpr const char* kClockwork = "scene_04_LVL_clockwork_elevator";
constexpr const char* kClockworkXQ = "scene_XQ_04_LVL_clockwork_elevator";

class ItemStateCallbackTest : public ::testing::Test {
protected:
    // The order counts: the files first, then the start, then the scenes made visible, then the
    // callbacks registered, and the log cleared last so that start-up messages cannot satisfy
    // logged().
    void SetUp() override
    {
        // Resource names and scene ids are separate: PAS_surface, for one, holds the scene whose
        // id is kSurface.
        files.text["CFG_game_scenes"] = "<sceneResources>"
                                        "<scene-resource><id>PAS_hall</id><preInit>1</preInit></scene-resource>"
                                        "<scene-resource><id>PAS_cellar</id></scene-resource>"
                                        "<scene-resource><id>PAS_surface</id></scene-resource>"
                                        "<scene-resource><id>PAS_clockwork</id></scene-resource>"
                                        "<scene-resource><id>PAS_clockworkXQ</id></scene-resource>"
                                        "</sceneResources>";
        // The expected numbers further down start from these states: the lamp at 4 and the lever
        // at 3.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("lamp", "<state>4</state>") + item("counter") + item("clock") + item("lever", "<state>3</state>"));
        // An item and its object share an id, which is how find("counter") leads to the text
        // showing 41 and find("clock") to the sprite. The lamp is a plain box, and so serves as
        // the item that is no text.
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("lamp", 100, 100) +
                                 "<text><id>counter</id><text>41</text><literal>1</literal><position>10 10</position>"
                                 "<size>80 20</size></text>"
                                 "<sprite><id>clock</id><sprite-id>SPR_grid</sprite-id><position>100 300</position>"
                                 "<size>40 40</size></sprite>" +
                                 boxObject("lever", 300, 100) + "</objects></scene>";
        // The literals differ in length, but the deduced pair turns them into plain character
        // pointers. The entries thus have one type, as a braced list in a range loop requires.
        for (const auto& [resource, id] : {std::pair{"surface", kSurface}, std::pair{"clockwork", kClockwork},
                                           std::pair{"clockworkXQ", kClockworkXQ}}) {
            files.text[std::string("PAS_") + resource] =
                adventureScene(id, 30, std::string("SCN_") + resource, item(std::string("in_") + resource));
            files.text[std::string("SCN_") + resource] =
                "<scene><objects>" + boxObject(std::string("in_") + resource, 10, 10) + "</objects></scene>";
        }
        // The hall's scene contains a "text" element, and this creator is what makes a Text of it.
        // The counter test casts to that type.
        manager = startAdventure(files, [] {
            SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        });
        scenes = manager->getSceneManager();
        // Shown and enabled, so that hiding one of them can be observed. The cellar is left out
        // because the link cases expect it hidden until a link shows it.
        for (const char* id : {"hall", kSurface, kClockwork, kClockworkXQ}) {
            scenes->setSceneVisible(id, true);
            scenes->setSceneEnabled(id, true);
        }
        // call() reaches the callbacks by name through the manager, so they must be registered
        // before a test calls one.
        for (const GameCallbackEntry& entry : ItemStateCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override { stopAdventure(); }

    // The manager takes the parameter first and the name second, the reverse of this helper. Both
    // are character pointers, so a swap would compile unnoticed.
    static void call(const char* name, const char* parameter)
    {
        CallbackManager::instance()->callCallback(parameter, name);
    }
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    // Goes from the adventure scene to the engine's scene behind it, where visible, enabled and
    // modal are read.
    Scene* engineScene(const char* id) { return scenes->getScene(id)->getEngineScene(); }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

// A row lists state, visible and enabled together, so a callback that also disturbs a property it
// was not asked to change fails its row.
struct SetterCase {
    const char* callback;
    const char* parameter;
    std::int32_t state;   // of "lamp" afterwards
    bool visible;
    bool enabled;
    const char* logs;     // null: nothing logged
};

// Each row runs with a SetUp() of its own, so the lamp is back at state 4, shown and enabled,
// before the call.
class ItemSetterTest : public ItemStateCallbackTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(ItemSetterTest, SetsTheNamedPropertyOfTheItem)
{
    const SetterCase& c = GetParam();
    call(c.callback, c.parameter);
    PAItem* lamp = find("lamp");
    EXPECT_EQ(lamp->getState(), c.state);
    EXPECT_EQ(lamp->isVisible(), c.visible);
    EXPECT_EQ(lamp->isEnabled(), c.enabled);
    if (c.logs != nullptr) {
        EXPECT_TRUE(logged(c.logs)) << c.logs;
    } else {
        // Only the callbacks' own complaints: the loader may log beside them.
        EXPECT_FALSE(logged("needs"));
        EXPECT_FALSE(logged("names no"));
    }
}

// The increments start from 4: adding 2 gives 6, and adding -9 would give -5, which is raised to
// 0. A word that cannot be read still causes a change, to 0 or hidden, whereas a list of the wrong
// length leaves the lamp at 4.
INSTANTIATE_TEST_SUITE_P(
    Words, ItemSetterTest,
    ::testing::Values(SetterCase{"ActionSetItemState", "lamp 7", 7, true, true, nullptr},
                      SetterCase{"ActionSetItemVisible", "lamp 0", 4, false, true, nullptr},
                      SetterCase{"ActionSetItemEnabled", "lamp false", 4, true, false, nullptr},
                      SetterCase{"ActionIncrementState", "lamp 2", 6, true, true, nullptr},
                      // Never below 0.
                      SetterCase{"ActionIncrementState", "lamp -9", 0, true, true, nullptr},
                      // A bad word is logged and counts as the default.
                      SetterCase{"ActionSetItemState", "lamp seven", 0, true, true, "ActionSetItemState needs"},
                      SetterCase{"ActionSetItemVisible", "lamp maybe", 4, false, true, "ActionSetItemVisible needs"},
                      // Short or long lists and missing items change nothing.
                      SetterCase{"ActionSetItemState", "lamp", 4, true, true, "ActionSetItemState needs"},
                      SetterCase{"ActionSetItemState", "lamp 1 2", 4, true, true, "ActionSetItemState needs"},
                      SetterCase{"ActionSetItemState", "", 4, true, true, "ActionSetItemState needs"},
                      SetterCase{"ActionSetItemState", "ghost 1", 4, true, true, "names no item"},
                      SetterCase{"ActionIncrementState", "ghost 1", 4, true, true, "names no item"}));

TEST_F(ItemStateCallbackTest, LayerAndPositionMoveTheItemsObject)
{
    call("ActionSetItemLayer", "lamp 6");
    EXPECT_EQ(find("lamp")->getGraphicObject()->getLayer(), 6u);
    call("ActionSetPosition", "lamp 12.5 -4");
    // Both numbers are exact in binary floating point, so comparing for equality is sound here.
    EXPECT_EQ(find("lamp")->getGraphicObject()->getPosition(), Vector2(12.5f, -4.0f));
    // The second coordinate is missing. The whole list is refused, so the position from the call
    // before must remain, with not even the first coordinate changed to 1.
    call("ActionSetPosition", "lamp 1");
    EXPECT_TRUE(logged("ActionSetPosition needs"));
    EXPECT_EQ(find("lamp")->getGraphicObject()->getPosition(), Vector2(12.5f, -4.0f));
}

// The calls build on one another: 41 and 2 make 43, then -50 makes -7. Unlike an item's state, the
// counter has no floor at 0.
TEST_F(ItemStateCallbackTest, TheCounterAddsToTheNumberItShows)
{
    auto* counter = dynamic_cast<Text*>(find("counter")->getGraphicObject());
    ASSERT_NE(counter, nullptr);
    call("ActionAddToTextCounter", "counter 2");
    EXPECT_STREQ(counter->getText(), "43");
    call("ActionAddToTextCounter", "counter -50");
    EXPECT_STREQ(counter->getText(), "-7");
    counter->setTextSource("none yet", true);
    call("ActionAddToTextCounter", "counter 5");
    EXPECT_STREQ(counter->getText(), "5") << "a text that shows no number counts from 0";
    // The largest signed 32-bit number, added to itself below. The sum 4294967294 does not fit
    // that type, so the callback has to add in a wider one.
    counter->setTextSource("2147483647", true);
    call("ActionAddToTextCounter", "counter 2147483647");
    EXPECT_STREQ(counter->getText(), "4294967294") << "summed without overflow";
    call("ActionAddToTextCounter", "lamp 1");
    EXPECT_TRUE(logged("needs a text item"));
}

TEST_F(ItemStateCallbackTest, AStoppedAnimationKeepsItsFrame)
{
    auto* clock = dynamic_cast<Sprite*>(find("clock")->getGraphicObject());
    ASSERT_NE(clock, nullptr);
    // A looping animation does not end by itself, so when the clock no longer plays it is the
    // callback that stopped it.
    SpriteAnimation ticking;
    ticking.fps = 10.0f;
    ticking.flags = SpriteAnimation::kForward | SpriteAnimation::kLoop;
    ticking.cells = {0, 1};
    clock->addAnimation(ticking, "tick");
    clock->play();
    ASSERT_TRUE(clock->isPlaying());
    // Read while the animation is playing, to compare after the stop: stopping must not rewind the
    // sprite.
    const std::int32_t frame = clock->getFrame();
    call("ActionStopItemAnimation", "clock");
    EXPECT_FALSE(clock->isPlaying());
    EXPECT_EQ(clock->getFrame(), frame);
}

TEST_F(ItemStateCallbackTest, RandomStatesComeFromTheEnginesGeneratorWithoutReseeding)
{
    Random::instance()->seed(1234);
    // The lower bound, the upper bound, then the items. The missing "ghost" stands between two
    // real items to show that the list goes on past it and the lever still gets its state.
    call("ActionSetItemRandomState", "2 9 lamp ghost lever");
    const std::int32_t lamp = find("lamp")->getState();
    const std::int32_t lever = find("lever")->getState();
    EXPECT_EQ(Random::instance()->lastSeed(), 1234u) << "a replay must draw the same";
    // The upper bound is exclusive: 2 and 9 allow the states 2 to 8.
    for (std::int32_t state : {lamp, lever}) {
        EXPECT_GE(state, 2);
        EXPECT_LT(state, 9);
    }
    // The same seed draws the same states: a recorded game replays alike.
    Random::instance()->seed(1234);
    // 0 lies outside the range, so the equal states below must come from the second draw and
    // cannot be left over from the first.
    find("lamp")->setState(0);
    find("lever")->setState(0);
    call("ActionSetItemRandomState", "2 9 lamp ghost lever");
    EXPECT_EQ(find("lamp")->getState(), lamp);
    EXPECT_EQ(find("lever")->getState(), lever);

    // With equal bounds the exclusive upper end would leave nothing to draw from. The callback
    // gives that one value instead.
    call("ActionSetItemRandomState", "5 5 lamp lever");
    EXPECT_EQ(find("lamp")->getState(), 5);
    EXPECT_EQ(find("lever")->getState(), 5);
    // Bounds without an item are too short a list, which is logged.
    call("ActionSetItemRandomState", "5 5");
    EXPECT_TRUE(logged("ActionSetItemRandomState needs"));
}

// The expected scenes after a link. Unlike in SetterCase, a null text here means that the log is
// not looked at.
struct LinkCase {
    const char* parameter;
    bool hallShown;
    bool cellarShown;
    bool cellarModal;
    const char* logs;
};

// Each case starts with the hall shown and the cellar hidden, as SetUp() leaves them.
class LinkSceneTest : public ItemStateCallbackTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkSceneTest, HidesTheFirstAndShowsTheSecond)
{
    const LinkCase& c = GetParam();
    call("ActionLinkScene", c.parameter);
    // One expected value serves for visible and enabled, because a link must switch the two
    // together.
    EXPECT_EQ(engineScene("hall")->isVisible(), c.hallShown);
    EXPECT_EQ(engineScene("hall")->isEnabled(), c.hallShown);
    EXPECT_EQ(engineScene("cellar")->isVisible(), c.cellarShown);
    EXPECT_EQ(engineScene("cellar")->isEnabled(), c.cellarShown);
    EXPECT_EQ(engineScene("cellar")->isModal(), c.cellarModal);
    if (c.logs != nullptr) {
        EXPECT_TRUE(logged(c.logs)) << c.logs;
    }
}

// A leading space makes the first name empty, so nothing is hidden and the cellar is still shown.
// An unknown first name is logged but does not keep the second from being shown. Without a third
// word the cellar becomes modal, 0 turns that off, and a word that cannot be read is logged and
// leaves it modal.
INSTANTIATE_TEST_SUITE_P(Words, LinkSceneTest,
                         ::testing::Values(LinkCase{"hall", false, false, false, nullptr},
                                           LinkCase{"hall cellar", false, true, true, nullptr},
                                           LinkCase{"hall cellar 0", false, true, false, nullptr},
                                           LinkCase{" cellar", true, true, true, nullptr},
                                           LinkCase{"nowhere cellar", true, true, true, "names no adventure scene"},
                                           LinkCase{"hall cellar perhaps", false, true, true, "ActionLinkScene needs"}));

TEST_F(ItemStateCallbackTest, TheElevatorSceneFollowsTheLeverAndTheEdition)
{
    // The lever still has the 3 it was loaded with.
    call("ActionHideScene", "lever");
    EXPECT_FALSE(engineScene(kSurface)->isVisible()) << "state 3: the surface, in either edition";
    find("lever")->setState(0);
    // The edition is looked at when the callback runs, so it can be switched between two calls in
    // the same game.
    scenes->setExtendedEdition(true);
    call("ActionHideScene", "lever");
    EXPECT_FALSE(engineScene(kClockworkXQ)->isVisible());
    // The other edition's scene must stay untouched. It also has to be visible still for the next
    // call to have something to hide.
    EXPECT_TRUE(engineScene(kClockwork)->isVisible());
    scenes->setExtendedEdition(false);
    call("ActionHideScene", "lever");
    EXPECT_FALSE(engineScene(kClockwork)->isVisible());
    EXPECT_FALSE(engineScene(kClockwork)->isEnabled());

    // Out of range or no item: nothing hidden.
    for (const char* id : {kSurface, kClockwork})
        scenes->setSceneVisible(id, true);
    // One above the highest state used so far. The two scenes were hidden by the calls before and
    // are shown again first, as otherwise a wrong hide could not be seen.
    find("lever")->setState(4);
    call("ActionHideScene", "lever");
    call("ActionHideScene", "ghost");
    EXPECT_TRUE(engineScene(kSurface)->isVisible());
    EXPECT_TRUE(engineScene(kClockwork)->isVisible());
}

} // namespace
