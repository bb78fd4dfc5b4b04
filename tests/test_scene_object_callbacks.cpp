// The scene object, camera and video callbacks on the fixture game: videos
// played, stopped, checked for their end and their sound faded; texts set
// from a key and kept through a language change; masks moved and turned;
// animations of a frame's sprite and of the cursor; each camera setter and
// the reset that keeps the zoom; the pointer moved only over the focused
// window and never in a replay; flips; a button's sprite swapped; objects
// taken out of their scene; and short or bad lists (logged, nothing done).

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "Camera.h"
#include "CursorManager.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "InputManager.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "Mask.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectCallbacks.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "Text.h"
#include "VideoClip.h"
#include "VideoFixtures.h"
#include "VideoObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Looks for the text anywhere in a line and leaves the buffer as it is. A line from an earlier
// call therefore still matches until the buffer is cleared, which is why the loops below clear it
// before each bad parameter.
bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// True only if no line at all has arrived since the last clear, whatever its level or source.
bool nothingLogged()
{
    return LogManager::instance()->getBufferAppender()->getLines().empty();
}

// The ids passed here equal object ids in SCN_hall or SCN_cellar, so one id can name both an
// adventure item and an engine object.
std::string item(const std::string& id)
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled></item>";
}

// Answers the focus and pointer-inside states a test gives and keeps the
// system pointer's warps.
class PointerPlatform : public ScenePlatform {
public:
    // Both flags start true, the one combination that lets a warp through, so tests that don't
    // care about focus need no setup.
    bool active = true;
    bool inside = true;
    std::vector<std::pair<float, float>> warps;

    // Any state other than kWindowActive reads as false, whatever active holds.
    bool boolState(int state) override { return state == Platform::kWindowActive && active; }
    bool isCursorInside() override { return inside; }
    // Records the request but leaves mouseX and mouseY alone, so a position read right after a
    // warp is still the old one.
    void moveMouseTo(float x, float y) override { warps.emplace_back(x, y); }
};

// Runs the callbacks by name through CallbackManager, on two scenes that are both initialized,
// visible and enabled. SetUp ends with an empty log, so a test can judge a call by its effect on
// the objects and by whether it logged.
class SceneObjectCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both scenes are initialized at the start, so tests can compare the hall with the cellar
        // without entering either first.
        files.text["CFG_game_scenes"] = "<sceneResources>"
                                        "<scene-resource><id>PAS_hall</id><preInit>1</preInit></scene-resource>"
                                        "<scene-resource><id>PAS_cellar</id><preInit>1</preInit></scene-resource>"
                                        "</sceneResources>";
        files.text["CFG_XQ_game_scenes"] = "<sceneResources/>";
        // sign, crate, panel, gear and knob get no item. They can be reached by callbacks that
        // look up engine objects, but not by those that look up items.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("film") + item("logic") + item("label") + item("masked") + item("lamp") + item("still"));
        // gear is a child of panel while still sits directly in the scene. The animation, pointer
        // and removal tests depend on that difference in nesting.
        files.text["SCN_hall"] =
            "<scene><objects>"
            "<video-object><id>film</id><video-resource-id>VID_film</video-resource-id><position>500 300</position>"
            "<size>64 48</size></video-object>" +
            boxObject("logic", 10, 10) +
            "<text><id>label</id><text>TXT_old</text><position>10 60</position><size>200 20</size></text>" +
            boxObject("masked", 200, 200) + boxObject("lamp", 100, 120) + boxObject("sign", 300, 100) +
            boxObject("crate", 400, 100) +
            "<sprite><id>still</id><sprite-id>SPR_spin</sprite-id><position>600 100</position></sprite>"
            "<frame><id>panel</id><position>50 400</position><size>200 100</size>"
            "<background-sprite>SPR_grid</background-sprite><children>"
            "<sprite><id>gear</id><sprite-id>SPR_spin</sprite-id><position>60 410</position></sprite>"
            "</children></frame>"
            "<button><id>knob</id><sprite-id>SPR_grid</sprite-id><position>700 500</position><size>32 32</size>"
            "</button></objects></scene>";
        files.text["PAS_cellar"] = adventureScene("cellar", 5, "SCN_cellar", item("coin"));
        files.text["SCN_cellar"] = "<scene><objects>" + boxObject("coin", 10, 10) + "</objects></scene>";
        files.text["CFG_cursor"] = "<cursors><cursor><id>CUR_normal</id><sprite-id>SPR_spin</sprite-id></cursor>"
                                   "</cursors>";
        // The clip is encoded here and written as a real file, and the missing entry then ties
        // VID_film to it, so the film object has something to open when the hall is initialized.
        const std::vector<char> clip = videotest::encodeClip(videotest::solidClip(4, {{81, 90, 240}}));
        files.files.writeBytes("film.ogv", std::vector<unsigned char>(clip.begin(), clip.end()));
        files.missing.emplace_back("VID_film", "film.ogv");
        // These registrations are handed to startAdventure instead of following it, because the
        // hall's texts, video, button and frame need their creators, and SPR_spin its definition,
        // by the time the scene is built.
        manager = startAdventure(files, [this] {
            SceneObjectFactory* factory = SceneObjectFactory::instance();
            factory->registerCreator("text", []() -> BasicObject* { return new Text(); });
            VideoObject::registerSceneObjectType();
            gui::Button::registerSceneObjectType();
            gui::Frame::registerSceneObjectType();
            SpriteDefinitionManager::instance()->load(
                files.files
                    .writeText("more_sprites.xml",
                               "<sprites><sprite><id>SPR_spin</id><texture>TEX_grid</texture><animation><id>spin"
                               "</id><fps>10</fps><loop>1</loop><cells>0 1 2 3</cells></animation></sprite>"
                               "<sprite><id>SPR_other</id><texture>TEX_grid</texture></sprite></sprites>")
                    .c_str());
        });
        scenes = manager->getSceneManager();
        for (const char* id : {"hall", "cellar"}) {
            scenes->setSceneVisible(id, true);
            scenes->setSceneEnabled(id, true);
        }
        // The configuration holds one cursor, hence the expected 1. SPR_spin is its sprite, so the
        // cursor has a "spin" animation to play.
        ASSERT_EQ(CursorManager::instance()->load("CFG_cursor"), 1);
        CursorManager::instance()->setCursor("CUR_normal");
        for (const GameCallbackEntry& entry : SceneObjectCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        // Drops everything the start logged; without this nothingLogged() could fail for reasons
        // that have nothing to do with the callback under test.
        LogManager::instance()->getBufferAppender()->clear();
    }
    // Resets the singletons that tests change, such as saving switched on or strings loaded, so
    // the next test does not inherit them. This also happens when a failed ASSERT has left a test
    // early.
    void TearDown() override
    {
        InputManager::instance()->stopPlayback();
        SavingManager::instance()->setSavingEnabled(false);
        CursorManager::instance()->clear();
        LanguageManager::instance()->clearStrings();
        stopAdventure();
    }

    // Takes the name first for readable tests, while callCallback wants the parameter first. Both
    // are plain C strings, so swapping them would still compile.
    static void call(const char* name, const char* parameter)
    {
        CallbackManager::instance()->callCallback(parameter, name);
    }
    // Gives the adventure item, whereas object() gives the engine object of the same id. After an
    // object has been removed the item can still be found, which the last test uses.
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    Scene* engineScene(const char* id) { return scenes->getScene(id)->getEngineScene(); }
    // Searches inside frames as well, so gear is found although it is not at the scene's top
    // level.
    GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    // Null both when the object is gone and when it is no video, so the first test asserts on it
    // before use.
    VideoObject* film() { return dynamic_cast<VideoObject*>(object("film")); }
    Camera* camera(const char* scene) { return engineScene(scene)->getCamera("default camera"); }

    PointerPlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

// The data asks again and again whether the video is over: each answer
// after it stopped counts one more, none while it plays.
TEST_F(SceneObjectCallbackTest, AVideoPlaysStopsAndCountsItsEndOnEachCheck)
{
    ASSERT_NE(film(), nullptr);
    ASSERT_TRUE(film()->isInitialized());
    // A start value other than 0 shows that the callback adds to the state instead of setting it:
    // 5 stays 5 while the film plays, then two checks after the stop give 5 + 1 + 1 = 7.
    find("logic")->setState(5);
    manager->setSaveStateEnabled(true);
    // Empties the list after saving is switched on, so that the film's entry can only come from
    // the play call that follows.
    PASavingManager::instance()->clearChangedItems();
    call("ActionPlayVideo", "film");
    EXPECT_EQ(film()->getState(), VideoObject::STATE_PLAYING);
    EXPECT_EQ(PASavingManager::instance()->changedItems().count("film"), 1u) << "queued for the journal";
    // The first word is the item that counts, the second the video item that is asked.
    call("ActionCheckVideo", "logic film");
    EXPECT_EQ(find("logic")->getState(), 5);
    call("ActionStopVideo", "film");
    EXPECT_EQ(film()->getState(), VideoObject::STATE_STOPPED);
    call("ActionCheckVideo", "logic film");
    call("ActionCheckVideo", "logic film");
    EXPECT_EQ(find("logic")->getState(), 7);
    EXPECT_TRUE(nothingLogged());

    struct Bad {
        const char* callback;
        const char* parameter;
        const char* logs;
    };
    // The rows cover an item that is no video, an unknown item and a missing word.
    // ActionCheckVideo has two names to resolve, so each of its words gets a bad row of its own.
    for (const Bad& bad : {Bad{"ActionPlayVideo", "lamp", "ActionPlayVideo needs a video item"},
                           Bad{"ActionStopVideo", "ghost", "ActionStopVideo names no item"},
                           Bad{"ActionCheckVideo", "logic", "ActionCheckVideo needs"},
                           Bad{"ActionCheckVideo", "ghost film", "names no item"},
                           Bad{"ActionCheckVideo", "logic lamp", "needs a video item"}}) {
        LogManager::instance()->getBufferAppender()->clear();
        call(bad.callback, bad.parameter);
        EXPECT_TRUE(logged(bad.logs)) << bad.parameter;
    }
    // Checked once after all the rows: no bad call may have counted, even those that name logic
    // correctly.
    EXPECT_EQ(find("logic")->getState(), 7);
    EXPECT_EQ(film()->getState(), VideoObject::STATE_STOPPED);
}

// One call of ActionVideoSoundTo, judged right after it returns. In a fade row, after is the gain
// still unchanged at the start of the fade, not its target.
struct SoundCase {
    float before;          // the clip's gain first
    const char* parameter; // of ActionVideoSoundTo
    float after;           // the gain at once
    bool fading;
    const char* logs;      // null: nothing
};

class VideoSoundTest : public SceneObjectCallbackTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(VideoSoundTest, SetsTheVolumeAtOnceOrStartsAFade)
{
    const SoundCase& c = GetParam();
    VideoClip* clip = film()->getClip();
    // Sets the gain on the clip directly, bypassing the callback, so a row can start from a volume
    // different from its result.
    clip->setAudioGain(c.before);
    call("ActionVideoSoundTo", c.parameter);
    EXPECT_FLOAT_EQ(clip->getAudioGain(), c.after);
    EXPECT_EQ(film()->isSoundFading(), c.fading);
    if (c.logs != nullptr) {
        EXPECT_TRUE(logged(c.logs)) << c.logs;
    } else {
        EXPECT_TRUE(nothingLogged());
    }
}

// The optional third word is the fade time: "film 0 2" leaves the gain at 1 for now and reports
// fading, whereas 0, -3 and nan all apply the volume immediately. Only nan is also logged. The
// last three rows fail before any volume is set, so their gain stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Words, VideoSoundTest,
    ::testing::Values(SoundCase{1.0f, "film 0.4", 0.4f, false, nullptr},
                      SoundCase{0.2f, "film 1.5", 1.0f, false, nullptr}, // clamped
                      SoundCase{1.0f, "film 0 2", 1.0f, true, nullptr},
                      SoundCase{1.0f, "film 0.25 0", 0.25f, false, nullptr},
                      // A duration that is no time sets the volume at once.
                      SoundCase{1.0f, "film 0.25 -3", 0.25f, false, nullptr},
                      SoundCase{1.0f, "film 0.25 nan", 0.25f, false, "word 3 \"nan\" is not a number"},
                      SoundCase{1.0f, "film", 1.0f, false, "ActionVideoSoundTo needs"},
                      SoundCase{1.0f, "lamp 0.5", 1.0f, false, "needs a video object"},
                      SoundCase{1.0f, "nothing 0.5", 1.0f, false, "names no object"}));

// The gain runs in a straight line from 1 to 0 in 2 seconds, so 1 second in it is 1 - 1/2 = 0.5.
TEST_F(SceneObjectCallbackTest, AFadeOfTheVideoSoundRunsOverItsDuration)
{
    call("ActionVideoSoundTo", "film 0 2");
    film()->update(1.0f);
    EXPECT_NEAR(film()->getClip()->getAudioGain(), 0.5f, 1e-6f);
    film()->update(1.0f);
    // A small step past the end, so the fade is over even if the two whole seconds fall just short
    // through rounding. The gain must then be exactly 0, hence no tolerance.
    film()->update(0.1f);
    EXPECT_EQ(film()->getClip()->getAudioGain(), 0.0f);
    EXPECT_FALSE(film()->isSoundFading());
}

// The key's text is set as it reads now: a later language change leaves it.
TEST_F(SceneObjectCallbackTest, ATextTagShowsTheTranslationLiterally)
{
    LanguageManager::instance()->loadStrings(
        "<language><entry><id>TXT_door</id><text>The door</text></entry></language>");
    auto* label = dynamic_cast<Text*>(object("label"));
    ASSERT_NE(label, nullptr);
    call("ActionSetTextTag", "label TXT_door");
    EXPECT_STREQ(label->getText(), "The door");
    // Swaps the strings for another language under the same key. refreshTexts() would show "Die
    // Tür" if the label still held the key; it keeps "The door" because the callback stored the
    // translated words.
    LanguageManager::instance()->clearStrings();
    LanguageManager::instance()->loadStrings(
        "<language><entry><id>TXT_door</id><text>Die Tür</text></entry></language>");
    SceneManager::instance()->refreshTexts();
    EXPECT_STREQ(label->getText(), "The door");

    // An unknown key is not an error here: it appears in angle brackets and logs nothing. That
    // marker then serves as the known text which the bad calls below must leave alone.
    call("ActionSetTextTag", "label TXT_missing");
    EXPECT_STREQ(label->getText(), "<TXT_missing>");
    EXPECT_TRUE(nothingLogged());
    // Exactly two words are required, so both one and three are refused; the other two rows name
    // an object that is no text and one that does not exist.
    for (const char* bad : {"label", "label TXT_door more", "lamp TXT_door", "ghost TXT_door"}) {
        LogManager::instance()->getBufferAppender()->clear();
        call("ActionSetTextTag", bad);
        EXPECT_FALSE(nothingLogged()) << bad;
        EXPECT_STREQ(label->getText(), "<TXT_missing>") << bad;
    }
}

// Position and rotation are the mask's values after the call. Rows in which nothing may happen
// repeat the start values the test sets, (1, 2) and 1.
struct MaskCase {
    const char* parameter;
    Vector2 position;
    float rotation;
    bool logs;
};

class MaskPositionTest : public SceneObjectCallbackTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskPositionTest, MovesTheMaskAndTurnsItOnlyWithFourWords)
{
    const MaskCase& c = GetParam();
    object("masked")->setMask("TEX_grid");
    Mask* mask = object("masked")->getMask();
    ASSERT_NE(mask, nullptr);
    // The start values differ from 0, so a mask that was reset to 0 can be told from one that was
    // never touched.
    mask->setPosition(1.0f, 2.0f);
    mask->setRotation(1.0f);
    // Clears again after the mask has been loaded and changed, so that c.logs speaks for the
    // callback alone.
    LogManager::instance()->getBufferAppender()->clear();
    call("ActionSetMaskPosition", GetParam().parameter);
    EXPECT_EQ(mask->getPosition(), c.position);
    EXPECT_FLOAT_EQ(mask->getRotation(), c.rotation);
    EXPECT_EQ(!nothingLogged(), c.logs);
}

// The object's name counts as a word. Four words set the rotation; three or five set the position
// and turn the mask back to 0. An unreadable y becomes 0 and is logged, but the move still
// happens, while fewer than three words change nothing.
INSTANTIATE_TEST_SUITE_P(Words, MaskPositionTest,
                         ::testing::Values(MaskCase{"masked 10 20", {10.0f, 20.0f}, 0.0f, false},
                                           MaskCase{"masked 10 20 0.5", {10.0f, 20.0f}, 0.5f, false},
                                           MaskCase{"masked 10 20 0.5 9", {10.0f, 20.0f}, 0.0f, false},
                                           MaskCase{"masked 10 y", {10.0f, 0.0f}, 0.0f, true},
                                           MaskCase{"masked 10", {1.0f, 2.0f}, 1.0f, true},
                                           MaskCase{"ghost 10 20", {1.0f, 2.0f}, 1.0f, true},
                                           // An object without a mask: nothing to move.
                                           MaskCase{"lamp 10 20", {1.0f, 2.0f}, 1.0f, false}));

// A frame's sprite freezes on its frame; one not inside the named frame is
// not touched.
TEST_F(SceneObjectCallbackTest, AnAnimationStopsOnlyInsideItsFrame)
{
    auto* gear = dynamic_cast<Sprite*>(object("gear"));
    auto* still = dynamic_cast<Sprite*>(object("still"));
    ASSERT_NE(gear, nullptr);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(gear->getParent(), nullptr);
    // At 10 frames a second, 0.25 s is 2.5 frames, so both sprites are past their first frame.
    // Stopping can then be told from rewinding to the start.
    for (Sprite* sprite : {gear, still}) {
        sprite->setAnimation("spin");
        sprite->play();
        sprite->update(0.25f);
    }
    const std::int32_t frame = gear->getFrame();
    call("ActionStopAnimation", "gear panel");
    EXPECT_FALSE(gear->isPlaying());
    EXPECT_EQ(gear->getFrame(), frame);
    EXPECT_TRUE(nothingLogged());
    // still is in the hall but not in panel, "hall" names no frame, and the last two rows lack the
    // frame's name or give an unknown one. Each is logged, and the still sprite must go on playing
    // afterwards.
    for (const char* bad : {"still panel", "still hall", "gear", "gear nowhere"}) {
        LogManager::instance()->getBufferAppender()->clear();
        call("ActionStopAnimation", bad);
        EXPECT_FALSE(nothingLogged()) << bad;
    }
    EXPECT_TRUE(still->isPlaying());
}

TEST_F(SceneObjectCallbackTest, TheCursorsSpritePlaysAndClearsAnAnimation)
{
    Sprite* cursor = CursorManager::instance()->getCurrent();
    ASSERT_NE(cursor, nullptr);
    // Takes away whatever animation the cursor already had, so that "spin" below has to come from
    // the callback.
    cursor->setAnimation(nullptr);
    call("ActionPlaySpriteAnimation", "CUR_normal spin");
    EXPECT_STREQ(cursor->getCurrentAnimationId(), "spin");
    EXPECT_TRUE(cursor->isPlaying());
    // Clearing needs no words, so an empty parameter is valid here, and so is the null passed at
    // the end. Playing needs both the cursor's id and the animation's.
    call("ActionClearSpriteAnimation", "");
    EXPECT_EQ(cursor->getCurrentAnimation(), nullptr);
    EXPECT_FALSE(cursor->isPlaying());
    call("ActionPlaySpriteAnimation", "spin");
    EXPECT_TRUE(logged("ActionPlaySpriteAnimation needs"));
    EXPECT_FALSE(cursor->isPlaying());

    // No cursor: nothing to animate.
    CursorManager::instance()->clear();
    // There is nothing left to compare without a cursor; the calls only have to return. The cursor
    // pointer from above must not be used after the clear.
    call("ActionPlaySpriteAnimation", "CUR_normal spin");
    call("ActionClearSpriteAnimation", nullptr);
}

// Holds the expected values for the one camera that changes. An empty scene matches neither id, so
// such a row demands that both cameras keep their start values.
struct CameraCase {
    const char* callback;
    const char* parameter;
    const char* scene; // whose camera changes
    Vector2 position;
    Vector2 hotspot;
    Vector2 scale;
    const char* logs;  // null: nothing
};

class CameraTest : public SceneObjectCallbackTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTest, SetsTheSceneCamerasProperty)
{
    const CameraCase& c = GetParam();
    // Both cameras get the same known start, so the loop after the call can also prove that the
    // scene not named was left alone.
    for (const char* id : {"hall", "cellar"}) {
        camera(id)->setPosition(1.0f, 1.0f);
        camera(id)->setHotspot(0.0f, 0.0f);
        camera(id)->setScale(1.0f, 1.0f);
    }
    call(c.callback, c.parameter);
    for (const char* id : {"hall", "cellar"}) {
        SCOPED_TRACE(id);
        const bool changed = std::string(id) == c.scene;
        EXPECT_EQ(camera(id)->getPosition(), changed ? c.position : Vector2(1.0f, 1.0f));
        EXPECT_EQ(camera(id)->getHotspot(), changed ? c.hotspot : Vector2(0.0f, 0.0f));
        EXPECT_EQ(camera(id)->getScale(), changed ? c.scale : Vector2(1.0f, 1.0f));
    }
    if (c.logs != nullptr) {
        EXPECT_TRUE(logged(c.logs)) << c.logs;
    } else {
        EXPECT_TRUE(nothingLogged());
    }
}

// In the rows below these stand for "unchanged": kOne equals the start position and scale, kZero
// the start hotspot.
constexpr Vector2 kOne{1.0f, 1.0f};
constexpr Vector2 kZero{0.0f, 0.0f};

// ActionSetCameraPos takes an item and finds the scene through it, so lamp moves the hall's camera
// and coin the cellar's; the others take the scene's id. A bad number still sets the property, as
// "2 x" gives (2, 0), but a missing word or an unknown name sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, CameraTest,
    ::testing::Values(
        // The item's scene, whichever it is.
        CameraCase{"ActionSetCameraPos", "lamp 5 6", "hall", {5.0f, 6.0f}, kZero, kOne, nullptr},
        CameraCase{"ActionSetCameraPos", "coin 5 6", "cellar", {5.0f, 6.0f}, kZero, kOne, nullptr},
        CameraCase{"ActionSetCameraPosition", "cellar 7 -8", "cellar", {7.0f, -8.0f}, kZero, kOne, nullptr},
        CameraCase{"ActionSetCameraPosViaSceneID", "cellar 7 8", "cellar", {7.0f, 8.0f}, kZero, kOne, nullptr},
        CameraCase{"ActionSetCameraHotspot", "hall 0.5 0.25", "hall", kOne, {0.5f, 0.25f}, kOne, nullptr},
        CameraCase{"ActionSetCameraSc", "cellar 2 3", "cellar", kOne, kZero, {2.0f, 3.0f}, nullptr},
        // A word that does not read counts as 0, logged.
        CameraCase{"ActionSetCameraSc", "cellar 2 x", "cellar", kOne, kZero, {2.0f, 0.0f}, "ActionSetCameraSc needs"},
        CameraCase{"ActionSetCameraPosition", "nowhere 1 2", "", kOne, kZero, kOne, "names no adventure scene"},
        CameraCase{"ActionSetCameraPosition", "cellar 1", "", kOne, kZero, kOne, "ActionSetCameraPosition needs"},
        CameraCase{"ActionSetCameraHotspot", "", "", kOne, kZero, kOne, "ActionSetCameraHotspot needs"},
        CameraCase{"ActionSetCameraPos", "ghost 1 2", "", kOne, kZero, kOne, "names no item"}));

TEST_F(SceneObjectCallbackTest, ResettingACameraKeepsItsZoom)
{
    Camera* cellar = camera("cellar");
    cellar->setPosition(30.0f, 40.0f);
    cellar->setHotspot(0.5f, 0.5f);
    cellar->setScale(2.0f, 2.0f);
    // Read from the engine scene because this callback does not know the adventure scene's id,
    // unlike the camera setters that accept "cellar".
    const std::string id = engineScene("cellar")->getId();
    call("ActionResetCamera", id.c_str());
    // Position and hotspot go back to zero, but the scale must still be the 2 set above.
    EXPECT_EQ(cellar->getPosition(), kZero);
    EXPECT_EQ(cellar->getHotspot(), kZero);
    EXPECT_EQ(cellar->getScale(), Vector2(2.0f, 2.0f));
    EXPECT_TRUE(nothingLogged());
    // The adventure scene's id is not the engine scene's.
    cellar->setPosition(30.0f, 40.0f);
    call("ActionResetCamera", "cellar");
    EXPECT_TRUE(logged("ActionResetCamera names no scene"));
    EXPECT_EQ(cellar->getPosition(), Vector2(30.0f, 40.0f));
}

// The system pointer moves only over the focused window with the pointer
// inside it, and never in a replay, where only the replayed position moves.
TEST_F(SceneObjectCallbackTest, ThePointerMovesOnlyInsideTheFocusedWindowAndNeverInAReplay)
{
    struct Row {
        bool active;
        bool inside;
        bool replaying;
        bool warped;
    };
    struct Call {
        const char* callback;
        const char* parameter;
        Vector2 position;
    };
    InputManager* input = InputManager::instance();
    // The first row alone allows a warp. Each of the other three breaks a single condition (focus,
    // pointer inside, live input), so every one is shown to be enough to stop it.
    for (const Row& row : {Row{true, true, false, true}, Row{false, true, false, false},
                           Row{true, false, false, false}, Row{true, true, true, false}}) {
        // gear lies in a frame placed at (50, 400), yet the target is the (60, 410) of its own
        // definition: the frame's position is not added to it.
        for (const Call& c : {Call{"ActionSetMousePos", "lamp", {100.0f, 120.0f}},
                              Call{"ActionSetMousePos", "gear", {60.0f, 410.0f}}, // inside a frame
                              Call{"ActionSetCursorPosition", "12 34.5", {12.0f, 34.5f}}}) {
            SCOPED_TRACE(std::string(c.callback) + " " + std::to_string(row.active) + std::to_string(row.inside) +
                         std::to_string(row.replaying));
            platform.active = row.active;
            platform.inside = row.inside;
            platform.warps.clear();
            // The start position (300, 200) equals none of the targets, so a pointer that moved
            // cannot be mistaken for one that stayed.
            platform.mouseX = 300.0f;
            platform.mouseY = 200.0f;
            if (row.replaying) {
                const std::vector<std::uint8_t> empty(8, 0); // no keys, no samples
                ASSERT_TRUE(input->startPlayback(empty.data(), empty.size()));
            }
            call(c.callback, c.parameter);
            using Warps = std::vector<std::pair<float, float>>;
            // The exact list is compared, so a second warp for the same call would fail as well as
            // a missing one.
            const Warps expected = row.warped ? Warps{{c.position.x, c.position.y}} : Warps{};
            EXPECT_EQ(platform.warps, expected);
            float x = 0.0f, y = 0.0f;
            // During a replay the input manager answers with its own stored position, which the
            // callback has changed. Otherwise it passes on the platform's, which PointerPlatform
            // does not alter on a warp.
            input->getMousePosition(&x, &y);
            if (row.replaying) {
                EXPECT_EQ(Vector2(x, y), c.position) << "the replay's stored position";
            } else {
                EXPECT_EQ(Vector2(x, y), Vector2(300.0f, 200.0f)) << "the platform's, until the warp arrives";
            }
            // Ends the replay in each round, since startPlayback is called anew and the checks
            // after the loops expect live input.
            input->stopPlayback();
        }
    }
    EXPECT_TRUE(nothingLogged());

    // A missing object or a bad list moves nothing.
    for (const auto& [callback, parameter] : {std::pair{"ActionSetMousePos", "ghost"},
                                              std::pair{"ActionSetMousePos", ""},
                                              std::pair{"ActionSetCursorPosition", "12"},
                                              std::pair{"ActionSetCursorPosition", "nan 3"}}) {
        LogManager::instance()->getBufferAppender()->clear();
        // The last row left the window focused with the pointer inside, and the replay has been
        // stopped. A warp would be possible here, so an empty list is due to the bad parameter
        // alone.
        platform.warps.clear();
        call(callback, parameter);
        EXPECT_TRUE(platform.warps.empty()) << parameter;
        EXPECT_FALSE(nothingLogged()) << parameter;
    }
}

// The flips expected after one call on an object that starts with none.
struct FlipCase {
    const char* parameter;
    bool horizontal;
    bool vertical;
};

class FlipTest : public SceneObjectCallbackTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTest, TogglesTheFlipsOfTheMode)
{
    const FlipCase& c = GetParam();
    GraphicObject* sign = object("sign");
    call("ActionFlipObject", c.parameter);
    EXPECT_EQ(sign->isFlippedHorizontally(), c.horizontal);
    EXPECT_EQ(sign->isFlippedVertically(), c.vertical);
    // Each mode toggles: twice leaves the object as it was.
    call("ActionFlipObject", c.parameter);
    EXPECT_FALSE(sign->isFlippedHorizontally());
    EXPECT_FALSE(sign->isFlippedVertically());
}

// Mode 1 flips horizontally, 2 vertically and 3 both ways. Any other number, an unreadable word or
// a missing one flips nothing, so for those rows both calls must leave the sign as it was.
INSTANTIATE_TEST_SUITE_P(Modes, FlipTest,
                         ::testing::Values(FlipCase{"sign 1", true, false}, FlipCase{"sign 2", false, true},
                                           FlipCase{"sign 3", true, true}, FlipCase{"sign 0", false, false},
                                           FlipCase{"sign 4", false, false}, FlipCase{"sign -1", false, false},
                                           FlipCase{"sign x", false, false}, FlipCase{"sign", false, false}));

TEST_F(SceneObjectCallbackTest, AFrameFlipsItsBackgroundNotItself)
{
    auto* panel = dynamic_cast<gui::Frame*>(object("panel"));
    ASSERT_NE(panel, nullptr);
    Sprite* background = panel->getBackgroundSprite();
    ASSERT_NE(background, nullptr);
    // The callback passes the flip on to the background sprite, so asking the frame itself whether
    // it is flipped gives false.
    call("ActionFlipObject", "panel 1");
    EXPECT_TRUE(background->isFlippedHorizontally());
    EXPECT_FALSE(panel->isFlippedHorizontally());
    call("ActionFlipObject", "ghost 1");
    EXPECT_TRUE(logged("ActionFlipObject names no object"));
}

TEST_F(SceneObjectCallbackTest, AButtonTakesTheNewSpriteAndKeepsItsOwnForAnUnknownOne)
{
    auto* knob = dynamic_cast<gui::Button*>(object("knob"));
    ASSERT_NE(knob, nullptr);
    // The state is set before the swap to prove that the new sprite takes over the frame for the
    // disabled state, without a further setState().
    knob->setState(gui::Button::STATE_DISABLED);
    call("ActionSwapButtonTexture", "knob SPR_other");
    EXPECT_STREQ(knob->getSprite()->getSpriteId(), "SPR_other");
    EXPECT_EQ(knob->getSprite()->getFrame(), knob->getStateFrame(gui::Button::STATE_DISABLED))
        << "the state's frame applied to the new sprite";
    EXPECT_TRUE(nothingLogged());
    // An unknown sprite, an object that is no button, an unknown object and a missing word each
    // fail with their own message, and the knob keeps SPR_other from the successful swap.
    for (const auto& [parameter, logs] : {std::pair{"knob SPR_none", "names no sprite definition"},
                                          std::pair{"lamp SPR_other", "needs a button"},
                                          std::pair{"ghost SPR_other", "names no object"},
                                          std::pair{"knob", "ActionSwapButtonTexture needs"}}) {
        LogManager::instance()->getBufferAppender()->clear();
        call("ActionSwapButtonTexture", parameter);
        EXPECT_TRUE(logged(logs)) << parameter;
        EXPECT_STREQ(knob->getSprite()->getSpriteId(), "SPR_other") << parameter;
    }
}

// Out of the scene and recorded for the journal; an item bound to it lets
// go, so nothing later reaches a freed object through the item.
TEST_F(SceneObjectCallbackTest, AnObjectLeavesItsSceneAndItsItemLetsGo)
{
    // Removals are to be recorded, so saving has to be on before the first one; TearDown switches
    // it off again.
    SavingManager::instance()->setSavingEnabled(true);
    const std::string hall = engineScene("hall")->getId();
    // The parameter gives the engine scene's id first and then the object. The recorded entry
    // checked below has them the other way round, "crate" before the scene.
    call("ActionRemoveObjectFromScene", (hall + " crate").c_str());
    EXPECT_EQ(engineScene("hall")->findById("crate"), nullptr);
    const std::vector<std::string> removed = SavingManager::instance()->getRemovedObjects();
    EXPECT_NE(std::find(removed.begin(), removed.end(), "crate " + hall), removed.end());

    // Unlike crate, lamp is bound to an item, so this removal also has to clear the item's pointer
    // to the object.
    call("ActionRemoveObjectFromScene", (hall + " lamp").c_str());
    EXPECT_EQ(object("lamp"), nullptr);
    EXPECT_EQ(find("lamp")->peekGraphicObject(), nullptr);
    // The item still knows its scene without an object, so moving the camera through it works and
    // logs nothing. ActionFlipObject looks for the object itself and therefore reports it missing.
    call("ActionSetCameraPos", "lamp 1 2");
    EXPECT_TRUE(nothingLogged());
    call("ActionFlipObject", "lamp 1");
    EXPECT_TRUE(logged("ActionFlipObject names no object"));
    LogManager::instance()->getBufferAppender()->clear();

    // Absent from the scene's top level: nothing happens.
    const std::string cellar = engineScene("cellar")->getId();
    // An id that exists nowhere, a sprite nested in a frame, and an object that belongs to the
    // other scene. All three are passed over without a log line, and the two real objects must
    // survive.
    for (const std::string& parameter : {hall + " ghost", hall + " gear", cellar + " sign"}) {
        call("ActionRemoveObjectFromScene", parameter.c_str());
        EXPECT_TRUE(nothingLogged()) << parameter;
    }
    EXPECT_NE(object("gear"), nullptr);
    EXPECT_NE(object("sign"), nullptr);
    // An unknown scene or a missing word is logged, in contrast to an object that is merely absent
    // from a valid scene.
    for (const char* bad : {"nowhere sign", "sign"}) {
        call("ActionRemoveObjectFromScene", bad);
        EXPECT_FALSE(nothingLogged()) << bad;
        LogManager::instance()->getBufferAppender()->clear();
    }
    EXPECT_NE(object("sign"), nullptr);
}

} // namespace
