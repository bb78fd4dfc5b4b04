// The floor lift, the transition video's timer, the collapse and loading-bar
// loops and the picture saved for the player, on the fixture game with a
// fixed step of a quarter second.

#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "Camera.h"
#include "GUI/Frame.h"
#include "SceneObjectFactory.h"
#include "Text.h"
#include "CursorManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "PAScene.h"
#include "Scene.h"
#include "ResourceManager.h"
#include "SceneEffects.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

std::vector<std::string>& gCalls = effect_test::calls();
using effect_test::logged;
using effect_test::recordCall;

constexpr char kCollapse[] = "ActionCollapseFindScene";
constexpr char kFullLoad[] = "ActionFullLoadSceneManager";
constexpr char kLoadingBar[] = "ActionUpdateLoadingBar";
constexpr char kDesktop[] = "ActionSetDesktopBackground";
constexpr char kIgnoreEscape[] = "ActionSetIgnoreEscapeRequest";
constexpr char kCameraPos[] = "ActionSetCameraPosViaSceneID";
constexpr char kPlayAnimation[] = "ActionPlaySpriteAnimation";
constexpr char kClearAnimation[] = "ActionClearSpriteAnimation";
constexpr char kSetEnabled[] = "ActionSetItemEnabled";

constexpr float kStep = 0.25f;

// Records the call and, like the game's callback, places the camera at the
// shift: the shake's last offset is gone.
Camera* gPlacedCamera = nullptr;
void placeCamera(const char* parameter)
{
    recordCall<kCameraPos>(parameter);
    float x = 0.0f;
    float y = 0.0f;
    char scene[128];
    if (gPlacedCamera != nullptr && std::sscanf(parameter, "%127s %f %f", scene, &x, &y) == 3)
        gPlacedCamera->setPosition(x, y);
}

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

class SceneEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        registerActionLibrary();
        gui::Frame::registerSceneObjectType();
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        // Floors 40 high (the frame's height); two pictures tagged "floors",
        // one hidden until the lift starts.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("_00_floor_number", "<state>2</state>") + item("_00_move_0_1_frame") +
                item("XQ_00_floor_number", "<state>1</state>") + item("XQ_00_move_0_1_frame") +
                item("floor_a", "<tags>floors</tags>") + item("floor_b", "<tags>floors</tags>") +
                item("stage", "<state>1</state>") + item("poster") + item("plain_box") + item("row") + item("desc"));
        files.text["SCN_hall"] =
            "<scene><objects>" + boxObject("_00_move_0_1_frame", 0, 0) +
            "<graphic-object><id>XQ_00_move_0_1_frame</id><size>40 100</size></graphic-object>" +
            boxObject("floor_a", 10, 100) + boxObject("floor_b", 10, 140) + boxObject("stage", 0, 0) +
            "<sprite><id>poster</id><sprite-id>SPR_grid</sprite-id><position>10 300</position></sprite>" +
            boxObject("plain_box", 0, 0) + boxObject("row", 0, 0) +
            "<frame><id>window</id><position>0 0</position><size>200 200</size><hotspot>0 0</hotspot><children>"
            "<frame><id>page</id><position>0 0</position><size>200 600</size><hotspot>0 0</hotspot></frame>"
            "</children></frame><text><id>desc</id><text></text></text></objects></scene>";
        manager = startAdventure(files);
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        CallbackManager* callbacks = CallbackManager::instance();
        callbacks->registerCallback(kCollapse, &recordCall<kCollapse>);
        callbacks->registerCallback(kFullLoad, &recordCall<kFullLoad>);
        callbacks->registerCallback(kLoadingBar, &recordCall<kLoadingBar>);
        callbacks->registerCallback(kDesktop, &recordCall<kDesktop>);
        callbacks->registerCallback(kIgnoreEscape, &recordCall<kIgnoreEscape>);
        callbacks->registerCallback(kCameraPos, &placeCamera);
        callbacks->registerCallback(kPlayAnimation, &recordCall<kPlayAnimation>);
        callbacks->registerCallback(kClearAnimation, &recordCall<kClearAnimation>);
        callbacks->registerCallback(kSetEnabled, &recordCall<kSetEnabled>);
        for (const GameEffectEntry& entry : SceneEffects::effects())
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
    void play(const char* name, GraphicObject* subject, const char* text)
    {
        EffectRegistry::Arguments arguments{subject, const_cast<char*>(text)};
        EffectRegistry::instance()->playEffect(name, "Tag", true, &arguments);
    }
    static bool playing(const char* name) { return EffectRegistry::instance()->isEffectPlaying(name, "Tag"); }
    static void step(int passes = 1)
    {
        for (int i = 0; i < passes; ++i)
            ActionManager::instance()->update(kStep);
    }
    static float runTime(const char* name, float limit = 20.0f)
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

// The pictures move together by whole floor heights, down or up, in the
// given time or 5 s; the floor's own state is the data's to change.
TEST_F(SceneEffectsTest, TheLiftMovesEveryPictureByWholeFloorsInItsTime)
{
    const struct {
        bool extended;
        const char* text;
        float dy;      // floors to go times the frame's height
        float seconds;
    } cases[] = {
        {false, "4 floors", 2 * 40.0f, 5.0f},
        {false, "0 floors 2", -2 * 40.0f, 2.0f},
        {true, "3 floors 1.5", 2 * 100.0f, 1.5f}, // the extended edition's floor item and frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        manager->setExtendedEdition(c.extended);
        object("floor_b")->setVisible(false);
        const float a = object("floor_a")->getPosition().y;
        const float b = object("floor_b")->getPosition().y;
        play("EffectSceneChange", nullptr, c.text);
        step();
        EXPECT_TRUE(object("floor_b")->isVisible());
        const float elapsed = runTime("EffectSceneChange") + kStep;
        EXPECT_GE(elapsed, c.seconds);
        EXPECT_LE(elapsed, c.seconds + 2 * kStep);
        EXPECT_FLOAT_EQ(object("floor_a")->getPosition().y, a + c.dy);
        EXPECT_FLOAT_EQ(object("floor_b")->getPosition().y, b + c.dy);
    }
    EXPECT_EQ(find("_00_floor_number")->getState(), 2);
}

// Nothing to do or nothing to read: the graph ends in its first update,
// nothing moves, and bad data is logged.
TEST_F(SceneEffectsTest, ALiftOrVideoWithNothingToDoEndsAtOnce)
{
    const struct {
        const char* name;
        const char* text;
        const char* log; // "" when nothing is wrong
    } cases[] = {
        {"EffectSceneChange", "2 floors", ""},      // already on floor 2
        {"EffectSceneChange", "3", "EffectSceneChange"},
        {"EffectSceneChange", "up floors", "EffectSceneChange"},
        {"EffectSceneChange", "3 nobody_has_it", "nobody_has_it"},
        {"EffectSceneChangeVideo", "stage 1 VID_way", ""}, // already at stage 1
        {"EffectSceneChangeVideo", "stage 0 VID_way", "stages start at 1"},
        {"EffectSceneChangeVideo", "stage 2", "EffectSceneChangeVideo"},
        {"EffectSceneChangeVideo", "nobody 2 VID_way", "nobody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        LogManager::instance()->getBufferAppender()->clear();
        const float y = object("floor_a")->getPosition().y;
        play(c.name, nullptr, c.text);
        EXPECT_LE(runTime(c.name), kStep);
        EXPECT_EQ(object("floor_a")->getPosition().y, y);
        if (*c.log != '\0') {
            EXPECT_TRUE(logged(c.log));
        }
    }
}

// The video's run name is busy six seconds; a missing clip is logged and
// the timer still runs, so data waiting for it goes on.
TEST_F(SceneEffectsTest, TheVideoTimerRunsSixSecondsEvenWithoutItsClip)
{
    play("EffectSceneChangeVideo", nullptr, "stage 3 VID_way");
    EXPECT_TRUE(logged("VID_way_1_3"));
    const float elapsed = runTime("EffectSceneChangeVideo") + kStep;
    EXPECT_GE(elapsed, SceneEffects::kVideoSeconds);
    EXPECT_LE(elapsed, SceneEffects::kVideoSeconds + 2 * kStep);
}

// The two loops run until their category is removed.
TEST_F(SceneEffectsTest, TheLoadingBarAndCollapseLoopsRunUntilRemoved)
{
    play("EffectFullLoadSceneManager", nullptr, "");
    step(1);
    ASSERT_GE(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0], "ActionFullLoadSceneManager ");
    EXPECT_EQ(gCalls[1], "ActionUpdateLoadingBar ");
    step(20); // 5 s: a redraw every 0.2 s, at most one per step of 0.25 s
    const std::size_t bars = gCalls.size() - 1;
    EXPECT_GE(bars, 15u);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "ActionFullLoadSceneManager "), 1);
    EffectRegistry::instance()->stopEffect("EffectFullLoadSceneManager", "Tag");
    step(8);
    EXPECT_EQ(gCalls.size() - 1, bars);

    gCalls.clear();
    play("EffectCollapse", nullptr, "1 1");
    step(40); // 10 s of waits of exactly 1 s
    EXPECT_GE(gCalls.size(), 8u);
    EXPECT_LE(gCalls.size(), 10u);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "ActionCollapseFindScene "),
              static_cast<std::ptrdiff_t>(gCalls.size())); // with an empty text
    EXPECT_TRUE(playing("EffectCollapse"));
    EffectRegistry::instance()->stopEffect("EffectCollapse", "Tag");
    const std::size_t collapses = gCalls.size();
    step(8);
    EXPECT_EQ(gCalls.size(), collapses);
    // A wait missing or a word more: nothing loops.
    for (const char* words : {"1", "1 1 hall"}) {
        gCalls.clear();
        play("EffectCollapse", nullptr, words);
        EXPECT_TRUE(logged("EffectCollapse"));
        step(8);
        EXPECT_FALSE(playing("EffectCollapse"));
        EXPECT_TRUE(gCalls.empty());
    }
}

// The picture's texture goes to the saving callback; an object without an
// item or without a texture saves nothing.
TEST_F(SceneEffectsTest, SetAsDesktopHandsTheTextureToTheSavingCallback)
{
    play("EffectSetAsDesktop", object("poster"), "");
    step();
    EXPECT_EQ(gCalls, std::vector<std::string>{"ActionSetDesktopBackground TEX_grid"});
    gCalls.clear();
    for (const char* id : {"plain_box", "floor_a"}) {
        play("EffectSetAsDesktop", object(id), "");
        step();
    }
    play("EffectSetAsDesktop", nullptr, "");
    step();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(logged("shows no texture"));
}

// The camera zooms about the screen centre, shakes at that size, is placed
// through its callback and zooms back, with Escape ignored in between.
TEST_F(SceneEffectsTest, ACollapseEventZoomsShakesAndZoomsBackAboutTheCentre)
{
    platform.logicalWidth = 1000;
    platform.logicalHeight = 800;
    Scene* scene = scenes->getScene("hall")->getEngineScene();
    Camera* camera = scene->getCamera("default camera");
    ASSERT_NE(camera, nullptr);
    gPlacedCamera = camera;
    const std::string id = scene->getId();
    const struct {
        float zoom;
        const char* shift; // dx and dy as the callback is told
        float dx, dy;
    } cases[] = {{2.0f, "500.000000 400.000000", 500.0f, 400.0f}, {1.0f, "0.000000 0.000000", 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        gCalls.clear();
        camera->setPosition(30.0f, 40.0f);
        const std::string text = std::to_string(c.zoom) + " " + std::to_string(c.zoom) + " 6 4 1 " + id;
        EffectRegistry::Arguments arguments{const_cast<char*>(text.c_str())};
        EffectRegistry::instance()->playEffect("EffectCollapseEvents", "Tag", true, &arguments);
        EXPECT_EQ(camera->getPosition(), Vector2(0.0f, 0.0f));
        step(2); // the escape switch, then the zoom of 0.25 s
        EXPECT_EQ(camera->getScale(), Vector2(c.zoom, c.zoom));
        EXPECT_EQ(gCalls, std::vector<std::string>{"ActionSetIgnoreEscapeRequest 1"});
        runTime("EffectCollapseEvents");
        EXPECT_EQ(gCalls, (std::vector<std::string>{"ActionSetIgnoreEscapeRequest 1",
                                                    "ActionSetCameraPosViaSceneID " + id + " " + c.shift,
                                                    "ActionSetIgnoreEscapeRequest 0"}));
        EXPECT_EQ(camera->getScale(), Vector2(1.0f, 1.0f));
        EXPECT_NEAR(camera->getPosition().x, 0.0f, 0.01f);
        EXPECT_NEAR(camera->getPosition().y, 0.0f, 0.01f);
    }
    gCalls.clear();
    for (const char* text : {"2 2 6 4 1 no_such_scene", "2 2 6 4 1"}) {
        EffectRegistry::Arguments arguments{const_cast<char*>(text)};
        EffectRegistry::instance()->playEffect("EffectCollapseEvents", "Tag", true, &arguments);
        EXPECT_LE(runTime("EffectCollapseEvents"), kStep);
    }
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(logged("no_such_scene"));
    gPlacedCamera = nullptr;
}

// The hand cursor closes for the given time, then its animation is cleared
// and its click area switched off; a second play starts over.
TEST_F(SceneEffectsTest, TheGrabbingHandClosesForItsTimeAndARepeatStartsOver)
{
    SpriteDefinitionManager::instance()->load(
        files.files
            .writeText("hand.xml", "<sprites><sprite><id>SPR_hand</id><texture>TEX_grid</texture><animation>"
                                   "<id>hud_close</id><fps>10</fps><loop>0</loop><cells>0 1</cells></animation>"
                                   "</sprite></sprites>")
            .c_str());
    files.files.writeText("cursors.xml", "<cursors><cursor><id>CUR_normal</id><sprite-id>SPR_grid</sprite-id>"
                                         "</cursor><cursor><id>CUR_cursor_hand</id><sprite-id>SPR_hand</sprite-id>"
                                         "</cursor></cursors>");
    ResourceManager::instance()->addResource("CFG_hand_cursors", files.files.path("cursors.xml").c_str());
    CursorManager* cursors = CursorManager::instance();
    cursors->clear();
    ASSERT_EQ(cursors->load("CFG_hand_cursors"), 2);
    cursors->setCursor("CUR_normal");
    const Sprite* normal = cursors->getCurrent();

    EffectRegistry::Arguments arguments{nullptr, const_cast<char*>("1")};
    EffectRegistry::instance()->playEffect("EffectPlayGrabbingAnimation", "Tag", true, &arguments);
    Sprite* hand = cursors->getCurrent();
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand, normal);
    EXPECT_STREQ(hand->getCurrentAnimationId(), "hud_close");
    step(2);
    EXPECT_EQ(gCalls, std::vector<std::string>{std::string("ActionPlaySpriteAnimation ") + hand->getId() + " hud_close"});
    EffectRegistry::instance()->playEffect("EffectPlayGrabbingAnimation", "Tag", true, &arguments);
    step(3); // the first play's second is over, the second's is not
    EXPECT_EQ(gCalls.size(), 2u);
    runTime("EffectPlayGrabbingAnimation");
    EXPECT_EQ(gCalls, (std::vector<std::string>{std::string("ActionPlaySpriteAnimation ") + hand->getId() + " hud_close",
                                                std::string("ActionPlaySpriteAnimation ") + hand->getId() + " hud_close",
                                                std::string("ActionClearSpriteAnimation ") + hand->getId(),
                                                "ActionSetItemEnabled hud_cursor_animatio_area 0"}));
    cursors->clear();
}

// A step scrolls the page inside its window; a step past an end stops
// there, and at an end nothing moves.
TEST_F(SceneEffectsTest, AnExtrasStepStopsExactlyAtEitherEnd)
{
    GraphicObject* page = object("page");
    ASSERT_NE(page, nullptr);
    const struct {
        float from;
        const char* text;
        float to;
        float seconds; // 0: nothing scheduled
    } cases[] = {
        {0.0f, "-1 row", -40.0f, 0.5f},    {-100.0f, "-2 row", -180.0f, 1.0f},
        {-380.0f, "-1 row", -400.0f, 0.25f}, {-400.0f, "-1 row", -400.0f, 0.0f},
        {-20.0f, "1 row", 0.0f, 0.25f},    {0.0f, "1 row", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.text);
        page->setPosition(0.0f, c.from);
        play("EffectExtrasScroll", page, c.text);
        const float elapsed = runTime("EffectExtrasScroll") + kStep;
        EXPECT_FLOAT_EQ(page->getPosition().y, c.to);
        if (c.seconds == 0.0f) {
            EXPECT_LE(elapsed, 2 * kStep); // an empty graph, ended in its first update
        } else {
            EXPECT_GE(elapsed, c.seconds);
            EXPECT_LE(elapsed, c.seconds + 2 * kStep);
        }
    }
    LogManager::instance()->getBufferAppender()->clear();
    play("EffectExtrasScroll", object("window"), "1 row"); // no parent frame
    play("EffectExtrasScroll", page, "1 nothing");
    EXPECT_TRUE(logged("no parent frame"));
    EXPECT_TRUE(logged("nothing"));
}

// The description shows the chosen object's id as a text key.
TEST_F(SceneEffectsTest, TheExtrasDescriptionShowsTheChosenIdAsAKey)
{
    auto* desc = dynamic_cast<Text*>(object("desc"));
    ASSERT_NE(desc, nullptr);
    play("EffectExtrasSetDescription", object("poster"), "desc");
    EXPECT_NE(std::string(desc->getText()).find("poster"), std::string::npos) << desc->getText();
    play("EffectExtrasSetDescription", object("poster"), "row");
    EXPECT_TRUE(logged("\"row\" is not a text"));
    EXPECT_FALSE(playing("EffectExtrasSetDescription"));
}

} // namespace
