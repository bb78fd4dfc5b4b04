// Moves, turns, slides, fades and floating spots on a small adventure,
// stepped at a fixed 50 ms with a seeded random source: positions, turns
// and alphas at chosen times, the category policies, the tag's join order,
// the wrong-click marker, spots that drift lap after lap until their
// category goes (and across a save), and argument lists that build nothing.

#include "ActionLibrary.h"
#include "ActionDeleteObject.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CursorManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "GlobalOptions.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "AmbientLoopEffects.h"
#include "MotionEffects.h"
#include "MoveAndFadeEffects.h"
#include "SceneEffects.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Times in the probe tables are multiples of this step, so each check falls at the end of an
// update and not inside one.
constexpr float kStep = 0.05f;
// Effect words give angles in degrees while getRotation() answers in radians; expected turns are
// converted with this.
constexpr float kPi = std::numbers::pi_v<float>;
// SetUp seeds the shared random source with it and drawSpot() replays the same seed to predict a
// spot's look.
constexpr std::uint32_t kSeed = 4242;

// Builds one item record as XML. The extra text goes in unescaped as further child elements, so it
// must be well formed by itself.
std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// Builds the scene object for an id. Most boxes carry the id of an item and give that item
// something to move or fade.
std::string box(const std::string& id, int x, int y)
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>40 40</size><hotspot>0 0</hotspot></graphic-object>";
}

// Starts a small adventure for each test and takes it down afterwards. The tests build or play
// effects by name, step the action manager through runFor() and read the results from the scene
// objects.
class MoveAndFadeEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The static makes the registration run once per process, in the first SetUp. The comma
        // expression turns the call into a value for the initializer, and the cast to void keeps
        // the unused variable quiet.
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        // Seeded per test, so a test draws the same numbers alone as it does after others.
        Random::instance()->seed(kSeed);
        // The texts refer to each other by key: this list names PAS_yard, whose scene names
        // SCN_yard, whose boxes repeat the item ids. Renaming one means renaming it in each place.
        files.text["CFG_game_scenes"] =
            "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource></sceneResources>";
        // The HUD pair carries its tag from the start, while the rows carry none, so a test can
        // tag them in an order of its choice. The chest is locked and shows its lock, which gives
        // the inventory test its padlock.
        files.text["PAS_yard"] =
            adventureScene("yard", 10, "SCN_yard",
                           item("crate") + item("hud_a", "<tags>_hud_objects</tags>") +
                               item("hud_b", "<tags>_hud_objects</tags>") + item("row1") + item("row2") +
                               item("row3") +
                               item("chest", "<locked>1</locked><showLock>1</showLock><unlockItemList><itemId>crate"
                                             "</itemId></unlockItemList>"));
        // "mover", "mote", "board" and "FRM_inv" are bare scene objects without an item; effects
        // get them as their subject. "crate", the HUD pair and the rows are reached through their
        // items.
        files.text["SCN_yard"] = "<scene><objects>" + box("crate", 100, 100) + box("hud_a", 10, 20) +
                                 box("hud_b", 60, 20) + box("row1", 100, 400) + box("row2", 200, 400) +
                                 box("row3", 300, 400) + box("mover", 100, 100) + box("mote", 0, 0) +
                                 box("board", 500, 300) + box("FRM_inv", 512, 700) + box("chest", 600, 100) + "</objects></scene>";
        files.text["CFG_cursors"] = "<cursors><cursor><id>arrow</id><sprite-id>SPR_grid</sprite-id></cursor></cursors>";
        // The callback adds the error-image sprite and the options on top of the adventure's own
        // data. It captures the fixture because the sprite definitions are written through files.
        manager = startAdventure(files, [this] {
            SpriteDefinitionManager::instance()->load(
                files.files
                    .writeText("more.xml", "<sprites><sprite><id>kit_errorImageMap</id><texture>TEX_grid</texture>"
                                           "</sprite></sprites>")
                    .c_str());
            // 700 and 800 are the two heights at which the inventory bar counts as at rest, and
            // FRM_inv is the bar itself. The inventory test places the bar by these numbers.
            GlobalOptions* options = GlobalOptions::instance();
            for (auto [key, value] :
                 {std::pair{"InventoryFrame", "FRM_inv"}, std::pair{"InventoryVisibleY", "700"},
                  std::pair{"InventoryHideY", "800"}, std::pair{"padlockSpriteId", "SPR_grid"},
                  std::pair{"padlockKeySpriteId", "SPR_grid"}, std::pair{"padlockKeyGlowSpriteId", "SPR_grid"}})
                options->setValue("PuzzleAdventure", key, value);
        });
        // Tests expect exact numbers of log lines, so whatever the start-up logged is dropped
        // here.
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        // Graphs still running are dropped while the adventure and its objects are still up;
        // stopAdventure() comes last.
        ActionManager::instance()->clear();
        if (CursorManager* cursors = CursorManager::instance())
            cursors->clear();
        stopAdventure();
    }

    // Answers null for an id the scene lacks, which the tests use to see that an object was
    // deleted. Elsewhere the result is dereferenced at once, so the id must be one of the boxes in
    // SCN_yard.
    static GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    // Builds a graph without scheduling it, so a non-null result belongs to the caller, who must
    // delete it. The argument list holds the subject first and the words second, as untyped
    // pointers; that is why the tests cast the const away from their literals.
    static ActionGraph* build(const std::string& name, const char* runName, std::vector<void*> arguments)
    {
        return effect_test::build({MoveAndFadeEffects::effects()}, name, runName, std::move(arguments));
    }
    // Builds the graph and starts it under runName, the name that running() asks about. The result
    // is null when the effect builds nothing, and the tests look at the graph straight after the
    // play, before any update can end it.
    static ActionGraph* play(const std::string& name, GraphicObject* subject, const char* words,
                             const char* runName = "run")
    {
        return effect_test::play({MoveAndFadeEffects::effects()}, name, subject, words, runName);
    }
    static void runFor(float seconds) { effect_test::runFor(seconds, kStep); }
    static bool running(const char* runName = "run") { return effect_test::running(runName); }
    static int loggedCount(const std::string& text) { return effect_test::loggedCount(text); }

    // The wrong-click test sets the pointer through this object's mouse fields.
    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

// The property values an effect has reached at a time after its start.
struct Probe {
    // Seconds since the start of the effect, not since the probe before. Probes must be in rising
    // order because the loop runs the difference.
    float at;
    float x;
    float y;
    float rotation;
};

// One effect played from a known place, with the values it should pass through.
struct TimelineCase {
    const char* effect;
    const char* subject; // null: the effect names its item in the words
    const char* words;
    std::vector<Probe> probes;
};

// The three moves by offset or to a point share one scale: "40 -20 2" has covered a quarter of its
// way after 0.5 s, hence (110, 95). A probe past the end, such as the one at 1.5 s, checks that
// the object stays put.
TEST_F(MoveAndFadeEffectsTest, MovesAndTurnsReachTheirValuesAtTheirTimes)
{
    // "crate" and "mover" stand at (100, 100) unturned before each case.
    const float quarter = 90.0f * kPi / 180.0f;
    // For the out-and-back "40 0 1 0.5" the return takes half a second, so at 1.25 s half of it is
    // done and x is 120. The letter's turn has the last 0.15 s of its flight: at 0.95 s it is 0.10
    // / 0.15, two thirds, of the quarter turn.
    const TimelineCase cases[] = {
        {"EffectMoveBy", "mover", "40 -20 1", {{0.5f, 120, 90, 0}, {1.0f, 140, 80, 0}, {1.5f, 140, 80, 0}}},
        {"EffectLinearMoveBy", "mover", "40 -20 2", {{0.5f, 110, 95, 0}, {2.0f, 140, 80, 0}}},
        {"EffectMoveTo", "mover", "300 200 1", {{0.5f, 200, 150, 0}, {1.0f, 300, 200, 0}}},
        {"EffectLinearMoveReturnBy", "mover", "40 0 1 0.5", {{1.0f, 140, 100, 0}, {1.25f, 120, 100, 0},
                                                             {1.5f, 100, 100, 0}, {3.0f, 100, 100, 0}}},
        // No durations: out and back in the first update.
        {"EffectLinearMoveReturnBy", "mover", "40 10", {{0.05f, 100, 100, 0}}},
        // The turn runs from 85 % of the flight to its end.
        {"EffectLetterMoveToNode", "mover", "200 100 1 90",
         {{0.5f, 150, 100, 0}, {0.85f, 185, 100, 0}, {0.95f, 195, 100, quarter * 2.0f / 3.0f}, {1.0f, 200, 100, quarter}}},
        {"EffectRotateHandle", "mover", "90 0.5", {{0.25f, 100, 100, quarter / 2.0f}, {0.5f, 100, 100, quarter}}},
        {"EffectCutsceneMoveTo", nullptr, "crate 300 100 1", {{0.5f, 200, 100, 0}, {1.0f, 300, 100, 0}}},
        {"EffectCutsceneMoveBy", nullptr, "crate 0 50 1", {{0.5f, 100, 125, 0}, {1.0f, 100, 150, 0}}},
        // A word that is not a number reads as 0: the move ends at once.
        {"EffectLinearMoveBy", "mover", "40 0 soon", {{0.05f, 140, 100, 0}}},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        // The cases share one scene, so both objects go back to the start the expected values are
        // counted from.
        for (const char* id : {"crate", "mover"}) {
            object(id)->setPosition(100.0f, 100.0f);
            object(id)->setRotation(0.0f);
        }
        // A move still held under the run name would make the next EffectMoveBy do nothing, so the
        // manager is emptied between cases.
        ActionManager::instance()->clear();
        // Cases without a subject name "crate" in their words, and that item's object is the one
        // to watch.
        const GraphicObject* moved = object(c.subject != nullptr ? c.subject : "crate");
        ASSERT_NE(play(c.effect, c.subject != nullptr ? object(c.subject) : nullptr, c.words), nullptr);
        float now = 0.0f;
        for (const Probe& probe : c.probes) {
            // Runs just the time since the last probe: from 1.0 to 1.25 s that is 0.25 s, or five
            // updates.
            runFor(probe.at - now);
            now = probe.at;
            EXPECT_NEAR(moved->getPosition().x, probe.x, 0.05f) << "at " << probe.at;
            EXPECT_NEAR(moved->getPosition().y, probe.y, 0.05f) << "at " << probe.at;
            EXPECT_NEAR(moved->getRotation(), probe.rotation, 1e-3f) << "at " << probe.at;
        }
    }
}

// The angle in the words is a target, not an offset: the turn is the target less the current
// rotation, taken when the effect is built.
TEST_F(MoveAndFadeEffectsTest, TheHandleTurnsToItsAngleFromWhereItStands)
{
    GraphicObject* handle = object("mover");
    handle->setRotation(kPi / 2.0f);
    play("EffectRotateHandle", handle, "90 0.5");
    runFor(0.25f);
    // 90 degrees is where the handle already stands, so halfway through the turn it has not moved.
    EXPECT_NEAR(handle->getRotation(), kPi / 2.0f, 1e-5f) << "a turn of 0";
    // The first turn is only half run here. It is cleared before the next update, so it adds
    // nothing to the second.
    handle->setRotation(kPi);
    ActionManager::instance()->clear();
    play("EffectRotateHandle", handle, "-90 1");
    runFor(1.0f);
    // Rotations are compared as plain numbers, without wrapping: from pi to -pi/2 the handle turns
    // back through 3/2 pi and does not take the shorter way to 3/2 pi.
    EXPECT_NEAR(handle->getRotation(), -kPi / 2.0f, 1e-4f);
}

// The two effects treat a second play differently. EffectMoveBy gives way to its own running move,
// while EffectMoveTo adds a further offset to whatever is still moving the object.
TEST_F(MoveAndFadeEffectsTest, ARepeatedMoveByWhileMovingIsIgnoredAndMoveToTwiceOvershoots)
{
    GraphicObject* mover = object("mover");
    play("EffectMoveBy", mover, "100 0 1");
    runFor(0.5f);
    // Same run name as the move in progress, which is now halfway at x 150.
    ActionGraph* again = play("EffectMoveBy", mover, "100 0 1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNodeCount(), 1u) << "kept: only the root";
    // Half a second finishes the first move and the other half would show any second one. Had the
    // repeat counted, x would pass 200.
    runFor(1.0f);
    EXPECT_NEAR(mover->getPosition().x, 200.0f, 0.05f);
    EXPECT_FALSE(running());
    // The guard lasts only as long as the move it protects, so the same name works again now.
    play("EffectMoveBy", mover, "-100 0 0.5");
    runFor(0.5f);
    EXPECT_NEAR(mover->getPosition().x, 100.0f, 0.05f) << "a play after the first ended moves";

    // Both offsets are taken at their build: the second adds the rest of the first.
    play("EffectMoveTo", mover, "300 100 1", "a");
    // Move "a" has an offset of 200 and stands at 200 after half its time. Move "b" then takes an
    // offset of 100, and with the 100 that "a" still has to go the mover ends at 400. The separate
    // names let both run together.
    runFor(0.5f);
    play("EffectMoveTo", mover, "300 100 1", "b");
    runFor(1.0f);
    EXPECT_NEAR(mover->getPosition().x, 400.0f, 0.05f);
}

// The fifth word is the loop flag; with it the effect has no end of its own.
TEST_F(MoveAndFadeEffectsTest, AnEndlessOutAndBackGoesOutAndBackLapAfterLap)
{
    GraphicObject* mover = object("mover");
    ActionGraph* graph = play("EffectLinearMoveReturnBy", mover, "40 0 0.5 0.5 true");
    ASSERT_NE(graph, nullptr);
    // The root, the way out and the way back: laps reuse these nodes, so the graph does not grow.
    EXPECT_EQ(graph->getNodeCount(), 3u);
    // A step lost or gained at a turning point would add up over five laps and push these checks
    // off their mark.
    for (int lap = 0; lap < 5; ++lap) {
        runFor(0.5f);
        EXPECT_NEAR(mover->getPosition().x, 140.0f, 0.05f) << "lap " << lap;
        runFor(0.5f);
        EXPECT_NEAR(mover->getPosition().x, 100.0f, 0.05f) << "lap " << lap;
    }
    EXPECT_TRUE(running());
}

// The jump belongs to the build and the flight to the updates, so the two are checked apart.
TEST_F(MoveAndFadeEffectsTest, TheObjectJumpsToTheCursorThenFliesToThePoint)
{
    CursorManager* cursors = CursorManager::instance();
    ASSERT_EQ(cursors->load("CFG_cursors"), 1);
    cursors->setCursor("arrow");
    cursors->moveTo(300.0f, 200.0f);
    // The checks below dereference the current cursor, so a missing one must end the test here.
    ASSERT_NE(cursors->getCurrent(), nullptr);
    GraphicObject* mover = object("mover");
    play("EffectMoveFromCursorTo", mover, "500 400 1");
    // Compared without tolerance against the cursor's own position, and before any update has run.
    EXPECT_EQ(mover->getPosition().x, cursors->getCurrent()->getPosition().x) << "before the first frame";
    EXPECT_EQ(mover->getPosition().y, cursors->getCurrent()->getPosition().y);
    runFor(1.0f);
    // The offset has to be taken after the jump: from (300, 200) it is 200 by 200. Taken from the
    // old place at (100, 100) it would carry the mover to (700, 500).
    EXPECT_NEAR(mover->getPosition().x, 500.0f, 0.05f);
    EXPECT_NEAR(mover->getPosition().y, 400.0f, 0.05f);
}

TEST_F(MoveAndFadeEffectsTest, TheHudSlidesOutAndBackInTheOrderItsItemsJoined)
{
    // "true" slides the HUD out. This effect has no subject; it finds its items by their tag.
    ActionGraph* out = play("EffectHudSlide", nullptr, "true");
    ASSERT_NE(out, nullptr);
    // The root and one move per tagged item.
    EXPECT_EQ(out->getNodeCount(), 3u);
    runFor(0.5f);
    // Sliding out lifts an item by 500 in half a second, from 20 to -480.
    EXPECT_NEAR(object("hud_a")->getPosition().y, -480.0f, 0.05f);
    EXPECT_NEAR(object("hud_b")->getPosition().y, -480.0f, 0.05f);
    // "false" applies the same 500 the other way, so the pair is back where the scene placed it.
    play("EffectHudSlide", nullptr, "false");
    runFor(0.5f);
    EXPECT_NEAR(object("hud_a")->getPosition().y, 20.0f, 0.05f);
    EXPECT_NEAR(object("hud_b")->getPosition().y, 20.0f, 0.05f);
    EXPECT_EQ(object("hud_a")->getPosition().x, 10.0f);

    // Without HUD items there is nothing to slide: no graph.
    TagRegistry* tags = manager->getTagRegistry();
    // Both items lose the tag but stay in the scene, so the tag alone decides what slides.
    for (const char* id : {"hud_a", "hud_b"})
        tags->removeItem("_hud_objects", manager->getSceneManager()->findItem(id, false));
    EXPECT_EQ(build("EffectHudSlide", "run", {nullptr, const_cast<char*>("true")}), nullptr);
    EXPECT_EQ(loggedCount("EffectHudSlide: no item carries \"_hud_objects\""), 1);
}

// The effect compares the bar's height with the two configured rest heights and counts visible
// padlocks before it builds anything. A refusal gives a null graph and leaves the bar where it is.
TEST_F(MoveAndFadeEffectsTest, TheInventoryMovesOnlyFromRestAndWithoutAPadlock)
{
    GraphicObject* bar = object("FRM_inv");
    struct Case {
        float barY;
        bool moves;
    };
    // 700 and 800 are the rest heights from the options; 750 lies between them, as for a bar on
    // its way.
    for (const Case& c : {Case{700.0f, true}, Case{800.0f, true}, Case{750.0f, false}}) {
        SCOPED_TRACE(c.barY);
        bar->setPosition(512.0f, c.barY);
        ActionGraph* graph = play("EffectMoveInventory", bar, "512 760 1");
        EXPECT_EQ(graph != nullptr, c.moves);
        runFor(1.0f);
        // The target of 760 is itself no rest height, so each case has to place the bar anew.
        EXPECT_NEAR(bar->getPosition().y, c.moves ? 760.0f : c.barY, 0.05f);
    }
    // A new play drops a move still on its way, where it stands.
    bar->setPosition(512.0f, 700.0f);
    play("EffectMoveInventory", bar, "512 800 1");
    runFor(0.5f);
    // Set to a rest height by hand so that the second play is accepted while the first has run
    // only half its time.
    bar->setPosition(512.0f, 800.0f);
    play("EffectMoveInventory", bar, "512 700 1");
    runFor(1.0f);
    // Had the first move gone on, the rest of its way down to 800 would be added and the bar would
    // end below 700.
    EXPECT_NEAR(bar->getPosition().y, 700.0f, 0.05f);

    // Not while a padlock is shown.
    manager->getSceneManager()->setSceneEnabled("yard", true);
    // The padlock exists once it is asked for, but it blocks the inventory only while shown.
    PAItemPadLock* padlock = manager->getSceneManager()->findItem("chest", false)->getOrCreatePadlock();
    ASSERT_NE(padlock, nullptr);
    padlock->show();
    // Makes sure the refusal that follows has its cause: the bar stands at 700, a rest height, so
    // nothing but the padlock can hold it.
    ASSERT_EQ(manager->getSceneManager()->countVisiblePadlocks(), 1);
    EXPECT_EQ(build("EffectMoveInventory", "run", {bar, const_cast<char*>("512 800 1")}), nullptr);
    padlock->hide();
    // The same arguments as before the padlock was hidden, so the change in the result comes from
    // the padlock alone.
    ActionGraph* moved = build("EffectMoveInventory", "run", {bar, const_cast<char*>("512 800 1")});
    EXPECT_NE(moved, nullptr) << "the padlock hidden again";
    // Built but never scheduled, so the graph is still the test's to delete.
    delete moved;

    // A rest position that can't be read is said, not taken for 0.
    GlobalOptions::instance()->clear();
    // The frame is set again after the clear, so that the effect gets past finding the bar and
    // reaches the unreadable height.
    GlobalOptions::instance()->setValue("PuzzleAdventure", "InventoryFrame", "FRM_inv");
    GlobalOptions::instance()->setValue("PuzzleAdventure", "InventoryVisibleY", "low");
    GlobalOptions::instance()->setValue("PuzzleAdventure", "InventoryHideY", "800");
    // At height 0 the bar would pass as resting if "low" were read as 0, and a graph would be
    // built.
    bar->setPosition(512.0f, 0.0f);
    EXPECT_EQ(build("EffectMoveInventory", "run", {bar, const_cast<char*>("512 700 1")}), nullptr);
    EXPECT_EQ(loggedCount("Option unreadable, group: PuzzleAdventure, key: InventoryVisibleY, value: \"low\""), 1);

    GlobalOptions::instance()->clear();
    // The bar is passed as the subject here too, yet the frame is looked up by the name in the
    // options, and that name has to exist.
    GlobalOptions::instance()->setValue("PuzzleAdventure", "InventoryFrame", "nowhere");
    EXPECT_EQ(build("EffectMoveInventory", "run", {bar, const_cast<char*>("512 700 1")}), nullptr);
    EXPECT_EQ(loggedCount("EffectMoveInventory finds no scene object \"nowhere\""), 1);
}

// A fade from alpha 1 with its values at half time and at the end.
struct FadeCase {
    const char* effect;
    const char* subject;
    const char* words;
    // Ids of the objects to check, not necessarily the words of the effect: a tag stands for its
    // items.
    std::vector<const char*> faded;
    float half;  // alpha halfway
    float end;   // alpha at the end
    // Must agree with the duration in the words, because the half and the end are timed from it.
    float seconds;
};

TEST_F(MoveAndFadeEffectsTest, FadesReachTheirAlphaLinearlyAndStopAtOne)
{
    // An id without an item, "nothing", is passed over and the named rows still fade.
    // EffectFadeObjectTo ignores words after its two numbers. From 1 to 0.2 the halfway value is
    // (1 + 0.2) / 2 = 0.6.
    const FadeCase cases[] = {
        {"EffectFadeTo", nullptr, "1 0 row1 nothing row3", {"row1", "row3"}, 0.5f, 0.0f, 1.0f},
        {"EffectFadeObjectTo", "row2", "2 0.2 extra words", {"row2"}, 0.6f, 0.2f, 2.0f},
        {"EffectCutsceneFadeTagTo", nullptr, "_hud_objects 1 0", {"hud_a", "hud_b"}, 0.5f, 0.0f, 1.0f},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        // The halfway values assume a start at 1, and the cases share these objects.
        for (const char* id : {"row1", "row2", "row3", "hud_a", "hud_b"})
            object(id)->setAlpha(1.0f);
        ASSERT_NE(play(c.effect, c.subject != nullptr ? object(c.subject) : nullptr, c.words), nullptr);
        runFor(c.seconds / 2.0f);
        for (const char* id : c.faded)
            EXPECT_NEAR(object(id)->getAlpha(), c.half, 0.01f) << id;
        runFor(c.seconds / 2.0f);
        for (const char* id : c.faded)
            EXPECT_NEAR(object(id)->getAlpha(), c.end, 0.01f) << id;
        // One more update past the duration, after which the graph must be gone.
        runFor(kStep);
        EXPECT_FALSE(running());
    }
    EXPECT_EQ(object("row2")->getAlpha(), 1.0f) << "not named by the fade of items";

    // Clamped to 1, the fade from 0.5 is at 0.75 by half time. With the target left at 1.5 it
    // would be at 1.0 already.
    object("row1")->setAlpha(0.5f);
    play("EffectFadeTo", nullptr, "1 1.5 row1");
    runFor(0.5f);
    EXPECT_NEAR(object("row1")->getAlpha(), 0.75f, 0.01f) << "clamped to 1 before it fades";
    runFor(0.5f);
    EXPECT_NEAR(object("row1")->getAlpha(), 1.0f, 0.01f);

    // A duration and an alpha without ids are accepted: the graph holds just its root and fades
    // nothing.
    ActionGraph* numbersOnly = play("EffectFadeTo", nullptr, "1 0");
    ASSERT_NE(numbersOnly, nullptr);
    EXPECT_EQ(numbersOnly->getNodeCount(), 1u);
}

// The items fade one after the other in the order they joined the tag,
// never in the order of their addresses.
TEST_F(MoveAndFadeEffectsTest, OneByOneFadesFollowTheOrderTheItemsJoinedTheTag)
{
    // The rows join as row3, row1, row2, which is neither the order of their ids nor that of the
    // scene data, so the fades show which order was used.
    TagRegistry* tags = manager->getTagRegistry();
    for (const char* id : {"row3", "row1", "row2"})
        tags->addItem("row", manager->getSceneManager()->findItem(id, false));
    // After the tag come the duration of each fade, the alpha and one pause per item: 0 after
    // row3, 1 s after row1, 0 after row2.
    ActionGraph* graph = play("EffectCutsceneFadeTagToOneByOne", nullptr, "row 1 0 0 1 0");
    ASSERT_NE(graph, nullptr);
    // One root, one first wait and two nodes for each of three items make 8.
    EXPECT_EQ(graph->getNodeCount(), 8u) << "the root, the first wait and a fade and a pause per item";
    // Hides the Probe declared above for the length of this test; this one holds three alphas.
    struct Probe {
        float at;
        float row3, row1, row2;
    };
    // row3 fades from 0.5 s, row1 straight after it, row2 after row1's pause of 1 s.
    const Probe probes[] = {{0.5f, 1, 1, 1}, {1.0f, 0.5f, 1, 1}, {1.5f, 0, 1, 1}, {2.0f, 0, 0.5f, 1},
                            {2.5f, 0, 0, 1},   {3.5f, 0, 0, 1},    {4.0f, 0, 0, 0.5f}, {4.5f, 0, 0, 0}};
    // The timeline is a 0.5 s wait, row3 until 1.5 s, row1 until 2.5 s, the pause until 3.5 s and
    // row2 until 4.5 s. Each alpha is checked at every probe, so a fade that starts early shows up
    // too.
    float now = 0.0f;
    for (const Probe& p : probes) {
        runFor(p.at - now);
        now = p.at;
        EXPECT_NEAR(object("row3")->getAlpha(), p.row3, 0.01f) << "at " << p.at;
        EXPECT_NEAR(object("row1")->getAlpha(), p.row1, 0.01f) << "at " << p.at;
        EXPECT_NEAR(object("row2")->getAlpha(), p.row2, 0.01f) << "at " << p.at;
    }
    // The last pause is 0, so the graph ends together with row2's fade.
    EXPECT_FALSE(running());
}

// A marker lives for about two seconds. The second play comes halfway through the first, so both
// markers are on the board's scene together.
TEST_F(MoveAndFadeEffectsTest, AWrongClickMarksThePointerFadesOutAndGoes)
{
    // The pointer is set before the plays, because a marker is placed where the pointer is when
    // the effect is built.
    platform.mouseX = 321.0f;
    platform.mouseY = 234.0f;
    GraphicObject* board = object("board");
    play("EffectMiniGameWrongClick", board, "", "a");
    runFor(1.0f);
    play("EffectMiniGameWrongClick", board, "", "b");
    std::vector<GraphicObject*> markers;
    // Both markers have the same id and a lookup by id gives one object, so the scene's list is
    // searched instead. The checks below count on the older marker being listed first.
    for (GraphicObject* shown : board->getScene()->getObjects())
        if (shown->getIdString() == "EffectMiniGameWrongClick_board")
            markers.push_back(shown);
    ASSERT_EQ(markers.size(), 2u) << "two markers with one id at once";
    EXPECT_GT(markers[0]->getAlpha(), 0.0f);
    EXPECT_LT(markers[0]->getAlpha(), 0.5f) << "easing out: more than half gone at half time";
    // No update has run since the second play, so this marker is still opaque and at its first
    // place.
    EXPECT_EQ(markers[1]->getAlpha(), 1.0f);
    EXPECT_EQ(markers[1]->getPosition().x, 321.0f);
    EXPECT_EQ(markers[1]->getPosition().y, 234.0f);
    EXPECT_EQ(markers[1]->getLayer(), 5u);
    // Brings "a" to 2.05 s, one step past its end, and "b" to 1.05 s.
    runFor(1.05f);
    EXPECT_FALSE(running("a"));
    EXPECT_TRUE(running("b"));
    // From here on markers[0] points at a deleted object and must not be dereferenced. The lookup
    // by id now finds the remaining one.
    EXPECT_EQ(object("EffectMiniGameWrongClick_board"), markers[1]) << "the first is deleted";
    runFor(1.0f);
    EXPECT_EQ(object("EffectMiniGameWrongClick_board"), nullptr);
}

// Draws what the spot builder draws, in its order, from the same seed.
struct SpotDraw {
    float lap, rotation, alpha, scale;
    bool moving;
    Vector2 points[5];
};

// Predicts the next spot: seeds the source, takes the draws and seeds it again so that the effect
// starts from the same place in the sequence. Anything drawn between this call and the play would
// break the match.
SpotDraw drawSpot(std::uint32_t seed, Vector2 low, Vector2 high)
{
    Random* random = Random::instance();
    random->seed(seed);
    SpotDraw d{};
    // The order of these draws matters as much as their ranges; a draw added or moved shifts all
    // that come after it.
    d.lap = random->rangeFloat(15.0f, 50.0f);
    d.rotation = random->rangeFloat(0.0f, 1.0f);
    d.alpha = random->rangeFloat(0.8f, 1.0f);
    d.scale = random->rangeFloat(0.9f, 1.0f);
    // Drawn even when the fifth word settles the matter. The test that plays with "true" matches
    // its points only because this draw is taken from the sequence too.
    d.moving = random->next() % 2 == 0;
    // Five points inside the area, x before y for each.
    for (Vector2& p : d.points) {
        p.x = random->rangeFloat(low.x, high.x);
        p.y = random->rangeFloat(low.y, high.y);
    }
    random->seed(seed);
    return d;
}

TEST_F(MoveAndFadeEffectsTest, ASpotTakesARandomLookAndDriftsClosedLaps)
{
    GraphicObject* mote = object("mote");
    // The corners must equal those in the words below, or the predicted points lie elsewhere.
    const SpotDraw d = drawSpot(kSeed, Vector2(100, 100), Vector2(300, 200));
    ActionGraph* graph = play("EffectSpotMoveItem", mote, "100 100 300 200 true");
    ASSERT_NE(graph, nullptr);
    // Rotation, alpha, scale and place are set by the build, so they can be read before the first
    // update.
    EXPECT_NEAR(mote->getRotation(), d.rotation, 1e-6f);
    EXPECT_NEAR(mote->getAlpha(), d.alpha, 0.01f);
    EXPECT_EQ(mote->getScaleX(), d.scale);
    EXPECT_EQ(mote->getScaleY(), d.scale);
    // The lap begins at the second point drawn, not the first.
    EXPECT_EQ(mote->getPosition().x, d.points[1].x);
    EXPECT_EQ(mote->getPosition().y, d.points[1].y);

    // Lap after lap it comes back to where it started while it turns
    // steadily, 3 pi a lap.
    int done = 0;
    // Takes the total number of steps since the start, not an increment. Counting whole steps
    // keeps the time exact over laps of up to 50 s.
    const auto runSteps = [&done](int until) {
        for (; done < until; ++done)
            ActionManager::instance()->update(kStep);
    };
    runSteps(static_cast<int>(d.lap / 2.0f / kStep));
    const Vector2 halfWay = mote->getPosition();
    // Guards the closed-lap checks below, which a spot that never moved would also pass.
    EXPECT_GT(std::abs(halfWay.x - d.points[1].x) + std::abs(halfWay.y - d.points[1].y), 1.0f);
    for (int lap = 1; lap <= 3; ++lap) {
        // The lap's end falls inside a step: look at the step that ends nearest to it.
        runSteps(static_cast<int>(std::lround(d.lap * static_cast<float>(lap) / kStep)));
        const float now = static_cast<float>(done) * kStep;
        EXPECT_NEAR(mote->getPosition().x, d.points[1].x, 4.0f) << "lap " << lap;
        EXPECT_NEAR(mote->getPosition().y, d.points[1].y, 4.0f) << "lap " << lap;
        // Compared at the time really reached and not at the lap's end. The rotation is not
        // wrapped, so it has grown by about 9 pi after three laps.
        EXPECT_NEAR(mote->getRotation(), d.rotation + 3.0f * kPi * now / d.lap, 5e-3f) << "lap " << lap;
    }
    EXPECT_TRUE(running());
}

TEST_F(MoveAndFadeEffectsTest, TheMovingFlagDecidesWhetherASpotDriftsAndAStillPlayLeavesTheDrift)
{
    GraphicObject* mote = object("mote");
    struct Case {
        const char* words;
        bool drifts;
    };
    // "maybe" is neither flag, so the draw decides and drawSpot() says which way it falls. The
    // flag is drawn before the points, so the empty corners do not affect it.
    for (const Case& c : {Case{"0 0 50 50 true", true}, Case{"0 0 50 50 false", false},
                          Case{"0 0 50 50 maybe", drawSpot(kSeed, {}, {}).moving}}) {
        SCOPED_TRACE(c.words);
        // The earlier cases have used up draws; without a new seed the "maybe" case would not get
        // the predicted one.
        Random::instance()->seed(kSeed);
        // A still play leaves an earlier drift alone, so the manager is emptied to give each case
        // its own start.
        ActionManager::instance()->clear();
        ActionGraph* graph = play("EffectSpotMoveItem", mote, c.words);
        ASSERT_NE(graph, nullptr);
        // A still spot gets a graph with just its root; a drifting one has more.
        EXPECT_EQ(graph->getNodeCount() > 1u, c.drifts);
    }
    // Without a fifth word the draw decides: over many seeds about half drift.
    int drifting = 0;
    // The seeds are fixed, so the count is the same on each run. The bounds lie well to both sides
    // of the 20 expected from a fair draw.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::instance()->seed(seed);
        ActionGraph* graph = build("EffectSpotMoveItem", "count", {mote, const_cast<char*>("0 0 50 50")});
        ASSERT_NE(graph, nullptr);
        drifting += graph->getNodeCount() > 1u ? 1 : 0;
        // These graphs are counted and never scheduled, so they are deleted here.
        delete graph;
    }
    EXPECT_GT(drifting, 8);
    EXPECT_LT(drifting, 32);

    // A still play under the same run name: the drift goes on from the new place.
    ActionManager::instance()->clear();
    play("EffectSpotMoveItem", mote, "0 0 50 50 true");
    runFor(1.0f);
    play("EffectSpotMoveItem", mote, "0 0 50 50 false");
    // Read after the still play, which has already put the spot at a newly drawn place.
    const Vector2 placed = mote->getPosition();
    runFor(1.0f);
    EXPECT_TRUE(running());
    EXPECT_NE(mote->getPosition().x, placed.x);
    // A moving play replaces the drift: one graph runs.
    play("EffectSpotMoveItem", mote, "0 0 50 50 true");
    std::vector<std::string> names;
    // The moving play took the place of the drift under the same name, so a single category is
    // left.
    ActionManager::instance()->getCategoryNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"run"});
}

TEST_F(MoveAndFadeEffectsTest, ASpotInANarrowAreaMovesOnlyAlongIt)
{
    GraphicObject* mote = object("mote");
    // Equal minimum and maximum x are a valid area. Each point then has x 150, and the path
    // between them must not swing out sideways.
    play("EffectSpotMoveItem", mote, "150 0 150 300 true");
    for (int i = 0; i < 20; ++i) {
        runFor(1.0f);
        EXPECT_NEAR(mote->getPosition().x, 150.0f, 1e-3f);
    }
}

// The effects that never end by themselves.
struct EndlessCase {
    const char* effect;
    const char* words;
};
// The second lap time is 0.7 + 0.45 = 1.15 s, so a save after 3 s falls into the third lap, 0.7 s
// in, where the way out meets the way back.
constexpr EndlessCase kEndless[] = {
    {"EffectSpotMoveItem", "100 100 300 200 true"},
    {"EffectLinearMoveReturnBy", "40 30 0.7 0.45 true"},
};

// Saved mid-run and loaded into fresh managers, each goes on exactly as it
// would have.
TEST_F(MoveAndFadeEffectsTest, EndlessEffectsGoOnAfterASaveAndLoad)
{
    GraphicObject* mote = object("mote");
    for (const EndlessCase& c : kEndless) {
        SCOPED_TRACE(c.effect);
        // The case before leaves its loaded effect running, and that would go on moving the spot.
        ActionManager::instance()->clear();
        mote->setPosition(0.0f, 0.0f);
        mote->setRotation(0.0f);
        play(c.effect, mote, c.words);
        runFor(3.0f);
        TiXmlElement saved("action-categories");
        ActionManager::instance()->saveState(&saved);
        TiXmlElement layers("logic-layers");
        LogicLayerManager::instance()->saveState(&layers);
        // The place at the moment of the save. The run then goes on for 20 s to give the values
        // that the loaded one has to reach.
        const Vector2 at = mote->getPosition();
        const float turned = mote->getRotation();
        runFor(20.0f);
        const Vector2 expected = mote->getPosition();
        const float expectedTurn = mote->getRotation();

        // The next call to instance() makes new managers, so nothing but the two saved elements
        // carries the run over.
        ActionManager::destroyInstance();
        LogicLayerManager::destroyInstance();
        ActionFactory::destroyInstance();
        // The object itself is neither saved nor destroyed here, so the test puts it back where it
        // was at the save.
        mote->setPosition(at);
        mote->setRotation(turned);
        // The logic layers are loaded before the categories.
        ASSERT_TRUE(LogicLayerManager::instance()->loadState(&layers));
        ASSERT_TRUE(ActionManager::instance()->loadState(&saved));
        EXPECT_TRUE(running());
        runFor(20.0f);
        EXPECT_NEAR(mote->getPosition().x, expected.x, 0.05f);
        EXPECT_NEAR(mote->getPosition().y, expected.y, 0.05f);
        EXPECT_NEAR(mote->getRotation(), expectedTurn, 1e-3f);
        EXPECT_TRUE(running());
    }
}

// Removed or finished, each stops where it stands and its category goes.
TEST_F(MoveAndFadeEffectsTest, EndlessEffectsStopWhenTheirCategoryIsRemovedOrFinished)
{
    GraphicObject* mote = object("mote");
    for (const EndlessCase& c : kEndless)
        for (bool finish : {false, true}) {
            SCOPED_TRACE(std::string(c.effect) + (finish ? " finished" : " removed"));
            play(c.effect, mote, c.words);
            // Longer than the longest lap of 50 s, so the drift has come round at least once and
            // still runs.
            runFor(60.0f);
            EXPECT_TRUE(running());
            if (finish)
                ActionManager::instance()->finishCategory("run");
            else
                ActionManager::instance()->removeCategory("run");
            // The category is checked after one more update, which gives the removal or the finish
            // time to take effect.
            runFor(kStep);
            EXPECT_FALSE(running());
            const Vector2 stopped = mote->getPosition();
            const float turned = mote->getRotation();
            runFor(1.0f);
            // Compared without tolerance: a graph still at work would move the spot within this
            // second.
            EXPECT_EQ(mote->getPosition().x, stopped.x);
            EXPECT_EQ(mote->getPosition().y, stopped.y);
            EXPECT_EQ(mote->getRotation(), turned);
        }
}

// The spot swells for the first second and then shrinks and fades together. At the end it is
// hidden and gets its scale and alpha back.
TEST_F(MoveAndFadeEffectsTest, APickedSpotSwellsShrinksFadesAndIsPutAwayRestored)
{
    GraphicObject* mote = object("mote");
    // Shown first, so that finding it hidden at the end is the effect's doing.
    mote->setVisible(true);
    play("EffectSpotPickItem", mote, "");
    runFor(1.0f);
    EXPECT_NEAR(mote->getScaleX(), 1.2f, 1e-4f);
    EXPECT_EQ(mote->getAlpha(), 1.0f);
    runFor(0.25f);
    EXPECT_LT(mote->getScaleX(), 1.2f);
    EXPECT_GT(mote->getAlpha(), 0.5f) << "easing in: slow at first";
    EXPECT_TRUE(mote->isVisible());
    // Now 1.55 s after the start, past the end of the effect.
    runFor(0.3f);
    EXPECT_FALSE(mote->isVisible());
    // Restored while hidden, so the spot can be shown again with its full size and alpha.
    EXPECT_EQ(mote->getScaleX(), 1.0f);
    EXPECT_EQ(mote->getScaleY(), 1.0f);
    EXPECT_EQ(mote->getAlpha(), 1.0f);
    EXPECT_FALSE(running());
}

// An argument list that must be refused, with a part of the line it must log.
struct BadCase {
    const char* effect;
    // Whether the mote is passed as the subject; otherwise the first argument is null.
    bool subject;
    const char* words;
    const char* logged;
};

TEST_F(MoveAndFadeEffectsTest, BadArgumentListsAreLoggedOnceAndBuildNoGraph)
{
    // For the one-by-one fade, "_hud_objects 1 0 0" has four words; less the three for tag,
    // duration and alpha that leaves one pause for two items. "300 0 100 50" has its x bounds the
    // wrong way round and "0 50 100 10" its y bounds.
    const BadCase cases[] = {
        {"EffectMoveBy", false, "1 2 3", "EffectMoveBy needs its subject: sprite != NULL"},
        {"EffectMoveBy", true, "1 2", "EffectMoveBy needs dx, dy and a duration"},
        {"EffectLinearMoveBy", true, "1 2 3 4", "EffectLinearMoveBy needs dx, dy and a duration"},
        {"EffectLinearMoveReturnBy", true, "1", "EffectLinearMoveReturnBy needs dx, dy"},
        {"EffectMoveTo", false, "1 2 3", "EffectMoveTo needs its subject: object != NULL"},
        {"EffectLetterMoveToNode", true, "1 2 3", "EffectLetterMoveToNode needs x, y, a duration and an angle"},
        {"EffectMoveFromCursorTo", true, "", "EffectMoveFromCursorTo needs x, y and a duration"},
        {"EffectCutsceneMoveTo", false, "crate 1 2", "EffectCutsceneMoveTo needs an item id, x, y and a duration"},
        {"EffectCutsceneMoveBy", false, "crate 1 2 3 4", "EffectCutsceneMoveBy needs an item id, dx, dy"},
        {"EffectHudSlide", false, "true false", "EffectHudSlide needs a flag"},
        {"EffectMoveInventory", true, "1 2", "EffectMoveInventory needs x, y and a duration"},
        {"EffectRotateHandle", true, "90", "EffectRotateHandle needs an angle in degrees and a duration"},
        {"EffectFadeTo", false, "1", "EffectFadeTo needs a duration, an alpha and item ids"},
        {"EffectFadeObjectTo", false, "1 0", "EffectFadeObjectTo needs its subject"},
        {"EffectCutsceneFadeTagTo", false, "_hud_objects 1", "EffectCutsceneFadeTagTo needs a tag, a duration"},
        {"EffectCutsceneFadeTagToOneByOne", false, "_hud_objects 1 0", "EffectCutsceneFadeTagToOneByOne needs"},
        {"EffectCutsceneFadeTagToOneByOne", false, "_hud_objects 1 0 0",
         "itemList->size() == values.size()-3 failed: tag \"_hud_objects\" holds 2 item(s) for 1 pause(s)"},
        {"EffectCutsceneFadeTagToOneByOne", false, "nothing 1 0 0", "tag \"nothing\" holds 0 item(s)"},
        {"EffectMiniGameWrongClick", false, "", "EffectMiniGameWrongClick needs its subject: board != NULL"},
        {"EffectSpotMoveItem", true, "1 2 3", "EffectSpotMoveItem needs min x, min y, max x, max y"},
        {"EffectSpotMoveItem", true, "300 0 100 50 true", "EffectSpotMoveItem: minRange <= maxRange failed"},
        {"EffectSpotMoveItem", true, "0 50 100 10", "EffectSpotMoveItem: minRange <= maxRange failed"},
        {"EffectSpotPickItem", false, "", "EffectSpotPickItem needs its subject: spot != NULL"},
    };
    GraphicObject* mote = object("mote");
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        LogManager::instance()->getBufferAppender()->clear();
        // A place of its own, away from 0, so that a builder that changes the spot before it
        // refuses is noticed.
        mote->setPosition(5.0f, 5.0f);
        mote->setRotation(0.0f);
        EXPECT_EQ(build(c.effect, "bad", {c.subject ? mote : nullptr, const_cast<char*>(c.words)}), nullptr);
        EXPECT_EQ(loggedCount(c.logged), 1);
        EXPECT_FALSE(running("bad"));
        EXPECT_EQ(mote->getPosition().x, 5.0f) << "nothing changed";
        EXPECT_EQ(mote->getRotation(), 0.0f);
    }
    // An empty argument list is logged the same way.
    std::vector<void*> none;
    // The list has not even a slot for the subject, so a builder has to check its size before it
    // reads the first argument. The builders are called directly here, with no lookup by name.
    for (const GameEffectEntry& entry : MoveAndFadeEffects::effects())
        EXPECT_EQ(entry.builder("bad", &none), nullptr) << entry.name;
}

// Number words that are no finite number, or lie past any place, time or
// scale, across the effect families: one line names the effect, the word and
// the list; the value keeps its default, so the subject is only ever given
// finite values (a spot's area never reaches the random source as NaN).
TEST_F(MoveAndFadeEffectsTest, NumberWordsThatAreNoFiniteNumberAreLoggedAndKeepTheirDefault)
{
    struct Case {
        const char* effect;
        const char* words;
        const char* logged;
    };
    // 1e30 is finite but outside the accepted range, 1e39 is beyond what a float can hold, and
    // 99999999999 does not fit a 32-bit integer. Words are counted from 1, after the subject.
    const Case cases[] = {
        {"EffectScaleTo", "nan 1 0.5", "needs scale x, scale y, a duration and an easing number: word 1 \"nan\" is not a number"},
        {"EffectScaleTo", "1e30 1 0.5", "word 1 \"1e30\" is not a number from -1000000 to 1000000"},
        {"EffectScaleTo", "1 1 0.5 99999999999", "word 4 \"99999999999\" is not an integer"},
        {"EffectRotateBy", "1 inf 90", "EffectRotateBy needs a loop flag, a total duration and angles: word 2 \"inf\""},
        {"EffectRotateBy", "yes 1 90", "word 1 \"yes\" is not a flag"},
        {"EffectRotateBy", "0 1 -1e30", "word 3 \"-1e30\" is not a number"},
        {"EffectFadeObjectTo", "1 nan", "EffectFadeObjectTo needs a duration and an alpha: word 2 \"nan\""},
        {"EffectFadeObjectTo", "-inf 0.5", "word 1 \"-inf\" is not a number"},
        {"EffectFadeObjectTo", "1 x0.5", "word 2 \"x0.5\" is not a number"},
        {"EffectCollapse", "0 1e30", "EffectCollapse needs a shortest and a longest wait"},
        {"EffectSpotMoveItem", "0 nan 10 10 0", "EffectSpotMoveItem needs min x, min y, max x, max y [, moving flag]: "
                                                "word 2 \"nan\" is not a number"},
        {"EffectSpotMoveItem", "0 0 10 1e39 0", "word 4 \"1e39\" is not a number"},
        {"EffectSpotMoveItem", "0 0 10 10 99999999999", "word 5 \"99999999999\" is not a flag"},
        {"EffectMoveBy", "1e30 0 1", "word 1 \"1e30\" is not a number"},
        {"EffectMoveTo", "10 20 NaN", "word 3 \"NaN\" is not a number"},
    };
    // The words belong to effects of four families, and a name is looked up across the lists given
    // here.
    const effect_test::Families families = {MoveAndFadeEffects::effects(), MotionEffects::effects(),
                                            AmbientLoopEffects::effects(), SceneEffects::effects()};
    GraphicObject* mote = object("mote");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        LogManager::instance()->getBufferAppender()->clear();
        // These effects move, turn, scale and fade, so each of those values is reset before a
        // case.
        mote->setPosition(5.0f, 5.0f);
        mote->setRotation(0.0f);
        mote->setScale(1.0f, 1.0f);
        mote->setAlpha(1.0f);
        effect_test::play(families, c.effect, mote, c.words, "bad");
        // Gives an effect that does play time to hand its values to the spot.
        runFor(2.0f);
        EXPECT_EQ(loggedCount(c.logged), 1);
        // The error lines contain "needs", so this counts them whichever word they complain about.
        EXPECT_EQ(loggedCount("needs"), 1) << "one line for the list";
        for (const float value : {mote->getX(), mote->getY(), mote->getRotation(), mote->getScaleX(),
                                  mote->getScaleY(), mote->getAlpha()})
            EXPECT_TRUE(std::isfinite(value));
        // An effect still running would go on changing the spot during the next case.
        ActionManager::instance()->clear();
    }
}

// Number words read as the number forms read them: text after the number is
// passed over and a flag other than 0 or 1 is true, each with one warning
// naming the effect, the word and the list; the effect plays.
TEST_F(MoveAndFadeEffectsTest, NumberWordsWithTextAfterThemAreReadWithAWarning)
{
    struct Case {
        const char* effect;
        const char* words;
        const char* logged;
        float alpha; // the mote's once the effect has run
    };
    // The fade ends at 0.25, the number before the "x". The turn does not touch the alpha, so it
    // stays at 1.
    const Case cases[] = {
        {"EffectFadeObjectTo", "0.5 0.25x", "EffectFadeObjectTo word 2 \"0.25x\" read as 0.25, the text after it ignored",
         0.25f},
        {"EffectRotateBy", "-1 1 90", "EffectRotateBy word 1 \"-1\" a flag is 0 or 1, -1 read as true", 1.0f},
    };
    const effect_test::Families families = {MoveAndFadeEffects::effects(), MotionEffects::effects()};
    GraphicObject* mote = object("mote");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        LogManager::instance()->getBufferAppender()->clear();
        mote->setAlpha(1.0f);
        effect_test::play(families, c.effect, mote, c.words, "loose");
        runFor(1.0f);
        EXPECT_EQ(loggedCount(c.logged), 1);
        // Reading a word loosely is a warning; the line that reports a refused list must not
        // appear.
        EXPECT_EQ(loggedCount("needs"), 0);
        EXPECT_NEAR(mote->getAlpha(), c.alpha, 1.0f / 255.0f);
        // The turn has its loop flag read as true, so it does not end by itself.
        ActionManager::instance()->clear();
    }
}

// A cut-scene item the data lacks: an empty graph that ends in its first update.
TEST_F(MoveAndFadeEffectsTest, AMissingCutsceneItemBuildsAnEmptyGraph)
{
    // Four words are the right number for both effects, so the unknown item is the one thing
    // amiss.
    for (const char* effect : {"EffectCutsceneMoveTo", "EffectCutsceneMoveBy"}) {
        ActionGraph* graph = play(effect, nullptr, "ghost 1 2 3");
        ASSERT_NE(graph, nullptr) << effect;
        EXPECT_EQ(graph->getNodeCount(), 1u) << effect;
        runFor(0.05f);
        EXPECT_FALSE(running()) << effect;
    }
    // One line from each of the two effects; the log is not cleared between them.
    EXPECT_EQ(loggedCount("finds no item \"ghost\""), 2);
}

// A spot deleted while it drifts takes its drift with it.
TEST_F(MoveAndFadeEffectsTest, ADriftEndsWhenItsSpotIsDeleted)
{
    GraphicObject* mote = object("mote");
    play("EffectSpotMoveItem", mote, "0 0 50 50 true");
    runFor(1.0f);
    // The deletion runs as an action in a graph of its own, so it happens during an update, while
    // the drift is being stepped as well.
    auto* remove = ActionFactory::instance()->create<ActionDeleteObject>();
    remove->setup(mote);
    auto* graph = new ActionGraph();
    graph->connectToRoot(graph->addNextNode(remove));
    // Once scheduled, the graph is no longer the test's to delete.
    ActionManager::instance()->schedule(graph, "leave", 2, true);
    runFor(kStep);
    EXPECT_EQ(object("mote"), nullptr);
    // The drift has ended in the same update that deleted its spot. The pointer mote is not used
    // again after this.
    EXPECT_FALSE(running());
    // Further updates without a check of their own: they would bring out anything still working on
    // the deleted spot.
    runFor(1.0f);
}

} // namespace
