// Masks moved and turned, the camera shaken and zoomed, a sound group's
// endless sequence, sprites scaled, breathing and animated at random times,
// random blinks, the click counter and the anti-spam penalty, on a small
// adventure stepped at a fixed 50 ms with a seeded random source: property
// values at chosen times, endless effects across a save and when their
// category goes, the penalty's cursor that never moves the system pointer,
// and argument lists that build nothing.

#include "ActionCallback.h"
#include "ActionDeleteObject.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "AmbientLoopEffects.h"
#include "AntiSpamEffects.h"
#include "Camera.h"
#include "CameraMaskEffects.h"
#include "CallbackManager.h"
#include "CursorManager.h"
#include "EffectRegistry.h"
#include "EffectTestSupport.h"
#include "ItemStateCallbacks.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "Mask.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectCallbacks.h"
#include "ScenePlatform.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// All the times below are meant to be reached in whole steps of this size. Checks of a timed event
// therefore stand a step to either side of it, at 0.45 s and 0.55 s for something due at 0.5 s, so
// that float rounding cannot decide the result.
constexpr float kStep = 0.05f;
// Every test starts from this seed, and draws() returns to it, so the expected random values are
// computed in the test instead of being written down as constants.
constexpr std::uint32_t kSeed = 777;

// Builds the item half of the adventure's XML. The id goes in unescaped, so it must hold no XML
// special characters; the same holds for box() and sprite().
std::string item(const std::string& id)
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled></item>";
}

std::string box(const std::string& id, int x, int y)
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>40 40</size><hotspot>0 0</hotspot></graphic-object>";
}

// The extra text is placed inside the sprite element as raw XML. That is how "masked" gets its
// mask while "lamp" has none.
std::string sprite(const std::string& id, const std::string& extra = "")
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_lamp</sprite-id><position>300 300</position>" + extra +
           "</sprite>";
}

// Refuses nothing and counts every move of the system pointer, with the
// window active and the pointer inside it, where a move would happen.
class PointerPlatform : public ScenePlatform {
public:
    int pointerMoves = 0;
    // The move is counted and not carried out, so mouseX and mouseY keep what a test wrote into
    // them and a single forbidden call shows in the count.
    void moveMouseTo(float, float) override { ++pointerMoves; }
    // Only the window-active state answers true; any other state a caller asks for is reported as
    // off.
    bool boolState(int state) override { return state == Platform::kWindowActive; }
};

// The callback registered in SetUp captures nothing, so its record lives in this function's
// static. It outlasts each test, and SetUp has to empty it.
std::vector<std::string>& escapeRequests()
{
    static std::vector<std::string> calls;
    return calls;
}

// The sound manager lives through every test; its device is closed at the end.
class SoundEnvironment : public ::testing::Environment {
public:
    void TearDown() override { SoundManager::destroyInstance(); }
};
// Registered while statics are initialised, so it is in place before the tests run. GoogleTest
// takes ownership of the environment and deletes it, so nothing here may.
const ::testing::Environment* const kSoundEnvironment = ::testing::AddGlobalTestEnvironment(new SoundEnvironment);

// SetUp builds the small adventure afresh for each test and TearDown takes it down. The static
// helpers keep no state of their own: they reach the scene, the actions and the sounds through the
// singletons, so a pointer they return must not be kept beyond its test.
class CameraAndLoopEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The initialiser of a function-local static runs once per process, so the driver choice,
        // the action library and the stopped sound thread are set up by whichever test runs first
        // and then hold for all later ones.
        static const bool once = [] {
            // Set before the first use of SoundManager here, so that OpenAL Soft finds its null
            // output and needs no audio hardware. The final 0 leaves a value already present in
            // the environment as it is.
            setenv("ALSOFT_DRIVERS", "null", 0);
            registerActionLibrary();
            // The test ends sounds itself, as the sound thread would.
            SoundManager::instance()->stopThread();
            return true;
        }();
        (void)once;
        // Without this a test's draws would depend on which tests ran before it. Tests that
        // compare single random values seed once more through draws(), right before the play.
        Random::instance()->seed(kSeed);
        const std::vector<char> ogg = soundtest::encodeOgg(1, 22050, 22050 / 4, soundtest::tone(441.0, 22050));
        files.files.writeBytes("tone.ogg", std::vector<unsigned char>(ogg.begin(), ogg.end()));
        files.missing.emplace_back("SND_tone", "tone.ogg");
        files.text["CFG_game_scenes"] =
            "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource></sceneResources>";
        // Four of the scene's objects also have an item of the same id. "plain", "lamp" and
        // "masked" have none, and the bad-argument test relies on that for "plain" when it expects
        // that no item is found.
        files.text["PAS_yard"] = adventureScene(
            "yard", 10, "SCN_yard", item("counter") + item("carrier") + item("shaker") + item("overlay"));
        // Only "masked" carries a mask and only it and "lamp" are sprites, so "plain" serves as
        // the object without a mask and as the object that is not a sprite.
        files.text["SCN_yard"] =
            "<scene><objects>" + box("counter", 0, 0) + box("carrier", 10, 10) + box("shaker", 100, 100) +
            box("overlay", 0, 0) + box("plain", 0, 0) + sprite("lamp") +
            sprite("masked", "<mask><texture-mask-id>TEX_grid</texture-mask-id></mask>") + "</objects></scene>";
        files.text["CFG_cursors"] = "<cursors><cursor><id>arrow</id><sprite-id>SPR_grid</sprite-id></cursor></cursors>";
        // SCN_yard names SPR_lamp, which the more.xml text here defines, so the definitions are
        // handed to startAdventure in a function it can call while it starts the adventure.
        manager = startAdventure(files, [this] {
            SpriteDefinitionManager::instance()->load(
                files.files
                    .writeText("more.xml", "<sprites><sprite><id>SPR_lamp</id><texture>TEX_grid</texture>"
                                           "<animation><id>flicker</id><fps>10</fps><loop>0</loop><cells>0 1 2"
                                           "</cells></animation></sprite></sprites>")
                    .c_str());
            // Both sounds use the same resource and differ only in their id, which is enough to
            // tell which definition was asked for. Both are marked as looping, so the tests end
            // them by removing their instances.
            SoundManager::instance()->loadConfig(
                files.files
                    .writeText("sounds.xml", "<sounds><sound><soundId>tone</soundId><resourceId>SND_tone</resourceId>"
                                             "<loop>1</loop></sound><sound><soundId>chime</soundId><resourceId>"
                                             "SND_tone</resourceId><loop>1</loop></sound></sounds>")
                    .c_str());
        });
        CallbackManager* callbacks = CallbackManager::instance();
        // The three lists must have the same type, since the loop runs over a braced list of them.
        // Each entry is registered under its own name, as the effects' graphs call these by name.
        for (const auto& entries :
             {ItemStateCallbacks::callbacks(), SceneObjectCallbacks::callbacks(), AntiSpamEffects::callbacks()})
            for (const GameCallbackEntry& entry : entries)
                callbacks->registerCallback(entry.name, entry.callback);
        // This stands in for the handler of the same name and stores its parameter, so a test can
        // check both the values and their order: "1" when a camera effect begins, "0" after it
        // ends. The parameter becomes a std::string and so must not be null.
        callbacks->registerCallback("ActionSetIgnoreEscapeRequest",
                                    [](const char* parameter) { escapeRequests().emplace_back(parameter); });
        escapeRequests().clear();
        // Done last, so that messages logged while the adventure starts do not count.
        // loggedCount() in a test then sees only what the test itself caused.
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        // The running graphs work on scene objects and sounds, so they are dropped before the
        // sounds are cleared and the adventure is stopped. The cursor manager is cleared only if
        // one exists.
        ActionManager::instance()->clear();
        SoundManager::instance()->clearInstances();
        if (CursorManager* cursors = CursorManager::instance())
            cursors->clear();
        stopAdventure();
    }

    // Gives null for an id the scene does not hold, which the deletion test uses to see that its
    // sprite is gone. Callers that dereference the result rely on ids listed in SCN_yard.
    static GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    // The camera is found through the scene of "shaker", so it is the one every object of SCN_yard
    // is seen through, and a test must keep that object alive while it asks for it.
    static Camera* camera() { return object("shaker")->getScene()->getCamera("default camera"); }
    // Builds a graph without scheduling it. The caller owns the result and deletes it, as the
    // node-count test does, while a graph from play() belongs to the action manager. The arguments
    // are the subject followed by the words, as untyped pointers.
    static ActionGraph* build(const std::string& name, const char* runName, std::vector<void*> arguments)
    {
        return effect_test::build({CameraMaskEffects::effects(), AmbientLoopEffects::effects(), AntiSpamEffects::effects()},
                                  name, runName, std::move(arguments));
    }
    static ActionGraph* play(const std::string& name, GraphicObject* subject, const char* words,
                             const char* runName = "run")
    {
        return effect_test::play({CameraMaskEffects::effects(), AmbientLoopEffects::effects(), AntiSpamEffects::effects()},
                                 name, subject, words, runName);
    }
    static void runFor(float seconds) { effect_test::runFor(seconds, kStep); }
    static bool running(const char* runName = "run") { return effect_test::running(runName); }
    static int loggedCount(const std::string& text) { return effect_test::loggedCount(text); }
    // Asks the sound manager anew at each call. A sound that has been taken out of its group is
    // missing here even while it still plays and fades, and the mix group tests use that
    // difference.
    static std::vector<std::uint32_t> group(std::uint32_t id)
    {
        std::vector<std::uint32_t> ids;
        SoundManager::instance()->getGroupInstances(id, ids);
        return ids;
    }

    PointerPlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

// ---- masks and the camera ---------------------------------------------------------------------

struct MaskProbe {
    // The time counts from the play and not from the probe before it; the loops subtract the time
    // already run. Probes must therefore be listed in rising order.
    float at;
    float x;
    float y;
    float rotation;
};

TEST_F(CameraAndLoopEffectsTest, MasksMoveAndTurnFromWhereTheyStand)
{
    struct Case {
        const char* effect;
        const char* words;
        std::vector<MaskProbe> probes;
    };
    // The mask starts at (5, 5), turned by 0.2.
    const Case cases[] = {
        {"EffectMoveMaskBy", "30 -10 1", {{0.5f, 20, 0, 0.2f}, {1.0f, 35, -5, 0.2f}, {1.5f, 35, -5, 0.2f}}},
        {"EffectRotateMaskBy", "65.0 1.5", {{0.75f, 5, 5, 0.2f + 0.567232f}, {1.5f, 5, 5, 0.2f + 1.134464f}}},
        {"EffectRotateMaskBy", "-90 0", {{0.05f, 5, 5, 0.2f - 1.5707964f}}},
    };
    GraphicObject* masked = object("masked");
    ASSERT_NE(masked->getMask(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        // A graph left from the case before is dropped ahead of the reset; otherwise it could go
        // on changing the mask after its position and rotation were put back.
        ActionManager::instance()->clear();
        masked->getMask()->setPosition(5.0f, 5.0f);
        masked->getMask()->setRotation(0.2f);
        ASSERT_NE(play(c.effect, masked, c.words), nullptr);
        float now = 0.0f;
        for (const MaskProbe& p : c.probes) {
            runFor(p.at - now);
            now = p.at;
            EXPECT_NEAR(masked->getMask()->getPosition().x, p.x, 0.01f) << "at " << p.at;
            EXPECT_NEAR(masked->getMask()->getPosition().y, p.y, 0.01f) << "at " << p.at;
            EXPECT_NEAR(masked->getMask()->getRotation(), p.rotation, 1e-4f) << "at " << p.at;
        }
        // The values are already final at the last probe. One more step is granted before the
        // category has to be gone.
        runFor(kStep);
        EXPECT_FALSE(running());
    }
}

// At zoom 2 a view 1024 wide shows 512 units. Centring x = 512 puts its left edge at 512 - 256 =
// 256. For x = 900 that would be 644, but the edge may go no further than 1024 - 512 = 512. For x
// = 100 it would be -156 and is held at 0.
TEST_F(CameraAndLoopEffectsTest, AZoomCentresTheObjectWithoutShowingBeyondTheSceneEdges)
{
    struct Case {
        float x, y, zoom;
        float targetX, targetY;
    };
    const Case cases[] = {
        {100, 100, 2, 0, 0},       // clamped at the top-left
        {900, 700, 2, 512, 384},   // clamped at the bottom-right
        {512, 384, 2, 256, 192},   // centred
        {512, 384, 0.5f, -512, -384}, // zoomed out: the bound is below 0
        {100, 100, 1, 0, 0},       // back to the whole scene
    };
    GraphicObject* shaker = object("shaker");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " zoom " + std::to_string(c.zoom));
        const Vector2 target = CameraMaskEffects::focusTarget(c.zoom, Vector2(c.x, c.y), Vector2(1024, 768));
        EXPECT_EQ(target.x, c.targetX);
        EXPECT_EQ(target.y, c.targetY);

        escapeRequests().clear();
        // Starting away from the origin makes the half-way check tell a move from a jump. Towards
        // target 0 at zoom 2 the camera must stand at x = 20 with a scale of 1.5 after 1 s of 2 s,
        // which holds only if both change linearly.
        camera()->setPosition(40.0f, 30.0f);
        camera()->setScale(1.0f, 1.0f);
        shaker->setPosition(c.x, c.y);
        char words[64];
        std::snprintf(words, sizeof words, "%g 2", c.zoom);
        ASSERT_NE(play("EffectZoomCamera", shaker, words), nullptr);
        runFor(1.0f);
        EXPECT_NEAR(camera()->getPosition().x, (40.0f + c.targetX) / 2.0f, 0.01f) << "half way";
        EXPECT_NEAR(camera()->getScaleX(), (1.0f + c.zoom) / 2.0f, 1e-4f);
        EXPECT_EQ(escapeRequests(), std::vector<std::string>{"1"}) << "Escape requests ignored while it zooms";
        // The extra step takes the run past the end of the zoom, so that the closing "0" has been
        // sent and the category removed before they are checked.
        runFor(1.0f + kStep);
        EXPECT_NEAR(camera()->getPosition().x, c.targetX, 0.01f);
        EXPECT_NEAR(camera()->getPosition().y, c.targetY, 0.01f);
        EXPECT_NEAR(camera()->getScaleX(), c.zoom, 1e-5f);
        EXPECT_NEAR(camera()->getScaleY(), c.zoom, 1e-5f);
        EXPECT_EQ(escapeRequests(), (std::vector<std::string>{"1", "0"}));
        EXPECT_FALSE(running());
    }
}

TEST_F(CameraAndLoopEffectsTest, AShakeZoomsInJittersAndReturnsToTheWholeScene)
{
    GraphicObject* shaker = object("shaker");
    // The camera is put somewhere else first, so the two checks after the play show that the
    // effect moves it to the origin at once, before any update.
    camera()->setPosition(70.0f, 80.0f);
    ASSERT_NE(play("EffectShakeCamera", shaker, "1.025 1.025 1.0 1.0 0.8"), nullptr);
    EXPECT_EQ(camera()->getPosition().x, 0.0f) << "at once";
    EXPECT_EQ(camera()->getPosition().y, 0.0f);
    // Towards (12.8, 9.6) and a zoom of 1.025 in 0.25 s.
    runFor(0.2f);
    // A scene of 1024 by 768 enlarged by 1.025 is 25.6 and 19.2 units larger, and half of that,
    // (12.8, 9.6), keeps it centred. After 0.2 s of the 0.25 s four fifths are done: 10.24, 7.68
    // and a scale of 1 + 0.025 * 0.8 = 1.02.
    EXPECT_NEAR(camera()->getPosition().x, 10.24f, 1e-3f);
    EXPECT_NEAR(camera()->getPosition().y, 7.68f, 1e-3f);
    EXPECT_NEAR(camera()->getScaleX(), 1.02f, 1e-5f);
    // This brings the time to 0.3 s, just past the zoom in. The twelve steps that follow end at
    // 0.9 s, still inside the jitter, which lasts until 1.05 s; a thirteenth and fourteenth would
    // run into the zoom out.
    runFor(0.1f);
    // Each update moves it by at most one unit on each axis, and the steps add up.
    Vector2 last = camera()->getPosition();
    for (int i = 0; i < 12; ++i) {
        runFor(kStep);
        const Vector2 now = camera()->getPosition();
        EXPECT_LE(std::abs(now.x - last.x), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(now.y - last.y), 1.0f + 1e-4f);
        last = now;
    }
    EXPECT_NE(last.x, 12.8f) << "it shook";
    EXPECT_EQ(escapeRequests(), std::vector<std::string>{"1"});
    // The jitter's 0.8 s are over at 1.05 s: put back on (12.8, 9.6), then out in 0.25 s.
    runFor(0.25f);
    // The time is now 1.15 s, which is 0.1 s into the zoom out of 0.25 s. Two fifths of the way
    // back are done, so the scale is 1.015 and the position is 0.6 of (12.8, 9.6). If the camera
    // had not been put back on that point first, the position would carry the jitter's offset.
    EXPECT_NEAR(camera()->getScaleX(), 1.025f - 0.025f * 0.1f / 0.25f, 1e-4f);
    EXPECT_NEAR(camera()->getPosition().x, 12.8f * 0.6f, 1e-3f);
    EXPECT_NEAR(camera()->getPosition().y, 9.6f * 0.6f, 1e-3f);
    runFor(0.2f);
    EXPECT_NEAR(camera()->getPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(camera()->getPosition().y, 0.0f, 1e-3f);
    EXPECT_NEAR(camera()->getScaleX(), 1.0f, 1e-5f);
    EXPECT_EQ(escapeRequests(), (std::vector<std::string>{"1", "0"}));
    EXPECT_FALSE(running());
}

// ---- looping sound and sprites -----------------------------------------------------------------

TEST_F(CameraAndLoopEffectsTest, AMixGroupFadesOutTheOldSoundsAndPlaysItsPairsForEver)
{
    // The words are the group, the fade time of the sounds already in it, and then pairs of a
    // delay and a sound. Here group 3 is faded in 2 s, tone follows after 0.5 s, and chime comes 1
    // s after tone has ended.
    SoundManager* sound = SoundManager::instance();
    const std::uint32_t oldA = sound->createInstanceByName("tone", 3);
    const std::uint32_t oldB = sound->createInstanceByName("chime", 3);
    ASSERT_EQ(group(3).size(), 2u);
    for (std::uint32_t id : {oldA, oldB}) {
        // Starting from full volume makes the fade readable as a fraction: 1 s into the 2 s it
        // must stand at 0.5.
        sound->setInstanceVolume(id, 1.0f);
        sound->play(id);
    }
    ASSERT_NE(play("EffectPlayMixGroup", nullptr, "3 2.0 0.5 tone 1.0 chime"), nullptr);
    EXPECT_TRUE(group(3).empty()) << "the old sounds leave the group at once";
    runFor(0.45f);
    EXPECT_TRUE(group(3).empty());
    runFor(0.1f);
    std::vector<std::uint32_t> members = group(3);
    ASSERT_EQ(members.size(), 1u) << "the first sound after 0.5 s";
    EXPECT_TRUE(sound->isPlaying(members[0]));
    runFor(0.45f);
    EXPECT_NEAR(sound->getInstanceVolume(oldA), 0.5f, 0.02f) << "half way through the fade";
    // It plays until it ends; then 1 s later the second, then 0.5 s later the first again.
    const std::uint32_t first = members[0];
    // With the sound thread stopped and both sounds looping, nothing else ends an instance.
    // Removing it plays the part of its natural end, and the next delay counts from here.
    sound->removeInstance(first);
    runFor(0.95f);
    EXPECT_TRUE(group(3).empty());
    // Up to here 0.45 + 0.1 + 0.45 + 0.95 = 1.95 s have passed, just short of the 2 s fade. The
    // next 0.1 s crosses two marks at once, the end of the fade and the 1 s delay before the
    // second sound.
    EXPECT_FALSE(sound->isStopped(oldA)) << "the fade still runs";
    runFor(0.1f);
    members = group(3);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_NE(members[0], first);
    EXPECT_TRUE(sound->isStopped(oldA));
    EXPECT_TRUE(sound->isStopped(oldB));
    sound->removeInstance(members[0]);
    runFor(0.45f);
    EXPECT_TRUE(group(3).empty());
    runFor(0.1f);
    EXPECT_EQ(group(3).size(), 1u) << "the sequence starts over";
    EXPECT_TRUE(running());

    // A new play replaces the sequence; a fifth word and an unknown sound are left out.
    ActionGraph* again = play("EffectPlayMixGroup", nullptr, "3 0.5 0 ghost 0.5 tone 7");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getNodeCount(), 1u + 2u + 2u) << "the root, the fade of the playing sound, one pair";
    EXPECT_EQ(loggedCount("EffectPlayMixGroup finds no sound \"ghost\""), 1);
    std::vector<std::string> names;
    ActionManager::instance()->getCategoryNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"run"});
}

struct ScaleProbe {
    float at;
    float x;
    float y;
};

TEST_F(CameraAndLoopEffectsTest, ScalesReachTheirValuesAtTheirTimes)
{
    struct Case {
        const char* effect;
        const char* words;
        std::vector<ScaleProbe> probes;
        bool endless;
    };
    // For EffectScaleBetween the last word is the time of a full swing. With 2 s, the second scale
    // is reached at every odd second and the first at every even one, so 7 s gives (0.8, 0.6) and
    // 8 s gives (1.2, 1.4). The probe at 0 shows that the first scale is set without any time
    // passing, although the lamp was reset to 1.
    const Case cases[] = {
        {"EffectScaleTo", "2 3 1", {{0.5f, 1.5f, 2.0f}, {1.0f, 2, 3}}, false},
        // An easing outside 0 to 4 is LINEAR.
        {"EffectScaleTo", "2 3 1 7", {{0.5f, 1.5f, 2.0f}}, false},
        {"EffectScaleTo", "2 3 1 -1", {{0.5f, 1.5f, 2.0f}}, false},
        // A fifth word keeps LINEAR: the easing is read only from exactly four.
        {"EffectScaleTo", "2 3 1 1 0", {{0.5f, 1.5f, 2.0f}}, false},
        {"EffectScaleBetween", "1.2 1.4 0.8 0.6 2", {{0.0f, 1.2f, 1.4f}, {0.5f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.6f},
                                                    {2.0f, 1.2f, 1.4f}, {7.0f, 0.8f, 0.6f}, {8.0f, 1.2f, 1.4f}},
         true},
        // A word that does not read keeps its default: a = (1.3, 1.4).
        {"EffectScaleBetween", "big 1.4 0.8 0.6 2", {{0.0f, 1.3f, 1.4f}, {1.0f, 0.8f, 0.6f}}, true},
    };
    GraphicObject* lamp = object("lamp");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        ActionManager::instance()->clear();
        lamp->setScale(1.0f, 1.0f);
        ASSERT_NE(play(c.effect, lamp, c.words), nullptr);
        float now = 0.0f;
        for (const ScaleProbe& p : c.probes) {
            runFor(p.at - now);
            now = p.at;
            EXPECT_NEAR(lamp->getScaleX(), p.x, 1e-3f) << "at " << p.at;
            EXPECT_NEAR(lamp->getScaleY(), p.y, 1e-3f) << "at " << p.at;
        }
        // Two further seconds are longer than any of the finite cases has left, so a category that
        // still runs afterwards belongs to an endless effect.
        runFor(2.0f);
        EXPECT_EQ(running(), c.endless);
    }
    // Easing in is slow at first.
    ActionManager::instance()->clear();
    lamp->setScale(1.0f, 1.0f);
    play("EffectScaleTo", lamp, "2 2 1 1");
    runFor(0.5f);
    // A linear change from 1 to 2 would stand at 1.5 after half the time. The bound of 1.45 leaves
    // room below it without fixing the exact curve.
    EXPECT_LT(lamp->getScaleX(), 1.45f);
}

// Draws what a builder draws, in its order, from the same seed.
std::vector<float> draws(int count, float low, float high)
{
    Random::instance()->seed(kSeed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random::instance()->rangeFloat(low, high));
    // Seeding again puts the source back to where the draws began, so the next builder receives
    // the very same values. Whatever draws in between would shift them, so the play has to follow
    // closely.
    Random::instance()->seed(kSeed);
    return values;
}

TEST_F(CameraAndLoopEffectsTest, TheAnimationStartsAfterEachDrawnDelayAndTheDelaysRepeat)
{
    auto* lamp = static_cast<Sprite*>(object("lamp"));
    // The effect draws ten delays when it is built and repeats them, so start number i uses delay
    // i % 10 and the twenty starts below cover two laps.
    const std::vector<float> delays = draws(10, 1.0f, 2.0f);
    // The same draws with the range given the wrong way round.
    for (const char* words : {"flicker 1 2", "flicker 2 1"}) {
        SCOPED_TRACE(words);
        ActionManager::instance()->clear();
        // The first play has used up its draws, so the second needs the seed again to arrive at
        // the same delays from "2 1" as from "1 2".
        Random::instance()->seed(kSeed);
        lamp->stop();
        ASSERT_NE(play("EffectPlayAnimationRandomly", lamp, words), nullptr);
        // Through two laps, each start looked at just before and just after it.
        float start = 0.0f;
        float now = 0.0f;
        for (int i = 0; i < 20; ++i) {
            start += delays[static_cast<std::size_t>(i % 10)];
            // Picks the last whole step at least 0.06 s before the start. A start at 1.33 s gives
            // floor(1.27 / 0.05) * 0.05 = 1.25 s, and 0.15 s later it is 1.40 s. As that step lies
            // at most 0.11 s ahead, the second look always falls at least 0.04 s after the start.
            const float before = std::floor((start - 0.06f) / kStep) * kStep;
            runFor(before - now);
            now = before;
            EXPECT_FALSE(lamp->isPlaying()) << "start " << i;
            runFor(0.15f);
            now += 0.15f;
            EXPECT_TRUE(lamp->isPlaying()) << "start " << i;
            EXPECT_STREQ(lamp->getCurrentAnimationId(), "flicker");
            // Stopping it by hand makes the next start visible as a change; otherwise an animation
            // still running from before could pass for a new one.
            lamp->stop();
        }
        EXPECT_TRUE(running());
    }
    EXPECT_EQ(loggedCount("EffectPlayAnimationRandomly: the least delay 2 is above the greatest 1"), 1);

    // Equal bounds: every 3 s.
    ActionManager::instance()->clear();
    lamp->stop();
    play("EffectPlayAnimationRandomly", lamp, "flicker 3 3");
    // The looks alternate between 0.05 s before and 0.05 s after each multiple of 3 s: 2.95, 3.05,
    // 5.95, 6.05 and so on, as 0.1 and 2.9 add up to the period.
    runFor(2.95f);
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(lamp->isPlaying()) << i;
        runFor(0.1f);
        EXPECT_TRUE(lamp->isPlaying()) << i;
        lamp->stop();
        runFor(2.9f);
    }
}

TEST_F(CameraAndLoopEffectsTest, ABlinkHoldsFiveDrawnAlphasInTurnLapAfterLap)
{
    // The four plain words are the hold, the fade and the two bounds of the alpha; a fifth, when
    // given, comes in front as a delay. A lap therefore takes 5 * 0.75 = 3.75 s, or 4.75 s with
    // the delay of 1 s.
    GraphicObject* lamp = object("lamp");
    struct Case {
        const char* words;
        float delay;
        bool showsAgain; // whether the lap shows the object again
    };
    for (const Case& c : {Case{"0.5 0.25 0.2 0.8", 0.0f, true}, Case{"1 0.5 0.25 0.2 0.8", 1.0f, false}}) {
        SCOPED_TRACE(c.words);
        ActionManager::instance()->clear();
        // Drawn right before the play, since the helper leaves the source at the seed for the
        // builder. The five alphas are then compared in the order in which they were drawn.
        const std::vector<float> alphas = draws(5, 0.2f, 0.8f);
        lamp->setVisible(false);
        lamp->setAlpha(1.0f);
        ASSERT_NE(play("EffectBlinkRandomly", lamp, c.words), nullptr);
        runFor(kStep);
        EXPECT_TRUE(lamp->isVisible());
        float now = kStep;
        // A lap: the delay, then five fades of 0.25 s, each held 0.5 s.
        const float lap = c.delay + 5 * 0.75f;
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < 5; ++i) {
                // The look falls 0.5 s after a fade begins, which is 0.25 s into its hold, far
                // from the fade on either side. In the second round with the delay, the first
                // alpha is read at 4.75 + 1 + 0.5 = 6.25 s.
                const float reached = static_cast<float>(round) * lap + c.delay + 0.75f * static_cast<float>(i) + 0.5f;
                runFor(reached - now);
                now = reached;
                // Alpha is kept in 8 bits.
                EXPECT_NEAR(lamp->getAlpha(), alphas[i], 1.05f / 255.0f) << "round " << round << " alpha " << i;
            }
            // Hiding the lamp after each round leaves it to the next lap to show it. The check
            // after the loop tells the two forms apart: without a delay the lap shows the lamp
            // again, with one it stays hidden while its alpha still changes.
            lamp->setVisible(false);
        }
        runFor(lap);
        EXPECT_EQ(lamp->isVisible(), c.showsAgain);
        EXPECT_TRUE(running());
    }
}

// ---- the click counter and the penalty ----------------------------------------------------------

TEST_F(CameraAndLoopEffectsTest, TheCounterCountsThePlaysOfTheLastSecondsUpToItsCeiling)
{
    GraphicObject* counter = object("counter");
    PAItem* item = manager->getSceneManager()->findItem("counter", false);
    item->setState(0);
    // Each play needs a category of its own. Played again under the same name, an effect replaces
    // the graph that is running, and the earlier count would not be left to run out by itself.
    const std::string runs[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 3; ++i) {
        ActionGraph* graph = play("EffectAntiSpamIncrement", counter, "2 3", runs[i].c_str());
        ASSERT_NE(graph, nullptr);
        runFor(0.5f);
        EXPECT_EQ(item->getState(), i + 1);
    }
    ActionGraph* dropped = play("EffectAntiSpamIncrement", counter, "2 3", runs[3].c_str());
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->getNodeCount(), 1u) << "at the ceiling: an empty graph";
    EXPECT_EQ(item->getState(), 3);
    // The plays were made at 0, 0.5 and 1 s and each counts for 2 s. The time moves from 1.5 to
    // 2.05 s here, past the first one's end at 2 s; the looks at 2.55 and 3.05 s then follow the
    // ends at 2.5 and 3 s. The dropped play changes the count neither up nor down.
    runFor(0.55f);
    EXPECT_EQ(item->getState(), 2) << "the first play's 2 s are over";
    runFor(0.5f);
    EXPECT_EQ(item->getState(), 1);
    runFor(0.5f);
    EXPECT_EQ(item->getState(), 0);
    for (const std::string& run : runs)
        EXPECT_FALSE(running(run.c_str())) << run;
}

struct OverlayProbe {
    float at;
    float alpha;
    bool visible;
};

// The overlay fades in over 0.5 s, stays and fades out over the last 0.5 s;
// a penalty shorter than its fades never hands the fade out its time.
TEST_F(CameraAndLoopEffectsTest, TheOverlayFadesInStaysAndFadesOutWithinThePenalty)
{
    struct Case {
        const char* words;
        std::vector<OverlayProbe> probes;
    };
    // In 2 s the fade out begins at 1.5 s and is half done at 1.75 s. Penalties of 0.5 s and 0.8 s
    // are both shorter than the two fades together, so the fade out follows the fade in at once:
    // half gone at 0.75 s and hidden by 1.05 s.
    const Case cases[] = {
        {"2 carrier", {{0.25f, 0.5f, true}, {0.5f, 1, true}, {1.5f, 1, true}, {1.75f, 0.5f, true}, {2.05f, 0, false}}},
        {"0.5 carrier", {{0.25f, 0.5f, true}, {0.5f, 1, true}, {0.75f, 0.5f, true}, {1.05f, 0, false}}},
        {"0.8 carrier", {{0.5f, 1, true}, {0.75f, 0.5f, true}, {1.05f, 0, false}}},
    };
    GraphicObject* overlay = object("overlay");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ActionManager::instance()->clear();
        overlay->setVisible(false);
        overlay->setAlpha(1.0f);
        ASSERT_NE(play("EffectAntiSpam", overlay, c.words), nullptr);
        // Before the play the overlay was hidden with full alpha. Both are changed by the play
        // itself, so the first frame cannot show it fully opaque.
        EXPECT_EQ(overlay->getAlpha(), 0.0f) << "at once";
        EXPECT_TRUE(overlay->isVisible());
        float now = 0.0f;
        for (const OverlayProbe& p : c.probes) {
            runFor(p.at - now);
            now = p.at;
            EXPECT_NEAR(overlay->getAlpha(), p.alpha, 0.01f) << "at " << p.at;
            EXPECT_EQ(overlay->isVisible(), p.visible) << "at " << p.at;
        }
        runFor(0.1f);
        EXPECT_FALSE(running());
    }
    EXPECT_EQ(loggedCount("EffectAntiSpam: a penalty of 0.5 s is shorter than the overlay's fades"), 1);
}

TEST_F(CameraAndLoopEffectsTest, ThePenaltyPutsTheCursorOnItsCarrierEveryFiftiethOfASecond)
{
    struct Case {
        const char* words;
        std::size_t nodes;
    };
    // The root, the overlay's four, the path and the first cursor call, then
    // a wait and a call per period: 250 of them in 5 s (the single-precision
    // sum is still below 5 after 249 additions).
    for (const Case& c :
         {Case{"5 carrier", 7u + 500u}, Case{"0.02 carrier", 7u}, Case{"0.01 carrier", 7u}, Case{"5 nobody", 5u}}) {
        SCOPED_TRACE(c.words);
        // The graph is only counted, so it is built and deleted without ever running. A penalty of
        // 0.02 s or less adds no wait to the seven nodes. An unknown carrier leaves out the path
        // and the cursor call, and the root and the overlay's four nodes remain.
        ActionGraph* graph = build("EffectAntiSpam", "count", {object("overlay"), const_cast<char*>(c.words)});
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getNodeCount(), c.nodes);
        delete graph;
    }
    EXPECT_EQ(loggedCount("EffectAntiSpam finds no item \"nobody\""), 1);
}

// What the main loop does each frame: the actions, then the cursor follows
// the pointer.
void frame(float seconds, ScenePlatform& platform)
{
    ActionManager::instance()->update(seconds);
    CursorManager* cursors = CursorManager::instance();
    cursors->update(seconds);
    // The pointer's position is offered last in each frame. While the cursor is held it must not
    // take effect, and once the hold has lapsed this is what brings the cursor back.
    cursors->moveTo(platform.mouseX, platform.mouseY);
}

TEST_F(CameraAndLoopEffectsTest, ThePenaltyDragsOnlyTheGameCursorAndGivesItBack)
{
    CursorManager* cursors = CursorManager::instance();
    ASSERT_EQ(cursors->load("CFG_cursors"), 1);
    cursors->setCursor("arrow");
    // The effect has to start the carrier from these values. They are unlike any position in the
    // scene, so the cursor standing there at the end can only have come from the pointer.
    platform.mouseX = 321.0f;
    platform.mouseY = 234.0f;
    GraphicObject* carrier = object("carrier");
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped half way" : "to its end");
        ActionManager::instance()->clear();
        ASSERT_NE(play("EffectAntiSpam", object("overlay"), "2 carrier"), nullptr);
        EXPECT_EQ(carrier->getPosition().x, 321.0f) << "the carrier starts at the pointer";
        EXPECT_EQ(carrier->getPosition().y, 234.0f);
        // Frames of 60 Hz: in every one the cursor is held on the carrier
        // where the last call (every 0.02 s) found it, never on the pointer.
        const float sixtieth = 1.0f / 60.0f;
        const Vector2 first = carrier->getPosition();
        // 119 frames of a sixtieth are about 1.98 s, so the last look still falls inside the
        // penalty of 2 s. The other round breaks off after 60 frames, at half time.
        for (int i = 0; i < (stopped ? 60 : 119); ++i) {
            frame(sixtieth, platform);
            ASSERT_TRUE(cursors->isHeld()) << "frame " << i;
            const Vector2 cursor = cursors->getCurrent()->getPosition();
            const Vector2 at = carrier->getPosition();
            // The first call comes before the curve takes the carrier from the pointer.
            if (i > 0) {
                // The cursor stays where the last call put it while the carrier travels on, so the
                // two need not match exactly. The bound is on the sum of both distances and is
                // wide enough for that lag, but too narrow for a cursor left behind at the
                // pointer.
                ASSERT_LT(std::abs(cursor.x - at.x) + std::abs(cursor.y - at.y), 60.0f) << "frame " << i;
            }
        }
        EXPECT_NE(carrier->getPosition().x, first.x) << "it travelled";
        if (stopped)
            ActionManager::instance()->removeCategory("run");
        // Once no call renews the hold, the cursor is the pointer's again.
        for (int i = 0; i < 6; ++i)
            frame(sixtieth, platform);
        EXPECT_FALSE(running());
        EXPECT_EQ(cursors->getCurrent()->getPosition().x, 321.0f);
        EXPECT_EQ(cursors->getCurrent()->getPosition().y, 234.0f);
    }
    EXPECT_EQ(platform.pointerMoves, 0) << "the system pointer never moves";
}

// ---- endless effects ---------------------------------------------------------------------------

struct EndlessCase {
    const char* effect;
    const char* subject;
    const char* words;
};
// The times are short, so that several laps fit between the checks. The mix group uses group 4,
// which no other effect here touches, so its size and members tell about this loop alone.
constexpr EndlessCase kEndless[] = {
    {"EffectScaleBetween", "lamp", "1.2 1.2 0.7 0.9 1.3"},
    {"EffectBlinkRandomly", "lamp", "0.3 0.4 0.35 0.2 0.9"},
    {"EffectPlayAnimationRandomly", "lamp", "flicker 0.3 0.9"},
    {"EffectPlayMixGroup", nullptr, "4 0.5 0.2 tone 0.3 chime"},
};

// Saved mid-run and loaded into fresh managers, each goes on exactly as it
// would have.
TEST_F(CameraAndLoopEffectsTest, EndlessEffectsGoOnAfterASaveAndLoad)
{
    GraphicObject* lamp = object("lamp");
    for (const EndlessCase& c : kEndless) {
        SCOPED_TRACE(c.effect);
        ActionManager::instance()->clear();
        lamp->setScale(1.0f, 1.0f);
        lamp->setAlpha(1.0f);
        ASSERT_NE(play(c.effect, c.subject != nullptr ? object(c.subject) : nullptr, c.words), nullptr);
        runFor(3.0f);
        // The graphs and the logic layers are saved at the same moment, 3 s into the run. The
        // layers are loaded again ahead of the actions.
        TiXmlElement saved("action-categories");
        ActionManager::instance()->saveState(&saved);
        TiXmlElement layers("logic-layers");
        LogicLayerManager::instance()->saveState(&layers);
        // The lamp itself is not part of what is saved here. Its scale and alpha are noted so they
        // can be put back after the 20 s that produce the expected values.
        const Vector2 scale = lamp->getScale();
        const float alpha = lamp->getAlpha();
        runFor(20.0f);
        const Vector2 expectedScale = lamp->getScale();
        const float expectedAlpha = lamp->getAlpha();

        // The next instance() call after each of these creates an empty manager, so everything
        // that still runs afterwards came out of the saved elements.
        ActionManager::destroyInstance();
        LogicLayerManager::destroyInstance();
        ActionFactory::destroyInstance();
        lamp->setScale(scale);
        lamp->setAlpha(alpha);
        ASSERT_TRUE(LogicLayerManager::instance()->loadState(&layers));
        ASSERT_TRUE(ActionManager::instance()->loadState(&saved));
        EXPECT_TRUE(running());
        // The same 20 s are run again from the restored state. Equal values at the end mean that
        // the position within the lap and the drawn random values both came through the save.
        runFor(20.0f);
        EXPECT_NEAR(lamp->getScaleX(), expectedScale.x, 1e-3f);
        EXPECT_NEAR(lamp->getScaleY(), expectedScale.y, 1e-3f);
        EXPECT_NEAR(lamp->getAlpha(), expectedAlpha, 1e-3f);
        EXPECT_TRUE(running());
    }
}

// Removed or finished, each stops where it stands and its category goes;
// deleting the subject ends those that animate it.
TEST_F(CameraAndLoopEffectsTest, EndlessEffectsStopWhenTheirCategoryIsRemovedOrFinished)
{
    GraphicObject* lamp = object("lamp");
    for (const EndlessCase& c : kEndless)
        for (bool finish : {false, true}) {
            SCOPED_TRACE(std::string(c.effect) + (finish ? " finished" : " removed"));
            play(c.effect, c.subject != nullptr ? object(c.subject) : nullptr, c.words);
            runFor(30.0f);
            EXPECT_TRUE(running());
            if (finish)
                ActionManager::instance()->finishCategory("run");
            else
                ActionManager::instance()->removeCategory("run");
            runFor(kStep);
            EXPECT_FALSE(running());
            const Vector2 scale = lamp->getScale();
            const float alpha = lamp->getAlpha();
            // The group may still hold a member when the loop ends, so its size is compared with
            // itself 3 s later and not with zero; any sound started in between would raise it.
            const std::size_t members = group(4).size();
            runFor(3.0f);
            EXPECT_EQ(lamp->getScale(), scale);
            EXPECT_EQ(lamp->getAlpha(), alpha);
            EXPECT_EQ(group(4).size(), members) << "no sound starts";
        }
}

// A scene's sprite deleted while its loop runs (its scene left for good)
// takes the loop with it.
TEST_F(CameraAndLoopEffectsTest, EndlessLoopsEndWhenTheirSpriteIsDeleted)
{
    Scene* scene = object("lamp")->getScene();
    for (const EndlessCase& c : kEndless) {
        if (c.subject == nullptr)
            continue; // the mix group animates no object
        SCOPED_TRACE(c.effect);
        // Each case gets a sprite of its own. Deleting the lamp instead would leave the later
        // cases, which look objects up by id, without their subject.
        Sprite* doomed = SpriteDefinitionManager::instance()->createSprite("SPR_lamp");
        ASSERT_NE(doomed, nullptr);
        doomed->setId("doomed");
        scene->add(doomed, 0);
        ASSERT_NE(play(c.effect, doomed, c.words), nullptr);
        runFor(2.0f);
        ASSERT_TRUE(running());
        auto* remove = ActionFactory::instance()->create<ActionDeleteObject>();
        remove->setup(doomed);
        auto* graph = new ActionGraph();
        graph->connectToRoot(graph->addNextNode(remove));
        // The deletion runs in a category of its own, so "run" can disappear only through the loss
        // of its subject and not through its own graph finishing.
        ActionManager::instance()->schedule(graph, "leave", 2, true);
        runFor(kStep);
        EXPECT_EQ(object("doomed"), nullptr);
        EXPECT_FALSE(running());
        runFor(3.0f); // nothing left touches the deleted sprite
    }
}

// ---- leaving the scene -------------------------------------------------------------------------

enum class Leave { Directly, InAPass, AndComeBackInThePass, AfterALoad };

// A left scene takes its loops along: played on one of its objects, or under
// one of its item ids as game actions name them (the mix group holds no
// object), each category goes by the end of the pass that hid the scene and
// the sounds the loop started stop. A loop of no object or item of the scene
// and an effect that ends by itself play on; a scene hidden and shown again
// in one pass was never left. Loops restored from a save belong to it too.
TEST_F(CameraAndLoopEffectsTest, EndlessEffectsStopWhenTheirSceneIsLeft)
{
    EffectRegistry* effects = EffectRegistry::instance();
    for (const GameEffectEntry& entry : AmbientLoopEffects::effects())
        effects->registerEffect(entry.name, entry.builder, entry.shape);
    PAScene* yard = manager->getSceneManager()->getScene("yard");
    ASSERT_NE(yard, nullptr);
    GraphicObject* lamp = object("lamp");
    SoundManager* sound = SoundManager::instance();
    for (const EndlessCase& c : kEndless)
        for (Leave leave : {Leave::Directly, Leave::InAPass, Leave::AndComeBackInThePass, Leave::AfterALoad}) {
            SCOPED_TRACE(std::string(c.effect) + " " + std::to_string(static_cast<int>(leave)));
            ActionManager::instance()->clear();
            sound->clearInstances();
            lamp->setScale(1.0f, 1.0f);
            lamp->setAlpha(1.0f);
            // The case before may have left the scene hidden, and a loop played then would not be
            // one that its scene can be left with.
            yard->setVisible(true);
            GraphicObject* subject = c.subject != nullptr ? object(c.subject) : nullptr;
            // playEffect2 runs the effect in a category named by the effect followed by the item
            // id, for example "EffectScaleBetweencounter". The checks ask for exactly that name.
            const std::string byItem = std::string(c.effect) + "counter";
            effects->playEffect2(c.effect, "counter", subject, const_cast<char*>(c.words), 2);
            if (subject != nullptr)
                play(c.effect, subject, c.words, "onObject");
            // These two are the controls. The mix group under "elsewhere" is tied to nothing in
            // the scene, and the scale on "masked" lasts 30 s, so it is still under way when its
            // category is checked.
            play("EffectPlayMixGroup", nullptr, "5 0.5 0.2 chime 0.3 tone", "elsewhere");
            effects->playEffect2("EffectScaleTo", "carrier", object("masked"), const_cast<char*>("2 2 30"), 2);
            runFor(2.0f);
            ASSERT_TRUE(running(byItem.c_str()));
            std::vector<std::uint32_t> loopSounds = group(4);
            if (c.subject == nullptr) {
                // The first sound starts after 0.2 s and nothing here ends it, so after 2 s the
                // sequence still waits on that one member.
                ASSERT_EQ(loopSounds.size(), 1u);
                ASSERT_TRUE(sound->isPlaying(loopSounds[0]));
            }
            ASSERT_EQ(group(5).size(), 1u);

            if (leave == Leave::AfterALoad) {
                TiXmlElement saved("action-categories");
                ActionManager::instance()->saveState(&saved);
                TiXmlElement layers("logic-layers");
                LogicLayerManager::instance()->saveState(&layers);
                ActionManager::destroyInstance();
                LogicLayerManager::destroyInstance();
                ActionFactory::destroyInstance();
                ASSERT_TRUE(LogicLayerManager::instance()->loadState(&layers));
                ASSERT_TRUE(ActionManager::instance()->loadState(&saved));
                ASSERT_TRUE(running(byItem.c_str()));
            }
            if (leave == Leave::Directly || leave == Leave::AfterALoad) {
                yard->setVisible(false);
            } else {
                auto* link = ActionFactory::instance()->create<ActionCallback>();
                // Both forms run inside an action pass. Naming the scene once leaves it; naming it
                // twice hides it and shows it again before the pass is over, which must not count
                // as leaving.
                link->setup("ActionLinkScene", leave == Leave::InAPass ? "yard" : "yard yard");
                auto* graph = new ActionGraph();
                graph->connectToRoot(graph->addNextNode(link));
                ActionManager::instance()->schedule(graph, "link", 2, true);
            }
            // One step is enough for the pass that holds the link action, and by its end the
            // decision about the loops must have been made.
            runFor(kStep);
            const bool left = leave != Leave::AndComeBackInThePass;
            EXPECT_EQ(running(byItem.c_str()), !left);
            if (subject != nullptr) {
                EXPECT_EQ(running("onObject"), !left);
            }
            EXPECT_TRUE(running("elsewhere"));
            EXPECT_TRUE(running("EffectScaleTocarrier")) << "it ends by itself";
            if (!left)
                continue;
            for (std::uint32_t id : loopSounds)
                EXPECT_FALSE(sound->isPlaying(id)) << "the loop's sound stops with it";
            const Vector2 scale = lamp->getScale();
            const float alpha = lamp->getAlpha();
            runFor(3.0f);
            EXPECT_EQ(lamp->getScale(), scale);
            EXPECT_EQ(lamp->getAlpha(), alpha);
            // The group can still list instances after the loop has gone, so each one is checked
            // for silence instead of expecting an empty group.
            for (std::uint32_t id : group(4))
                EXPECT_FALSE(sound->isPlaying(id)) << "no sound of the loop starts again";
            EXPECT_FALSE(group(5).empty()) << "the loop elsewhere goes on";
        }
}

// A mix group that took over a playing sound fades it out; leaving the scene
// half way through the fade stops it rather than leave it playing on, out of
// any group and any effect.
TEST_F(CameraAndLoopEffectsTest, LeavingDuringAMixGroupsFadeStopsTheSoundItFades)
{
    EffectRegistry* effects = EffectRegistry::instance();
    for (const GameEffectEntry& entry : AmbientLoopEffects::effects())
        effects->registerEffect(entry.name, entry.builder, entry.shape);
    PAScene* yard = manager->getSceneManager()->getScene("yard");
    yard->setVisible(true);
    SoundManager* sound = SoundManager::instance();
    const std::uint32_t old = sound->createInstanceByName("tone", 6);
    sound->setInstanceVolume(old, 1.0f);
    sound->play(old);
    effects->playEffect2("EffectPlayMixGroup", "counter", nullptr, const_cast<char*>("6 4.0 0.2 chime"), 2);
    runFor(1.0f);
    ASSERT_TRUE(sound->isPlaying(old));
    // After 1 s of the 4 s fade a quarter of the volume is gone. This makes sure the scene is left
    // while the fade is under way, and by now the old sound is outside group 6, where a look at
    // the group would miss it.
    ASSERT_NEAR(sound->getInstanceVolume(old), 0.75f, 0.02f);
    yard->setVisible(false);
    // No time is run between hiding the scene and this check: outside an action pass the category
    // goes and the sounds stop within setVisible itself.
    EXPECT_FALSE(running("EffectPlayMixGroupcounter"));
    EXPECT_FALSE(sound->isPlaying(old));
    for (std::uint32_t id : group(6))
        EXPECT_FALSE(sound->isPlaying(id));
}

// ---- bad argument lists -------------------------------------------------------------------------

struct BadCase {
    const char* effect;
    const char* subject;
    const char* words;
    // Only a part of the message is given, and loggedCount() looks for it as text. Endings may
    // vary, but the named effect and the reason must match.
    const char* logged;
};

TEST_F(CameraAndLoopEffectsTest, BadArgumentListsAreLoggedOnceAndBuildNoGraph)
{
    const BadCase cases[] = {
        {"EffectMoveMaskBy", "masked", "1 2", "EffectMoveMaskBy needs dx, dy and a duration"},
        {"EffectMoveMaskBy", nullptr, "1 2 3", "EffectMoveMaskBy needs its subject: object != NULL"},
        {"EffectMoveMaskBy", "plain", "1 2 3", "EffectMoveMaskBy: object \"plain\" has no mask"},
        {"EffectRotateMaskBy", "masked", "1 2 3", "EffectRotateMaskBy needs an angle in degrees and a duration"},
        {"EffectRotateMaskBy", "plain", "90 1", "EffectRotateMaskBy: object \"plain\" has no mask"},
        {"EffectShakeCamera", nullptr, "1 1 1 1 1", "EffectShakeCamera needs its subject: obj != NULL"},
        {"EffectShakeCamera", "shaker", "1 1 1 1", "EffectShakeCamera needs zoom x, zoom y"},
        {"EffectShakeCamera", "loose", "1 1 1 1 1", "EffectShakeCamera: scene != NULL failed"},
        {"EffectZoomCamera", "shaker", "2", "EffectZoomCamera needs a zoom and a duration"},
        {"EffectZoomCamera", "shaker", "0 1", "EffectZoomCamera: a zoom of 0 is not above 0"},
        {"EffectZoomCamera", "shaker", "-2 1", "EffectZoomCamera: a zoom of -2 is not above 0"},
        {"EffectZoomCamera", "loose", "2 1", "EffectZoomCamera: scene != NULL failed"},
        {"EffectPlayMixGroup", nullptr, "3", "EffectPlayMixGroup needs a group, a fade time"},
        {"EffectScaleTo", nullptr, "1 1 1", "EffectScaleTo needs its subject: sprite != NULL"},
        {"EffectScaleTo", "lamp", "1 1", "EffectScaleTo needs scale x, scale y"},
        {"EffectScaleBetween", "lamp", "1 1 1 1", "EffectScaleBetween needs two scales"},
        {"EffectPlayAnimationRandomly", "lamp", "flicker 1", "EffectPlayAnimationRandomly needs an animation"},
        {"EffectPlayAnimationRandomly", "plain", "flicker 1 2", "EffectPlayAnimationRandomly: object \"plain\" is not a sprite"},
        {"EffectBlinkRandomly", "lamp", "1 1 1", "EffectBlinkRandomly needs an optional delay"},
        {"EffectBlinkRandomly", nullptr, "1 1 1 1", "EffectBlinkRandomly needs its subject"},
        {"EffectAntiSpamIncrement", "counter", "2", "EffectAntiSpamIncrement needs a hold time and a ceiling"},
        {"EffectAntiSpamIncrement", "plain", "2 3", "EffectAntiSpamIncrement finds no item \"plain\""},
        {"EffectAntiSpam", "overlay", "5", "EffectAntiSpam needs a penalty time and the carrier item"},
        {"EffectAntiSpam", "overlay", "0 carrier", "EffectAntiSpam: a penalty of 0 s is no time"},
        {"EffectAntiSpam", "overlay", "-1 carrier", "EffectAntiSpam: a penalty of -1 s is no time"},
        {"EffectAntiSpam", "overlay", "nan carrier", "EffectAntiSpam needs a penalty time and the carrier item: "
                                                     "word 1 \"nan\" is not a number"},
        {"EffectAntiSpam", "overlay", "1e30 carrier", "word 1 \"1e30\" is not a number from -1000000 to 1000000"},
        {"EffectAntiSpam", nullptr, "1 carrier", "EffectAntiSpam needs its subject"},
    };
    // This object is in no scene, so object() cannot find it and the camera effects have no camera
    // to work on. The test owns it and deletes it at the end.
    auto* loose = new GraphicObject();
    loose->setId("loose");
    std::vector<void*> none;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " \"" + c.words + "\"");
        // Cleared for each case, so that the count of 1 further down cannot be met by a message of
        // an earlier case.
        LogManager::instance()->getBufferAppender()->clear();
        GraphicObject* subject = c.subject == nullptr ? nullptr : std::string(c.subject) == "loose" ? loose
                                                                                                    : object(c.subject);
        // A misspelt id would give a null subject and quietly turn the case into the one for a
        // missing subject. This stops the test instead.
        ASSERT_TRUE(c.subject == nullptr || subject != nullptr);
        // A shake that got as far as changing something would put the camera at the origin at
        // once, so finding it still at 5 shows that the arguments were refused before anything was
        // touched.
        camera()->setPosition(5.0f, 5.0f);
        EXPECT_EQ(build(c.effect, "bad", {subject, const_cast<char*>(c.words)}), nullptr);
        EXPECT_EQ(loggedCount(c.logged), 1);
        EXPECT_EQ(camera()->getPosition().x, 5.0f) << "nothing changed";
        EXPECT_FALSE(running("bad"));
        // An empty argument list is logged the same way.
        EXPECT_EQ(build(c.effect, "bad", none), nullptr);
    }
    delete loose;
}

// Bad durations count as 0, logged: nothing hands time back to the nodes after it.
TEST_F(CameraAndLoopEffectsTest, NegativeTimesCountAsNoTime)
{
    GraphicObject* lamp = object("lamp");
    lamp->setScale(1.0f, 1.0f);
    ASSERT_NE(play("EffectScaleTo", lamp, "2 2 -1"), nullptr);
    runFor(kStep);
    // The whole change happens in the first step, and the final value is set exactly, so no
    // tolerance is needed.
    EXPECT_EQ(lamp->getScaleX(), 2.0f);
    EXPECT_EQ(loggedCount("EffectScaleTo: the scale of -1 s is not a time, 0 is used"), 1);
    ActionManager::instance()->clear();
    // A blink held a negative time would give its waits' time to the fades.
    const std::vector<float> alphas = draws(5, 0.2f, 0.8f);
    play("EffectBlinkRandomly", lamp, "-1 1 0.2 0.8");
    runFor(1.5f);
    // The hold of -1 counts as 0 and the fades take 1 s each, so they follow one another directly.
    // At 1.5 s the second is half done and the alpha lies midway between the first two drawn
    // values.
    EXPECT_NEAR(lamp->getAlpha(), alphas[0] + (alphas[1] - alphas[0]) / 2.0f, 1.05f / 255.0f);
}

} // namespace
