// The options screen's callbacks against a small screen of three sliders,
// six toggle buttons and the two full-screen notes, with the profile system
// in a folder of the test's own and a platform that keeps its window mode,
// cursor states and pointer warps: previewing mutes and sliders, cancelling
// back to the profile without writing it, applying and writing it, the
// forced full screen, bad lists and items, and where the pointer may move.

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "CursorManager.h"
#include "EffectRegistry.h"
#include "GUI/Button.h"
#include "GUI/SliderBar.h"
#include "InputManager.h"
#include "InstallFixture.h"
#include "OptionsCallbacks.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASceneManager.h"
#include "ScenePlatform.h"
#include "SceneTestFiles.h"
#include "SoundManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;
namespace fs = std::filesystem;

namespace {

// Relative to the user data folder, which the fixture points at a temporary folder.
constexpr const char* kSaveFolder = "Varnhold/Options/save";
// Callbacks take items by position, not by id: three sliders, the three sound buttons in the same
// order, then full screen, cursor and particles. The refresh also needs the forced and the free
// note, so it takes eleven ids where ActionOptionsSet takes nine.
constexpr const char* kRefreshIds = "s_sfx s_music s_vo b_sfx b_music b_vo b_full b_cursor b_particles n_forced n_free";
constexpr const char* kSetIds = "s_sfx s_music s_vo b_sfx b_music b_vo b_full b_cursor b_particles";

// Keeps what is set, answers what a test gave, and records pointer warps.
class OptionsPlatform : public ScenePlatform {
public:
    // The window starts out active, because the cursor switch moves the pointer only then.
    std::map<int, bool> states{{Platform::kWindowActive, true}};
    bool inside = true;
    std::vector<std::pair<float, float>> warps;

    void setBoolState(int state, bool value) override { states[state] = value; }
    bool boolState(int state) override
    {
        // Uses find and not the index operator, so asking for an unknown state adds no entry. A
        // state that was never set reads as false.
        const auto found = states.find(state);
        return found != states.end() && found->second;
    }
    bool isCursorInside() override { return inside; }
    // Notes the target without changing mouseX and mouseY, so the pointer stays where the test put
    // it and repeated warps can be compared.
    void moveMouseTo(float x, float y) override { warps.emplace_back(x, y); }
};

// The id and the height vary, while the size and the left edge are fixed. With togglable false it
// is still a button, but one the toggle callbacks must refuse.
std::string button(const std::string& id, int y, bool togglable = true)
{
    return "<button><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>100 " + std::to_string(y) +
           "</position><size>80 20</size><togglable>" + (togglable ? "1" : "0") + "</togglable></button>";
}

std::string slider(const std::string& id, int y)
{
    return "<slider-bar><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><slider-sprite>SPR_grid</slider-sprite>"
           "<position>400 " + std::to_string(y) + "</position><size>200 20</size><slider-size>10 20</slider-size>"
           "<first-point>0 10</first-point><second-point>200 10</second-point></slider-bar>";
}

// A plain graphic that is neither a button nor a slider bar. It serves as the two notes and as an
// item of the wrong kind.
std::string sprite(const std::string& id)
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>10 10</position><size>4 4</size></sprite>";
}

// One sound type's two controls and its two callbacks.
struct SoundRow {
    std::int32_t type;
    const char* sliderId;
    const char* buttonId;
    const char* check;
    const char* slide;
};

// The check callbacks expect the button's id first and the slide callbacks the slider's id first,
// so the tests build both orders from one row.
const SoundRow kSoundRows[] = {
    {SoundManager::SFX, "s_sfx", "b_sfx", "ActionCheckSound", "ActionSliderSound"},
    {SoundManager::MUSIC, "s_music", "b_music", "ActionCheckMusic", "ActionSliderMusic"},
    {SoundManager::VO, "s_vo", "b_vo", "ActionCheckVO", "ActionSliderVO"},
};

// The sound manager stays for every test (once destroyed it stays gone) and
// closes its device after the last.
class SoundDeviceEnvironment : public ::testing::Environment {
public:
    void TearDown() override { SoundManager::destroyInstance(); }
};
// The initialiser of this global registers the environment before main runs the tests. GoogleTest
// owns the object from then on, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const gSoundDevice =
    ::testing::AddGlobalTestEnvironment(new SoundDeviceEnvironment);

// Builds the screen from generated scene text, starts the adventure on it and registers the
// callbacks under test, so the tests can call them by name as the game's scripts would. The
// profile, the controls and the sound and platform state are separate stores, and the tests check
// which of them a callback changes.
class OptionsCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene text contains button and slider-bar elements, so both types have to be
        // registered before the adventure starts and reads it.
        gui::Button::registerSceneObjectType();
        gui::SliderBar::registerSceneObjectType();
        files.text["CFG_game_scenes"] = "<sceneResources><scene-resource><id>PAS_opts</id><preInit>1</preInit>"
                                        "</scene-resource></sceneResources>";
        files.text["CFG_XQ_game_scenes"] = "<sceneResources/>";
        std::string items;
        std::string objects;
        // Raised by 30 before each use, so the controls do not overlap: the sliders stand at 50,
        // 80 and 110, and the buttons follow from 140 to 320.
        int y = 20;
        for (const char* id : {"s_sfx", "s_music", "s_vo"}) {
            items += "<item><id>" + std::string(id) + "</id><visible>1</visible><enabled>1</enabled></item>";
            objects += slider(id, y += 30);
        }
        // "b_plain" is the one button that cannot toggle. It is left out of both id lists above
        // and serves the error cases.
        for (const char* id : {"b_sfx", "b_music", "b_vo", "b_full", "b_cursor", "b_particles", "b_plain"}) {
            items += "<item><id>" + std::string(id) + "</id><visible>1</visible><enabled>1</enabled></item>";
            objects += button(id, y += 30, std::string(id) != "b_plain");
        }
        // Both notes start visible, so the refresh has to hide one of them.
        for (const char* id : {"n_forced", "n_free"}) {
            items += "<item><id>" + std::string(id) + "</id><visible>1</visible><enabled>0</enabled></item>";
            objects += sprite(id);
        }
        files.text["PAS_opts"] = adventureScene("opts", 10, "SCN_opts", items);
        files.text["SCN_opts"] = "<scene><objects>" + objects + "</objects></scene>";
        manager = startAdventure(files);
        for (const GameCallbackEntry& entry : OptionsCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        // The profile manager has to be set up with its folder before it can create a profile. The
        // ASSERTs keep a test from running with a null profile or without a sound manager.
        ASSERT_TRUE(PAProfileManager::instance()->init(kSaveFolder, "Varnhold/Options/debug", "", false));
        profile = PAProfileManager::instance()->createProfile("Anna");
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(SoundManager::instance(), nullptr);
        // The sound manager outlives the test, so volumes changed by an earlier one are put back
        // to full here.
        for (std::int32_t type : {SoundManager::SFX, SoundManager::MUSIC, SoundManager::VO})
            SoundManager::instance()->setTypeVolume(type, 1.0f);
        ASSERT_NE(CursorManager::instance(), nullptr);
        // Drops what start-up logged, so that counted lines come from the test itself.
        if (LogManager* log = LogManager::instance())
            log->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        // Replay is a state of a shared object, so it is ended here even if a test returned early;
        // otherwise it would run on into the next one.
        InputManager::instance()->stopPlayback();
        stopProfiles();
        stopAdventure();
    }

    // Takes the name first, as the tests read, and swaps the order for callCallback, which wants
    // the parameter first.
    static void call(const char* name, const char* parameter) { CallbackManager::instance()->callCallback(parameter, name); }
    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    // The id must exist, because the item is used without a null check. The result is null when
    // the item's graphic is not a button.
    gui::Button* buttonOf(const char* id) { return dynamic_cast<gui::Button*>(find(id)->peekGraphicObject()); }
    gui::SliderBar* sliderOf(const char* id) { return dynamic_cast<gui::SliderBar*>(find(id)->peekGraphicObject()); }
    static float volume(std::int32_t type) { return SoundManager::instance()->getTypeVolume(type); }
    fs::path settingsFile() const { return userData.path() / kSaveFolder / "light_profile_1.xml"; }
    // Reads the profile's file as it is on disk. If the file is absent the result is empty, so a
    // search for a field in it fails.
    std::string settings() const
    {
        std::ifstream in(settingsFile());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Every type's volume, the window mode, the cursor states and the warps.
    std::string systemState()
    {
        std::ostringstream state;
        for (std::int32_t type : {SoundManager::SFX, SoundManager::MUSIC, SoundManager::VO})
            state << volume(type) << ",";
        // The map iterates in order of its keys, so equal states give equal text and two snapshots
        // can be compared as strings.
        for (const auto& [number, value] : platform.states)
            state << number << "=" << value << ",";
        state << "sprite=" << CursorManager::instance()->spriteCursorsEnabled() << ",warps=" << platform.warps.size();
        return state.str();
    }

    // Declared before the environment variable that points at it, so the folder exists first and
    // is destroyed last.
    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    OptionsPlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PAProfile* profile = nullptr;
};

// A global, because the effect registry takes a plain function pointer, which cannot carry a
// reference to the test.
std::vector<std::string> gFades;

// Stands in for the real fade: it notes the name it was run under and its text argument, and
// returns null instead of an action graph, so no volume changes.
ActionGraph* recordFade(const char* runName, EffectRegistry::Arguments* arguments)
{
    gFades.push_back(std::string(runName) + ": " + static_cast<const char*>(arguments->at(1)));
    return nullptr;
}

// The effects and the music fade to the profile's values (a mute to 0) over
// a second; the voices are not touched.
TEST_F(OptionsCallbackTest, RefreshingTheSoundFadesEffectsAndMusicToTheProfileAndLeavesTheVoices)
{
    gFades.clear();
    // Registered under the name of the effect that the callback starts, so the callback's request
    // ends up in gFades.
    EffectRegistry::instance()->registerEffect("EffectMasterSoundVolumeTo", &recordFade);
    profile->setSfxVolume(0.75f);
    profile->setMusicVolume(0.5f);
    profile->setMusicMuted(true);
    // Differs from the profile's voice volume of 1.0, so putting the profile's value into effect
    // would be noticed.
    SoundManager::instance()->setTypeVolume(SoundManager::VO, 0.3f);
    call("ActionRefreshSoundSettings", "ignored");
    // The argument holds the sound type, the seconds and the target volume. The effects go to
    // their 0.750; the music goes to 0.000 although the profile holds 0.5, because it is muted.
    EXPECT_EQ(gFades, (std::vector<std::string>{"EffectMasterSoundVolumeToEffectMasterSoundVolumeTo: 0 1.0 0.750",
                                                "EffectMasterSoundVolumeToEffectMasterSoundVolumeTo: 1 1.0 0.000"}));
    EXPECT_FLOAT_EQ(SoundManager::instance()->getTypeVolume(SoundManager::VO), 0.3f);
    // Removes the registry together with the recorder, so that later tests do not run into it.
    EffectRegistry::destroyInstance();
}

// Muting a type silences it at once; its slider moves nothing while muted;
// unmuting takes the slider's value. The profile keeps its own values.
TEST_F(OptionsCallbackTest, AMuteSilencesItsTypeAtOnceTheSliderWaitsAndUnmutingTakesTheSlider)
{
    for (const SoundRow& row : kSoundRows) {
        SCOPED_TRACE(row.check);
        // 0.9 differs from the profile's 1.0 and from the slider values used below, so a type
        // changed by mistake shows at the end of the pass.
        for (std::int32_t type : {SoundManager::SFX, SoundManager::MUSIC, SoundManager::VO})
            SoundManager::instance()->setTypeVolume(type, 0.9f);
        // Sets the controls from the profile but leaves the volumes alone: the other two types are
        // still expected at 0.9 below. A sound button that is on means the type is heard.
        call("ActionOptionsRefreshGUI", kRefreshIds);
        ASSERT_EQ(buttonOf(row.buttonId)->getState(), gui::Button::STATE_TOGGLED); // not muted
        const std::string ids = std::string(row.buttonId) + " " + row.sliderId;
        const std::string reversed = std::string(row.sliderId) + " " + row.buttonId;

        // Moving the slider of a type that is heard takes effect at once, before anything is
        // stored.
        sliderOf(row.sliderId)->setValue(0.6f);
        call(row.slide, reversed.c_str());
        EXPECT_FLOAT_EQ(volume(row.type), 0.6f);

        buttonOf(row.buttonId)->setToggled(false);
        call(row.check, ids.c_str());
        EXPECT_FLOAT_EQ(volume(row.type), 0.0f);

        // The slider goes from 0.6 to 0.3 while the type is muted. The volume stays at 0, but the
        // slider keeps its new position for later.
        sliderOf(row.sliderId)->setValue(0.3f);
        call(row.slide, reversed.c_str());
        EXPECT_FLOAT_EQ(volume(row.type), 0.0f);

        // A toggled button under the pointer has a state of its own, which must count as on as
        // well. The volume becomes 0.3, the slider's present value, and not the 0.6 from before
        // the mute.
        buttonOf(row.buttonId)->setState(gui::Button::STATE_TOGGLED_HOVER); // on, under the pointer
        call(row.check, ids.c_str());
        EXPECT_FLOAT_EQ(volume(row.type), 0.3f);

        // The other types were not touched.
        for (const SoundRow& other : kSoundRows)
            if (other.type != row.type) {
                EXPECT_FLOAT_EQ(volume(other.type), 0.9f) << other.check;
            }
        // The preview reached the sound system but not the profile, which is what makes cancelling
        // possible.
        EXPECT_FLOAT_EQ(profile->getSfxVolume(), 1.0f);
        EXPECT_FLOAT_EQ(profile->getMusicVolume(), 1.0f);
        EXPECT_FLOAT_EQ(profile->getVoVolume(), 1.0f);
        EXPECT_FALSE(profile->isSfxMuted() || profile->isMusicMuted() || profile->isVoMuted());
    }
}

// Both callbacks put the profile back into effect after a preview; neither
// writes the profile's file.
TEST_F(OptionsCallbackTest, CancelPutsBackTheProfilesVolumesWindowModeAndCursorAndWritesNothing)
{
    // The second pass sets the profile up afresh and previews again, so both callbacks start from
    // the same changed state.
    for (const char* callback : {"ActionOptionsCanceled", "ActionUserApplySettings"}) {
        SCOPED_TRACE(callback);
        profile->setMusicVolume(0.7f);
        profile->setSfxVolume(0.8f);
        profile->setSfxMuted(true);
        profile->setVoVolume(0.4f);
        profile->setFullscreen(true);
        profile->setCustomCursor(true);
        call("ActionOptionsRefreshGUI", kRefreshIds);

        // The preview: music lower, effects heard, a window, the system cursor.
        sliderOf("s_music")->setValue(0.2f);
        call("ActionSliderMusic", "s_music b_music");
        // The refresh put this slider at the profile's 0.8 although the effects are muted there,
        // so turning the button on brings them to 0.8.
        buttonOf("b_sfx")->setToggled(true);
        call("ActionCheckSound", "b_sfx s_sfx");
        buttonOf("b_full")->setToggled(false);
        call("ActionCheckFullscreen", "b_full");
        buttonOf("b_cursor")->setToggled(false);
        call("ActionCheckCursor", "b_cursor");
        // These ASSERTs make sure the preview really changed the system. Without them, the checks
        // after the callback could pass with nothing to put back.
        ASSERT_FLOAT_EQ(volume(SoundManager::MUSIC), 0.2f);
        ASSERT_FLOAT_EQ(volume(SoundManager::SFX), 0.8f);
        ASSERT_TRUE(platform.states[Platform::kWindowed]);
        ASSERT_FALSE(platform.states[Platform::kHideSystemCursor]);
        ASSERT_FALSE(CursorManager::instance()->spriteCursorsEnabled());

        // With the file removed first, its mere existence afterwards would show a write, and no
        // contents need comparing.
        fs::remove(settingsFile());
        call(callback, "");
        EXPECT_FLOAT_EQ(volume(SoundManager::MUSIC), 0.7f);
        EXPECT_FLOAT_EQ(volume(SoundManager::SFX), 0.0f); // muted in the profile
        EXPECT_FLOAT_EQ(volume(SoundManager::VO), 0.4f);
        EXPECT_FALSE(platform.states[Platform::kWindowed]);
        EXPECT_TRUE(platform.states[Platform::kHideSystemCursor]);
        EXPECT_TRUE(CursorManager::instance()->spriteCursorsEnabled());
        EXPECT_FALSE(fs::exists(settingsFile()));
        // The profile is the source of what was restored, so its own values must still be the ones
        // set above.
        EXPECT_FLOAT_EQ(profile->getMusicVolume(), 0.7f);
        EXPECT_TRUE(profile->isSfxMuted());
        EXPECT_TRUE(profile->isFullscreen());
    }
}

// Goes the full way round: controls to profile, profile to file, and profile back to the controls.
TEST_F(OptionsCallbackTest, SettingTheOptionsStoresEveryControlInTheProfileAndWritesIt)
{
    call("ActionOptionsRefreshGUI", kRefreshIds);
    // Three different values, so a slider stored under the wrong type would show. They are exact
    // in binary and in the three decimals written to the file.
    sliderOf("s_sfx")->setValue(0.25f);
    sliderOf("s_music")->setValue(0.5f);
    sliderOf("s_vo")->setValue(0.75f);
    // Sound buttons are stored inverted: off becomes music-muted 1. The full screen, cursor and
    // particles buttons are stored as they stand.
    buttonOf("b_music")->setToggled(false);
    buttonOf("b_full")->setToggled(false);
    buttonOf("b_particles")->setToggled(false);
    buttonOf("b_cursor")->setState(gui::Button::STATE_TOGGLED_HOVER);
    // Makes sure the text read below was written by this call and not when the profile was
    // created.
    fs::remove(settingsFile());

    call("ActionOptionsSet", kSetIds);
    EXPECT_FLOAT_EQ(profile->getSfxVolume(), 0.25f);
    EXPECT_FLOAT_EQ(profile->getMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(profile->getVoVolume(), 0.75f);
    EXPECT_FALSE(profile->isSfxMuted());
    EXPECT_TRUE(profile->isMusicMuted());
    EXPECT_FALSE(profile->isVoMuted());
    EXPECT_FALSE(profile->isFullscreen());
    EXPECT_TRUE(profile->isCustomCursor());
    EXPECT_FALSE(profile->isParticlesEnabled());
    const std::string written = settings();
    for (const char* field : {"<sfx-volume>0.250</sfx-volume>", "<music-volume>0.500</music-volume>",
                              "<vo-volume>0.750</vo-volume>", "<music-muted>1</music-muted>",
                              "<sound-muted>0</sound-muted>", "<fullscreen>0</fullscreen>",
                              "<custom-cursor>1</custom-cursor>", "<particles>0</particles>"})
        EXPECT_NE(written.find(field), std::string::npos) << field << " in " << written;

    // Shown again, the screen reads what was stored.
    sliderOf("s_music")->setValue(1.0f);
    buttonOf("b_music")->setToggled(true);
    call("ActionOptionsRefreshGUI", kRefreshIds);
    EXPECT_FLOAT_EQ(sliderOf("s_music")->getValue(), 0.5f);
    EXPECT_EQ(buttonOf("b_music")->getState(), gui::Button::STATE_NORMAL);
    EXPECT_EQ(buttonOf("b_particles")->getState(), gui::Button::STATE_NORMAL);
    // The button was left in its hover state above. The refresh sets the plain toggled state.
    EXPECT_EQ(buttonOf("b_cursor")->getState(), gui::Button::STATE_TOGGLED);
}

// A forced full screen shows its note, and its button on and disabled,
// whatever the profile says; otherwise the other note and the profile's mode.
TEST_F(OptionsCallbackTest, AForcedFullScreenShowsItsButtonOnAndDisabled)
{
    struct Row {
        bool forced;
        bool fullscreen;
        int buttonState;
        bool enabled;
    };
    // In the first row the profile asks for a window, yet the button shows on. The following rows
    // are not forced, so they also show that the button is enabled again after having been
    // disabled.
    for (const Row& row : {Row{true, false, gui::Button::STATE_TOGGLED, false},
                           Row{false, false, gui::Button::STATE_NORMAL, true},
                           Row{false, true, gui::Button::STATE_TOGGLED, true}}) {
        SCOPED_TRACE(std::to_string(row.forced) + std::to_string(row.fullscreen));
        platform.states[Platform::kFullScreenForced] = row.forced;
        profile->setFullscreen(row.fullscreen);
        call("ActionOptionsRefreshGUI", kRefreshIds);
        EXPECT_EQ(buttonOf("b_full")->getState(), row.buttonState);
        EXPECT_EQ(find("b_full")->isEnabled(), row.enabled);
        EXPECT_EQ(find("n_forced")->isVisible(), row.forced);
        EXPECT_EQ(find("n_free")->isVisible(), !row.forced);
    }
}

// After Alt+Enter the button and the profile follow the platform's mode.
TEST_F(OptionsCallbackTest, TheFullScreenRefreshFollowsThePlatformsWindowMode)
{
    // The mode changes with each pass, so the button and the profile have to follow in both
    // directions and cannot pass by keeping an old value.
    for (bool windowed : {true, false, true}) {
        platform.states[Platform::kWindowed] = windowed;
        call("ActionFullscreenRefresh", "b_full");
        EXPECT_EQ(buttonOf("b_full")->getState(), windowed ? gui::Button::STATE_NORMAL : gui::Button::STATE_TOGGLED);
        // The profile object is updated along with the button, so a later refresh from the profile
        // shows the same mode.
        EXPECT_EQ(profile->isFullscreen(), !windowed);
    }
}

// A short list, a missing item, a button that cannot toggle or an object
// that is not a slider: one error naming the callback and what was wrong,
// and nothing changes on the screen, in the system or in the profile.
TEST_F(OptionsCallbackTest, BadListsAndItemsAreLoggedWithTheCallbackAndChangeNothing)
{
    struct Row {
        const char* callback;
        const char* parameter;
        const char* logged;
    };
    // The count must match exactly, so both one and three items are refused where two are needed.
    // Several rows put the bad item late, such as "gone" as the last of eleven, so a callback has
    // to check the whole list before it changes the first control.
    const Row rows[] = {
        {"ActionCheckMusic", "b_music", "ActionCheckMusic needs a button item and a slider item"},
        {"ActionCheckMusic", "b_music s_music extra", "ActionCheckMusic needs"},
        {"ActionCheckMusic", "gone s_music", "ActionCheckMusic: no item \"gone\""},
        {"ActionCheckMusic", "b_plain s_music", "ActionCheckMusic needs a toggle button, item: b_plain"},
        {"ActionCheckVO", "b_vo n_free", "ActionCheckVO needs a slider bar, item: n_free"},
        {"ActionSliderSound", "s_sfx", "ActionSliderSound needs"},
        {"ActionSliderSound", "b_sfx s_sfx", "ActionSliderSound needs a slider bar, item: b_sfx"},
        {"ActionSliderSound", "s_sfx gone", "ActionSliderSound: no item \"gone\""},
        {"ActionCheckFullscreen", "b_plain", "ActionCheckFullscreen needs a toggle button, item: b_plain"},
        {"ActionCheckCursor", "", "ActionCheckCursor: no item \"\""},
        {"ActionCheckParticles", "s_vo", "ActionCheckParticles needs a toggle button, item: s_vo"},
        {"ActionFullscreenRefresh", "gone", "ActionFullscreenRefresh: no item \"gone\""},
        {"ActionOptionsRefreshGUI", kSetIds, "ActionOptionsRefreshGUI needs"},
        {"ActionOptionsRefreshGUI",
         "s_sfx s_music s_vo b_sfx b_music b_vo b_full b_cursor b_particles n_forced gone",
         "ActionOptionsRefreshGUI: no item \"gone\""},
        {"ActionOptionsRefreshGUI",
         "s_sfx s_music s_vo b_sfx b_music b_vo b_plain b_cursor b_particles n_forced n_free",
         "ActionOptionsRefreshGUI needs a toggle button, item: b_plain"},
        {"ActionOptionsSet", "s_sfx s_music s_vo b_sfx b_music b_vo b_full b_cursor", "ActionOptionsSet needs"},
        {"ActionOptionsSet", "s_sfx s_music b_vo b_sfx b_music b_vo b_full b_cursor b_particles",
         "ActionOptionsSet needs a slider bar, item: b_vo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.callback) + " \"" + row.parameter + "\"");
        // Controls that differ from the profile and from the sound system.
        for (const SoundRow& sound : kSoundRows) {
            // Three values are in play: the system has 0.9, the slider 0.2 and the profile 1.0. A
            // copy in whichever direction would leave a different number behind.
            SoundManager::instance()->setTypeVolume(sound.type, 0.9f);
            sliderOf(sound.sliderId)->setValue(0.2f);
            buttonOf(sound.buttonId)->setToggled(false);
        }
        for (const char* id : {"b_full", "b_cursor", "b_particles"})
            buttonOf(id)->setToggled(false);
        // A working refresh leaves just one of the notes visible, so finding both visible
        // afterwards shows that it did not get that far.
        find("n_forced")->setVisible(true);
        find("n_free")->setVisible(true);
        platform.states[Platform::kWindowed] = true;
        // Taken after the controls and states are set, so what differs later is the callback's
        // doing.
        const std::string before = systemState();
        fs::remove(settingsFile());
        LogManager::instance()->getBufferAppender()->clear();

        call(row.callback, row.parameter);
        // Exactly one line, so a callback has to stop at the first thing wrong and not report the
        // same problem twice.
        EXPECT_EQ(countLogLines(row.logged), 1);
        EXPECT_EQ(systemState(), before);
        for (const SoundRow& sound : kSoundRows) {
            EXPECT_FLOAT_EQ(sliderOf(sound.sliderId)->getValue(), 0.2f);
            EXPECT_EQ(buttonOf(sound.buttonId)->getState(), gui::Button::STATE_NORMAL);
        }
        EXPECT_TRUE(find("n_forced")->isVisible() && find("n_free")->isVisible());
        // The music slider stands at 0.2 and the particles button is off, so these values show
        // that the profile took nothing from the controls.
        EXPECT_FLOAT_EQ(profile->getMusicVolume(), 1.0f);
        EXPECT_TRUE(profile->isParticlesEnabled());
        EXPECT_FALSE(fs::exists(settingsFile()));
    }
}

// The pointer is put back where the game sees it only over the focused
// window it is inside, and never while input is replayed: then the recorded
// position stays what it was.
TEST_F(OptionsCallbackTest, TheCursorSwitchMovesThePointerOnlyInsideTheFocusedWindowAndNeverInPlayback)
{
    struct Row {
        bool active;
        bool inside;
        bool replaying;
        bool warped;
    };
    // The first row meets all three conditions and is the one that warps. Each other row breaks a
    // single condition, so each condition is shown to matter by itself.
    for (const Row& row : {Row{true, true, false, true}, Row{false, true, false, false},
                           Row{true, false, false, false}, Row{true, true, true, false}}) {
        SCOPED_TRACE(std::to_string(row.active) + std::to_string(row.inside) + std::to_string(row.replaying));
        platform.states[Platform::kWindowActive] = row.active;
        platform.inside = row.inside;
        platform.warps.clear();
        // Set before playback starts, so that the replay takes over this position as the pointer's
        // place.
        platform.mouseX = 300.0f;
        platform.mouseY = 200.0f;
        InputManager* input = InputManager::instance();
        if (row.replaying) {
            const std::vector<std::uint8_t> empty(8, 0); // no keys, no samples: the pointer stays where it is
            ASSERT_TRUE(input->startPlayback(empty.data(), empty.size()));
            platform.mouseX = 40.0f; // the real pointer moves; the record's does not
            platform.mouseY = 50.0f;
        }
        // Switches to the system cursor and then to the game's own. Both directions warp, which
        // makes two equal entries in a row that allows it.
        for (bool custom : {false, true}) {
            buttonOf("b_cursor")->setToggled(custom);
            call("ActionCheckCursor", "b_cursor");
            // Hiding the system cursor and drawing the sprite cursor follow the button in all four
            // rows. The conditions hold back the pointer's move and not the switch itself.
            EXPECT_EQ(platform.states[Platform::kHideSystemCursor], custom);
            EXPECT_EQ(CursorManager::instance()->spriteCursorsEnabled(), custom);
        }
        const std::vector<std::pair<float, float>> expected{{300.0f, 200.0f}, {300.0f, 200.0f}};
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the template brackets.
        EXPECT_EQ(platform.warps, (row.warped ? expected : std::vector<std::pair<float, float>>()));
        float x = 0.0f, y = 0.0f;
        // The game has to see 300, 200 in all rows. In the replay row the platform's pointer
        // stands at 40, 50, so this shows that the real position did not leak into the replay.
        input->getMousePosition(&x, &y);
        EXPECT_EQ(x, 300.0f);
        EXPECT_EQ(y, 200.0f);
        // Ends the replay before the next row, which would otherwise read the record instead of
        // the platform's pointer.
        input->stopPlayback();
    }
}

} // namespace
