// The application's callbacks against the adventure fixture: the switches
// with words that are no flags, the platform's paused state, the web pages
// (the addresses the browser may be given, the survey leaving focus loss
// off, the maker's page from the setting, its button disabled without one)
// through a stand-in for the browser, the loading bar before and after the
// loader, the scenes that are not there, and the missing sound device told
// once a run.

#include "AdventureGame.h"
#include "ApplicationCallbacks.h"
#include "CallbackManager.h"
#include "EngineCallbacks.h"
#include "GUI/LinearProgressBar.h"
#include "GlobalOptions.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "SoundManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// The platform's boolean states as the callbacks leave them.
class StatePlatform : public ScenePlatform {
public:
    // Holds only the states some callback has written, keyed by the platform's state number.
    std::map<int, bool> bools;
    void setBoolState(int state, bool value) override { bools[state] = value; }
    // The count test comes first, so asking for a state that was never set answers false and adds
    // no entry to the map.
    bool boolState(int state) override { return bools.count(state) != 0 && bools[state]; }
};

// Receives what the callbacks switch. The starting values matter only until a test or a callback
// writes them, and they are not the callbacks' own defaults: ignoreEscape starts true here, while
// an unreadable word makes ActionSetIgnoreEscape pass false.
struct Switches {
    bool canLoseFocus = true;
    bool ignoreEscapeRequest = false;
    bool ignoreEscape = true;
    bool loading = false;
};
// Global because the functions given to setSwitches capture nothing. It outlives a single test, so
// SetUp resets it.
Switches gSwitches;

// Addresses in the order they were opened, refused ones never among them. Tests compare the whole
// list, so an extra opening fails as well as a missing one.
std::vector<std::string> gOpened;
bool gOpenerSucceeds = true;

// Records the address even when gOpenerSucceeds is false, so a failed opening still adds an entry
// to gOpened.
bool recordOpened(const char* address)
{
    gOpened.push_back(address);
    return gOpenerSucceeds;
}

// Items start visible and enabled, so one found disabled later was disabled after loading.
std::string item(const std::string& id)
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled></item>";
}

// Looks for the text inside each single line of the log buffer. Lines stay there until the buffer
// is cleared, so a test that expects the same message again must clear it first.
bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Each test picks its start: startAdventure for a running adventure, startWithoutLoader for one
// whose loader still waits. SetUp starts neither, so a test can still change the file texts before
// that.
class ApplicationCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::LinearProgressBar::registerSceneObjectType();
        // Six items are listed, but the scene text below has objects for only four of them.
        // sound_message and other_message have none, and the sound test looks only at their state.
        files.text["PAS_hall"] = adventureScene("hall", 10, "SCN_hall",
                                                item("loading_progress_bar") + item("splash_finish") +
                                                    item("menu_main_levelselect") + item("more_games") +
                                                    item("sound_message") + item("other_message"));
        files.text["SCN_hall"] = "<scene><objects><linear-progress-bar><id>loading_progress_bar</id>"
                                 "<sprite-id>SPR_grid</sprite-id><progress-sprite>SPR_grid</progress-sprite><position>100 100</position><size>200 20</size><progress-type>X</progress-type>"
                                 "</linear-progress-bar>" +
                                 boxObject("splash_finish", 300, 100) + boxObject("menu_main_levelselect", 400, 100) +
                                 boxObject("more_games", 500, 100) + "</objects></scene>";
        // Registered by name, since call() reaches the callbacks through the CallbackManager as a
        // script would, not by calling the functions directly.
        for (const GameCallbackEntry& entry : ApplicationCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        gSwitches = Switches();
        // The four functions are given by position, so their order must match the members of the
        // type setSwitches takes. Swapping two of them would still compile, as all take a bool.
        ApplicationCallbacks::setSwitches({[](bool on) { gSwitches.canLoseFocus = on; },
                                           [](bool on) { gSwitches.ignoreEscapeRequest = on; },
                                           [](bool on) { gSwitches.ignoreEscape = on; },
                                           [](bool on) { gSwitches.loading = on; }});
        gOpened.clear();
        gOpenerSucceeds = true;
        ApplicationCallbacks::setAddressOpener(&recordOpened);
        LogManager::instance()->getBufferAppender()->clear();
    }
    // The opener, the switches and the options are static or shared state that would carry over
    // into the next test, so they are taken back here before the adventure stops.
    void TearDown() override
    {
        ApplicationCallbacks::setAddressOpener(nullptr);
        ApplicationCallbacks::setSwitches({});
        GlobalOptions::instance()->clear();
        stopAdventure();
    }

    // The layer built, its loader not let go yet.
    PAManager* startWithoutLoader()
    {
        SceneObjectFactory::instance()->registerCreator("graphic-object",
                                                        []() -> BasicObject* { return new GraphicObject(); });
        // The files are written before the manager starts, so a test that changes files.text has
        // to do it before calling this method.
        files.write();
        // Also stored in the member, so a test may ignore the return value and still use find()
        // and bar().
        manager = PAManager::instance();
        manager->init();
        manager->createGameScene();
        return manager;
    }
    // Takes the name first for readable tests, while callCallback wants the parameter first and
    // the name second. Both are strings, so a mix-up would compile.
    static void call(const char* name, const char* parameter) { CallbackManager::instance()->callCallback(parameter, name); }
    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    // The cast gives null when the item's object is of another type. Callers use the result at
    // once, so this is only for tests where the bar was built.
    gui::LinearProgressBar* bar()
    {
        return dynamic_cast<gui::LinearProgressBar*>(find("loading_progress_bar")->getGraphicObject());
    }

    StatePlatform platform;
    AdventureFiles files;
    // Null until a test has started the adventure. find() and bar() go through it and must not be
    // called earlier.
    PAManager* manager = nullptr;
};

TEST_F(ApplicationCallbackTest, SwitchesTakeFlagsAndKeepTheirDefaultForOtherWords)
{
    manager = startAdventure(files);
    // One call per row: field names the switch to watch as a pointer to member, so a single loop
    // can serve all three callbacks.
    struct Case {
        const char* callback;
        bool Switches::*field;
        bool before;
        const char* word;
        bool after;
    };
    // In every row before is the opposite of after, so a callback that does nothing fails. With
    // "maybe", for example, canLoseFocus goes from false to its default true, and ignoreEscape
    // from true to its default false.
    const Case cases[] = {
        {"ActionSetCanLoseFocusRequest", &Switches::canLoseFocus, true, "0", false},
        {"ActionSetCanLoseFocusRequest", &Switches::canLoseFocus, false, "TRUE", true},
        {"ActionSetCanLoseFocusRequest", &Switches::canLoseFocus, false, "maybe", true},
        {"ActionSetCanLoseFocusRequest", &Switches::canLoseFocus, false, "", true},
        {"ActionSetIgnoreEscape", &Switches::ignoreEscape, false, "1", true},
        {"ActionSetIgnoreEscape", &Switches::ignoreEscape, true, "false", false},
        {"ActionSetIgnoreEscape", &Switches::ignoreEscape, true, "maybe", false},
        {"ActionSetIgnoreEscapeRequest", &Switches::ignoreEscapeRequest, false, "1", true},
        // A flag as the number forms read it: another number than 0 is true
        // (with a warning), a word that is none keeps the default.
        {"ActionSetIgnoreEscapeRequest", &Switches::ignoreEscapeRequest, false, "7", true},
        {"ActionSetIgnoreEscapeRequest", &Switches::ignoreEscapeRequest, true, "yes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " \"" + c.word + "\"");
        gSwitches.*c.field = c.before;
        call(c.callback, c.word);
        EXPECT_EQ(gSwitches.*c.field, c.after);
    }
}

TEST_F(ApplicationCallbackTest, PlatformPausedFollowsFlagsOnlyAndAShortListDoesNothing)
{
    manager = startAdventure(files);
    call("ActionSetPlatformPaused", "1");
    EXPECT_TRUE(platform.boolState(Platform::kPaused));
    call("ActionSetPlatformPaused", "maybe"); // no flag: the platform stays paused
    EXPECT_TRUE(platform.boolState(Platform::kPaused));
    EXPECT_TRUE(logged("ActionSetPlatformPaused"));
    // The state is still true from the first call, so a callback that took an empty list for false
    // would show here.
    call("ActionSetPlatformPaused", "");
    EXPECT_TRUE(platform.boolState(Platform::kPaused));
    call("ActionSetPlatformPaused", "false");
    EXPECT_FALSE(platform.boolState(Platform::kPaused));
}

TEST_F(ApplicationCallbackTest, OnlyWellFormedHttpAddressesReachTheBrowser)
{
    // The accepted rows cover a scheme in capitals, a port, a user part, a bracketed IPv6 host and
    // a percent escape. The refused ones cover missing hosts (a port alone or empty brackets do
    // not count as one), other schemes, and spaces, control characters, non-ASCII bytes, quotes,
    // backticks and pipes anywhere in the address.
    const std::pair<const char*, bool> cases[] = {
        {"https://varnhold.example.org/more-games", true},
        {"http://example.org", true},
        {"HTTPS://Example.org:8443/a?b=c#d", true},
        {"https://user@example.org/", true},
        {"https://[2001:db8::1]/survey", true},
        {"https://example.org/a%20b", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://[]/", false},
        {"example.org", false},
        {"ftp://example.org/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"https://example.org/a b", false},
        {" https://example.org", false},
        {"https://example.org/\tx", false},
        {"https://example.org/\nx", false},
        {"https://example.org/\x7f", false},
        {"https://example.org/\xc3\xa9", false},
        {"https://example.org/\"onclick", false},
        {"https://example.org/`touch x`", false},
        {"https://example.org/a|b", false},
    };
    // Asks the check directly, so no adventure is started and the opener is not involved.
    for (const auto& [address, accepted] : cases)
        EXPECT_EQ(ApplicationCallbacks::isWebAddressAccepted(address), accepted) << "\"" << address << "\"";
}

TEST_F(ApplicationCallbackTest, SurveyOpensAGoodAddressRefusesOthersAndLeavesFocusLossOff)
{
    manager = startAdventure(files);
    call("ActionSurveyFinish", "https://example.org/survey?id=7");
    EXPECT_EQ(gOpened, std::vector<std::string>{"https://example.org/survey?id=7"});
    // SetUp left this true, so the callback itself turned it off.
    EXPECT_FALSE(gSwitches.canLoseFocus);

    // Set back to true to show that a refused address turns focus loss off as well.
    gSwitches.canLoseFocus = true;
    for (const char* refused : {"", "file:///etc/passwd", "https://example.org/a b", "https://x.org/\n;rm"}) {
        SCOPED_TRACE(refused);
        // Cleared in each round, so the message found belongs to this address and not to the one
        // before.
        LogManager::instance()->getBufferAppender()->clear();
        call("ActionSurveyFinish", refused);
        EXPECT_TRUE(logged("ActionSurveyFinish refused the web address"));
    }
    // Still only the address from the first call: none of the four refused ones reached the
    // opener.
    EXPECT_EQ(gOpened.size(), 1u);
    EXPECT_FALSE(gSwitches.canLoseFocus);

    // The address is well formed and reaches the opener, which now reports failure. That has a
    // message of its own, apart from the one for a refused address.
    gOpenerSucceeds = false; // the browser would not start
    call("ActionSurveyFinish", "https://example.org/");
    EXPECT_TRUE(logged("ActionSurveyFinish could not open the web address"));
}

TEST_F(ApplicationCallbackTest, MakersPageComesFromTheSettingAndWithoutOneItsButtonIsDisabled)
{
    manager = startAdventure(files);
    GlobalOptions::instance()->setValue(ApplicationCallbacks::kMakersPageGroup, ApplicationCallbacks::kMakersPageKey,
                                        "https://maker.example.org/games");
    gSwitches.canLoseFocus = true;
    // The address comes from the setting alone; the parameter has no influence on it.
    call("ActionGoToVarnhold", "ignored words");
    EXPECT_EQ(gOpened, std::vector<std::string>{"https://maker.example.org/games"});
    EXPECT_TRUE(gSwitches.canLoseFocus); // not touched
    call("ActionCheckMakersPage", "more_games");
    EXPECT_TRUE(find("more_games")->isEnabled());

    // An empty setting and one that is no http address count the same: nothing is opened and the
    // button goes off.
    for (const char* setting : {"", "ftp://maker.example.org"}) {
        SCOPED_TRACE(setting);
        GlobalOptions::instance()->clear();
        GlobalOptions::instance()->setValue(ApplicationCallbacks::kMakersPageGroup,
                                            ApplicationCallbacks::kMakersPageKey, setting);
        // The round before left the button disabled, so it is enabled again to make the callback's
        // own work visible.
        find("more_games")->setEnabled(true);
        gOpened.clear();
        LogManager::instance()->getBufferAppender()->clear();
        call("ActionGoToVarnhold", "");
        EXPECT_TRUE(gOpened.empty());
        EXPECT_TRUE(logged("ActionGoToVarnhold"));
        call("ActionCheckMakersPage", "more_games");
        EXPECT_FALSE(find("more_games")->isEnabled());
    }
    GlobalOptions::instance()->clear(); // no setting at all
    find("more_games")->setEnabled(true);
    call("ActionCheckMakersPage", "more_games");
    EXPECT_FALSE(find("more_games")->isEnabled());
    // An unknown item id is logged and the call returns.
    call("ActionCheckMakersPage", "no_such_item");
    EXPECT_TRUE(logged("ActionCheckMakersPage names no item"));
}

TEST_F(ApplicationCallbackTest, LoadingBarWhileTheLoaderWorksSetsTheLoadingMode)
{
    startWithoutLoader();
    PASceneManager* scenes = manager->getSceneManager();
    // Stops the test if everything is loaded already, as the checks below hold only while the
    // loader waits.
    ASSERT_FALSE(scenes->isAllLoaded());
    // Any value but 0 will do: the 0 expected below must then have been written by the callback.
    bar()->setValue(0.5f);
    call("ActionUpdateLoadingBar", "");
    EXPECT_TRUE(gSwitches.loading);
    EXPECT_FLOAT_EQ(bar()->getValue(), 0.0f); // nothing loaded by the loader yet
    EXPECT_EQ(find("splash_finish")->getState(), 0);

    // This callback lets the waiting loader go.
    call("ActionFullLoadSceneManager", "");
    EXPECT_FALSE(scenes->isLoaderPaused());
}

TEST_F(ApplicationCallbackTest, LoadingBarOnceAllIsLoadedFinishesOnEveryCall)
{
    manager = startAdventure(files);
    gSwitches.loading = true;
    // The item's state and the bar are put back before each round, so the second round shows that
    // the callback does its work again and not just once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        find("splash_finish")->setState(0);
        bar()->setValue(0.2f);
        call("ActionUpdateLoadingBar", "");
        EXPECT_EQ(find("splash_finish")->getState(), 4);
        EXPECT_FLOAT_EQ(bar()->getValue(), 1.0f);
        EXPECT_FALSE(gSwitches.loading);
    }
    // A bar that could not be built does not hold the game on the loading
    // screen.
    find("loading_progress_bar")->setGraphicObject(nullptr);
    // Without its bar the callback must still move splash_finish from 0 to 4 and end the loading
    // mode.
    find("splash_finish")->setState(0);
    gSwitches.loading = true;
    call("ActionUpdateLoadingBar", "");
    EXPECT_EQ(find("splash_finish")->getState(), 4);
    EXPECT_FALSE(gSwitches.loading);
}

TEST_F(ApplicationCallbackTest, LoadingBarWithoutItsItemsStillSwitchesTheLoadingMode)
{
    // Both scene lists are emptied before the start, so the callback finds neither the bar nor
    // splash_finish and only the switch is left to check.
    files.text["CFG_game_scenes"] = "<sceneResources/>";
    files.text["CFG_XQ_game_scenes"] = "<sceneResources/>";
    startWithoutLoader();
    call("ActionUpdateLoadingBar", "");
    EXPECT_TRUE(gSwitches.loading);
    PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    scenes->waitForLoaderThread();
    // Once the loader thread is done, the manager's updates may still have to complete the
    // loading. The limit of 100 makes a load that never completes fail at the assertion below
    // instead of hanging the run.
    for (int i = 0; i < 100 && !scenes->isAllLoaded(); ++i)
        manager->update(0.016f);
    ASSERT_TRUE(scenes->isAllLoaded());
    call("ActionUpdateLoadingBar", "");
    EXPECT_FALSE(gSwitches.loading);
}

TEST_F(ApplicationCallbackTest, LoadingBarValueIsTheLoadedShareAtMostOne)
{
    // shown is the value the bar has now, loaded and scenes make up the share, and value is the
    // result expected.
    struct Case {
        float shown;
        int loaded;
        std::size_t scenes;
        float value;
    };
    // With 0 scenes there is no share to work out, so the bar keeps its 0.3. Otherwise 1 of 4
    // gives 0.25, and 9 of 4 would be 2.25 but is held at 1.
    const Case cases[] = {{0.3f, 5, 0, 0.3f}, {0.0f, 0, 4, 0.0f}, {0.0f, 1, 4, 0.25f}, {0.0f, 4, 4, 1.0f},
                          {0.5f, 9, 4, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ApplicationCallbacks::loadingBarValue(c.shown, c.loaded, c.scenes), c.value)
            << c.loaded << " of " << c.scenes;
}

TEST_F(ApplicationCallbackTest, ScenesThatAreNotThereAreLoggedAndShortListsDoNothing)
{
    manager = startAdventure(files);
    Scene* hall = manager->getSceneManager()->getScene("hall")->getEngineScene();
    call("ActionSetSceneEnabled", "hall 1");
    EXPECT_TRUE(hall->isEnabled());
    call("ActionSetSceneEnabled", "hall maybe"); // no flag: the default, off
    EXPECT_FALSE(hall->isEnabled());
    // Switched on again, so that the next call, with a name and no flag, visibly falls back to
    // off.
    call("ActionSetSceneEnabled", "hall 1");
    call("ActionSetSceneEnabled", "hall");
    EXPECT_FALSE(hall->isEnabled());

    LogManager::instance()->getBufferAppender()->clear();
    call("ActionSetSceneEnabled", "nowhere 1");
    EXPECT_TRUE(logged("ActionSetSceneEnabled names no adventure scene"));
    call("ActionSetSceneEnabled", "");
    EXPECT_TRUE(logged("ActionSetSceneEnabled needs"));
    call("ActionBindScene", "nowhere");
    EXPECT_TRUE(logged("ActionBindScene names no adventure scene"));
    // A scene name alone is too short a list for this callback, unlike ActionSetSceneEnabled,
    // which takes its default.
    call("ActionSetSceneReachable", "hall");
    EXPECT_TRUE(logged("ActionSetSceneReachable needs"));
    // The engine's own scene callback checks its scene too.
    registerEngineCallbacks();
    call("ActionSetPASceneProperties", "nowhere 1 1");
    EXPECT_TRUE(logged("ActionSetPASceneProperties names no adventure scene"));
    // The scene has been off since the call without a flag, so this callback must have switched it
    // on.
    call("ActionSetPASceneProperties", "hall 1 1");
    EXPECT_TRUE(hall->isEnabled());

    // Bound again, the scene's items reach their objects.
    find("more_games")->setGraphicObject(nullptr);
    ASSERT_EQ(find("more_games")->peekGraphicObject(), nullptr);
    call("ActionBindScene", "hall");
    EXPECT_EQ(find("more_games")->peekGraphicObject(), hall->findObject("more_games"));
    // Needed beside the comparison above, which would also hold if both sides were null.
    EXPECT_NE(find("more_games")->peekGraphicObject(), nullptr);
    call("ActionSetLevelSelect", "");
    EXPECT_FALSE(find("menu_main_levelselect")->isEnabled());
    // Nothing to compare: the call only has to return whatever words it is given.
    call("ActionDummyCall", "anything at all");
}

// The flag lives for the whole run, so one case covers it.
TEST_F(ApplicationCallbackTest, MissingSoundDeviceIsToldOnceARun)
{
    manager = startAdventure(files);
    // Done after the start, so the adventure is already running when the device goes missing.
    SoundManager::destroyInstance(); // no sound manager: no device
    // This must be the first such call without a device in the whole process, since an earlier one
    // would have used up the message and left the state at 0.
    call("ActionCheckSoundDeviceCreated", "sound_message");
    EXPECT_EQ(find("sound_message")->getState(), 1);
    // Put back to 0, so a second telling would show. The last call names another item to prove
    // that the flag counts for the run and not for each item.
    find("sound_message")->setState(0);
    call("ActionCheckSoundDeviceCreated", "sound_message");
    call("ActionCheckSoundDeviceCreated", "other_message");
    EXPECT_EQ(find("sound_message")->getState(), 0);
    EXPECT_EQ(find("other_message")->getState(), 0);
}

} // namespace
