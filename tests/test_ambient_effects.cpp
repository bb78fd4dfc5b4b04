// The path, texture scroll, swing and sound fade effects on a small
// adventure, stepped at a fixed 50 ms with a seeded random source: where the
// objects are, what the textures and sounds do at chosen times, which
// callbacks run when, the run names, bad argument lists, and the endless
// ones stopped, finished and carried through a save and load.

#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "AmbientEffects.h"
#include "Camera.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

constexpr float kStep = 0.05f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr std::uint32_t kMusic = 5;
constexpr std::uint32_t kVoice = 7;

std::string sprite(const std::string& id, int x, int y)
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>40 40</size><hotspot>0 0</hotspot></sprite>";
}

std::string item(const std::string& id, const std::string& tags = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" +
           (tags.empty() ? "" : "<tags>" + tags + "</tags>") + "</item>";
}

// What the callbacks of the graphs were called with, and when.
struct Call {
    std::string name;
    std::string parameter;
    float at;
};
std::vector<Call> gCalls;
float gClock = 0.0f;

template <const char* Name>
void record(const char* parameter)
{
    gCalls.push_back({Name, parameter != nullptr ? parameter : "", gClock});
}
constexpr char kSetPosition[] = "ActionSetPosition";
constexpr char kSetState[] = "ActionSetItemState";
constexpr char kIgnoreEscape[] = "ActionSetIgnoreEscapeRequest";
constexpr char kResetCamera[] = "ActionResetCamera";

std::vector<std::string> gWriggles;
ActionGraph* recordWriggle(const char* runName, EffectRegistry::Arguments* arguments)
{
    gWriggles.push_back(std::string(runName) + ": " + static_cast<const char*>((*arguments)[1]));
    return nullptr;
}

class AmbientEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        setenv("ALSOFT_DRIVERS", "null", 0);
        gCalls.clear();
        gWriggles.clear();
        gClock = 0.0f;
        Random::instance()->seed(77);
        for (const GameEffectEntry& entry : AmbientEffects::effects())
            EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
        EffectRegistry::instance()->registerEffect("EffectSpotWriggle", &recordWriggle);
        CallbackManager* callbacks = CallbackManager::instance();
        callbacks->registerCallback(kSetPosition, &record<kSetPosition>);
        callbacks->registerCallback(kSetState, &record<kSetState>);
        callbacks->registerCallback(kIgnoreEscape, &record<kIgnoreEscape>);
        callbacks->registerCallback(kResetCamera, &record<kResetCamera>);
        files.text["CFG_game_scenes"] =
            "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource></sceneResources>";
        files.text["PAS_yard"] =
            adventureScene("yard", 10, "SCN_yard",
                           item("cloud", "sky") + item("wave", "sky") + item("mill", "sky") + item("moon", "night") +
                               item("_6_locomotive"));
        files.text["SCN_yard"] = "<scene><objects>" + sprite("cloud", 0, 0) + sprite("wave", 50, 0) +
                                 sprite("mill", 100, 0) + sprite("moon", 150, 0) + sprite("_6_locomotive", 70, 107) +
                                 sprite("cart", 100, 100) +
                                 "<graphic-object><id>sign</id><position>300 300</position><size>40 40</size>"
                                 "</graphic-object></objects></scene>";
        const std::vector<char> ogg = soundtest::encodeOgg(1, 22050, 22050 * 2, soundtest::tone(441.0, 22050));
        files.files.writeBytes("tone.ogg", std::vector<unsigned char>(ogg.begin(), ogg.end()));
        files.missing.emplace_back("toneSound", "tone.ogg");
        manager = startAdventure(files);
        // The definitions stay for the program; each test's file stands behind the resource id.
        // Sounds start on the asking thread: no sound thread is left opening
        // a test's file while the next test clears the resources.
        static const bool loaded = (SoundManager::instance()->stopThread(), SoundManager::instance()->loadConfig(
                                        files.files
                                            .writeText("sounds.xml", "<sounds><sound><soundId>tone</soundId><resourceId>"
                                                                     "toneSound</resourceId></sound><set><setId>tones"
                                                                     "</setId><soundId>tone</soundId></set></sounds>")
                                            .c_str()),
                                    true);
        (void)loaded;
        SoundManager::instance()->setPaused(true); // nothing removed or refilled behind the test's back
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        ActionManager::instance()->clear();
        SoundManager::instance()->clearInstances();
        for (std::int32_t type : {0, 1, 2})
            SoundManager::instance()->setTypeVolume(type, 1.0f);
        stopAdventure();
        EffectRegistry::destroyInstance();
        CallbackManager::destroyInstance();
    }

    static GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    static Sprite* spriteOf(const char* id) { return dynamic_cast<Sprite*>(object(id)); }
    static ActionGraph* build(const char* name, const char* runName, std::vector<void*> arguments)
    {
        for (const GameEffectEntry& entry : AmbientEffects::effects())
            if (std::string(entry.name) == name)
                return entry.builder(runName, &arguments);
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Builds and schedules under the run name, as the registry does.
    static void play(const char* name, const char* runName, void* subject, const std::string& words)
    {
        ActionGraph* graph = build(name, runName, {subject, const_cast<char*>(words.c_str())});
        ASSERT_NE(graph, nullptr) << name << " " << words;
        ActionManager::instance()->schedule(graph, runName, 2, true);
    }
    // Runs the actions until the clock reads `until`.
    static void runTo(float until)
    {
        const int steps = static_cast<int>(std::lround((until - gClock) / kStep));
        for (int i = 0; i < steps; ++i) {
            gClock += kStep;
            ActionManager::instance()->update(kStep);
        }
    }
    static bool running(const char* runName) { return ActionManager::instance()->hasCategory(runName); }
    static Vector2 textureOffset(const char* id)
    {
        Vector2 at;
        float width = 0.0f;
        float height = 0.0f;
        spriteOf(id)->getTextureRect(&at.x, &at.y, &width, &height);
        return at;
    }
    static bool logged(const std::string& text)
    {
        for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    static SoundManager* sound() { return SoundManager::instance(); }
    static std::vector<std::uint32_t> group(std::uint32_t id)
    {
        std::vector<std::uint32_t> ids;
        sound()->getGroupInstances(id, ids);
        return ids;
    }
    static std::uint32_t startTone(std::uint32_t groupId)
    {
        const std::uint32_t id = sound()->createInstanceByName("tone", groupId);
        sound()->play(id);
        return id;
    }
    // The saved running effects loaded into a fresh action manager.
    static void saveAndLoad()
    {
        TiXmlElement saved("action-categories");
        ActionManager::instance()->saveState(&saved);
        TiXmlPrinter printer;
        saved.Accept(&printer);
        ActionManager::destroyInstance();
        TiXmlDocument document;
        document.Parse(printer.CStr());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        ASSERT_TRUE(ActionManager::instance()->loadState(document.RootElement()));
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

void expectAt(const GraphicObject* object, Vector2 at, const std::string& when, float tolerance = 0.05f)
{
    ASSERT_NE(object, nullptr) << when;
    EXPECT_NEAR(object->getPosition().x, at.x, tolerance) << when;
    EXPECT_NEAR(object->getPosition().y, at.y, tolerance) << when;
}

// The cart stands at (100, 100). Points given absolute and the same points
// given relative to the cart make the same lap: from (200, 100) to
// (200, 200) in 5 s, bulging outwards, and again from the start.
TEST_F(AmbientEffectsTest, FollowPathLoopsTheSameLapWithAbsoluteOrRelativePoints)
{
    struct Case {
        const char* words;
    };
    for (const Case& c : {Case{"1 100 100 200 100 200 200 100 200"}, Case{"0 0 0 100 0 100 100 0 100"},
                          Case{"true 100 100 200 100 200 200 100 200"}}) {
        SCOPED_TRACE(c.words);
        GraphicObject* cart = object("cart");
        cart->setPosition(100.0f, 100.0f);
        gClock = 0.0f;
        play("EffectFollowPath", "EffectFollowPathcart", cart, c.words);
        runTo(kStep);
        EXPECT_NEAR(cart->getPosition().x, 200.0f, 0.5f);
        EXPECT_LT(cart->getPosition().y, 105.0f);
        runTo(2.5f);
        const Vector2 half = cart->getPosition();
        EXPECT_GT(half.x, 200.5f); // the curve bulges outwards between its ends
        EXPECT_NEAR(half.y, 150.0f, 1.0f);
        runTo(4.95f);
        EXPECT_NEAR(cart->getPosition().x, 200.0f, 1.0f);
        EXPECT_GT(cart->getPosition().y, 195.0f);
        runTo(5.0f);
        expectAt(cart, {200.0f, 100.0f}, "the second lap starts at the curve's start", 0.5f);
        runTo(7.5f);
        expectAt(cart, half, "half of the second lap", 1.0f);
        EXPECT_TRUE(running("EffectFollowPathcart"));
        ActionManager::instance()->removeCategory("EffectFollowPathcart");
    }
}

// A new play under the same run name brings the running lap to its end and
// drops it; only the new path moves the object then.
TEST_F(AmbientEffectsTest, FollowPathPlayedAgainEndsTheRunningLap)
{
    GraphicObject* cart = object("cart");
    play("EffectFollowPath", "EffectFollowPathcart", cart, "1 100 100 200 100 200 200 100 200");
    runTo(1.0f);
    play("EffectFollowPath", "EffectFollowPathcart", cart, "1 0 0 300 300 300 400 0 0");
    expectAt(cart, {200.0f, 200.0f}, "the first lap finished by the new play");
    runTo(1.0f + 4.95f);
    EXPECT_NEAR(cart->getPosition().x, 300.0f, 3.0f);
    EXPECT_GT(cart->getPosition().y, 395.0f);
}

// Duration 1, four points along a square's three sides (LINE), respawn wait
// and loop as the case says; a new run starts at the path's first point.
TEST_F(AmbientEffectsTest, FollowPathInTimeRunsHidesAndComesBack)
{
    struct Check {
        float at;
        Vector2 where;
        bool visible;
        bool running;
    };
    struct Case {
        const char* name;
        const char* words;
        std::vector<Check> checks;
    };
    const std::vector<Case> cases = {
        {"respawn and loop",
         "1 4 0 0.5 1 100 100 200 100 200 200 100 200",
         {{0.5f, {200, 150}, true, true},
          {1.0f, {100, 200}, false, true},
          {1.45f, {100, 200}, false, true},
          {1.5f, {100, 100}, true, true},
          {2.05f, {200, 165}, true, true},
          {2.55f, {100, 200}, false, true}}},
        {"respawn once", "1 4 0 0.5 0 100 100 200 100 200 200 100 200",
         {{1.0f, {100, 200}, false, true}, {1.55f, {100, 200}, true, false}}},
        {"no respawn, one run", "1 4 0 0 0 100 100 200 100 200 200 100 200",
         {{0.95f, {115, 200}, true, true}, {1.0f, {100, 200}, true, false}}},
        {"no respawn, loop", "1 4 0 0 true 100 100 200 100 200 200 100 200",
         {{1.0f, {100, 100}, true, true}, {1.55f, {200, 165}, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicObject* cart = object("cart");
        cart->setVisible(true);
        gClock = 0.0f;
        play("EffectFollowPathInTime", "EffectFollowPathInTimecart", cart, c.words);
        for (const Check& check : c.checks) {
            runTo(check.at);
            const std::string when = "at " + std::to_string(check.at);
            expectAt(cart, check.where, when, 0.5f);
            EXPECT_EQ(cart->isVisible(), check.visible) << when;
            EXPECT_EQ(cart->isEnabled(), check.visible) << when;
            EXPECT_EQ(running("EffectFollowPathInTimecart"), check.running) << when;
        }
        ActionManager::instance()->removeCategory("EffectFollowPathInTimecart");
    }
}

// Mode 1: wait 0.5, drive the line in 1 s, state 2, pause 0.5, state 3,
// the curve in 2 s, vanish, wait 0.5, back to the start; and round again.
// Mode 2 drives the curve first, then the whole line. Mode 3 does nothing.
TEST_F(AmbientEffectsTest, TheLocomotiveDrivesItsRoundInEachMode)
{
    GraphicObject* locomotive = object("_6_locomotive");
    play("EffectAnimationWithDelay", "EffectAnimationWithDelay", locomotive, "1 0.5 2 0.5 1");
    runTo(1.5f);
    expectAt(locomotive, {204.0f, 273.0f}, "end of the line", 0.5f);
    runTo(4.1f);
    expectAt(locomotive, {800.0f, 1.0f}, "end of the curve, its last but one point", 0.5f);
    EXPECT_FALSE(locomotive->isVisible());
    runTo(6.6f);
    const std::vector<std::pair<std::string, float>> expected = {
        {"ActionSetItemState _6_locomotive 2", 1.5f}, {"ActionSetItemState _6_locomotive 3", 2.0f},
        {"ActionSetPosition _6_locomotive 70.0 107.0", 4.5f}, {"ActionSetItemState _6_locomotive 2", 5.5f},
        {"ActionSetItemState _6_locomotive 3", 6.0f}};
    ASSERT_EQ(gCalls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(gCalls[i].name + " " + gCalls[i].parameter, expected[i].first);
        // Within the step in which the node's time is up.
        EXPECT_NEAR(gCalls[i].at, expected[i].second, kStep + 0.001f) << expected[i].first;
    }
    ActionManager::instance()->removeCategory("EffectAnimationWithDelay");

    gCalls.clear();
    gClock = 0.0f;
    locomotive->setPosition(241.0f, 273.0f);
    play("EffectAnimationWithDelay", "EffectAnimationWithDelay", locomotive, "3 0.5 2 0.5 2");
    runTo(2.1f);
    expectAt(locomotive, {800.0f, 1.0f}, "mode 2: the curve first", 0.5f);
    EXPECT_FALSE(locomotive->isVisible());
    runTo(2.65f);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].parameter, "_6_locomotive 70.0 107.0");
    EXPECT_TRUE(locomotive->isVisible());
    runTo(5.7f);
    expectAt(locomotive, {800.0f, 0.0f}, "mode 2: the whole line in 3 s", 0.5f);
    EXPECT_EQ(gCalls.size(), 1u);
    runTo(6.25f);
    EXPECT_EQ(gCalls.size(), 2u) << "mode 2 rounds again";
    ActionManager::instance()->removeCategory("EffectAnimationWithDelay");

    locomotive->setPosition(10.0f, 10.0f);
    play("EffectAnimationWithDelay", "EffectAnimationWithDelay", locomotive, "1 0.5 2 0.5 3");
    runTo(gClock + kStep);
    EXPECT_FALSE(running("EffectAnimationWithDelay"));
    expectAt(locomotive, {10.0f, 10.0f}, "mode 3");
}

// Lead time 2 and one path of 3 s: the wriggle for the first 2 s, the path
// from 2 s to 5 s, the camera's zoom and sweep from 0 to 4.25 s, and Escape
// ignored until 5 s.
TEST_F(AmbientEffectsTest, TheCutscenePathRunsUnderTheCameraWithEscapeIgnored)
{
    GraphicObject* cart = object("cart");
    Camera* camera = cart->getScene()->getCamera("default camera");
    ASSERT_NE(camera, nullptr);
    play("EffectFollowPathInTimeForNodes", "EffectFollowPathInTimeForNodes", cart,
         "2 1 100 100 100 200 300 200 300 100 3");
    EXPECT_EQ(gWriggles, (std::vector<std::string>{"EffectWriggleLetter: -15 -15 15 15 2 0"}));
    expectAt(camera, {512.0f, 384.0f}, "camera at the screen's middle");
    EXPECT_FLOAT_EQ(camera->getHotspot().x, 0.5f);
    const float dx = (1.15f * 1024.0f - 1024.0f) * 0.45f;
    const float dy = (1.15f * 768.0f - 768.0f) * 0.45f;
    runTo(kStep);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].name + " " + gCalls[0].parameter, "ActionSetIgnoreEscapeRequest 1");
    runTo(1.8f);
    EXPECT_NEAR(camera->getScale().x, 1.15f, 1e-4f);
    expectAt(camera, {512.0f + dx, 384.0f - dy}, "zoomed in", 0.1f);
    expectAt(cart, {100.0f, 100.0f}, "the path waits for the lead time");
    runTo(2.45f);
    expectAt(camera, {512.0f - dx, 384.0f - dy}, "swept left", 0.1f);
    runTo(4.25f);
    EXPECT_NEAR(camera->getScale().x, 1.0f, 1e-4f);
    expectAt(camera, {512.0f, 384.0f}, "back where it started", 0.1f);
    runTo(4.9f);
    EXPECT_EQ(gCalls.size(), 1u) << "Escape still ignored";
    runTo(5.05f);
    expectAt(cart, {300.0f, 100.0f}, "the path's end");
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[1].name + " " + gCalls[1].parameter, "ActionResetCamera " + std::string(cart->getScene()->getId()));
    EXPECT_EQ(gCalls[2].name + " " + gCalls[2].parameter, "ActionSetIgnoreEscapeRequest 0");
    EXPECT_FALSE(running("EffectFollowPathInTimeForNodes"));
}

// Scroll by (dx, dy) per duration, once or endlessly; fewer than three
// words keep (10, 0) in 1 s.
TEST_F(AmbientEffectsTest, TexturesScrollByTheirWords)
{
    struct Case {
        const char* name;
        const char* words;
        float at;
        Vector2 offset;
        bool running;
    };
    for (const Case& c : {Case{"EffectDisplaceTexture", "0 5 2", 2.0f, {0, 5}, true},
                          Case{"EffectDisplaceTexture", "0 5 2", 2.05f, {0, 5}, false},
                          Case{"EffectDisplaceTexture", "0 5 2 1", 4.0f, {0, 10}, true},
                          Case{"EffectDisplaceTexture", "3 4", 1.05f, {10, 0}, false},
                          Case{"EffectDisplaceTexture", "", 0.5f, {5, 0}, true},
                          Case{"EffectDisplaceTexture", "x 2 1", 1.0f, {10, 2}, false},
                          Case{"EffectCloudsMove", "", 3.0f, {30, 0}, true}}) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.words + "\"");
        Sprite* cloud = spriteOf("cloud");
        cloud->setTextureRect(0.0f, 0.0f, 40.0f, 40.0f);
        gClock = 0.0f;
        play(c.name, c.name, cloud, c.words);
        runTo(c.at);
        EXPECT_NEAR(textureOffset("cloud").x, c.offset.x, 0.01f);
        EXPECT_NEAR(textureOffset("cloud").y, c.offset.y, 0.01f);
        EXPECT_EQ(running(c.name), c.running);
        ActionManager::instance()->removeCategory(c.name);
    }
}

// Neighbours of the tag scroll in opposite directions, in the items' id
// order; a tag of one item scrolls it right; an empty tag plays nothing.
TEST_F(AmbientEffectsTest, PanTextureAlternatesAlongTheTag)
{
    play("EffectPanTexture", "EffectPanTexturesky", nullptr, "sky");
    play("EffectPanTexture", "EffectPanTexturenight", nullptr, "night");
    runTo(2.0f);
    EXPECT_NEAR(textureOffset("cloud").x, 20.0f, 0.01f);
    EXPECT_NEAR(textureOffset("mill").x, -20.0f, 0.01f);
    EXPECT_NEAR(textureOffset("wave").x, 20.0f, 0.01f);
    EXPECT_NEAR(textureOffset("moon").x, 20.0f, 0.01f);
    EXPECT_TRUE(running("EffectPanTexturesky"));

    // A tag without items scrolls nothing and ends at once.
    manager->getTagRegistry()->getOrCreateEntry("empty");
    play("EffectPanTexture", "EffectPanTextureempty", nullptr, "empty");
    runTo(2.05f);
    EXPECT_FALSE(running("EffectPanTextureempty"));
}

// Out to -pi/16 in 2 s, over to +pi/16 by 6 s, at rest at 8 s, and again;
// two plays on one sign add up.
TEST_F(AmbientEffectsTest, TheSignSwingsAndTwoSwingsAddUp)
{
    GraphicObject* sign = object("sign");
    play("EffectBalance", "EffectBalance", sign, "");
    EXPECT_EQ(sign->getFilteringMode(), 2);
    for (auto [at, angle] : {std::pair{2.0f, -kPi / 16.0f}, std::pair{6.0f, kPi / 16.0f}, std::pair{8.0f, 0.0f},
                             std::pair{10.0f, -kPi / 16.0f}}) {
        runTo(at);
        EXPECT_NEAR(sign->getRotation(), angle, 1e-4f) << at;
    }
    play("EffectBalance", "EffectBalancetwice", sign, "");
    runTo(12.0f);
    EXPECT_NEAR(sign->getRotation(), -kPi / 8.0f, 1e-3f);
}

// The endless effects go on from where they were through a save and load
// (the saved values are rounded), stop where they stand when their
// category is removed, and end when it is finished.
TEST_F(AmbientEffectsTest, EndlessEffectsStopFinishAndSurviveASave)
{
    GraphicObject* sign = object("sign");
    play("EffectBalance", "EffectBalance", sign, "");
    play("EffectCloudsMove", "EffectCloudsMove", spriteOf("cloud"), "");
    play("EffectFollowPath", "EffectFollowPath", object("cart"), "1 100 100 200 100 200 200 100 200");
    play("EffectAnimationWithDelay", "EffectAnimationWithDelay", object("_6_locomotive"), "1 0.5 2 0.5 1");
    runTo(3.0f);
    ASSERT_EQ(gCalls.size(), 2u);
    saveAndLoad();
    runTo(5.0f);
    expectAt(object("cart"), {200.0f, 100.0f}, "a second lap after the load", 0.5f);
    runTo(6.0f);
    EXPECT_NEAR(sign->getRotation(), kPi / 16.0f, 2e-3f);
    EXPECT_NEAR(textureOffset("cloud").x, 60.0f, 0.01f);
    runTo(10.0f);
    EXPECT_NEAR(sign->getRotation(), -kPi / 16.0f, 2e-3f) << "the cycle survived the load";
    // The locomotive's round went on: back at the start at 4.5 s, its
    // states again at 5.5 s and 6 s, back at 8.5 s, state 2 at 9.5 s.
    ASSERT_EQ(gCalls.size(), 7u);
    EXPECT_EQ(gCalls[5].name + " " + gCalls[5].parameter, "ActionSetPosition _6_locomotive 70.0 107.0");
    EXPECT_NEAR(gCalls[5].at, 8.5f, kStep + 0.001f);
    EXPECT_EQ(gCalls[6].name + " " + gCalls[6].parameter, "ActionSetItemState _6_locomotive 2");

    ActionManager::instance()->removeCategory("EffectCloudsMove");
    runTo(11.0f);
    EXPECT_NEAR(textureOffset("cloud").x, 100.0f, 0.01f) << "stopped where it stood";

    ActionManager::instance()->finishCategory("EffectBalance");
    const float finished = sign->getRotation();
    runTo(11.05f);
    EXPECT_FALSE(running("EffectBalance"));
    runTo(13.0f);
    EXPECT_EQ(sign->getRotation(), finished);
}

// Group 5 plays A; a cross-fade to the tone takes A out of the group and
// fades it out while the new sound fades in; A stops at the end.
TEST_F(AmbientEffectsTest, CrossFadeSwapsTheGroupsSound)
{
    const std::uint32_t old = startTone(kMusic);
    play("EffectCrossFadeTo", "EffectCrossFadeTo", nullptr, "5 tone 1");
    const std::vector<std::uint32_t> members = group(kMusic);
    ASSERT_EQ(members.size(), 1u);
    const std::uint32_t fresh = members[0];
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(sound()->isPlaying(fresh));
    EXPECT_TRUE(sound()->getAutoRemove(fresh));
    EXPECT_FLOAT_EQ(sound()->getInstanceVolume(fresh), 0.0f);
    runTo(0.5f);
    EXPECT_NEAR(sound()->getInstanceVolume(old), 0.5f, 1e-4f);
    EXPECT_NEAR(sound()->getInstanceVolume(fresh), 0.5f, 1e-4f);
    runTo(1.0f);
    EXPECT_FALSE(sound()->isPlaying(old));
    EXPECT_TRUE(sound()->isPlaying(fresh));
    EXPECT_NEAR(sound()->getInstanceVolume(fresh), 1.0f, 1e-4f);
}

// A second cross-fade half-way drops the first where it stands: the old
// sound keeps playing at the volume it reached, the first's new sound
// fades out.
TEST_F(AmbientEffectsTest, ASecondCrossFadeLeavesTheFirstsOldSoundWhereItWas)
{
    const std::uint32_t old = startTone(kMusic);
    play("EffectCrossFadeTo", "EffectCrossFadeTo", nullptr, "5 tone 1");
    const std::uint32_t first = group(kMusic).at(0);
    runTo(0.5f);
    play("EffectCrossFadeTo", "EffectCrossFadeTo", nullptr, "5 tone 1");
    const std::uint32_t second = group(kMusic).at(0);
    EXPECT_NE(second, first);
    runTo(1.5f);
    EXPECT_TRUE(sound()->isPlaying(old));
    EXPECT_NEAR(sound()->getInstanceVolume(old), 0.5f, 1e-4f);
    EXPECT_FALSE(sound()->isPlaying(first));
    EXPECT_NEAR(sound()->getInstanceVolume(second), 1.0f, 1e-4f);
}

TEST_F(AmbientEffectsTest, PriorityCrossFadeYieldsToThePriorityGroup)
{
    struct Case {
        const char* name;
        const char* words;
        bool voicePlaying;
        bool swaps;        // the music group's sound is replaced
        bool sharedFaded;  // group 200 faded out too
    };
    for (const Case& c : {Case{"priority sound playing", "tone 0 1 5 7", true, false, false},
                          Case{"priority group silent", "tone 0 1 5 7", false, true, false},
                          Case{"one group: 200 empties too", "tones 1 1 5 5", false, true, true}}) {
        SCOPED_TRACE(c.name);
        sound()->clearInstances();
        gClock = 0.0f;
        const std::uint32_t old = startTone(kMusic);
        const std::uint32_t shared = startTone(AmbientEffects::kSharedFadeGroup);
        if (c.voicePlaying)
            startTone(kVoice);
        const std::size_t before = sound()->instanceCount();
        play("EffectPriorityCrossFadeTo", "EffectPriorityCrossFadeTo", nullptr, c.words);
        runTo(1.0f);
        EXPECT_EQ(sound()->isPlaying(old), !c.swaps);
        EXPECT_EQ(group(kMusic).size(), 1u);
        EXPECT_EQ(group(kMusic).at(0) == old, !c.swaps);
        EXPECT_EQ(sound()->instanceCount(), before + (c.swaps ? 1 : 0));
        EXPECT_EQ(sound()->isPlaying(shared), !c.sharedFaded);
        ActionManager::instance()->clear();
    }
}

TEST_F(AmbientEffectsTest, GroupAndTypeVolumesFade)
{
    const std::uint32_t quiet = startTone(kMusic);
    const std::uint32_t stopped = startTone(kVoice);
    play("EffectSoundVolumeToAndStop", "EffectSoundVolumeToAndStop5", nullptr, "5 1 0 0");
    play("EffectSoundVolumeToAndStop", "EffectSoundVolumeToAndStop7", nullptr, "7 1 0.2 1");
    play("EffectMasterSoundVolumeTo", "EffectMasterSoundVolumeTo", nullptr, "1 1 0.25");
    EXPECT_TRUE(group(kVoice).empty()) << "the stopping fade takes its sounds out at once";
    runTo(0.5f);
    EXPECT_NEAR(sound()->getInstanceVolume(quiet), 0.5f, 1e-4f);
    EXPECT_NEAR(sound()->getInstanceVolume(stopped), 0.6f, 1e-4f);
    EXPECT_NEAR(sound()->getTypeVolume(SoundManager::MUSIC), 0.625f, 1e-4f);
    runTo(1.0f);
    EXPECT_TRUE(sound()->isPlaying(quiet));
    EXPECT_EQ(group(kMusic), (std::vector<std::uint32_t>{quiet}));
    EXPECT_NEAR(sound()->getInstanceVolume(quiet), 0.0f, 1e-4f);
    EXPECT_FALSE(sound()->isPlaying(stopped));
    EXPECT_NEAR(sound()->getTypeVolume(SoundManager::MUSIC), 0.25f, 1e-4f);
}

// A sound the definitions lack: logged, the group still fades out.
TEST_F(AmbientEffectsTest, AnUnknownSoundOnlyFadesTheGroupOut)
{
    const std::uint32_t old = startTone(kMusic);
    play("EffectCrossFadeTo", "EffectCrossFadeTo", nullptr, "5 nosuch 1");
    EXPECT_TRUE(logged("EffectCrossFadeTo: sound \"nosuch\" cannot be played"));
    EXPECT_TRUE(group(kMusic).empty());
    runTo(1.0f);
    EXPECT_FALSE(sound()->isPlaying(old));
}

// Bad argument lists give no graph and one log line naming the effect.
TEST_F(AmbientEffectsTest, BadArgumentListsBuildNoGraph)
{
    struct Case {
        const char* name;
        const char* subject; // object id, or null
        const char* words;
        const char* log;
    };
    const Case cases[] = {
        {"EffectFollowPath", "cart", "1 100", "EffectFollowPath: path.size() % 2 == 1 failed"},
        {"EffectFollowPath", "cart", "1", "EffectFollowPath: 0 point(s) make no CATMULL curve"},
        {"EffectFollowPath", "cart", "1 0 0 10 10", "EffectFollowPath: 2 point(s) make no CATMULL curve"},
        {"EffectFollowPath", nullptr, "1 0 0 1 1 2 2 3 3", "EffectFollowPath needs its subject"},
        {"EffectFollowPathInTime", "cart", "1 2 0 0 0 1 1", "EffectFollowPathInTime needs"},
        {"EffectFollowPathInTime", "cart", "1 2 7 0 0 1 1 2 2", "EffectFollowPathInTime: unknown curve type 7"},
        {"EffectFollowPathInTime", "cart", "1 -1 0 0 0", "EffectFollowPathInTime: a negative point count"},
        {"EffectFollowPathInTimeForNodes", "cart", "2 -1", "EffectFollowPathInTimeForNodes: a negative path count"},
        {"EffectFollowPathInTime", "cart", "1 2 0", "EffectFollowPathInTime needs"},
        {"EffectAnimationWithDelay", "_6_locomotive", "1 0.5 2 0.5", "EffectAnimationWithDelay needs"},
        {"EffectFollowPathInTimeForNodes", "cart", "2 1 0 0 1 1 2 2 3 3", "EffectFollowPathInTimeForNodes needs"},
        {"EffectFollowPathInTimeForNodes", "cart", "", "EffectFollowPathInTimeForNodes needs"},
        {"EffectCloudsMove", "sign", "", "EffectCloudsMove: sprite != NULL failed: \"sign\" is no sprite"},
        {"EffectDisplaceTexture", nullptr, "0 5 2", "EffectDisplaceTexture needs its subject"},
        {"EffectPanTexture", nullptr, "nosuchtag", "EffectPanTexture: no tag \"nosuchtag\""},
        {"EffectBalance", nullptr, "", "EffectBalance needs its subject"},
        {"EffectCrossFadeTo", nullptr, "5 tone", "EffectCrossFadeTo needs"},
        {"EffectPriorityCrossFadeTo", nullptr, "tone 0 1 5", "EffectPriorityCrossFadeTo needs"},
        {"EffectSoundVolumeToAndStop", nullptr, "5 1 0", "EffectSoundVolumeToAndStop needs"},
        {"EffectMasterSoundVolumeTo", nullptr, "1 1 0.5 0", "EffectMasterSoundVolumeTo needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.words + "\"");
        LogManager::instance()->getBufferAppender()->clear();
        void* subject = c.subject != nullptr ? object(c.subject) : nullptr;
        EXPECT_EQ(build(c.name, c.name, {subject, const_cast<char*>(c.words)}), nullptr);
        EXPECT_TRUE(logged(c.log));
    }
    // A short list: no subject, no words.
    EXPECT_EQ(build("EffectFollowPath", "EffectFollowPath", {}), nullptr);
}

// The cut-scene needs its subject's scene and that scene's camera.
TEST_F(AmbientEffectsTest, TheCutsceneNeedsASceneAndItsCamera)
{
    GraphicObject loose;
    EXPECT_EQ(build("EffectFollowPathInTimeForNodes", "x", {&loose, const_cast<char*>("2 0")}), nullptr);
    EXPECT_TRUE(logged("scene != NULL failed"));
    GraphicObject* cart = object("cart");
    Camera* camera = cart->getScene()->removeCameraById("default camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(build("EffectFollowPathInTimeForNodes", "x", {cart, const_cast<char*>("2 0")}), nullptr);
    EXPECT_TRUE(logged("camera != NULL failed"));
    cart->getScene()->addCamera(camera);
    EXPECT_TRUE(gWriggles.empty());
}

} // namespace
