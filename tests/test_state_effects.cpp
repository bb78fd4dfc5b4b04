// The timed state, pause and check effects on the fixture game with a fixed
// step of a quarter second: when each wait ends and what its callback is
// told, states read at build time, the repeating clue, the held-item check,
// the button and input-box switches, and argument lists that cannot be read.

#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "GUI/Button.h"
#include "GUI/InputBox.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "StateEffects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

std::vector<std::string>& gCalls = effect_test::calls();
using effect_test::logged;
using effect_test::recordCall;

constexpr char kSetState[] = "ActionSetItemState";
constexpr char kSetEnabled[] = "ActionSetItemEnabled";
constexpr char kToggle[] = "ActionToggleButton";
constexpr char kPaused[] = "ActionSetPlatformPaused";
constexpr char kClue[] = "ActionHintManagerShowClue";

constexpr float kStep = 0.25f;

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

EffectRegistry::Builder builderOf(const char* name)
{
    for (const GameEffectEntry& entry : StateEffects::effects())
        if (std::strcmp(entry.name, name) == 0)
            return entry.builder;
    return nullptr;
}

class StateEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        registerActionLibrary();
        gui::Button::registerSceneObjectType();
        gui::InputBox::registerSceneObjectType();
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("door") + item("btn") + item("pipe") + item("name") +
                item("gem", "<pickable>1</pickable><tags>jewels light</tags>") +
                item("light", "<pickable>1</pickable>") + item("jewels") +
                "<item><id>gem_icon</id><iconSpriteId>SPR_grid</iconSpriteId></item>");
        files.text["SCN_hall"] =
            "<scene><objects>" + boxObject("door", 100, 100) + boxObject("gem", 200, 100) +
            boxObject("light", 300, 100) + boxObject("jewels", 400, 100) + boxObject("plain", 500, 100) +
            "<button><id>btn</id><sprite-id>SPR_grid</sprite-id><position>900 20</position></button>"
            "<sprite><id>pipe</id><sprite-id>SPR_grid</sprite-id><position>10 300</position></sprite>"
            "<input-box><id>name</id><sprite-id>SPR_grid</sprite-id><position>300 400</position><size>120 20"
            "</size><char-limit>40</char-limit></input-box></objects></scene>";
        manager = startAdventure(files);
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        CallbackManager* callbacks = CallbackManager::instance();
        callbacks->registerCallback(kSetState, &recordCall<kSetState>);
        callbacks->registerCallback(kSetEnabled, &recordCall<kSetEnabled>);
        callbacks->registerCallback(kToggle, &recordCall<kToggle>);
        callbacks->registerCallback(kPaused, &recordCall<kPaused>);
        callbacks->registerCallback(kClue, &recordCall<kClue>);
        for (const GameEffectEntry& entry : StateEffects::effects())
            EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
        EffectRegistry::destroyInstance();
    }
    GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    void play(const char* name, GraphicObject* subject, const char* text, const char* tag = "Tag")
    {
        EffectRegistry::Arguments arguments{subject, const_cast<char*>(text)};
        EffectRegistry::instance()->playEffect(name, tag, true, &arguments);
    }
    static bool playing(const char* name, const char* tag = "Tag")
    {
        return EffectRegistry::instance()->isEffectPlaying(name, tag);
    }
    static void step(int passes = 1)
    {
        for (int i = 0; i < passes; ++i)
            ActionManager::instance()->update(kStep);
    }
    // Steps until the effect has ended; the time it took, or -1 when it
    // still plays after `limit` seconds.
    static float runTime(const char* name, float limit = 10.0f)
    {
        float elapsed = 0.0f;
        while (playing(name)) {
            if (elapsed > limit)
                return -1.0f;
            step();
            elapsed += kStep;
        }
        return elapsed;
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

// Each timer ends after its delay, and its callback (if any) is told only
// then: not one step earlier.
TEST_F(StateEffectsTest, EachTimedEffectCallsItsCallbackWhenItsDelayEnds)
{
    const struct {
        const char* name;
        const char* subject;
        const char* text;
        float seconds;
        const char* call; // "" when no callback is recorded
    } cases[] = {
        {"EffectWait", nullptr, "", 1.0f, ""},
        {"EffectWait", nullptr, "2.5 and more words", 2.5f, ""},
        {"EffectWait2Seconds", nullptr, "", 2.0f, ""},
        {"EffectWaitAndSetFrame", "door", "0.5", 0.5f, ""},
        {"EffectPauseGame", nullptr, "", 0.25f, "ActionSetPlatformPaused 1"},
        {"EffectWaitAndSetEnabled", "door", "0.75 1", 0.75f, "ActionSetItemEnabled door 1"},
        {"EffectWaitAndSetEnabled", "door", "0.5 false", 0.5f, "ActionSetItemEnabled door 0"},
        {"EffectCutsceneWaitAndSetEnabled", nullptr, "gem 1.5 true", 1.5f, "ActionSetItemEnabled gem 1"},
        {"EffectWaitAndSetState", "door", "1 7", 1.0f, "ActionSetItemState door 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
        gCalls.clear();
        play(c.name, c.subject != nullptr ? object(c.subject) : nullptr, c.text);
        ASSERT_TRUE(playing(c.name));
        const int before = static_cast<int>(c.seconds / kStep) - 1;
        step(before);
        EXPECT_TRUE(playing(c.name));
        EXPECT_TRUE(gCalls.empty());
        EXPECT_LE(runTime(c.name), 2 * kStep);
        EXPECT_EQ(gCalls, (*c.call != '\0' ? std::vector<std::string>{c.call} : std::vector<std::string>{}));
        ActionManager::instance()->clear();
    }
}

// A delay of 0 acts in the first update; the pause, the toggle and the
// pattern trigger call exactly their callback.
TEST_F(StateEffectsTest, ImmediateCallbacksRunInTheFirstUpdate)
{
    const struct {
        const char* name;
        const char* subject;
        const char* text;
        const char* call;
    } cases[] = {
        {"EffectWaitAndSetEnabled", "door", "0 1", "ActionSetItemEnabled door 1"},
        {"EffectWaitAndSetState", "door", "0 4", "ActionSetItemState door 4"},
        {"EffectToggleButton", "btn", "true", "ActionToggleButton btn true"},
        {"EffectToggleButton", "btn", "no such flag", "ActionToggleButton btn no such flag"},
        {"EffectFinishPatternGame", nullptr, "", "ActionSetItemState _04_MG_game_finish_trigger 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
        gCalls.clear();
        play(c.name, c.subject != nullptr ? object(c.subject) : nullptr, c.text);
        step();
        EXPECT_EQ(gCalls, std::vector<std::string>{c.call});
        EXPECT_FALSE(playing(c.name));
    }
}

// The state is read when the effect is built: two plays within the delay
// both write the same value, and a change during the wait is overwritten.
TEST_F(StateEffectsTest, IncrementCountsFromTheStateReadAtBuildTime)
{
    find("door")->setState(2);
    play("EffectWaitAndIncState", object("door"), "1 3");
    step();
    play("EffectWaitAndIncState", object("door"), "1 3");
    runTime("EffectWaitAndIncState");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ActionSetItemState door 5", "ActionSetItemState door 5"}));

    gCalls.clear();
    play("EffectWaitAndIncState", object("door"), "0.5 -1");
    find("door")->setState(9);
    runTime("EffectWaitAndIncState");
    EXPECT_EQ(gCalls, std::vector<std::string>{"ActionSetItemState door 1"});
}

// Argument lists that cannot be read are logged and schedule nothing; the
// game goes on.
TEST_F(StateEffectsTest, UnreadableArgumentsAreLoggedAndScheduleNothing)
{
    const struct {
        const char* name;
        const char* subject;
        const char* text;
        const char* log;
    } cases[] = {
        {"EffectWaitAndSetState", "door", "1", "EffectWaitAndSetState"},
        {"EffectWaitAndSetState", "door", "1 2 3", "EffectWaitAndSetState"},
        {"EffectWaitAndSetState", nullptr, "1 2", "EffectWaitAndSetState needs its subject"},
        {"EffectWaitAndIncState", "door", "soon 1", "EffectWaitAndIncState"},
        {"EffectWaitAndIncState", "plain", "0 1", "plain"}, // an object without an item
        {"EffectWaitAndSetEnabled", "door", "0.5", "EffectWaitAndSetEnabled"},
        {"EffectWaitAndSetEnabled", "door", "0.5 perhaps", "EffectWaitAndSetEnabled"},
        {"EffectCutsceneWaitAndSetEnabled", nullptr, "gem 1", "EffectCutsceneWaitAndSetEnabled"},
        {"EffectToggleButton", nullptr, "true", "EffectToggleButton needs its subject"},
        {"EffectWaitAndSetVisible", "door", "later 1", "EffectWaitAndSetVisible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.text + "\"");
        gCalls.clear();
        LogManager::instance()->getBufferAppender()->clear();
        play(c.name, c.subject != nullptr ? object(c.subject) : nullptr, c.text);
        EXPECT_TRUE(logged(c.log));
        EXPECT_LE(runTime(c.name), kStep);
        EXPECT_TRUE(gCalls.empty());
    }
}

// Enabling brings back only a disabled button; disabling works from every
// state. Nothing is scheduled.
TEST_F(StateEffectsTest, ButtonEnableLeavesEveryStateButDisabledAlone)
{
    auto* button = dynamic_cast<gui::Button*>(object("btn"));
    ASSERT_NE(button, nullptr);
    const struct {
        std::int32_t from;
        const char* text;
        std::int32_t to;
    } cases[] = {
        {gui::Button::STATE_DISABLED, "1", gui::Button::STATE_NORMAL},
        {gui::Button::STATE_DISABLED, "", gui::Button::STATE_NORMAL}, // the flag's default is true
        {gui::Button::STATE_DISABLED, "maybe", gui::Button::STATE_NORMAL},
        {gui::Button::STATE_HOVER, "true", gui::Button::STATE_HOVER},
        {gui::Button::STATE_PRESSED, "true", gui::Button::STATE_PRESSED},
        {gui::Button::STATE_TOGGLED, "true", gui::Button::STATE_TOGGLED},
        {gui::Button::STATE_NORMAL, "false", gui::Button::STATE_DISABLED},
        {gui::Button::STATE_TOGGLED, "0", gui::Button::STATE_DISABLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " \"" + c.text + "\"");
        button->setState(c.from, true);
        play("EffectButtonEnable", button, c.text);
        EXPECT_EQ(button->getState(), c.to);
        step();
        EXPECT_FALSE(playing("EffectButtonEnable"));
    }
    // Not a button: logged, nothing changes.
    LogManager::instance()->getBufferAppender()->clear();
    play("EffectButtonEnable", object("door"), "0");
    EXPECT_TRUE(logged("not a button"));
}

// The pipe shows frame 1 for a second after the last play, then frame 0.
TEST_F(StateEffectsTest, LowerHalfPipeShowsFrameOneForASecondAfterTheLastPlay)
{
    auto* pipe = dynamic_cast<Sprite*>(object("pipe"));
    ASSERT_NE(pipe, nullptr);
    play("EffectLowerHalfPipe", pipe, "");
    step();
    EXPECT_EQ(pipe->getFrame(), 1);
    step(2);
    play("EffectLowerHalfPipe", pipe, "");
    step(3); // the first play's second is over; the second's is not
    EXPECT_EQ(pipe->getFrame(), 1);
    EXPECT_LE(runTime("EffectLowerHalfPipe"), 2 * kStep);
    EXPECT_EQ(pipe->getFrame(), 0);
}

// The visible twin changes only the object, through an action node, after
// the delay: no callback, the item untouched.
TEST_F(StateEffectsTest, WaitAndSetVisibleChangesOnlyTheObject)
{
    GraphicObject* door = object("door");
    play("EffectWaitAndSetVisible", door, "0.5 0");
    step();
    EXPECT_TRUE(door->isVisible());
    runTime("EffectWaitAndSetVisible");
    EXPECT_FALSE(door->isVisible());
    EXPECT_TRUE(find("door")->isVisible());
    EXPECT_TRUE(gCalls.empty());
}

// A clue every three seconds until the category is removed.
TEST_F(StateEffectsTest, HintClueRepeatsEveryThreeSecondsUntilRemoved)
{
    play("EffectHintClueCycle", nullptr, "");
    step(11);
    EXPECT_TRUE(gCalls.empty());
    step(1);
    EXPECT_EQ(gCalls.size(), 1u);
    step(12);
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_TRUE(playing("EffectHintClueCycle"));
    EffectRegistry::instance()->stopEffect("EffectHintClueCycle", "Tag");
    step(24);
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls.front(), "ActionHintManagerShowClue ");
}

// The held item matches by id first, then by a tag that holds it; no match
// leaves a running check going, a match ends it and shows the subject.
TEST_F(StateEffectsTest, CheckHeldItemShowsTheSubjectOnlyForAMatch)
{
    GraphicObject* shown = object("jewels");
    PAInventory* inventory = manager->getInventory();
    ASSERT_NE(inventory, nullptr);
    const struct {
        const char* held;
        const char* wanted;
        bool match;
    } cases[] = {
        {nullptr, "gem", false},   {"gem", "gem", true},     {"gem", "jewels", true},
        {"gem", "light", true},    {"light", "light", true}, // "light" is an item id and a tag without it
        {"light", "jewels", false}, {"gem", "nothing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.held != nullptr ? c.held : "nothing") + " / " + c.wanted);
        if (c.held != nullptr)
            inventory->pickItem(find(c.held), true, false);
        ASSERT_EQ(inventory->getHeldItem(), c.held != nullptr ? find(c.held) : nullptr);
        shown->setVisible(false);
        // A five-second graph under the check's run name stands for an
        // earlier check still running.
        EffectRegistry::Arguments earlier{nullptr, const_cast<char*>("5")};
        EffectRegistry::instance()->playEffect("EffectWait", "EffectCheckHeldItemTag", false, &earlier);
        play("EffectCheckHeldItem", shown, c.wanted);
        step();
        EXPECT_EQ(shown->isVisible(), c.match);
        EXPECT_EQ(playing("EffectCheckHeldItem"), !c.match);
        if (inventory->hasHeldItem())
            inventory->releaseHeldItem(true);
        ActionManager::instance()->clear();
    }
}

// Immediate and unscheduled; a box that cannot take it is logged.
TEST_F(StateEffectsTest, SetInputEnableSwitchesTheBoxAtOnce)
{
    auto* box = dynamic_cast<gui::InputBox*>(object("name"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isInitialized());
    for (const auto& [text, enabled] : {std::pair{"0", false}, std::pair{"2", true}, std::pair{"0", false}}) {
        play("EffectSetInputEnable", box, text);
        EXPECT_EQ(box->isInputEnabled(), enabled) << text;
        EXPECT_FALSE(playing("EffectSetInputEnable"));
    }
    play("EffectSetInputEnable", box, "yes");
    EXPECT_FALSE(box->isInputEnabled());
    play("EffectSetInputEnable", object("door"), "1");
    EXPECT_TRUE(logged("not an input box"));
}

// The names kept for the data and the cutscene intro build a root-only graph
// that ends in its first update.
TEST_F(StateEffectsTest, NamesThatPlayNothingEndInTheirFirstUpdate)
{
    for (const char* name : {"EffectPlayCutsceneIntro", "EffectMsgBoxShowBlackBoxes", "EffectMoveItem",
                             "EffectResetGame", "EffectRotateInOutItem", "EffectScrollSky"}) {
        SCOPED_TRACE(name);
        EffectRegistry::Builder builder = builderOf(name);
        ASSERT_NE(builder, nullptr);
        ActionGraph* graph = builder(name, nullptr);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getNodeIndexer(), 1u);
        delete graph;
        play(name, object("door"), "1");
        EXPECT_TRUE(playing(name));
        step();
        EXPECT_FALSE(playing(name));
    }
}

} // namespace
