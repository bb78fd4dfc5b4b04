// Close-ups on a small adventure stepped at a fixed 20 ms: the camera grows
// out of the pointer and shrinks back into the kept point (or a given one),
// the scene and close button fade, the end callbacks come when the tables
// say, a repeated show first ends the earlier one, and short lists, bad
// points and missing scenes build nothing.

#include "ActionLibrary.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "Camera.h"
#include "CloseUpEffects.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectCallbacks.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

constexpr float kStep = 0.02f;

struct Call {
    std::string text;
    float at;
};
std::vector<Call> gCalls;
float gClock = 0.0f;

constexpr const char* kRecorded[] = {"ActionSetIgnoreEscapeRequest", "ActionSetCameraPosition",
                                     "ActionSetCameraHotspot", "ActionSetItemEnabled", "ActionSetPASceneProperties"};
template <int I>
void record(const char* parameter)
{
    gCalls.push_back({std::string(kRecorded[I]) + " " + (parameter != nullptr ? parameter : ""), gClock});
}

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

class CloseUpEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        gCalls.clear();
        gClock = 0.0f;
        files.text["CFG_game_scenes"] = "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit>"
                                        "</scene-resource><scene-resource><id>PAS_board</id></scene-resource>"
                                        "<scene-resource><id>PAS_drawer</id></scene-resource></sceneResources>";
        files.text["PAS_yard"] =
            adventureScene("yard", 10, "SCN_yard", item("sign") + item(CloseUpEffects::kPointItem));
        files.text["SCN_yard"] = "<scene><objects>" + boxObject("sign", 300, 200) +
                                 boxObject(CloseUpEffects::kClickBlocker, 0, 0) + "</objects></scene>";
        files.text["PAS_board"] = adventureScene("board", 20, "SCN_board", item("note"));
        files.text["SCN_board"] = "<scene><objects>" + boxObject("note", 400, 300) +
                                  boxObject("_hudclose_board", 900, 20) + "</objects></scene>";
        // A close-up whose close button the data lacks.
        files.text["PAS_drawer"] = adventureScene("drawer", 21, "SCN_drawer", item("spoon"));
        files.text["SCN_drawer"] = "<scene><objects>" + boxObject("spoon", 400, 300) + "</objects></scene>";
        manager = startAdventure(files);
        CallbackManager* callbacks = CallbackManager::instance();
        callbacks->registerCallback(kRecorded[0], &record<0>);
        callbacks->registerCallback(kRecorded[1], &record<1>);
        callbacks->registerCallback(kRecorded[2], &record<2>);
        callbacks->registerCallback(kRecorded[3], &record<3>);
        callbacks->registerCallback(kRecorded[4], &record<4>);
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
        EffectRegistry::destroyInstance();
    }

    static ActionGraph* build(const char* name, std::vector<void*> arguments)
    {
        for (const GameEffectEntry& entry : CloseUpEffects::effects())
            if (std::string(entry.name) == name)
                return entry.builder(name, &arguments);
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Builds and schedules under the effect's name, as the scene link plays it.
    ActionGraph* play(const char* name, std::vector<void*> arguments)
    {
        ActionGraph* graph = build(name, std::move(arguments));
        if (graph != nullptr)
            ActionManager::instance()->schedule(graph, name, 2, true);
        return graph;
    }
    void runTo(float seconds)
    {
        while (gClock + kStep / 2 < seconds) {
            gClock += kStep;
            ActionManager::instance()->update(kStep);
        }
    }
    static void* text(const char* value) { return const_cast<char*>(value); }
    PAScene* scene(const char* id) { return manager->getSceneManager()->getScene(id); }
    Scene* engine(const char* id) { return scene(id)->getEngineScene(); }
    Camera* camera(const char* id) { return engine(id)->getCamera("default camera"); }
    static GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    PAItem* pointItem() { return manager->getSceneManager()->findItem(CloseUpEffects::kPointItem, false); }
    // When the call was made; -1 when it never was.
    static float calledAt(const std::string& call)
    {
        for (const Call& c : gCalls)
            if (c.text == call)
                return c.at;
        return -1.0f;
    }
    static int count(const std::string& call)
    {
        return static_cast<int>(
            std::count_if(gCalls.begin(), gCalls.end(), [&](const Call& c) { return c.text == call; }));
    }
    static bool logged(const std::string& text)
    {
        for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    bool modal = true;
};

void expectVector(Vector2 actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, y, 1e-4f) << what;
}

// A call made within a step or two of `seconds`.
void expectCalledNear(float at, float seconds, const std::string& call)
{
    EXPECT_GE(at, seconds - 1e-3f) << call;
    EXPECT_LE(at, seconds + 2 * kStep + 1e-3f) << call;
}

// The pointer at a quarter of the 1024 × 768 screen: the close-up appears
// at once, grows about that point to full size by 0.4 s, then the blocker
// goes, the camera is reset and the button fades in; at 0.6 s it takes input.
TEST_F(CloseUpEffectsTest, AShowGrowsFromThePointerAndTakesInputAtTheEnd)
{
    platform.mouseX = 256.0f;
    platform.mouseY = 192.0f;
    scene("board")->setVisible(false);
    ActionGraph* graph = play("EffectShowCloseUp", {text("yard"), text("board"), &modal, text("")});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 10u); // the root and nine nodes
    EXPECT_EQ(pointItem()->getUserDataString(), "256.000000 192.000000");
    expectVector(camera("board")->getHotspot(), 0.25f, 0.25f, "hotspot");
    expectVector(camera("board")->getPosition(), 256.0f, 192.0f, "position");
    expectVector(camera("board")->getScale(), 0.1f, 0.1f, "scale at the start");
    EXPECT_TRUE(engine("board")->isVisible());
    EXPECT_TRUE(engine("board")->isModal());
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(object("_hudclose_board")->getAlpha(), 0.0f);
    GraphicObject* blocker = object(CloseUpEffects::kClickBlocker);
    EXPECT_TRUE(blocker->isEnabled());
    EXPECT_FALSE(blocker->isVisible());

    runTo(0.2f);
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 1.0f);
    EXPECT_GT(camera("board")->getScale().x, 0.1f);
    EXPECT_LT(camera("board")->getScale().x, 1.0f);
    runTo(0.5f);
    expectVector(camera("board")->getScale(), 1.0f, 1.0f, "scale at the end");
    EXPECT_LT(object("_hudclose_board")->getAlpha(), 1.0f);
    runTo(0.7f);
    EXPECT_FLOAT_EQ(object("_hudclose_board")->getAlpha(), 1.0f);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("EffectShowCloseUp"));

    expectCalledNear(calledAt("ActionSetIgnoreEscapeRequest 1"), 0.0f, "escape ignored");
    for (const char* call : {"ActionSetCameraPosition board 0.000000 0.000000",
                             "ActionSetCameraHotspot board 0.000000 0.000000", "ActionSetItemEnabled _black_fade 0"})
        expectCalledNear(calledAt(call), 0.4f, call);
    expectCalledNear(calledAt("ActionSetIgnoreEscapeRequest 0"), 0.6f, "escape back");
    expectCalledNear(calledAt("ActionSetPASceneProperties board -1 1"), 0.6f, "enabled");
    EXPECT_EQ(gCalls.size(), 6u);
}

struct HideCase {
    const char* name;
    const char* kept; // the point item's user data
    const char* next;
    Vector2 point;
};

// The button fades out by 0.2 s; the camera shrinks about the kept point
// until 0.6 s while the scene stays opaque for 0.32 s and then fades; at
// 0.6 s the close-up is hidden and the follow-up scene, if any, shown.
class HideTest : public CloseUpEffectsTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideTest, TheCloseUpShrinksIntoTheKeptPoint)
{
    const HideCase& c = GetParam();
    pointItem()->setUserData(c.kept);
    camera("board")->setScale(1.0f, 1.0f);
    engine("board")->setAlpha(0.5f);
    object("_hudclose_board")->setAlpha(0.0f);
    ActionGraph* graph = play("EffectHideCloseUp", {text("board"), text(c.next)});
    ASSERT_NE(graph, nullptr);
    const bool follows = std::string(c.next).empty() == false;
    EXPECT_EQ(graph->getNodeCount(), follows ? 12u : 11u); // with the root
    expectVector(camera("board")->getPosition(), c.point.x, c.point.y, "position");
    expectVector(camera("board")->getHotspot(), c.point.x / 1024.0f, c.point.y / 768.0f, "hotspot");
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(object("_hudclose_board")->getAlpha(), 1.0f);

    runTo(0.24f);
    EXPECT_FLOAT_EQ(object("_hudclose_board")->getAlpha(), 0.0f);
    EXPECT_LT(camera("board")->getScale().x, 1.0f);
    runTo(0.5f);
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 1.0f);
    EXPECT_GT(camera("board")->getScale().x, 0.1f);
    runTo(0.7f);
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 0.0f);
    expectVector(camera("board")->getScale(), 0.1f, 0.1f, "scale at the end");

    expectCalledNear(calledAt("ActionSetIgnoreEscapeRequest 1"), 0.0f, "escape ignored");
    for (const char* call : {"ActionSetPASceneProperties board 0 0", "ActionSetIgnoreEscapeRequest 0",
                             "ActionSetItemEnabled _black_fade 0", "ActionSetCameraPosition board 0.000000 0.000000"})
        expectCalledNear(calledAt(call), 0.6f, call);
    if (follows)
        expectCalledNear(calledAt(std::string("ActionSetPASceneProperties ") + c.next + " 1 1"), 0.6f, "follow-up");
    EXPECT_EQ(gCalls.size(), follows ? 7u : 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Points, HideTest,
    ::testing::Values(HideCase{"KeptPointNoFollowUp", "256.000000 192.000000", "", {256.0f, 192.0f}},
                      HideCase{"KeptPointThenTheYard", "100 50", "yard", {100.0f, 50.0f}},
                      HideCase{"NothingKeptIsTheTopLeft", "", "", {0.0f, 0.0f}},
                      HideCase{"AMissingYIsZero", "40", "", {40.0f, 0.0f}},
                      HideCase{"TheTopLeftCorner", "0.000000 0.000000", "yard", {0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

// Opened at the top left corner, closed again: it shrinks into (0, 0).
TEST_F(CloseUpEffectsTest, AShowAtTheCornerClosesIntoTheCorner)
{
    platform.mouseX = 0.0f;
    platform.mouseY = 0.0f;
    ASSERT_NE(play("EffectShowCloseUp", {text("yard"), text("board"), &modal, text("")}), nullptr);
    runTo(0.7f);
    camera("board")->setPosition(500.0f, 500.0f); // the reset the callback would do
    platform.mouseX = 700.0f;                     // the close button is clicked elsewhere
    ASSERT_NE(play("EffectHideCloseUp", {text("board"), text("")}), nullptr);
    expectVector(camera("board")->getPosition(), 0.0f, 0.0f, "position");
    expectVector(camera("board")->getHotspot(), 0.0f, 0.0f, "hotspot");
}

// The point lives in the saved state: a close-up opened, the game saved,
// then loaded over a different point, shrinks into the saved one.
TEST_F(CloseUpEffectsTest, ASavedAndLoadedCloseUpShrinksIntoTheSavedPoint)
{
    platform.mouseX = 600.0f;
    platform.mouseY = 96.0f;
    ASSERT_NE(play("EffectShowCloseUp", {text("yard"), text("board"), &modal, text("")}), nullptr);
    runTo(0.7f);
    TiXmlElement saved("item");
    pointItem()->saveState(&saved);
    pointItem()->setUserData("10 10");
    camera("board")->setPosition(0.0f, 0.0f);
    pointItem()->loadState(&saved);
    ASSERT_NE(play("EffectHideCloseUp", {text("board"), text("yard")}), nullptr);
    expectVector(camera("board")->getPosition(), 600.0f, 96.0f, "position");
    expectVector(camera("board")->getHotspot(), 600.0f / 1024.0f, 96.0f / 768.0f, "hotspot");
}

// With the game's own camera callbacks the close-up's camera is left at
// rest after a show (scale 1 at (0, 0)) and small after a hide.
TEST_F(CloseUpEffectsTest, TheGamesCameraCallbacksLeaveTheCameraAtRest)
{
    for (const GameCallbackEntry& entry : SceneObjectCallbacks::callbacks())
        if (std::string(entry.name).rfind("ActionSetCamera", 0) == 0)
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
    platform.mouseX = 300.0f;
    platform.mouseY = 300.0f;
    ASSERT_NE(play("EffectShowCloseUp", {text("yard"), text("board"), &modal, text("")}), nullptr);
    runTo(0.7f);
    expectVector(camera("board")->getScale(), 1.0f, 1.0f, "scale after the show");
    expectVector(camera("board")->getPosition(), 0.0f, 0.0f, "position after the show");
    expectVector(camera("board")->getHotspot(), 0.0f, 0.0f, "hotspot after the show");
    ASSERT_NE(play("EffectHideCloseUp", {text("board"), text("")}), nullptr);
    runTo(1.4f);
    expectVector(camera("board")->getScale(), 0.1f, 0.1f, "scale after the hide");
    expectVector(camera("board")->getPosition(), 0.0f, 0.0f, "position after the hide");
}

// The magnet's point comes with the play; the scene is gone at 0.4 s while
// the camera still shrinks, and no sound or kept point is involved.
TEST_F(CloseUpEffectsTest, TheMagnetsHideShrinksIntoTheGivenPointAndFadesEarly)
{
    pointItem()->setUserData("1 1");
    camera("board")->setScale(1.0f, 1.0f);
    ActionGraph* graph = play("EffectHideCloseUpForMagnet", {text("board"), text("yard"), &modal, text("512 384")});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 12u); // the root and eleven nodes
    expectVector(camera("board")->getPosition(), 512.0f, 384.0f, "position");
    expectVector(camera("board")->getHotspot(), 0.5f, 0.5f, "hotspot");
    runTo(0.34f);
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 1.0f);
    runTo(0.44f);
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 0.0f);
    EXPECT_GT(camera("board")->getScale().x, 0.1f);
    runTo(0.7f);
    expectCalledNear(calledAt("ActionSetPASceneProperties yard 1 1"), 0.6f, "follow-up");
    expectCalledNear(calledAt("ActionSetPASceneProperties board 0 0"), 0.6f, "hidden");
}

// A second show under the same run name while the first still grows: the
// first jumps to its end before the second sets its start, so the second
// still grows from its own point.
TEST_F(CloseUpEffectsTest, ARepeatedShowEndsTheEarlierOneFirst)
{
    platform.mouseX = 100.0f;
    platform.mouseY = 100.0f;
    ASSERT_NE(play("EffectShowCloseUp", {text("yard"), text("board"), &modal, text("")}), nullptr);
    runTo(0.1f);
    platform.mouseX = 512.0f;
    platform.mouseY = 0.0f;
    ASSERT_NE(play("EffectShowCloseUp", {text("yard"), text("board"), &modal, text("")}), nullptr);
    EXPECT_EQ(count("ActionSetIgnoreEscapeRequest 0"), 1) << "the first play is at its end";
    expectVector(camera("board")->getScale(), 0.1f, 0.1f, "the second starts small");
    expectVector(camera("board")->getHotspot(), 0.5f, 0.0f, "about the new point");
    EXPECT_TRUE(object(CloseUpEffects::kClickBlocker)->isEnabled());
    EXPECT_FLOAT_EQ(engine("board")->getAlpha(), 0.0f);
    EXPECT_EQ(pointItem()->getUserDataString(), "512.000000 0.000000");
    runTo(0.9f);
    expectVector(camera("board")->getScale(), 1.0f, 1.0f, "grown");
    EXPECT_EQ(count("ActionSetIgnoreEscapeRequest 0"), 2);
}

// Without its close button the close-up still animates on the same timeline.
TEST_F(CloseUpEffectsTest, AMissingCloseButtonIsLoggedAndTheTimelineKept)
{
    ActionGraph* graph = play("EffectShowCloseUp", {text("yard"), text("drawer"), &modal, text("")});
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(logged("_hudclose_drawer"));
    runTo(0.7f);
    expectCalledNear(calledAt("ActionSetPASceneProperties drawer -1 1"), 0.6f, "enabled");
    expectVector(camera("drawer")->getScale(), 1.0f, 1.0f, "grown");
}

struct FailureCase {
    const char* name;
    const char* effect;
    int entries; // of the four of a scene link
    const char* scene;
    const char* parameters;
    const char* logLine;
};

class FailureTest : public CloseUpEffectsTest, public ::testing::WithParamInterface<FailureCase> {};

// Short lists, a missing scene or a bad point: logged, nothing built and
// nothing of the close-up changed.
TEST_P(FailureTest, IsLoggedAndBuildsNothing)
{
    const FailureCase& c = GetParam();
    const std::string effect = c.effect;
    const bool shows = effect == "EffectShowCloseUp";
    std::vector<void*> arguments = {text(shows ? "yard" : c.scene), text(shows ? c.scene : "yard"), &modal,
                                    text(c.parameters)};
    arguments.resize(static_cast<std::size_t>(c.entries));
    pointItem()->setUserData("7 7");
    EXPECT_EQ(build(c.effect, arguments), nullptr);
    EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(pointItem()->getUserDataString(), "7 7");
    expectVector(camera("board")->getHotspot(), 0.0f, 0.0f, "camera untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTest,
    ::testing::Values(FailureCase{"ShowShort", "EffectShowCloseUp", 2, "board", "", "values.size() >= 3"},
                      FailureCase{"HideShort", "EffectHideCloseUp", 1, "board", "", "values.size() >= 2"},
                      FailureCase{"MagnetShort", "EffectHideCloseUpForMagnet", 3, "board", "", "values.size() >= 4"},
                      FailureCase{"ShowNoScene", "EffectShowCloseUp", 4, "nowhere", "", "nowhere"},
                      FailureCase{"HideNoScene", "EffectHideCloseUp", 2, "nowhere", "", "nowhere"},
                      FailureCase{"MagnetThreeWords", "EffectHideCloseUpForMagnet", 4, "board", "1 2 3",
                                  "EffectHideCloseUpForMagnet"},
                      FailureCase{"MagnetNotANumber", "EffectHideCloseUpForMagnet", 4, "board", "x 2",
                                  "EffectHideCloseUpForMagnet"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
