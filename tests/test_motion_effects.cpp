// Motion, turn and fill effects, wriggles and the show-the-order game, the
// balloon, the flowers, the prolog and the blink, on a small adventure
// stepped at a fixed 50 ms with a seeded random source: property values at
// chosen times, run names and policies, endless effects across a save and
// when their category goes, the guards of moves that cannot be timed and of
// empty random ranges, and argument lists that build nothing.

#include "ActionDeleteObject.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "GUI/LinearProgressBar.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "MotionEffects.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "PyroLibraryWriter.h"
#include "Random.h"
#include "Scene.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "ScriptedEffects.h"
#include "Sprite.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

constexpr float kStep = 0.05f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr std::uint32_t kSeed = 3636;
// Alpha is kept in 256 steps.
constexpr float kAlphaStep = 1.0f / 255.0f;

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

std::string box(const std::string& id, int x, int y, const std::string& size = "40 40")
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>" + size + "</size><hotspot>0 0</hotspot></graphic-object>";
}

std::string text(const std::string& id)
{
    return "<text><id>" + id + "</id><text>x</text><position>10 10</position><size>200 40</size></text>";
}

std::vector<unsigned char> flowerLibrary()
{
    pyrotest::LayerSpec layer;
    layer.name = "petals";
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, 20.0f}};
    layer.curves[1] = {{0.0f, 1.0f}};
    layer.curves[5] = {{0.0f, 8.0f}};
    layer.shapeId = 31;
    pyrotest::LibrarySpec spec;
    spec.textures.push_back({1, "dot", {pyrotest::png(4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu))}});
    spec.emitters.push_back({ScriptedEffects::kFlowerEmitter, {layer}});
    const std::vector<std::uint8_t> bytes = pyrotest::write(spec);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// "<item> <state>", as the game's callback reads it.
void setItemState(const char* parameter)
{
    char id[64] = {};
    int state = 0;
    if (std::sscanf(parameter, "%63s %d", id, &state) == 2)
        if (PAItem* found = PAManager::instance()->getSceneManager()->findItem(id, false))
            found->setState(state);
}

// The drop of the order game goes through another family's effect: recorded.
std::vector<std::string> gDrops;
ActionGraph* recordDrop(const char* runName, EffectRegistry::Arguments* arguments)
{
    const auto* object = static_cast<GraphicObject*>((*arguments)[0]);
    gDrops.push_back(std::string(runName) + " " + object->getId() + " " + static_cast<const char*>((*arguments)[1]));
    return nullptr;
}

class MotionEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        gDrops.clear();
        Random::instance()->seed(kSeed);
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        for (auto* module : {&MotionEffects::effects, &ScriptedEffects::effects})
            for (const GameEffectEntry& entry : module())
                EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
        EffectRegistry::instance()->registerEffect("EffectMoveTo", &recordDrop);
        CallbackManager::instance()->registerCallback("ActionSetItemState", &setItemState);
        files.text["CFG_game_scenes"] =
            "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource></sceneResources>";
        files.text["PAS_yard"] = adventureScene(
            "yard", 10, "SCN_yard",
            item("crate") + item("area_fly") + item("tall_fly") + item("area_bee") +
                item("p1", "<state>5</state><tags>order</tags>") + item("p2", "<state>2</state><tags>order</tags>") +
                item("p3", "<state>9</state><tags>order</tags>") + item("counter", "<state>2</state>") +
                item("result") + item("balloon") + item("lockA") + item("lockB") + item("lockC") + item("cloud") +
                item("ci_logic"));
        // The wide area spans (100..300, 300..350), the tall one (600..650, 100..300).
        files.text["SCN_yard"] =
            "<scene><objects>" + box("crate", 100, 100) + box("mote", 0, 0) + box("fly", 110, 320) +
            box("area_fly", 100, 300, "200 50") + box("tall_fly", 600, 100, "50 200") + box("bee", 150, 320) +
            box("area_bee", 100, 300, "200 50") + box("p1", 100, 500) + box("p2", 200, 500) + box("p3", 300, 500) +
            box("counter", 0, 0) + box("result", 0, 0) +
            "<sprite><id>balloon</id><sprite-id>SPR_grid</sprite-id><position>0 0</position><size>40 40</size>"
            "<hotspot>0 0</hotspot></sprite>" +
            box("lockA", 0, 0) + box("lockB", 0, 0) + box("lockC", 0, 0) + box("cloud", 500, 50) +
            box("ci_logic", 0, 0) + text(ScriptedEffects::kPrologText) + text(ScriptedEffects::kCaptionText) +
            "</objects></scene>";
        files.files.writeBytes("flowers.pyro", flowerLibrary());
        files.missing.emplace_back("flowers", "flowers.pyro");
        manager = startAdventure(files, [] { ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("flowers")); });
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
        ParticleEmitterFactory::destroyInstance();
        EffectRegistry::destroyInstance();
    }

    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    static GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    static ActionGraph* build(const std::string& name, const char* runName, std::vector<void*> arguments)
    {
        return effect_test::build({MotionEffects::effects(), ScriptedEffects::effects()},
                                  name, runName, std::move(arguments));
    }
    static ActionGraph* play(const std::string& name, void* subject, const char* words, const char* runName = "run")
    {
        return effect_test::play({MotionEffects::effects(), ScriptedEffects::effects()}, name, subject, words, runName);
    }
    static void runFor(float seconds) { effect_test::runFor(seconds, kStep); }
    // A graph that ended is dropped in the next update.
    static void settle() { ActionManager::instance()->update(kStep); }
    static bool running(const char* runName = "run") { return effect_test::running(runName); }
    static int loggedCount(const std::string& line) { return effect_test::loggedCount(line); }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

void expectAt(const GraphicObject* object, float x, float y, float tolerance = 0.01f)
{
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(object->getPosition().x, x, tolerance);
    EXPECT_NEAR(object->getPosition().y, y, tolerance);
}

// ---- moves, turns and the bar ---------------------------------------------

struct Probe {
    float after; // seconds since the previous probe
    float x;
    float y;
    float rotation;
    bool running;
};

struct TimelineCase {
    const char* effect;
    const char* subject;
    const char* words;
    std::vector<Probe> probes;
};

// The crate stands at (100, 100), the mote at (0, 0) turned by 0.3 rad.
TEST_F(MotionEffectsTest, MovesAndTurnsReachTheirValuesAtTheirTimes)
{
    const float r = 0.3f;
    const float quarter = 90.0f * kPi / 180.0f;
    const TimelineCase cases[] = {
        // 100 units at 50 per second: 2 s, easing in and out, half-way at 1 s.
        {"EffectMoveItemToWithSpeed", "crate", "200 100 50",
         {{1.0f, 150.0f, 100.0f, 0.0f, true}, {1.0f, 200.0f, 100.0f, 0.0f, false}}},
        {"EffectMoveItemToWithTime", "crate", "100 300 4",
         {{2.0f, 100.0f, 200.0f, 0.0f, true}, {2.0f, 100.0f, 300.0f, 0.0f, false}}},
        // To an absolute angle from where it stands.
        {"EffectRotateItem", "mote", "90 1",
         {{0.5f, 0.0f, 0.0f, (r + quarter) / 2.0f, true}, {0.5f, 0.0f, 0.0f, quarter, false}}},
        // To the angle it has: a turn by 0 that still takes its time.
        {"EffectRotateItem", "mote", "17.188734 1", {{0.5f, 0.0f, 0.0f, r, true}, {0.5f, 0.0f, 0.0f, r, false}}},
        // Back and forth for ever, each swing half the total.
        {"EffectRotateBy", "mote", "true 2 90 -90",
         {{1.0f, 0.0f, 0.0f, r + quarter, true}, {1.0f, 0.0f, 0.0f, r, true}, {8.5f, 0.0f, 0.0f, r + quarter / 2.0f, true}}},
        // One angle looped: a steady turn.
        {"EffectRotateBy", "mote", "1 1 90", {{3.0f, 0.0f, 0.0f, r + 3.0f * quarter, true}}},
        // Not looped: the row once, then the graph ends.
        {"EffectRotateBy", "mote", "false 3 90 90 -45",
         {{2.0f, 0.0f, 0.0f, r + 2.0f * quarter, true}, {1.0f, 0.0f, 0.0f, r + 1.5f * quarter, false}}},
        {"EffectRotateRose", "mote", "", {{2.0f, 0.0f, 0.0f, r - 1.047f, false}}},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        ActionManager::instance()->clear();
        find("crate")->setPositionAndQueueSave(100.0f, 100.0f);
        object("mote")->setPosition(0.0f, 0.0f);
        object("mote")->setRotation(r);
        ASSERT_NE(play(c.effect, object(c.subject), c.words), nullptr);
        for (const Probe& p : c.probes) {
            runFor(p.after);
            expectAt(object(c.subject), p.x, p.y);
            EXPECT_NEAR(object(c.subject)->getRotation(), p.rotation, 1e-4f);
            if (!p.running)
                settle();
            EXPECT_EQ(running(), p.running);
        }
    }
}

// Nothing is remembered between plays: a second move under the same run
// name runs beside the first, and their offsets add up.
TEST_F(MotionEffectsTest, TwoMovesUnderOneRunNameAddUp)
{
    // 1 s for 100 units either way.
    for (auto [effect, words] : {std::pair{"EffectMoveItemToWithTime", "200 100 1"},
                                 std::pair{"EffectMoveItemToWithSpeed", "200 100 100"}}) {
        SCOPED_TRACE(effect);
        find("crate")->setPositionAndQueueSave(100.0f, 100.0f);
        ASSERT_NE(play(effect, object("crate"), words), nullptr);
        runFor(0.5f);
        const float halfWay = object("crate")->getPosition().x;
        // Built from where it stands now: the rest of the way again.
        ASSERT_NE(play(effect, object("crate"), words), nullptr);
        runFor(1.0f);
        settle();
        expectAt(object("crate"), 200.0f + (200.0f - halfWay), 100.0f);
        EXPECT_FALSE(running());
    }
}

// A move that has nowhere to go builds nothing, not an empty graph.
TEST_F(MotionEffectsTest, AMoveToWhereTheItemStandsBuildsNoGraph)
{
    for (const char* effect : {"EffectMoveItemToWithSpeed", "EffectMoveItemToWithTime"})
        EXPECT_EQ(build(effect, "run", {object("crate"), const_cast<char*>("100 100 5")}), nullptr) << effect;
    EXPECT_EQ(loggedCount("Effect"), 0);
}

// A speed of 0 gives the move no finite time: logged, nothing moves.
TEST_F(MotionEffectsTest, AMoveAtSpeedZeroIsLoggedAndBuildsNothing)
{
    for (const char* words : {"200 100 0", "200 100 -5"}) {
        SCOPED_TRACE(words);
        LogManager::instance()->getBufferAppender()->clear();
        EXPECT_EQ(play("EffectMoveItemToWithSpeed", object("crate"), words), nullptr);
        EXPECT_EQ(loggedCount("EffectMoveItemToWithSpeed: speed"), 1);
        runFor(1.0f);
        expectAt(object("crate"), 100.0f, 100.0f);
        EXPECT_FALSE(running());
    }
}

// The target is the random source's next two draws, x first.
TEST_F(MotionEffectsTest, ARandomMoveGoesToTheSeededPointOfItsRectangle)
{
    Random::instance()->seed(kSeed);
    const float x = Random::instance()->rangeFloat(10.0f, 50.0f);
    const float y = Random::instance()->rangeFloat(-30.0f, 20.0f);
    Random::instance()->seed(kSeed);
    ASSERT_NE(play("EffectMoveRandomlyInArea", object("mote"), "10 -30 50 20 2"), nullptr);
    runFor(1.0f);
    expectAt(object("mote"), x / 2.0f, y / 2.0f); // linear
    runFor(1.0f);
    expectAt(object("mote"), x, y);
    settle();
    EXPECT_FALSE(running());
}

// An inverted rectangle is never handed to the random source.
TEST_F(MotionEffectsTest, AnInvertedRandomRectangleIsLoggedAndBuildsNothing)
{
    for (const char* words : {"50 0 10 20 1", "0 20 10 0 1"}) {
        SCOPED_TRACE(words);
        LogManager::instance()->getBufferAppender()->clear();
        EXPECT_EQ(play("EffectMoveRandomlyInArea", object("mote"), words), nullptr);
        EXPECT_EQ(loggedCount("EffectMoveRandomlyInArea: minimum <= maximum failed"), 1);
        EXPECT_EQ(loggedCount("Random.cpp"), 0);
    }
}

struct FireflyCase {
    const char* prefix;
    Vector2 from;
    float scale;
    float minX, maxX, minY, maxY; // where it may land
};

// It flees at least half the area along the long side; a scaled area whose
// range came out empty sends it to the area's edge instead of handing the
// random source an inverted range.
TEST_F(MotionEffectsTest, TheFireflyFleesHalfItsAreaAlongTheLongSide)
{
    const FireflyCase cases[] = {
        {"area_", {110.0f, 320.0f}, 1.0f, 210.0f, 300.0f, 300.0f, 350.0f}, // left edge: to the right
        {"area_", {280.0f, 320.0f}, 1.0f, 100.0f, 180.0f, 300.0f, 350.0f}, // right half: to the left
        {"tall_", {620.0f, 110.0f}, 1.0f, 600.0f, 650.0f, 210.0f, 300.0f}, // top of a tall area: below
        {"tall_", {620.0f, 290.0f}, 1.0f, 600.0f, 650.0f, 100.0f, 190.0f}, // bottom: above
        // Half-size area (100..200): from 150 the range 250..200 is empty.
        {"area_", {150.0f, 310.0f}, 0.5f, 200.0f, 200.0f, 300.0f, 325.0f},
    };
    GraphicObject* fly = object("fly");
    for (const FireflyCase& c : cases)
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.prefix) + " from " + std::to_string(c.from.x) + ", " +
                         std::to_string(c.from.y) + " seed " + std::to_string(seed));
            LogManager::instance()->getBufferAppender()->clear();
            Random::instance()->seed(seed);
            object("area_fly")->setScale(c.scale, c.scale);
            fly->setPosition(c.from);
            const std::string words = std::string("1 ") + c.prefix;
            ASSERT_NE(play("EffectFireflySlipAway", fly, words.c_str()), nullptr);
            runFor(1.0f);
            settle();
            EXPECT_FALSE(running());
            EXPECT_GE(fly->getPosition().x, c.minX - 1e-3f);
            EXPECT_LE(fly->getPosition().x, c.maxX + 1e-3f);
            EXPECT_GE(fly->getPosition().y, c.minY - 1e-3f);
            EXPECT_LE(fly->getPosition().y, c.maxY + 1e-3f);
            EXPECT_EQ(loggedCount("Random.cpp"), 0);
            EXPECT_EQ(loggedCount("EffectFireflySlipAway: the range"), c.scale == 1.0f ? 0 : 1);
        }
}

// The bar is set to "from" at once and runs to "to"; from above to, it drains.
TEST_F(MotionEffectsTest, AProgressBarFillsOrDrainsFromItsStartValue)
{
    gui::LinearProgressBar bar;
    for (auto [words, start, half, end] : {std::tuple{"0 1 2", 0.0f, 0.5f, 1.0f}, std::tuple{"0.8 0.2 2", 0.8f, 0.5f, 0.2f}}) {
        SCOPED_TRACE(words);
        bar.setValue(0.37f);
        ASSERT_NE(play("EffectProgressBarFill", static_cast<GraphicObject*>(&bar), words), nullptr);
        EXPECT_FLOAT_EQ(bar.getValue(), start);
        runFor(1.0f);
        EXPECT_NEAR(bar.getValue(), half, 1e-5f);
        runFor(1.0f);
        EXPECT_NEAR(bar.getValue(), end, 1e-5f);
        settle();
        EXPECT_FALSE(running());
    }
    EXPECT_EQ(build("EffectProgressBarFill", "bad", {object("mote"), const_cast<char*>("0 1 2")}), nullptr);
    EXPECT_EQ(loggedCount("EffectProgressBarFill: the subject is not a progress bar"), 1);
}

// A second rose turn finishes the first at its end angle before it turns on.
TEST_F(MotionEffectsTest, ARoseTurnPlayedAgainFinishesTheRunningOne)
{
    GraphicObject* mote = object("mote");
    play("EffectRotateRose", mote, "");
    runFor(0.5f);
    play("EffectRotateRose", mote, "");
    EXPECT_NEAR(mote->getRotation(), -1.047f, 1e-5f);
    runFor(2.0f);
    EXPECT_NEAR(mote->getRotation(), -2.094f, 1e-5f);
    settle();
    EXPECT_FALSE(running());
}

// ---- wriggles ------------------------------------------------------------

// The bee stands at (150, 320) in its area (100..300, 300..350).
TEST_F(MotionEffectsTest, AWriggleMakesClosedLoopsThroughRandomPoints)
{
    struct Case {
        const char* effect;
        const char* words;
        float wait;
        bool loops;
    };
    const Case cases[] = {
        {"EffectSpotWriggle", "-20 -20 20 20 2 0", 0.0f, false},
        {"EffectSpotWriggle", "-20 -20 20 20 2", 0.0f, true},
        {"EffectWaitAndSpotWriggle", "1 -20 -20 20 20 2 true", 1.0f, true},
        {"EffectSpotWriggleInArea", "-80 -80 80 80 2 area_ 1", 0.0f, true},
        {"EffectSpotWriggleInWholeArea", "area_ 2 false", 0.0f, false},
    };
    GraphicObject* bee = object("bee");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        ActionManager::instance()->clear();
        bee->setPosition(150.0f, 320.0f);
        ASSERT_NE(play(c.effect, bee, c.words), nullptr);
        if (c.wait > 0.0f) {
            runFor(c.wait);
            expectAt(bee, 150.0f, 320.0f);
        }
        Vector2 firstLap[40];
        for (Vector2& at : firstLap) {
            runFor(kStep);
            at = bee->getPosition();
        }
        expectAt(bee, 150.0f, 320.0f, 1e-3f);
        EXPECT_NE(firstLap[19], Vector2(150.0f, 320.0f)) << "it wandered";
        const bool inArea = std::string(c.effect).find("Area") != std::string::npos;
        for (const Vector2& at : firstLap)
            if (inArea) {
                // A smooth curve through points of the area strays only a little.
                EXPECT_GT(at.x, 90.0f);
                EXPECT_LT(at.x, 310.0f);
                EXPECT_GT(at.y, 290.0f);
                EXPECT_LT(at.y, 360.0f);
            }
        if (!c.loops) {
            settle();
            EXPECT_FALSE(running());
            continue;
        }
        EXPECT_TRUE(running());
        // The same path again.
        for (const Vector2& at : firstLap) {
            runFor(kStep);
            EXPECT_NEAR(bee->getPosition().x, at.x, 1e-2f);
            EXPECT_NEAR(bee->getPosition().y, at.y, 1e-2f);
        }
        runFor(20.0f);
        EXPECT_TRUE(running());
    }
}

TEST_F(MotionEffectsTest, AWriggleWithoutRoomStaysOnItsPlace)
{
    GraphicObject* bee = object("bee");
    play("EffectSpotWriggle", bee, "0 0 0 0 2 false");
    for (int i = 0; i < 40; ++i) {
        runFor(kStep);
        expectAt(bee, 150.0f, 320.0f, 1e-4f);
    }
    settle();
    EXPECT_FALSE(running());
}

// A new play under the run name stops the running wriggle where it is; a
// wriggle stopped at the end of a loop leaves the object where it began.
TEST_F(MotionEffectsTest, AWrigglePlayedAgainStopsTheRunningOne)
{
    GraphicObject* bee = object("bee");
    play("EffectSpotWriggle", bee, "-20 -20 20 20 2");
    runFor(0.5f);
    const Vector2 stopped = bee->getPosition();
    play("EffectSpotWriggle", bee, "0 0 0 0 1");
    runFor(1.0f);
    EXPECT_EQ(bee->getPosition(), stopped);
    EXPECT_TRUE(running());
}

// Standing right of its area, the bee's clipped range is empty: it wriggles
// on the area's nearer edge, and the random source never sees the range.
TEST_F(MotionEffectsTest, AWriggleOutsideItsAreaKeepsToTheNearerEdge)
{
    GraphicObject* bee = object("bee");
    bee->setPosition(400.0f, 320.0f);
    ASSERT_NE(play("EffectSpotWriggleInArea", bee, "10 -10 30 10 2 area_ 0"), nullptr);
    runFor(1.0f);
    EXPECT_NEAR(bee->getPosition().x, 300.0f, 1e-2f);
    EXPECT_GE(bee->getPosition().y, 310.0f - 1.0f);
    EXPECT_LE(bee->getPosition().y, 330.0f + 1.0f);
    runFor(1.0f);
    expectAt(bee, 400.0f, 320.0f, 1e-3f);
    EXPECT_EQ(loggedCount("EffectSpotWriggleInArea: the object at x = 400"), 1);
    EXPECT_EQ(loggedCount("Random.cpp"), 0);
}

// ---- the order game ------------------------------------------------------

// States 5, 2 and 9: the piece of state 2 starts at once, 5 after 1 s, 9
// after 2 s, each under the run name of its state.
TEST_F(MotionEffectsTest, TheRightOrderIsShownOnePieceASecond)
{
    ActionGraph* graph = play("EffectSimonSaysShowRightOrder", nullptr, "order");
    ASSERT_NE(graph, nullptr);
    for (const char* run : {"WaitAndSpotWriggle_2", "WaitAndSpotWriggle_5", "WaitAndSpotWriggle_9"})
        EXPECT_TRUE(running(run)) << run;
    const struct {
        float at;
        bool moved[3]; // p2, p1, p3
    } probes[] = {{0.5f, {true, false, false}}, {1.0f, {true, true, false}}, {1.0f, {true, true, true}}};
    const Vector2 homes[3] = {{200.0f, 500.0f}, {100.0f, 500.0f}, {300.0f, 500.0f}};
    const char* ids[3] = {"p2", "p1", "p3"};
    for (const auto& probe : probes) {
        runFor(probe.at);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(object(ids[i])->getPosition() != homes[i], probe.moved[i]) << ids[i];
    }
    runFor(10.0f);
    EXPECT_TRUE(running("WaitAndSpotWriggle_9"));
}

TEST_F(MotionEffectsTest, AClickedPieceIsCheckedAgainstTheOrder)
{
    // The counter expects state 2 (p2).
    play("EffectSimonSaysShowRightOrder", nullptr, "order");
    runFor(2.5f);
    // Right, not the last: only its wriggle stops.
    play("EffectSimonSaysCheckOrder", object("p2"), "counter result");
    runFor(kStep);
    EXPECT_FALSE(running("WaitAndSpotWriggle_2"));
    EXPECT_TRUE(running("WaitAndSpotWriggle_5"));
    EXPECT_EQ(find("counter")->getState(), 2);
    EXPECT_TRUE(gDrops.empty());

    // Right and the last: the counter moves past the highest state.
    find("counter")->setState(9);
    play("EffectSimonSaysCheckOrder", object("p3"), "counter result");
    runFor(kStep);
    EXPECT_FALSE(running("WaitAndSpotWriggle_9"));
    EXPECT_TRUE(running("WaitAndSpotWriggle_5"));
    EXPECT_EQ(find("counter")->getState(), 10);
    EXPECT_EQ(find("result")->getState(), 0);
    EXPECT_TRUE(find("counter")->isEnabled());

    // Wrong: everything stops, the expected piece drops, the counter is off
    // and the result says the player failed.
    find("counter")->setState(5);
    const float x = object("p1")->getPosition().x;
    play("EffectSimonSaysCheckOrder", object("p3"), "counter result");
    runFor(kStep);
    EXPECT_FALSE(running("WaitAndSpotWriggle_5"));
    ASSERT_EQ(gDrops.size(), 1u);
    std::ostringstream expected;
    expected << "DropWrigglingObject p1 " << x << " 786 1.0";
    EXPECT_EQ(gDrops[0], expected.str());
    EXPECT_FALSE(find("counter")->isEnabled());
    EXPECT_EQ(find("result")->getState(), 1);
}

// ---- balloon, flowers, prolog, blink -------------------------------------

constexpr const char* kFlight = "lockA lockB lockC cloud 0-1 1-2 2-3 3-4 0 0 100 0 100 100 200 100 200 0";

TEST_F(MotionEffectsTest, TheBalloonFliesEveryOpenStageInOnePlay)
{
    auto* balloon = static_cast<Sprite*>(object("balloon"));
    ActionGraph* graph = play("EffectBaloonPath", balloon, kFlight);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(find("balloon")->getState(), 3);
    EXPECT_EQ(graph->getNodeCount(), 1u + 3u + 3u + 7u);
    const struct {
        float after;
        Vector2 at;
        int frame;
        bool cloud;
        int state;
    } probes[] = {{2.0f, {100, 0}, 0, true, 3},   {2.0f, {100, 100}, 0, true, 3}, {3.4f, {200, 100}, 0, true, 3},
                  {kStep, {200, 100}, 1, false, 3}, {2.0f, {200, 0}, 1, false, 4}};
    // Each sound node ends its frame, so a stage may lag a frame's flight.
    for (const auto& p : probes) {
        runFor(p.after);
        expectAt(balloon, p.at.x, p.at.y, 2.6f);
        EXPECT_EQ(balloon->getFrame(), p.frame);
        EXPECT_EQ(object("cloud")->isVisible(), p.cloud);
        EXPECT_EQ(find("balloon")->getState(), p.state);
    }
    runFor(kStep);
    EXPECT_FALSE(running());
}

TEST_F(MotionEffectsTest, TheBalloonFliesOnlyTheStagesItsPadlocksAllow)
{
    struct Case {
        bool locked[3];
        int stateBefore;
        int stateAfter;
        std::size_t nodes;
    };
    const Case cases[] = {
        {{true, false, false}, 0, 0, 1},  // A locked: nothing
        {{false, true, true}, 0, 1, 4},   // stage 1 only
        {{false, false, true}, 1, 2, 4},  // stage 1 flown already: stage 2
        {{false, false, false}, 3, 3, 1}, // all flown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateBefore);
        ActionManager::instance()->clear();
        for (int i = 0; i < 3; ++i)
            find(i == 0 ? "lockA" : i == 1 ? "lockB" : "lockC")->setLocked(c.locked[i]);
        find("balloon")->setState(c.stateBefore);
        ActionGraph* graph = play("EffectBaloonPath", object("balloon"), kFlight);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getNodeCount(), c.nodes);
        EXPECT_EQ(find("balloon")->getState(), c.stateAfter);
    }
}

// Each stage plays a sound of its own: the sound thread removes a played
// instance once it is stopped, so a stage that played the instance of the
// stage before would be silent whenever the thread came first.
TEST_F(MotionEffectsTest, EachBalloonStageFliesWithItsOwnSound)
{
    soundtest::TempFolder folder;
    soundtest::addResourceFile(folder, "balloonOgg",
                               soundtest::encodeOgg(1, 22050, 22050 * 20, soundtest::tone(220.0, 22050)));
    const std::string config = folder.file("sounds.xml");
    const std::string xml = std::string("<sounds><sound><soundId>") + ScriptedEffects::kBalloonSound +
                            "</soundId><resourceId>balloonOgg</resourceId></sound></sounds>";
    soundtest::writeFile(config, std::vector<char>(xml.begin(), xml.end()));
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    sound->loadConfig(config.c_str());
    const auto playing = [sound] {
        std::vector<std::uint32_t> ids;
        sound->getGroupInstances(0, ids);
        std::vector<std::uint32_t> on;
        for (std::uint32_t id : ids)
            if (sound->isPlaying(id))
                on.push_back(id);
        return on;
    };

    ASSERT_NE(play("EffectBaloonPath", object("balloon"), kFlight), nullptr);
    std::vector<std::uint32_t> heard;
    // Half-way through stretches 1, 2 and 3 and through the last one.
    for (float after : {1.0f, 2.0f, 3.0f, 2.5f}) {
        runFor(after);
        const std::vector<std::uint32_t> on = playing();
        ASSERT_EQ(on.size(), 1u) << after;
        heard.push_back(on[0]);
    }
    EXPECT_NE(heard[0], heard[1]);
    EXPECT_NE(heard[1], heard[2]);
    EXPECT_EQ(heard[2], heard[3]) << "the last two stretches are one stage";
    runFor(1.0f);
    EXPECT_TRUE(playing().empty());
    SoundManager::destroyInstance();
}

// A stretch that does not fit the points stops the flight before it.
TEST_F(MotionEffectsTest, ABalloonStretchOutsideThePathStopsTheFlight)
{
    ActionGraph* graph =
        play("EffectBaloonPath", object("balloon"), "lockA lockB lockC cloud 0-1 1-9 2-3 3-4 0 0 100 0 100 100");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 4u);
    EXPECT_EQ(find("balloon")->getState(), 1);
    EXPECT_EQ(loggedCount("EffectBaloonPath: the stretch \"1-9\" does not fit the 3 path points"), 1);
}

TEST_F(MotionEffectsTest, FlowersBurstForThreeSecondsAndTheirEmitterGoes)
{
    GraphicObject* crate = object("crate");
    play("EffectFlowerParticles", crate, "");
    const auto emitters = [crate] {
        std::vector<ParticleEmitter*> found;
        for (GraphicObject* child : crate->getScene()->getObjects())
            if (auto* emitter = dynamic_cast<ParticleEmitter*>(child))
                found.push_back(emitter);
        return found;
    };
    ASSERT_EQ(emitters().size(), 1u);
    ParticleEmitter* emitter = emitters()[0];
    EXPECT_EQ(emitter->getPosition(), crate->getPosition());
    runFor(kStep);
    EXPECT_TRUE(emitter->isEmitting());
    runFor(3.0f);
    EXPECT_FALSE(emitter->isEmitting());
    runFor(1.0f);
    settle();
    EXPECT_TRUE(emitters().empty());
    EXPECT_FALSE(running());

    // Played again within the burst: the first emitter goes, a new one starts.
    play("EffectFlowerParticles", crate, "");
    runFor(1.0f);
    ASSERT_EQ(emitters().size(), 1u);
    // A mark on the first one: a new emitter may well take the freed one's
    // address, but not its mark.
    emitters()[0]->setUserValue(7);
    play("EffectFlowerParticles", crate, "");
    runFor(kStep);
    ASSERT_EQ(emitters().size(), 1u);
    EXPECT_NE(emitters()[0]->getUserValue(), 7);
    EXPECT_TRUE(emitters()[0]->isEmitting());
}

TEST_F(MotionEffectsTest, ThePrologShowsItsTextInTheCentreFor25Seconds)
{
    auto* prolog = static_cast<Text*>(object(ScriptedEffects::kPrologText));
    auto* caption = static_cast<Text*>(object(ScriptedEffects::kCaptionText));
    ASSERT_NE(play("EffectPlayCutsceneIntroProlog", nullptr, ""), nullptr);
    EXPECT_EQ(caption->getText(), std::string());
    EXPECT_EQ(prolog->getHotspot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(prolog->getPosition(), Vector2(platform.intState(Platform::kLogicalWidth) / 2.0f,
                                             platform.intState(Platform::kLogicalHeight) / 2.0f));
    EXPECT_EQ(prolog->getAlpha(), 0.0f);
    const struct {
        float after;
        float alpha;
        int state;
    } probes[] = {{0.25f, 0.5f, 0}, {0.25f, 1.0f, 0}, {24.0f, 1.0f, 0}, {0.25f, 0.5f, 0}, {0.3f, 0.0f, 2}};
    for (const auto& p : probes) {
        runFor(p.after);
        EXPECT_NEAR(prolog->getAlpha(), p.alpha, kAlphaStep);
        EXPECT_EQ(find(ScriptedEffects::kIntroLogic)->getState(), p.state);
    }
    settle();
    EXPECT_FALSE(running());
}

// Six words: no first wait; seven: a wait before every cycle.
TEST_F(MotionEffectsTest, ABlinkStepsItsAlphasCycleAfterCycle)
{
    struct Case {
        const char* words;
        std::vector<std::pair<float, float>> probes; // (after, alpha)
        bool showsEachCycle;
    };
    const Case cases[] = {
        // Up to 1 in 0.5 s, 0.25 s shown, down to 0.2 in 0.5 s, 0.25 s hidden: 1.5 s a cycle.
        {"0.25 0.25 0.5 0.5 0.2 1",
         {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.5f, 0.6f}, {0.25f, 0.2f}, {0.5f, 0.6f}, {15.0f, 0.6f}},
         true},
        // A 1 s wait first, in every cycle, and two pairs: 4 s a cycle.
        {"1 0.25 0.25 0.5 0.5 0.2 1 0 0.6",
         {{1.0f, 0.0f}, {0.25f, 0.5f}, {0.25f, 1.0f}, {0.5f, 0.6f}, {0.25f, 0.2f}, {0.5f, 0.4f}, {0.25f, 0.6f},
          {0.5f, 0.3f}, {0.25f, 0.0f}, {0.75f, 0.0f}, {0.75f, 0.5f}, {40.0f, 0.5f}},
         false},
    };
    GraphicObject* mote = object("mote");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ActionManager::instance()->clear();
        mote->setVisible(false);
        mote->setAlpha(0.0f);
        ASSERT_NE(play("EffectBlink", mote, c.words), nullptr);
        runFor(kStep);
        EXPECT_TRUE(mote->isVisible());
        mote->setVisible(false);
        float elapsed = kStep;
        for (auto [after, alpha] : c.probes) {
            runFor(after - elapsed);
            elapsed = 0.0f;
            EXPECT_NEAR(mote->getAlpha(), alpha, kAlphaStep) << after;
        }
        EXPECT_TRUE(running());
        // The first wait, when there is one, is where a cycle starts again.
        EXPECT_EQ(mote->isVisible(), c.showsEachCycle);
    }
}

// ---- endless effects ----------------------------------------------------

struct EndlessCase {
    const char* effect;
    const char* words;
};

constexpr EndlessCase kEndless[] = {
    {"EffectRotateBy", "true 1.5 90 -45"},
    {"EffectRotateBy", "1 1 30"},
    {"EffectSpotWriggle", "-20 -20 20 20 1.5"},
    {"EffectWaitAndSpotWriggle", "0.5 -20 -20 20 20 1.5"},
    {"EffectSpotWriggleInArea", "-30 -30 30 30 1.5 area_"},
    {"EffectSpotWriggleInWholeArea", "area_ 1.5"},
    {"EffectBlink", "0.5 0.25 0.25 0.3 0.3 0.1 0.9"},
};

struct Look {
    Vector2 at;
    float rotation;
    float alpha;
};

Look lookOf(const GraphicObject* object)
{
    return {object->getPosition(), object->getRotation(), object->getAlpha()};
}

void expectLook(const GraphicObject* object, const Look& look, float tolerance)
{
    EXPECT_NEAR(object->getPosition().x, look.at.x, tolerance);
    EXPECT_NEAR(object->getPosition().y, look.at.y, tolerance);
    EXPECT_NEAR(object->getRotation(), look.rotation, tolerance / 50.0f);
    EXPECT_NEAR(object->getAlpha(), look.alpha, kAlphaStep);
}

// Saved mid-run and loaded into fresh managers, each goes on as it would have.
TEST_F(MotionEffectsTest, EndlessEffectsGoOnAfterASaveAndLoad)
{
    GraphicObject* bee = object("bee");
    for (const EndlessCase& c : kEndless) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        ActionManager::instance()->clear();
        bee->setPosition(150.0f, 320.0f);
        bee->setRotation(0.0f);
        bee->setAlpha(1.0f);
        ASSERT_NE(play(c.effect, bee, c.words), nullptr);
        runFor(3.2f);
        TiXmlElement saved("action-categories");
        ActionManager::instance()->saveState(&saved);
        TiXmlElement layers("logic-layers");
        LogicLayerManager::instance()->saveState(&layers);
        const Look then = lookOf(bee);
        runFor(10.0f);
        const Look expected = lookOf(bee);

        ActionManager::destroyInstance();
        LogicLayerManager::destroyInstance();
        ActionFactory::destroyInstance();
        bee->setPosition(then.at);
        bee->setRotation(then.rotation);
        bee->setAlpha(then.alpha);
        ASSERT_TRUE(LogicLayerManager::instance()->loadState(&layers));
        ASSERT_TRUE(ActionManager::instance()->loadState(&saved));
        EXPECT_TRUE(running());
        runFor(10.0f);
        // Close, not exact: a node's progress and values are saved to three
        // decimals, so a loaded loop runs a few ms off.
        expectLook(bee, expected, 1.0f);
        EXPECT_TRUE(running());
    }
}

// Removed or finished, each stops where it stands and its category goes;
// the object deleted with its scene takes the effect with it.
TEST_F(MotionEffectsTest, EndlessEffectsStopWhenTheirCategoryGoesOrTheirObjectIsDeleted)
{
    enum Stop { Remove, Finish, Delete };
    for (const EndlessCase& c : kEndless)
        for (Stop stop : {Remove, Finish, Delete}) {
            SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\" " + std::to_string(stop));
            GraphicObject* bee = object("bee");
            if (bee == nullptr) {
                bee = new GraphicObject();
                bee->setId("bee");
                object("mote")->getScene()->add(bee, 0);
            }
            bee->setPosition(150.0f, 320.0f);
            ASSERT_NE(play(c.effect, bee, c.words), nullptr);
            runFor(30.0f);
            EXPECT_TRUE(running());
            if (stop == Delete) {
                auto* remove = ActionFactory::instance()->create<ActionDeleteObject>();
                remove->setup(bee);
                auto* graph = new ActionGraph();
                graph->connectToRoot(graph->addNextNode(remove));
                ActionManager::instance()->schedule(graph, "leave", 2, true);
                runFor(kStep);
                EXPECT_EQ(object("bee"), nullptr);
                runFor(kStep);
                EXPECT_FALSE(running());
                continue;
            }
            if (stop == Finish)
                ActionManager::instance()->finishCategory("run");
            else
                ActionManager::instance()->removeCategory("run");
            runFor(kStep);
            EXPECT_FALSE(running());
            const Look stopped = lookOf(bee);
            runFor(1.0f);
            expectLook(bee, stopped, 0.0f);
        }
}

// ---- bad argument lists --------------------------------------------------

struct BadCase {
    const char* effect;
    const char* subject; // null: none
    const char* words;
    const char* logged;
};

TEST_F(MotionEffectsTest, BadArgumentListsAreLoggedOnceAndBuildNoGraph)
{
    const BadCase cases[] = {
        {"EffectMoveItemToWithSpeed", nullptr, "1 2 3", "EffectMoveItemToWithSpeed needs its subject"},
        {"EffectMoveItemToWithSpeed", "crate", "1 2", "EffectMoveItemToWithSpeed needs x, y and a speed"},
        {"EffectMoveItemToWithTime", "crate", "1 2 3 4", "EffectMoveItemToWithTime needs x, y and a duration"},
        {"EffectMoveItemToWithTime", "mote", "1 2 3", "EffectMoveItemToWithTime finds no item \"mote\""},
        {"EffectMoveRandomlyInArea", "mote", "1 2 3 4", "EffectMoveRandomlyInArea needs min x"},
        {"EffectFireflySlipAway", "fly", "1", "EffectFireflySlipAway needs a duration and an area prefix"},
        {"EffectFireflySlipAway", "fly", "1 nowhere_", "area!=NULL failed for \"nowhere_fly\""},
        {"EffectRotateItem", nullptr, "90 1", "EffectRotateItem needs its subject: object != NULL"},
        {"EffectRotateItem", "mote", "90", "EffectRotateItem needs an angle in degrees and a duration"},
        {"EffectRotateBy", "mote", "true 1", "EffectRotateBy needs a loop flag, a total duration and angles"},
        {"EffectRotateBy", nullptr, "true 1 90", "EffectRotateBy needs its subject"},
        {"EffectRotateRose", nullptr, "", "EffectRotateRose needs its subject"},
        {"EffectProgressBarFill", nullptr, "0 1 2", "EffectProgressBarFill needs its subject: bar != NULL"},
        {"EffectSpotWriggle", "bee", "1 2 3 4", "EffectSpotWriggle needs min x"},
        {"EffectSpotWriggle", "bee", "1 2 3 4 5 1 7", "EffectSpotWriggle needs min x"},
        {"EffectSpotWriggle", "bee", "20 0 10 10 2", "EffectSpotWriggle: minimum <= maximum failed for x"},
        {"EffectWaitAndSpotWriggle", "bee", "1 2 3 4 5", "EffectWaitAndSpotWriggle needs a wait"},
        {"EffectSpotWriggleInArea", "bee", "1 2 3 4 5 nowhere_", "area!=NULL failed for \"nowhere_bee\""},
        {"EffectSpotWriggleInWholeArea", "bee", "area_", "EffectSpotWriggleInWholeArea needs an area prefix"},
        {"EffectSimonSaysShowRightOrder", nullptr, "order more", "EffectSimonSaysShowRightOrder needs a tag name"},
        {"EffectSimonSaysCheckOrder", nullptr, "counter result", "EffectSimonSaysCheckOrder needs its subject"},
        {"EffectBaloonPath", "balloon", "lockA lockB lockC cloud 0-1 1-2 2-3",
         "EffectBaloonPath needs four item ids, four stretches and path points"},
        {"EffectFlowerParticles", nullptr, "", "EffectFlowerParticles needs its subject"},
        {"EffectBlink", "mote", "1 1 1 1 1", "EffectBlink needs [a first wait,]"},
        {"EffectBlink", nullptr, "1 1 1 1 1 1", "EffectBlink needs its subject"},
    };
    GraphicObject* mote = object("mote");
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        LogManager::instance()->getBufferAppender()->clear();
        mote->setPosition(5.0f, 5.0f);
        mote->setRotation(0.0f);
        GraphicObject* subject = c.subject != nullptr ? object(c.subject) : nullptr;
        EXPECT_EQ(build(c.effect, "bad", {subject, const_cast<char*>(c.words)}), nullptr);
        EXPECT_EQ(loggedCount(c.logged), 1);
        EXPECT_FALSE(running("bad"));
        EXPECT_EQ(mote->getPosition(), Vector2(5.0f, 5.0f)) << "nothing changed";
    }
    // An empty argument list is logged the same way; the prolog needs none.
    std::vector<void*> none;
    for (auto* module : {&MotionEffects::effects, &ScriptedEffects::effects})
        for (const GameEffectEntry& entry : module()) {
            ActionGraph* graph = entry.builder("bad", &none);
            EXPECT_EQ(graph != nullptr, entry.name == std::string(ScriptedEffects::kCutsceneIntroProlog)) << entry.name;
            delete graph;
        }
}

// Missing objects leave out what needs them and build the rest.
TEST_F(MotionEffectsTest, MissingObjectsLeaveOutTheirNodes)
{
    // Without the prolog text the wait and the callback remain.
    object(ScriptedEffects::kPrologText)->setId("elsewhere");
    ActionGraph* prolog = play("EffectPlayCutsceneIntroProlog", nullptr, "");
    ASSERT_NE(prolog, nullptr);
    EXPECT_EQ(prolog->getNodeCount(), 3u);
    EXPECT_EQ(loggedCount("finds no scene object \"ci_prolog_text\""), 1);
    runFor(24.0f + kStep);
    EXPECT_EQ(find(ScriptedEffects::kIntroLogic)->getState(), 2);

    // No wriggling pieces under an unknown tag; no counter: nothing judged.
    ActionGraph* order = play("EffectSimonSaysShowRightOrder", nullptr, "nothing", "order");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(loggedCount("tag \"nothing\" holds no pieces"), 1);
    ActionGraph* check = play("EffectSimonSaysCheckOrder", object("p1"), "ghost result", "check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->getNodeCount(), 1u);
    EXPECT_TRUE(find("result")->getState() == 0 && gDrops.empty());
}

} // namespace
