// Hints, tooltips, the item cursor, message boxes and the engine's named
// callbacks on the fixture game: a seeded hint draw among the best
// candidates, the recharge and the button's effects, saved states, tooltips
// shown and hidden once, the cursor under the pointer, modal and non-modal
// message boxes (their listeners never outlive them), and every callback
// with good and bad parameters.

#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionWait.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EngineCallbacks.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "FrameClosedEvent.h"
#include "GameAction.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "GlobalOptions.h"
#include "InstallFixture.h"
#include "LogicLayerManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "PACursorManager.h"
#include "PAFrameManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PlatformInputEvent.h"
#include "ProfileManager.h"
#include "Random.h"
#include "Rect.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "Text.h"
#include "TooltipManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// One started effect as record() saw it. The arguments stay bare pointers in the order they came,
// so the tests read them by position: for a hint, the text id at 1, the item's object at 2 and the
// spend flag at 3.
struct Play {
    std::string runName;
    std::vector<void*> arguments;
    std::vector<bool> flags; // the bool arguments, copied: they live on the caller's stack
};
// Filled by record() and read by the tests. It is global because record() is registered as a plain
// function and has no fixture to write to; SetUp() empties it, and tests clear it again before a
// step they want to count alone.
std::vector<Play> gPlays;
// Raised by the cbHintChanged callback. Tests compare it with a value taken beforehand, since it
// runs on within a test.
int gHintChanges = 0;

// Records the play; "Hold" runs last until stopped, the others end at once.
ActionGraph* record(const char* runName, EffectRegistry::Arguments* arguments)
{
    // A missing argument list is recorded as an empty one, so the size checks below also cover the
    // null case.
    Play play{runName, arguments != nullptr ? *arguments : std::vector<void*>(), {}};
    const std::string name = runName;
    // rfind with position 0 is a "starts with" test. It is needed because a run name can carry
    // more than the effect name. The prefix also matches EffectHintShowText and
    // EffectHintShowClue, so the count of four decides as well before argument 3 is read.
    if (name.rfind("EffectHintShow", 0) == 0 && play.arguments.size() == 4)
        play.flags = {*static_cast<bool*>(play.arguments[3])};
    // A tooltip show has two flags: argument 2 says whether this is the first show, argument 3
    // whether the item is in the inventory.
    if (name.rfind("EffectTooltipShow", 0) == 0 && play.arguments.size() == 4)
        play.flags = {*static_cast<bool*>(play.arguments[2]), *static_cast<bool*>(play.arguments[3])};
    gPlays.push_back(std::move(play));
    // Returning null gives the registry no graph to run, so such an effect is over as soon as it
    // has been recorded.
    if (std::string(runName).rfind("Hold", 0) != 0)
        return nullptr;
    // Actions still filed under this run name are removed before the new graph is built, so a
    // repeated run does not stand beside an old one.
    ActionManager::instance()->removeCategory(runName);
    auto* graph = new ActionGraph();
    auto* wait = ActionFactory::instance()->create<ActionWait>();
    // Far longer than the time the message box tests let pass, so a Hold effect ends through
    // stopEffect() and not by running out.
    wait->setup(1000.0f);
    graph->connectToRoot(graph->addNextNode(wait));
    return graph;
}

// Compares the whole run name, so "EffectHintShow" does not count "EffectHintShowText". For the
// tooltip effects the full name is the effect name twice, as in
// "EffectTooltipShowEffectTooltipShow".
int plays(const std::string& runName)
{
    int count = 0;
    for (const Play& play : gPlays)
        count += play.runName == runName ? 1 : 0;
    return count;
}

// Stands in for the platform and keeps injected input in a list instead of passing it on, so a
// hint that plays itself can be checked by the click it would have made. The unnamed int parameter
// is not kept.
class CapturingPlatform : public ScenePlatform {
public:
    std::vector<PlatformInputEvent> injected;
    void injectInputEvent(int kind, int key, int, int flags, float x, float y) override
    {
        PlatformInputEvent event;
        event.kind = kind;
        event.key = key;
        event.flags = flags;
        event.x = x;
        event.y = y;
        injected.push_back(event);
    }
};

// Builds one item definition that is visible and enabled. The extra XML goes in unchanged after
// those two, so it must be well formed and the caller escapes what needs escaping.
std::string item(const std::string& id, const std::string& extra)
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// Starts a small adventure around the scene "hall". Items a and b tie at priority 5, c has a
// forced hint at 3, and key and chest carry only a state. The tests change this setup through
// redefine(), setters and triggered actions, then read the outcome from gPlays, the platform and
// the managers.
class HintTest : public ::testing::Test {
protected:
    // Plain pointers to objects that sit in the hall's tree; nothing in the fixture deletes them.
    struct TooltipParts {
        gui::Frame* frame;
        Text* text;
        GraphicObject* offset;
    };

    // The tooltip's frame, text and offset marker, in the hall.
    TooltipParts addTooltipFrame()
    {
        auto* frame = new gui::Frame();
        frame->setId("TOOLTIP_FRAME");
        frame->setSize(100.0f, 30.0f);
        auto* text = new Text();
        text->setId("TOOLTIP_TEXT");
        text->setSize(80.0f, 20.0f);
        auto* offset = new GraphicObject();
        offset->setId("TOOLTIP_OFFSET");
        // A marker with negative coordinates, lying up and to the left of the frame's own origin.
        offset->setPosition(-10.0f, -20.0f);
        frame->add(text, 0);
        frame->add(offset, 0);
        // The frame joins the hall with its children already attached, so a tooltip manager that
        // looks them up by id afterwards finds all three.
        hall()->add(frame, 0);
        return {frame, text, offset};
    }

    // The order matters. Effects and the callback are registered first because the scene data and
    // options name them, the scene texts are filled in before startAdventure() takes them, and the
    // options are written before the hint manager is told to read them.
    void SetUp() override
    {
        gPlays.clear();
        gHintChanges = 0;
        // These effects are registered without a shape; record() handles them like the others and
        // copies flags for the two show effects.
        for (const char* name : {"EffectHintShow", "EffectHintShowText", "EffectHintShowClue", "EffectHintUpdate",
                                 "EffectHintReady", "EffectHintEnabled", "EffectHintDisabled", "EffectTooltipShow",
                                 "EffectTooltipHide"})
            EffectRegistry::instance()->registerEffect(name, &record);
        // The ones the data names take the lists their places pass.
        for (const auto& [name, shape] : {std::pair{"HoldIn", EffectShape::MessageBoxEntry},
                                          std::pair{"HoldOut", EffectShape::SubjectWords},
                                          std::pair{"HoldOut2", EffectShape::SubjectWords},
                                          std::pair{"ObjectiveHint", EffectShape::ObjectiveHint}})
            EffectRegistry::instance()->registerEffect(name, &record, shape);
        // The HintChangeCallback option below names this callback, which is how the hint manager
        // reaches the counter.
        CallbackManager::instance()->registerCallback("cbHintChanged", [](const char*) { ++gHintChanges; });
        // Item a blocks picking and b does not, which the tooltip and cursor tests rely on. The
        // tie at 5 leaves a and b as the draw's candidates, while c at 3 comes up once both are
        // disabled.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("a", "<pickable>1</pickable><iconSpriteId>SPR_grid</iconSpriteId><showHint>1</showHint><priority>5</priority><blockPick>1</blockPick>") +
                item("b", "<pickable>1</pickable><iconSpriteId>SPR_grid</iconSpriteId><showHint>1</showHint><priority>5</priority>") +
                item("c", "<forceHint>1</forceHint><priority>3</priority><blockPick>1</blockPick>") +
                item("key", "<state>0</state>") + item("chest", "<state>0</state>"));
        // The positions are the boxes' top left corners, so a pointer at (110, 110) is over a and
        // one at (310, 110) is over b. The goals list, with its own hint effect, serves the test
        // on grouped pieces.
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("a", 100, 100) + boxObject("b", 300, 100) +
                                 boxObject("c", 500, 100) + boxObject("key", 700, 100) + boxObject("chest", 700, 300) +
                                 boxObject("col_goals", 100, 40) +
                                 "<pa-objective-list><id>goals</id><column-placeholder-list>col_goals"
                                 "</column-placeholder-list><objective-hint-effect>ObjectiveHint"
                                 "</objective-hint-effect></pa-objective-list></objects></scene>";
        manager = startAdventure(files);
        GlobalOptions* options = GlobalOptions::instance();
        // The first pair is spelled out to fix the element type for the bare braces after it. The
        // times give a recharge of 10, or 10 + 5 = 15 in hard mode. The two priorities differ on
        // purpose, 50 and 40, so a test can tell which option was used.
        for (auto [key, value] : {std::pair{"HintRechargeTime", "10.000"}, {"HardModeHintRechargeExtraTime", "5.000"},
                                  {"AddedHintDefaultPriority", "50"}, {"DefaultAddedHintPriority", "40"},
                                  {"HintChangeCallback", "cbHintChanged"}})
            options->setValue("PuzzleAdventure", key, value);
        scenes = manager->getSceneManager();
        // Hint items are gathered from visible scenes, so the hall has to be shown before a test
        // can ask for a hint.
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        hints = manager->getHintManager();
        // The values were written after the adventure had started, so the manager has to read them
        // now.
        hints->loadOptions();
        // A fixed seed makes the draws among equal candidates the same on each run, so the counts
        // in the draw test do not vary by chance.
        Random::instance()->seed(1234);
    }
    void TearDown() override
    {
        // Both profile singletons go, so that currentProfile() in the next test finds an
        // uninitialised manager and sets it up in that test's folder.
        PAProfileManager::destroyInstance();
        ProfileManager::destroyInstance();
        // Hold graphs may still be waiting at the end of a test; they are dropped before the
        // adventure they act on is stopped.
        ActionManager::instance()->clear();
        stopAdventure();
    }
    // A new current profile of the profile system, in this test's own folder.
    PAProfile* currentProfile()
    {
        // The manager is set up on the first call only. Tests that need no profile never call
        // this, and so run without hard mode or profile properties.
        PAProfileManager* profiles = PAProfileManager::instance();
        if (!profiles->isInitialized()) {
            EXPECT_TRUE(profiles->init("Varnhold/Hints/save", "Varnhold/Hints/debug", "", false));
        }
        return profiles->createProfile("hints");
    }
    // Declared before xdg, whose initialiser reads its path. Members are destroyed in reverse
    // order, so the variable's guard ends before the folder it points to.
    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    // Loads the item's definition again with `extra` (what the scene file
    // would have said).
    void redefine(const char* id, const std::string& extra)
    {
        // The definition is loaded into the existing item, so pointers to it held elsewhere stay
        // valid. item() writes visible and enabled as 1 again, even if the test had switched them
        // off.
        TiXmlDocument document;
        document.Parse(item(id, extra).c_str());
        find(id)->load(document.RootElement());
    }
    Scene* hall() { return scenes->getScene("hall")->getEngineScene(); }
    // Runs an action as game data would: load it from XML, trigger it, give it back to the pool.
    // What it queues runs at the next manager->update(), so most callers follow with one.
    void trigger(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
        // A failed ASSERT leaves this helper and not the calling test, which then goes on without
        // the action.
        ASSERT_NE(action, nullptr) << xml;
        action->trigger();
        GameActionPool::instance()->release(action->getName(), action);
    }

    CapturingPlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
    PAHintManager* hints = nullptr;
};

// A hint on a piece of a group points at the group's objective too, unless
// the hint plays itself.
TEST_F(HintTest, AHintOnAPiecePointsAtItsGroupsObjective)
{
    find("chest")->setGroupNr(2); // a group of two pieces: the key and "a"
    redefine("key", "<state>0</state><groupItemId>chest</groupItemId>");
    // Priority 9 lifts a above b, so the draw has one candidate and the hint is sure to fall on a
    // piece of the group.
    redefine("a", "<pickable>1</pickable><iconSpriteId>SPR_grid</iconSpriteId><showHint>1</showHint>"
                  "<priority>9</priority><blockPick>1</blockPick><groupItemId>chest</groupItemId>");
    // With key already in the inventory under the list "goals", the group has an objective the
    // hint on a can point at.
    manager->getInventory()->addItem(find("key"), false, "goals", "TXT_goal");
    auto objectiveHints = [] {
        int count = 0;
        for (const Play& play : gPlays)
            count += play.runName == "ObjectiveHint";
        return count;
    };
    // With true the hint plays itself through an injected click, and the objective effect stays
    // silent.
    hints->showHint(true);
    EXPECT_EQ(objectiveHints(), 0);
    // The second hint comes without a recharge in between: showHint() does not wait for the
    // remaining time, which is what lets tests call it repeatedly.
    hints->showHint(false);
    EXPECT_EQ(objectiveHints(), 1);
}

TEST_F(HintTest, ASeededDrawPicksAmongTheHighestPriority)
{
    // The four flags after the text id are showPosition, spendHint, ignoreIfAddedAgain and
    // showOnlyIfEmpty, followed by the priority. So r is a text record at priority 5, level with
    // the items a and b.
    hints->addHint("r", nullptr, "TXT_r", false, true, false, false, 5);
    hints->addHint("low", nullptr, "TXT_low", false, true, false, false, 4);
    // Priority 9 would beat the others, but showOnlyIfEmpty keeps the record out while there is
    // another candidate.
    hints->addHint("fallback", nullptr, "TXT_fallback", false, true, false, true, 9);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 300; ++i) {
        gPlays.clear();
        hints->showHint(false);
        ASSERT_EQ(gPlays.size(), 1u);
        const Play& play = gPlays[0];
        // The two kinds of result arrive differently: a text record plays EffectHintShowText with
        // its text id at argument 1, an item plays EffectHintShow with its object at argument 2.
        if (play.runName == "EffectHintShowText")
            drawn[static_cast<const char*>(play.arguments[1])]++;
        else
            drawn[PAItem::fromObject(static_cast<GraphicObject*>(play.arguments[2]))->getIdString()]++;
    }
    // The size is checked before drawn[id] is used below, because operator[] would insert a
    // missing key and hide the gap.
    EXPECT_EQ(drawn.size(), 3u); // a, b and r; never c, low or the fallback
    // Three equal candidates over 300 draws come to about 100 each; 70 leaves room for chance and
    // still catches a lopsided draw.
    for (const char* id : {"a", "b", "TXT_r"})
        EXPECT_GT(drawn[id], 70) << id;

    // A record of priority 7 wins alone, with its item's position.
    hints->addHint("seven", "c", "", true, false, false, false, 7);
    gPlays.clear();
    hints->showHint(false);
    ASSERT_EQ(gPlays.size(), 1u);
    EXPECT_EQ(gPlays[0].runName, "EffectHintShow");
    // The record's own priority counts here, not that of its item: c alone has 3 and would lose to
    // a and b.
    EXPECT_EQ(gPlays[0].arguments[2], find("c")->peekGraphicObject());
    EXPECT_EQ(gPlays[0].flags, std::vector<bool>{false}); // the record does not spend the hint
}

TEST_F(HintTest, FallbacksAndRecordsBehindAModalScene)
{
    // With these three off no item in the hall offers a hint; key and chest have none.
    for (const char* id : {"a", "b", "c"})
        find(id)->setEnabled(false);
    hints->addHint("fallback", nullptr, "TXT_fallback", false, true, false, true, 9);
    hints->showHint(false);
    ASSERT_EQ(plays("EffectHintShowText"), 1);
    EXPECT_STREQ(static_cast<const char*>(gPlays.back().arguments[1]), "TXT_fallback");

    // A record whose item lies behind a modal scene does not qualify; one
    // without item always does. The cellar (layer 5) lies before the hall.
    hints->addHint("behind", "b", "TXT_b", false, true, false, false, 5);
    scenes->setSceneVisible("cellar", true);
    scenes->setSceneEnabled("cellar", true);
    // Takes the two steps of a hint draw by hand: collectHintItems() also fills in the set of
    // visible names, and collectHintRecords() uses that set to judge the records tied to an item.
    auto qualifying = [&] {
        std::vector<PAItem*> items;
        std::set<std::string> visible;
        scenes->collectHintItems(items, &visible);
        std::vector<std::string> ids;
        for (const HintRecord* record : hints->collectHintRecords(visible))
            ids.push_back(record->hintId);
        return ids;
    };
    // The record counts although its item b is disabled; what matters for a record is whether the
    // item's scene can be reached. The cellar is shown by now but not yet modal.
    EXPECT_EQ(qualifying(), std::vector<std::string>{"behind"}); // the fallback only when nothing else
    // A modal cellar hides the hall from the collection, so "behind" drops out, nothing else is
    // left, and the fallback gets its turn.
    scenes->getScene("cellar")->getEngineScene()->setModal(true);
    EXPECT_EQ(qualifying(), std::vector<std::string>{"fallback"});
}

TEST_F(HintTest, RechargeRunsLongerInHardModeAndTheButtonFollowsAvailability)
{
    // Readiness is noticed in update(), not when the time is set, so one step is needed even with
    // nothing left to wait for.
    manager->update(0.1f); // remaining 0: ready at once
    EXPECT_EQ(plays("EffectHintReady"), 1);
    EXPECT_TRUE(hints->isRecharged());
    EXPECT_FLOAT_EQ(hints->getRechargeProgress(), 1.0f);

    hints->showHint(false); // an item: spent
    EXPECT_FALSE(hints->isRecharged());
    EXPECT_FLOAT_EQ(hints->getRemainingRechargeTime(), 10.0f);
    EXPECT_FLOAT_EQ(hints->getRechargeProgress(), 0.0f);
    // 40 steps of 0.25 take exactly 10 off, without rounding, since 0.25 is exact in binary. Each
    // step plays the update effect, and the last one leaves 0 but does not yet count as recharged.
    for (int i = 0; i < 40; ++i)
        manager->update(0.25f);
    EXPECT_EQ(plays("EffectHintUpdate"), 40);
    EXPECT_FALSE(hints->isRecharged());
    // This step starts with 0 remaining and turns the hint ready, which plays the ready effect for
    // the second time.
    manager->update(0.25f);
    EXPECT_TRUE(hints->isRecharged());
    EXPECT_EQ(plays("EffectHintReady"), 2);

    PAProfile* profile = currentProfile();
    ASSERT_NE(profile, nullptr);
    profile->setHardMode(true);
    // Hard mode enters when the recharge is started again: 10 + 5 = 15.
    hints->restartRecharge();
    EXPECT_FLOAT_EQ(hints->getRemainingRechargeTime(), 15.0f);
    manager->update(6.0f);
    // 6 of 15 have passed, so progress is 6 / 15 = 0.4. It is measured against the hard mode total
    // and not against 10.
    EXPECT_NEAR(hints->getRechargeProgress(), 0.4f, 1e-5f);
    manager->update(9.0f);
    // The 9 before it brought the remaining time to 0; as above, one more step makes the hint
    // ready.
    manager->update(0.1f);
    EXPECT_TRUE(hints->isRecharged());

    // Ready: the button follows availability.
    gPlays.clear();
    // With the hall hidden there is nothing to hint at. Two updates follow, to show that the
    // button effect plays on the change and not on each step.
    scenes->setSceneVisible("hall", false);
    manager->update(0.1f);
    manager->update(0.1f);
    EXPECT_EQ(plays("EffectHintDisabled"), 1);
    scenes->setSceneVisible("hall", true);
    manager->update(0.1f);
    EXPECT_EQ(plays("EffectHintEnabled"), 1);
    // setEnabled() plays the button effect itself, without waiting for an update.
    hints->setEnabled(false);
    EXPECT_EQ(plays("EffectHintDisabled"), 2);
    manager->update(0.1f);
    EXPECT_EQ(plays("EffectHintEnabled"), 1); // disabled: no change follows
    hints->setEnabled(true);
    EXPECT_EQ(plays("EffectHintEnabled"), 2);

    // With logic layer 2 paused nothing counts down or plays.
    hints->restartRecharge();
    LogicLayerManager::instance()->setLayerEnabled(2, false);
    gPlays.clear();
    manager->update(1.0f);
    EXPECT_TRUE(gPlays.empty());
    // The step of 1.0 has not been taken off: a paused layer freezes the recharge as well as the
    // effects.
    EXPECT_FLOAT_EQ(hints->getRemainingRechargeTime(), 15.0f);
    // The layer manager is a singleton, so the pause is lifted here and not left for whatever runs
    // next.
    LogicLayerManager::instance()->setLayerEnabled(2, true);
}

TEST_F(HintTest, ZeroTimesAndARecordWithAPositionButNoItemAreSafe)
{
    // With both times 0 the total is 0, and progress taken as a plain quotient would be 0 / 0,
    // which is NaN. The expected answer is 1, a full charge.
    GlobalOptions::instance()->setValue("PuzzleAdventure", "HintRechargeTime", "0");
    GlobalOptions::instance()->setValue("PuzzleAdventure", "HardModeHintRechargeExtraTime", "0");
    hints->loadOptions();
    EXPECT_FLOAT_EQ(hints->getRechargeProgress(), 1.0f);
    hints->restartRecharge();
    EXPECT_FALSE(std::isnan(hints->getRechargeProgress()));

    for (const char* id : {"a", "b", "c"})
        find(id)->setEnabled(false);
    // showPosition is set but no item has the id "nobody", so there is no place to point at and
    // the record falls back to its text.
    hints->addHint("nowhere", "nobody", "TXT_nowhere", true, true, false, false, 5);
    hints->showHintById("nowhere");
    hints->showHint(false);
    EXPECT_EQ(plays("EffectHintShow"), 0); // no item, no position
    // One play comes from the call by id and one from the draw, where this record is the only
    // candidate.
    EXPECT_EQ(plays("EffectHintShowText"), 2);
    hints->showHintById("unknown"); // nothing
    EXPECT_EQ(gPlays.size(), 2u);
}

TEST_F(HintTest, AutoPlayClicksTheItemWithTheEnginesLeftButton)
{
    // Switching off a and b leaves c, so the place of the click is known.
    for (const char* id : {"a", "b"})
        find(id)->setEnabled(false);
    hints->showHint(true);
    ASSERT_EQ(platform.injected.size(), 1u);
    EXPECT_EQ(platform.injected[0].kind, PlatformInputEvent::ButtonDown);
    EXPECT_EQ(platform.injected[0].key, PlatformInputEvent::Left); // what input turns into button 0
    // c's box starts at (500, 100), and the click lands 20 further in each direction, inside the
    // box and not on its corner.
    EXPECT_FLOAT_EQ(platform.injected[0].x, 520.0f);
    EXPECT_FLOAT_EQ(platform.injected[0].y, 120.0f);
}

TEST_F(HintTest, AddingAndRemovingFollowTheIgnoreList)
{
    // Setting up may already have raised the counter, so the test works with the difference.
    const int before = gHintChanges;
    // The third flag is ignoreIfAddedAgain: adding with it puts the id on the ignore list, and the
    // entry outlives the record itself.
    hints->addHint("once", nullptr, "T1", false, true, true, false, 5);
    hints->addHint("once", nullptr, "T2", false, true, true, false, 5); // ignored
    EXPECT_EQ(hints->getHints().at("once").hintTextId, "T1");
    hints->removeHint("once");
    EXPECT_TRUE(hints->getHints().empty());
    // The record is gone but its id is still on the ignore list, so a hint the player has dealt
    // with does not come back.
    hints->addHint("once", nullptr, "T3", false, true, true, false, 5); // still ignored
    EXPECT_TRUE(hints->getHints().empty());
    hints->addHint("again", nullptr, "T1", false, true, false, false, 5);
    hints->addHint("again", nullptr, "T2", false, true, false, false, 5); // replaces
    EXPECT_EQ(hints->getHints().at("again").hintTextId, "T2");
    // Removing an id that was never added still puts it on the ignore list, so the add that
    // follows is refused. No record changed, so the callback is not called.
    hints->removeHint("never");
    hints->addHint("never", nullptr, "T", false, true, true, false, 5);
    EXPECT_EQ(hints->getHints().count("never"), 0u);
    // Adding "once", removing "once", adding "again" and replacing "again" make four.
    EXPECT_EQ(gHintChanges - before, 4); // the adds, the replace and the removal that happened; no ignored one
    // Clearing empties the ignore list along with the records, and so "once" can be added after
    // it.
    hints->clearHints();
    hints->addHint("once", nullptr, "T4", false, true, true, false, 5); // the list is empty again
    EXPECT_EQ(hints->getHints().count("once"), 1u);
}

TEST_F(HintTest, SavedStateRoundTrips)
{
    hints->addHint("r1", "b", "TXT_b", true, false, true, false, 9);
    hints->addHint("r2", nullptr, "TXT_2", false, true, false, true, 3);
    hints->setEnabled(false);
    hints->restartRecharge();
    // The countdown goes on while hints are disabled: 10 - 2.5 leaves the 7.5 checked below.
    manager->update(2.5f);
    TiXmlElement saved("x");
    hints->saveState(&saved);
    // saveState() renames the element it is given, so the "x" it was created with does not matter.
    EXPECT_STREQ(saved.Value(), "hintManager");

    // A second manager beside the running one, so what it holds afterwards can have come only from
    // the saved element and the options.
    PAHintManager restored;
    restored.loadState(&saved);
    EXPECT_FALSE(restored.isEnabled());
    EXPECT_FLOAT_EQ(restored.getRemainingRechargeTime(), 7.5f);
    ASSERT_EQ(restored.getHints().size(), 2u);
    const HintRecord& r1 = restored.getHints().at("r1");
    // The record is saved with an item id, and loading turns that back into a pointer to the live
    // item.
    EXPECT_EQ(r1.item, find("b"));
    EXPECT_TRUE(r1.showPosition);
    EXPECT_FALSE(r1.spendHint);
    EXPECT_EQ(r1.priority, 9u);
    EXPECT_TRUE(restored.getHints().at("r2").showOnlyIfEmpty);
    // Saving what was loaded must give the same text. Comparing the two printed forms also covers
    // fields that have no check of their own above.
    TiXmlElement again("y");
    restored.saveState(&again);
    TiXmlPrinter first, second;
    saved.Accept(&first);
    again.Accept(&second);
    EXPECT_EQ(first.Str(), second.Str());

    // A record without "priority" takes the option's.
    TiXmlDocument document;
    document.Parse("<hintManager><hints><hint><hintId>p</hintId></hint></hints></hintManager>");
    restored.loadState(document.RootElement());
    // 50 is the value of AddedHintDefaultPriority. The addHint action takes its default from the
    // other option, 40. Loading also replaced the earlier records and took a missing ignore flag
    // as true.
    EXPECT_EQ(restored.getHints().at("p").priority, 50u);
    EXPECT_TRUE(restored.getHints().at("p").ignoreIfAddedAgain);
}

TEST_F(HintTest, HintActions)
{
    // Throws away the lines logged so far, so the check below sees only what these actions wrote.
    takeLogLines();
    trigger("<addHint><hintId>h</hintId><textId>TXT_h</textId></addHint>");
    trigger("<addHint><hintId>h7</hintId><itemId>c</itemId><showPosition>1</showPosition><priority>7</priority>"
            "</addHint>");
    // Triggering queues the actions; the records exist after this step.
    manager->update(0.016f);
    const HintRecord& h = hints->getHints().at("h");
    EXPECT_TRUE(h.spendHint);
    EXPECT_TRUE(h.ignoreIfAddedAgain);
    // No priority in the XML, so DefaultAddedHintPriority applies.
    EXPECT_EQ(h.priority, 40u);
    EXPECT_EQ(hints->getHints().at("h7").priority, 7u);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Executing Action AddHint"));

    gPlays.clear();
    trigger("<showHint><hintId>h7</hintId></showHint>");
    // An unknown id plays nothing, and a hintManager action without "enabled" leaves the state as
    // it is; the two checks after the update cover both.
    trigger("<showHint><hintId>none</hintId></showHint>");
    trigger("<hintManager/>");
    manager->update(0.016f);
    EXPECT_EQ(plays("EffectHintShow"), 1);
    EXPECT_TRUE(hints->isEnabled());
    // The word 2 switches hints off just as 0 does: only 1 reads as on here. Hints are enabled
    // again before each value so that the change shows.
    for (const char* value : {"0", "2"}) {
        hints->setEnabled(true);
        trigger(std::string("<hintManager><enabled>") + value + "</enabled></hintManager>");
        manager->update(0.016f);
        EXPECT_FALSE(hints->isEnabled()) << value;
    }
    trigger("<hintManager><enabled>1</enabled></hintManager>");
    trigger("<removeHint><hintId>h</hintId></removeHint>");
    manager->update(0.016f);
    EXPECT_TRUE(hints->isEnabled());
    EXPECT_EQ(hints->getHints().count("h"), 0u);
    // An action that failed to finish would keep layer 2 busy and hold up those queued behind it.
    EXPECT_FALSE(manager->getGameActionManager()->isLayerBusy(2));

    TiXmlDocument document;
    document.Parse("<addHint><hintId>s</hintId><priority>7</priority></addHint>");
    // Loaded and saved without being triggered, to check that the priority survives in the action
    // itself. The saved element holds its own copy of the text, so it can be read after the
    // release.
    GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
    TiXmlElement saved("addHint");
    action->save(&saved);
    GameActionPool::instance()->release("addHint", action);
    EXPECT_STREQ(saved.FirstChildElement("priority")->GetText(), "7");
}

// ---- tooltips and the cursor -----------------------------------------------------------

TEST_F(HintTest, TooltipShowsOnceAndHidesOnce)
{
    auto [frame, text, offset] = addTooltipFrame();
    // Created after the frame is in the hall, so it finds the tooltip's objects by itself. The
    // marker is hidden from then on, since it only tells an offset.
    TooltipManager tooltips;
    EXPECT_FALSE(offset->isVisible());

    // Both items get the same key, so moving from one to the other changes the item but not the
    // tooltip.
    find("a")->setSceneTooltipTextId("TXT_a");
    find("b")->setSceneTooltipTextId("TXT_a");
    MouseMoveEvent move;
    auto moveTo = [&](float x, float y) {
        move.mPosition = Vector2(x, y);
        tooltips.onMouseMove(&move);
    };
    moveTo(110, 110);
    EXPECT_EQ(plays("EffectTooltipShowEffectTooltipShow"), 1);
    EXPECT_EQ(tooltips.getCurrentTooltipId(), "TXT_a");
    // The first flag marks the first show, the second an item in the inventory.
    EXPECT_EQ(gPlays.back().flags, (std::vector<bool>{true, false})); // first show, not in the inventory
    moveTo(120, 110); // same item
    moveTo(310, 110); // another item with the same key
    EXPECT_EQ(plays("EffectTooltipShowEffectTooltipShow"), 1);
    // Two moves over empty ground, but the hide effect plays once: with no tooltip up there is
    // nothing more to hide.
    moveTo(900, 700); // nothing there
    moveTo(910, 700);
    EXPECT_EQ(plays("EffectTooltipHideEffectTooltipHide"), 1);
    EXPECT_TRUE(tooltips.getCurrentTooltipId().empty());

    // Near the right edge the frame is pushed back on screen.
    find("c")->setSceneTooltipTextId("TXT_c");
    find("c")->setPosition(1000.0f, 100.0f);
    moveTo(1010, 110);
    // At scale 1 the width cancels out and the limit is 1024, the right edge. For a width of 100:
    // 1024 - 100 + 100 = 1024.
    EXPECT_LE(frame->getPosition().x, 1024.0f - frame->getWidth() + frame->getWidth() * frame->getScaleX());

    // An item that blocks picking without a text hides the one beneath.
    find("a")->setSceneTooltipTextId("");
    find("b")->setLayer(5); // a deeper layer: a is picked first
    find("b")->setPosition(100.0f, 100.0f);
    moveTo(110, 110);
    // The topmost item that blocks picking decides, even when it has no text, so b's key stays
    // hidden although b lies under the pointer too.
    EXPECT_TRUE(tooltips.getCurrentTooltipId().empty());
    find("a")->setBlockPick(false);
    moveTo(111, 110);
    EXPECT_EQ(tooltips.getCurrentTooltipId(), "TXT_a"); // b's key shows through
}

// Wherever the pointer rests, near every edge and corner, on screens of
// other sizes and with the frame scaled up, the frame (round its hotspot)
// and its text are drawn whole on the logical screen.
TEST_F(HintTest, TheTooltipLiesWholeOnTheScreenAtEveryEdge)
{
    auto [frame, text, offset] = addTooltipFrame();
    TooltipManager tooltips;
    find("a")->setSceneTooltipTextId("TXT_a");

    // Pointer position, logical screen size and frame scale for one show.
    struct Case {
        float x, y;
        int width, height;
        float scale;
    };
    // Edges and corners of a 1024 by 768 screen, two pointers outside it, one wider and one
    // smaller screen, and two corners with the frame at one and a half times its size.
    const Case cases[] = {
        {1.0f, 1.0f, 1024, 768, 1.0f},     {512.0f, 1.0f, 1024, 768, 1.0f},   {1023.0f, 1.0f, 1024, 768, 1.0f},
        {1.0f, 384.0f, 1024, 768, 1.0f},   {1023.0f, 384.0f, 1024, 768, 1.0f}, {1.0f, 767.0f, 1024, 768, 1.0f},
        {512.0f, 767.0f, 1024, 768, 1.0f}, {1023.0f, 767.0f, 1024, 768, 1.0f}, {-40.0f, -40.0f, 1024, 768, 1.0f},
        {1100.0f, 800.0f, 1024, 768, 1.0f}, {1365.0f, 767.0f, 1366, 768, 1.0f}, {1.0f, 599.0f, 800, 600, 1.0f},
        {1.0f, 1.0f, 1024, 768, 1.5f},     {1023.0f, 767.0f, 1024, 768, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " on " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + " scale " + std::to_string(c.scale));
        platform.logicalWidth = c.width;
        platform.logicalHeight = c.height;
        frame->setScale(c.scale, c.scale);
        // The key is the same in each case, and a key already shown is not shown again. Hiding
        // first makes each case place the frame anew.
        tooltips.hideTooltip();
        tooltips.showText(c.x, c.y, find("a"), false, false);
        ASSERT_EQ(tooltips.getCurrentTooltipId(), "TXT_a");
        Rect drawn;
        frame->getBounds(&drawn);
        Rect words;
        text->getBounds(&words);
        // The text's bounds are in its own coordinates, so its origin on the screen is added
        // before the comparison. The frame's bounds are compared as they are.
        const Vector2 origin = text->localToWorld(0.0f, 0.0f);
        EXPECT_GE(drawn.left, 0.0f);
        EXPECT_GE(drawn.top, 0.0f);
        EXPECT_LE(drawn.right, static_cast<float>(c.width));
        EXPECT_LE(drawn.bottom, static_cast<float>(c.height));
        EXPECT_GE(words.left + origin.x, 0.0f);
        EXPECT_GE(words.top + origin.y, 0.0f);
        EXPECT_LE(words.right + origin.x, static_cast<float>(c.width));
        EXPECT_LE(words.bottom + origin.y, static_cast<float>(c.height));
    }

    // A frame moved off the screen after its show (the pointer it
    // follows) is brought back by the next update.
    platform.logicalWidth = 1024;
    platform.logicalHeight = 768;
    frame->setScale(1.0f, 1.0f);
    // update() reads the pointer from the platform, so it has to lie over a; otherwise the tooltip
    // would have no item to stay up for.
    platform.mouseX = 110; // still over a
    platform.mouseY = 110;
    frame->setPosition(-30.0f, 790.0f);
    tooltips.update();
    EXPECT_EQ(tooltips.getCurrentTooltipId(), "TXT_a");
    // The frame's position is its centre, so half its size is the nearest it may come to an edge.
    // A frame of 100 by 30 would rest at x = 50 and y = 768 - 15 = 753.
    EXPECT_FLOAT_EQ(frame->getX(), frame->getWidth() / 2.0f);
    EXPECT_FLOAT_EQ(frame->getY(), 768.0f - frame->getHeight() / 2.0f);
}

// Leaving the scene takes its item's tooltip away: the next scene may have
// nothing under the pointer to replace it.
TEST_F(HintTest, ATooltipGoesWithTheSceneItWasShownIn)
{
    auto* frame = new gui::Frame();
    frame->setId("TOOLTIP_FRAME");
    auto* text = new Text();
    text->setId("TOOLTIP_TEXT");
    frame->add(text, 0);
    hall()->add(frame, 0);
    TooltipManager* tooltips = manager->getTooltipManager();
    ASSERT_NE(tooltips, nullptr);
    // The adventure's own tooltip manager was there before the frame, so it has to look the
    // objects up again.
    tooltips->bindObjects();
    find("b")->setSceneTooltipTextId("TXT_b");
    MouseMoveEvent move;
    move.mPosition = Vector2(310, 110);
    tooltips->onMouseMove(&move);
    ASSERT_EQ(tooltips->getCurrentTooltipId(), "TXT_b");

    // Showing a scene that is already visible must not count as leaving it.
    scenes->setSceneVisible("hall", true); // shown again: not left
    EXPECT_EQ(tooltips->getCurrentTooltipId(), "TXT_b");
    scenes->setSceneVisible("hall", false);
    // No mouse move was sent after the hall was hidden; the scene change alone takes the tooltip
    // away.
    EXPECT_TRUE(tooltips->getCurrentTooltipId().empty());
    EXPECT_EQ(plays("EffectTooltipHideEffectTooltipHide"), 1);
}

TEST_F(HintTest, TheCursorFollowsTheItemUnderThePointer)
{
    PACursorManager* cursors = manager->getCursorManager();
    find("b")->setCursorId("CUR_hand");
    find("c")->setCursorId("CUR_look");
    platform.mouseX = 310;
    platform.mouseY = 110;
    // The cursor is chosen in update() from the platform's pointer position, so no move event is
    // needed.
    manager->update(0.016f);
    EXPECT_EQ(cursors->getChosenCursorId(), "CUR_hand");
    platform.mouseX = 110; // over a, which blocks picking and names none
    manager->update(0.016f);
    EXPECT_EQ(cursors->getChosenCursorId(), "CUR_normal");
    find("c")->setPosition(100.0f, 100.0f);
    // Both changes are needed: c now lies under the pointer, and a no longer stops the search
    // there. As a names no cursor, c's is used.
    find("a")->setBlockPick(false); // c beneath a now shows through
    manager->update(0.016f);
    EXPECT_EQ(cursors->getChosenCursorId(), "CUR_look");

    cursors->setDefaultCursorId("CUR_wait");
    cursors->setCursorChangeAllowed(false);
    TiXmlElement saved("cursorManager");
    cursors->saveState(&saved);
    // A separate manager, so the values read below come from the saved element and not from the
    // running game.
    PACursorManager restored;
    restored.loadState(&saved);
    EXPECT_EQ(restored.getDefaultCursorId(), "CUR_wait");
    EXPECT_FALSE(restored.isCursorChangeAllowed());
    TiXmlDocument document;
    // A scene id that matches no scene is dropped on loading. The element names no default cursor
    // either, and the last check shows that the earlier one is kept.
    document.Parse("<cursorManager><sceneId>SCN_none</sceneId></cursorManager>");
    restored.loadState(document.RootElement());
    EXPECT_TRUE(restored.getSceneId().empty());
    restored.loadState(nullptr); // nothing changes
    EXPECT_EQ(restored.getDefaultCursorId(), "CUR_wait");
}

// ---- message boxes ---------------------------------------------------------------------

class MsgBoxTest : public HintTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because hall() needs the running adventure.
        HintTest::SetUp();
        frame = new gui::Frame();
        frame->setId("MSG");
        auto* text = new Text();
        text->setId("MSG_TEXT");
        frame->add(text, 0);
        for (int n : {1, 2}) {
            buttons[n - 1] = new gui::Button("none", nullptr);
            // Button ids count from 1 and the array from 0: MSG_BUTTON_1 is buttons[0].
            buttons[n - 1]->setId(("MSG_BUTTON_" + std::to_string(n)).c_str());
            frame->add(buttons[n - 1], 0);
        }
        hall()->add(frame, 0);
        // closedReceiver serves as the key under which the listener is added and later removed.
        manager->getFrameManager()->addListener(FrameClosedEvent::sTypeId, &closedReceiver, &onClosed);
        // A static member keeps its value from one test to the next, so it is set back here.
        closed = 0;
    }
    void TearDown() override
    {
        // Done before the base TearDown(), which stops the adventure and with it the frame
        // manager.
        manager->getFrameManager()->removeListener(FrameClosedEvent::sTypeId, &closedReceiver);
        HintTest::TearDown();
    }
    // Registered as a plain function pointer, so it has no fixture object; this is why the counter
    // is static.
    static bool onClosed(EventReceiver*, const Event*)
    {
        ++closed;
        return false;
    }
    // Sends a left press straight to one button or scene, past any search for what lies under the
    // pointer. Tests can so address a button that is hidden or no longer listened to.
    void press(EventRouter* router)
    {
        MouseButtonPressEvent event;
        event.mButton = 0;
        router->dispatch(event);
    }
    // The box just queued (before it runs).
    EventReceiver* queuedBox()
    {
        // The queue holds actions, so the box is reached through its event receiver side with a
        // cast. The pointer then tells the listener checks which box is meant. After an update a
        // finished box may have left the queue, hence the call before it.
        auto* box = dynamic_cast<EventReceiver*>(manager->getGameActionManager()->getQueue(2).back());
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_NE(box, nullptr);
        return box;
    }
    // A box may listen in the frame's scene or on either button, so all three places are asked.
    bool listens(EventReceiver* box) const
    {
        return frame->getScene()->hasListener(MouseButtonPressEvent::sTypeId, box) ||
               buttons[0]->hasListener(MouseButtonPressEvent::sTypeId, box) ||
               buttons[1]->hasListener(MouseButtonPressEvent::sTypeId, box);
    }

    gui::Frame* frame = nullptr;
    gui::Button* buttons[2] = {};
    EventReceiver closedReceiver;
    static int closed;
};
int MsgBoxTest::closed = 0;

TEST_F(MsgBoxTest, AModalBoxCountsPressesAndClosesWithThePressedButtonsLeaveEffect)
{
    // The box has an entry effect, a default leave effect and one of its own for button 2. The
    // control items key and chest belong to buttons 1 and 2, and their states count the presses.
    trigger("<msgBox><frameId>MSG</frameId><textId>TXT_q</textId><position>100 200</position><modal>1</modal>"
            "<entryEffectId>HoldIn</entryEffectId><leaveEffectId>HoldOut</leaveEffectId>"
            "<buttonControlId1>key</buttonControlId1><buttonControlId2>chest</buttonControlId2>"
            "<buttonLeaveEffect2>HoldOut2</buttonLeaveEffect2></msgBox>");
    EventReceiver* box = queuedBox();
    manager->update(0.016f);
    EXPECT_EQ(frame->getPosition().x, 100.0f);
    EXPECT_EQ(frame->getPosition().y, 200.0f);
    EXPECT_TRUE(hall()->isModal());
    EXPECT_EQ(manager->getFrameManager()->mCurrentFrame, frame);
    // An effect run is known by its effect name together with the run's own name, here
    // "msgBoxEffect".
    EXPECT_TRUE(EffectRegistry::instance()->isEffectPlaying("HoldIn", "msgBoxEffect"));
    EXPECT_TRUE(manager->getGameActionManager()->isLayerBusy(2));

    press(buttons[1]); // during the entry effect: counted, not closed
    EXPECT_EQ(find("chest")->getState(), 1);
    // Ends the entry effect by hand; the update lets the box notice and start accepting an answer.
    EffectRegistry::instance()->stopEffect("HoldIn", "msgBoxEffect");
    manager->update(0.016f);
    press(buttons[1]);
    EXPECT_EQ(find("chest")->getState(), 2);
    EXPECT_EQ(find("key")->getState(), 0);
    // The box stops listening at the press that answers it, not at the later close, so presses
    // during the leave effect cannot count or choose again.
    EXPECT_FALSE(listens(box));
    EXPECT_TRUE(EffectRegistry::instance()->isEffectPlaying("HoldOut2", "msgBoxEffect"));
    EXPECT_FALSE(EffectRegistry::instance()->isEffectPlaying("HoldOut", "msgBoxEffect"));

    // It waits for the leave effect it played, not the default one.
    manager->update(0.016f);
    // Two updates with the leave effect still running: the box stays, and no close is reported.
    manager->update(0.016f);
    EXPECT_TRUE(manager->getGameActionManager()->isLayerBusy(2));
    EXPECT_EQ(closed, 0);
    EffectRegistry::instance()->stopEffect("HoldOut2", "msgBoxEffect");
    manager->update(0.016f);
    EXPECT_EQ(closed, 1);
    // Closing takes back the modal state that the box had given the scene.
    EXPECT_FALSE(hall()->isModal());
    EXPECT_FALSE(manager->getGameActionManager()->isLayerBusy(2));
}

TEST_F(MsgBoxTest, AFinishedNonModalBoxHearsOnlyThePressThatPlaysItsLeaveEffect)
{
    // With a button: closes on the press, then is released to the pool.
    trigger("<msgBox><frameId>MSG</frameId><buttonControlId1>key</buttonControlId1></msgBox>");
    EventReceiver* box = queuedBox();
    manager->update(0.016f);
    EXPECT_FALSE(buttons[1]->isVisible()); // no control item: hidden
    EXPECT_TRUE(listens(box));
    press(buttons[0]);
    EXPECT_EQ(find("key")->getState(), 1);
    manager->update(0.016f); // no leave effect: closes
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(listens(box));
    // A press on the button and one in the scene after the close: key stays at 1, so neither
    // reached the old box.
    press(buttons[0]);
    press(hall());
    EXPECT_EQ(find("key")->getState(), 1);

    // Without buttons in use it finishes at once and the pooled box keeps
    // no listener; a later press in the frame's scene still plays its leave
    // effect, once.
    trigger("<msgBox><frameId>MSG</frameId><leaveEffectId>HoldOut</leaveEffectId></msgBox>");
    EventReceiver* box2 = queuedBox();
    manager->update(0.016f);
    EXPECT_FALSE(manager->getGameActionManager()->isLayerBusy(2));
    // The listener for the later press is not the box itself, which is already free for reuse.
    EXPECT_FALSE(listens(box2));
    EXPECT_TRUE(frame->isVisible());
    gPlays.clear();
    press(hall());
    ASSERT_EQ(gPlays.size(), 1u);
    EXPECT_EQ(gPlays[0].runName.rfind("HoldOut", 0), 0u);
    // The cast to GraphicObject comes first because the effect receives the frame as that base; a
    // pointer made directly from gui::Frame could hold another address.
    EXPECT_EQ(gPlays[0].arguments.at(0), static_cast<void*>(static_cast<GraphicObject*>(frame)));
    EffectRegistry::instance()->stopEffect("HoldOut", "msgBoxEffect");
    // The effect has been stopped, so a second play would show if the listener were still there.
    press(hall());
    EXPECT_EQ(gPlays.size(), 1u);

    // The pooled box handed out again for something else hears nothing old.
    GameAction* reused = GameActionPool::instance()->acquire("msgBox");
    // The reused box has not been loaded with anything, so a press that raised key's state could
    // only come from its earlier use.
    press(buttons[0]);
    press(hall());
    EXPECT_EQ(find("key")->getState(), 1);
    GameActionPool::instance()->release("msgBox", reused);
}

TEST_F(MsgBoxTest, AModalBoxWithoutButtonsClosesOnAPressInItsScene)
{
    trigger("<msgBox><frameId>MSG</frameId><modal>1</modal><leaveEffectId>HoldOut</leaveEffectId></msgBox>");
    EventReceiver* box = queuedBox();
    manager->update(0.016f);
    // With no buttons in use a modal box listens in the scene instead, and a press anywhere there
    // answers it.
    EXPECT_TRUE(frame->getScene()->hasListener(MouseButtonPressEvent::sTypeId, box));
    press(hall());
    EXPECT_TRUE(EffectRegistry::instance()->isEffectPlaying("HoldOut", "msgBoxEffect"));
    // A box saved while leaving waits for its run again when restored.
    TiXmlElement saved("msgBox");
    TiXmlDocument document;
    {
        // This box is loaded and saved but never queued, so it neither touches the frame nor adds
        // to the close count.
        GameAction* restored = GameActionPool::instance()->acquire("msgBox");
        TiXmlDocument source;
        source.Parse("<msgBox><frameId>MSG</frameId><position>100 200</position><leaveEffect>1</leaveEffect>"
                     "<leaveEffectId>HoldOut</leaveEffectId></msgBox>");
        restored->load(source.RootElement());
        restored->save(&saved);
        GameActionPool::instance()->release("msgBox", restored);
    }
    // Positions are written with three decimals, whatever form they were read in.
    EXPECT_STREQ(saved.FirstChildElement("position")->GetText(), "100.000 200.000");
    EffectRegistry::instance()->stopEffect("HoldOut", "msgBoxEffect");
    manager->update(0.016f);
    EXPECT_EQ(closed, 1);
}

// A game left with a box still to be answered: its frame comes back hidden
// (no part of the saved game), and the restored box opens it again.
TEST_F(MsgBoxTest, ABoxSavedWhileWaitingOpensAgainWhenRestored)
{
    // Sets the scene as a restored game finds it, with the frame hidden.
    frame->setVisible(false);
    // Taken from the pool and appended by hand, because trigger() would start a new action instead
    // of continuing a saved one.
    GameAction* restored = GameActionPool::instance()->acquire("msgBox");
    TiXmlDocument source;
    // The state of a box saved in mid-wait: running, not finished, still waiting for a click and
    // not yet leaving.
    source.Parse("<msgBox><logicLayer>2</logicLayer><running>1</running><finished>0</finished><frameId>MSG</frameId>"
                 "<position>100 200</position><modal>1</modal><waitingClickEvent>1</waitingClickEvent>"
                 "<leaveEffect>0</leaveEffect><buttonControlId1>key</buttonControlId1>"
                 "<buttonControlId2>chest</buttonControlId2></msgBox>");
    restored->load(source.RootElement());
    manager->getGameActionManager()->append(restored);
    manager->update(0.016f);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->getPosition().x, 100.0f);
    EXPECT_TRUE(hall()->isModal());
    // The press reaches the box through button 2, so its listeners were set up again along with
    // the frame.
    press(buttons[1]);
    EXPECT_EQ(find("chest")->getState(), 1);
    manager->update(0.016f); // no leave effect: closes
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hall()->isModal());
    EXPECT_FALSE(manager->getGameActionManager()->isLayerBusy(2));
}

// ---- the engine's callbacks ------------------------------------------------------------

TEST_F(HintTest, EngineCallbacksParseTheirParameters)
{
    registerEngineCallbacks();
    CallbackManager* callbacks = CallbackManager::instance();
    // callCallback() takes the parameter first and the name second; the lambda turns them round so
    // the calls below read name first.
    auto call = [&](const char* name, const char* parameter) { callbacks->callCallback(parameter, name); };
    PAScene* hallScene = scenes->getScene("hall");

    // The words after the scene id are visible and enabled, then modal. A value of -1 leaves a
    // property as it was, so the hall is hidden but stays enabled.
    call("ActionSetPASceneProperties", "hall 0 -1");
    EXPECT_FALSE(hall()->isVisible());
    EXPECT_TRUE(hall()->isEnabled());
    takeLogLines();
    // Too few words here, and no number in the next call: both are logged and change nothing, so
    // the hall stays hidden.
    call("ActionSetPASceneProperties", "hall 1");
    call("ActionSetPASceneProperties", "hall one 1");
    EXPECT_FALSE(hall()->isVisible());
    EXPECT_TRUE(anyLineContains(takeLogLines(), "ActionSetPASceneProperties needs a scene id"));
    // As scene id, -1 means every scene.
    call("ActionSetPASceneProperties", "-1 0 0 1");
    scenes->forEachScene([](PAScene& scene) {
        // A scene without a loaded engine scene has nothing to check and is passed over.
        if (Scene* engine = scene.peekEngineScene()) {
            EXPECT_FALSE(engine->isVisible());
            EXPECT_TRUE(engine->isModal());
        }
    });

    PAProfile* profile = currentProfile();
    ASSERT_NE(profile, nullptr);
    // Words after the scene id are ignored.
    call("ActionLinkToInitialScene", "hall extra");
    EXPECT_TRUE(hall()->isVisible());
    EXPECT_TRUE(hall()->isEnabled());
    hallScene->setVisible(false);
    // With the profile's "heavy" property at 1 the same call leaves the hall hidden.
    profile->setProperty("heavy", "1");
    call("ActionLinkToInitialScene", "hall");
    EXPECT_FALSE(hall()->isVisible());

    // A layer that does not exist yet is created by the call.
    call("ActionSetLogicLayerState", "5 1");
    EXPECT_TRUE(LogicLayerManager::instance()->hasLayer(5));
    EXPECT_TRUE(LogicLayerManager::instance()->isLayerEnabled(5));
    call("ActionSetLogicLayerState", "2 0");
    EXPECT_FALSE(LogicLayerManager::instance()->isLayerEnabled(2));
    call("ActionSetLogicLayerState", "2 1");
    // An id without a state, and then no words at all: both are refused, and layer 7 is not
    // created on the way.
    call("ActionSetLogicLayerState", "7");
    call("ActionSetLogicLayerState", "");
    EXPECT_FALSE(LogicLayerManager::instance()->hasLayer(7));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "ActionSetLogicLayerState needs a layer id"));

    // Only the first word counts, and it must be a 1: "true" and an empty parameter switch saving
    // off, while "1 0" switches it on.
    const struct {
        const char* parameter;
        bool saveState;
    } saves[] = {{"1", true}, {"true", false}, {"1 0", true}, {"", false}};
    for (const auto& c : saves) {
        call("ActionSetEnableSaveState", c.parameter);
        EXPECT_EQ(manager->isSaveStateEnabled(), c.saveState) << c.parameter;
    }
    call("ActionSetEnablePASavingManager", "1");
    EXPECT_TRUE(manager->getSavingManager()->isSavingEnabled());
    call("ActionSetEnablePASavingManager", "0");
    EXPECT_FALSE(manager->getSavingManager()->isSavingEnabled());
    // While suspended the manager reports itself up to date, so nothing is left to wait for. "yes"
    // is not 1 and therefore ends the suspension.
    call("ActionSuspendPASavingManager", "1");
    EXPECT_TRUE(manager->getSavingManager()->isUpToDate());
    call("ActionSuspendPASavingManager", "yes");
    EXPECT_FALSE(manager->getSavingManager()->isUpToDate());

    // The call for every scene above left the hall disabled and modal, so it is put back into a
    // state where a hint can be drawn.
    hallScene->setVisible(true);
    hallScene->setEnabled(true);
    hall()->setModal(false);
    gPlays.clear();
    call("ActionShowHint", "whatever");
    EXPECT_EQ(plays("EffectHintShow"), 1);
    for (const char* parameter : {"1", "0", ""})
        call("ActionShowPadlock", parameter); // every scene updates its padlocks
    // This call and the padlock calls have no result to compare; they have to return without
    // trouble for good and empty parameters.
    call("ActionDisplayIOSKeyboard", "anything");

    // The temporary file's presence is noted first and compared afterwards, so the test also holds
    // on a machine where such a file already lies.
    const std::filesystem::path wallpaper = std::filesystem::temp_directory_path() / "_QOR_TEMP_WALLPAPER.bmp";
    const bool existed = std::filesystem::exists(wallpaper);
    {
        // The picture is saved for the player: into a home of the test's own
        // (no pictures folder named there, so under the user data folder).
        TempFolder home;
        ScopedEnv homeVar("HOME", home.path().c_str());
        ScopedEnv config("XDG_CONFIG_HOME", (home.path() / ".config").c_str());
        call("ActionSetDesktopBackground", "TEX_grid");
        // With HOME and the configuration folder pointing at an empty folder, the picture goes
        // under XDG_DATA_HOME, which the fixture set to userData.
        EXPECT_EQ(std::filesystem::path(lastDesktopPicture()).parent_path(),
                  userData.path() / "Varnhold" / "Pictures");
    }
    EXPECT_EQ(std::filesystem::exists(wallpaper), existed);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "desktop wallpaper is left alone"));

    for (const char* name : {"ActionLinkToInitialScene", "ActionSetPASceneProperties", "ActionShowHint",
                             "ActionShowPadlock", "ActionSetEnableSaveState", "ActionSetEnablePASavingManager",
                             "ActionSuspendPASavingManager", "ActionSetLogicLayerState",
                             "ActionHighlightSceneRelatedObjects", "ActionDisplayIOSKeyboard",
                             "ActionSetDesktopBackground"})
        EXPECT_TRUE(callbacks->hasCallback(name)) << name;
}

// At least two words are needed, both flags. A list id is taken when there are exactly three
// words; with a fourth it stays empty, though the flags still count.
TEST(HighlightRequest, WordsAreReadAsThePartSays)
{
    const struct {
        const char* parameter;
        bool valid, slots, objectives;
        const char* listId;
    } cases[] = {
        {"true false", true, true, false, ""},
        {"false true aims_list", true, false, true, "aims_list"},
        {"1 1 aims_list extra", true, true, true, ""},
        {"true", false, false, false, ""},
        {"", false, false, false, ""},
    };
    for (const auto& c : cases) {
        const auto request = parseHighlightRequest(c.parameter);
        ASSERT_EQ(request.has_value(), c.valid) << c.parameter;
        // An invalid request holds no value, so its fields must not be read.
        if (!request)
            continue;
        EXPECT_EQ(request->slots, c.slots) << c.parameter;
        EXPECT_EQ(request->objectives, c.objectives) << c.parameter;
        EXPECT_EQ(request->listId, c.listId) << c.parameter;
    }
}

// A flag word that is no flag keeps its default and is logged with the list.
TEST(HighlightRequest, AnUnreadableFlagIsLoggedWithItsList)
{
    // Clears earlier lines, so that the message found below comes from this call.
    takeLogLines();
    const auto request = parseHighlightRequest("yes 1");
    ASSERT_TRUE(request.has_value());
    // "yes" cannot be read, so slots stays at its default, false. The request remains valid and
    // its second word is still used.
    EXPECT_FALSE(request->slots);
    EXPECT_TRUE(request->objectives);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "ActionHighlightSceneRelatedObjects needs two flags and an optional "
                                                "list id: word 1 \"yes\" is not a flag, list: \"yes 1\""));
}

} // namespace
