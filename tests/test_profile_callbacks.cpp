// The profile screen's callbacks against a small screen of counters,
// buttons, a name box and texts, with the profile system in a folder of the
// test's own: the list of buttons rebuilt from the profiles, creating (with
// its four result codes), selecting and deleting by the counters' frames,
// the button and tag helpers, the welcome line, and the message about
// saved games set aside at start-up (told once, names with blanks whole).

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "GUI/Button.h"
#include "GUI/InputBox.h"
#include "InstallFixture.h"
#include "LanguageManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASceneManager.h"
#include "ProfileCallbacks.h"
#include "ProfileManager.h"
#include "ScenePlatform.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;
namespace fs = std::filesystem;

namespace {

// Relative to the user data folder; saveFolder() joins the two to reach the same files on disk.
constexpr const char* kSaveFolder = "Varnhold/Callbacks/save";

std::string sprite(const std::string& id, int frame)
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><frame>" + std::to_string(frame) +
           "</frame><position>10 10</position><size>4 4</size></sprite>";
}

std::string button(const std::string& id, int y)
{
    return "<button><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>100 " + std::to_string(y) +
           "</position><size>80 20</size><togglable>1</togglable></button>";
}

// The id must equal that of an object in the scene file, since the tests reach sprites, buttons
// and texts through the item of the same name. The extra part carries tags.
std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// Builds a one-scene adventure with a working profile system for each test. SetUp registers the
// object types, loads scene and strings, registers the callbacks and opens the save folder; a test
// then sets frames or types a name, fires a callback by name and reads the result back from items
// and profiles. TearDown destroys both profile singletons, so no profile reaches the next test
// through memory, and the temporary folder keeps the files apart too.
class ProfileCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The creators have to be known before startAdventure reads the scene, because the scene
        // file names buttons, an input box and texts.
        gui::Button::registerSceneObjectType();
        gui::InputBox::registerSceneObjectType();
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        files.text["CFG_game_scenes"] = "<sceneResources><scene-resource><id>PAS_hall</id><preInit>1</preInit>"
                                        "</scene-resource></sceneResources>";
        files.text["CFG_XQ_game_scenes"] = "<sceneResources/>";
        // The "p_" items share the prefix that the callbacks receive as their parameter. Only the
        // three buttons carry the tag "pb", so the tag tests can use "name" as an object outside
        // it.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("p_max") + item("p_count") + item("p_selected") + item("p_1", "<tags>pb</tags>") +
                item("p_2", "<tags>pb</tags>") + item("p_3", "<tags>pb</tags>") + item("name") + item("result") +
                item("welcome") + item("box") + item("box_text"));
        // p_max starts at frame 3, matching the three buttons p_1 to p_3, while p_count and
        // p_selected start at 0. These sprites serve as number variables: their frame is the
        // value.
        files.text["SCN_hall"] =
            "<scene><objects>" + sprite("p_max", 3) + sprite("p_count", 0) + sprite("p_selected", 0) +
            button("p_1", 100) + button("p_2", 130) + button("p_3", 160) +
            "<input-box><id>name</id><sprite-id>SPR_grid</sprite-id><position>300 100</position><size>120 20"
            "</size><char-limit>40</char-limit></input-box>" +
            sprite("result", 0) + "<text><id>welcome</id><text></text></text>" + sprite("box", 0) +
            "<text><id>box_text</id><text></text></text></objects></scene>";
        manager = startAdventure(files);
        // The &lt; and &gt; in the last entry are XML escapes: the loaded string holds
        // <profile_name>, the place where the names of the players go.
        LanguageManager::instance()->loadStrings(
            "<language><entry><id>menu_welcome</id><text>Welcome, {s1}</text></entry>"
            "<entry><id>menu_no_player</id><text>Nobody</text></entry>"
            "<entry><id>TXT_settings_reset</id><text>A player's settings were reset.</text></entry>"
            "<entry><id>TXT_games_lost</id><text>Lost: &lt;profile_name&gt;.</text></entry></language>");
        // Registers the callbacks from their own table, so a test calls them by name through the
        // manager just as a script parameter would reach them.
        for (const GameCallbackEntry& entry : ProfileCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        // The save folder is fresh for each test, so this starts with no profiles. Tests that need
        // a restart destroy both managers and call init again with the same folder.
        ASSERT_TRUE(profiles()->init(kSaveFolder, "Varnhold/Callbacks/debug", "", false));
    }
    void TearDown() override
    {
        PAProfileManager::destroyInstance();
        ProfileManager::destroyInstance();
        LanguageManager::instance()->clearStrings();
        stopAdventure();
    }

    static PAProfileManager* profiles() { return PAProfileManager::instance(); }
    // Takes the name first, whereas callCallback takes the parameter first. Both are plain
    // strings, so the compiler would not notice a swap.
    static void call(const char* name, const char* parameter) { CallbackManager::instance()->callCallback(parameter, name); }
    // The casts and calls in the helpers below use the found item directly, so they must be given
    // ids that exist in the scene.
    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    std::int32_t frame(const char* id) { return find(id)->getSprite()->getFrame(); }
    gui::Button* buttonOf(const char* id) { return dynamic_cast<gui::Button*>(find(id)->getGraphicObject()); }
    gui::InputBox* nameBox() { return dynamic_cast<gui::InputBox*>(find("name")->getGraphicObject()); }
    Text* textOf(const char* id) { return dynamic_cast<Text*>(find(id)->getGraphicObject()); }
    fs::path saveFolder() const { return userData.path() / kSaveFolder; }
    // Goes the player's way: text into the box, then the callback with the box and the result
    // item. The return value is the result item's frame as text, so "0" means made.
    std::string createThrough(const char* name)
    {
        nameBox()->setText(name);
        call("ActionCreateNewProfile", "name result");
        return std::to_string(frame("result"));
    }

    // Members are built in this order: userData must exist before xdg reads its path, and it is
    // destroyed after xdg. SetUp runs later still, so the profile system sees the variable already
    // set.
    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

TEST_F(ProfileCallbackTest, WithNoProfilesEveryButtonIsOffAndEmptyAndTheSelectionStays)
{
    // Both counters get stale values first. The count must be overwritten with 0, while the
    // selection must survive, which a start value of 0 could not show.
    find("p_selected")->setFrame(2);
    find("p_count")->setFrame(3);
    call("ActionRefreshProfileButtons", "p_");
    EXPECT_EQ(frame("p_count"), 0);
    EXPECT_EQ(frame("p_selected"), 2); // left as it was
    for (const char* id : {"p_1", "p_2", "p_3"}) {
        EXPECT_FALSE(find(id)->isEnabled()) << id;
        EXPECT_EQ(buttonOf(id)->getState(), gui::Button::STATE_DISABLED) << id;
        // The empty label is a language key rather than literal text, so it follows the language;
        // a player's name is set literally instead.
        EXPECT_STREQ(buttonOf(id)->getTextObject()->getTextTag().c_str(), "profile_empty") << id;
        EXPECT_FALSE(buttonOf(id)->getTextObject()->isLiteral()) << id;
    }
}

// The first profile becomes current (and is written) before the buttons are
// drawn; its button is on and cannot be pressed again.
TEST_F(ProfileCallbackTest, WithProfilesAndNoCurrentOneTheFirstBecomesCurrentAndItsButtonIsOn)
{
    ASSERT_NE(profiles()->createProfile("Anna"), nullptr);
    ASSERT_NE(profiles()->createProfile("  Ben Hur "), nullptr);
    // Leaves p_2 toggled and its item disabled, as if the second player had been selected before.
    // The refresh has to undo both, or two buttons would look selected.
    buttonOf("p_2")->setState(gui::Button::STATE_TOGGLED);
    find("p_2")->setEnabled(false);
    // Creating a profile makes it current, so the current one has to be cleared to reach the case
    // where the refresh picks the first.
    ProfileManager::instance()->setCurrentProfile(nullptr);
    call("ActionRefreshProfileButtons", "p_");
    ASSERT_NE(profiles()->getCurrentProfile(), nullptr);
    EXPECT_STREQ(profiles()->getCurrentProfile()->getName(), "Anna");
    EXPECT_EQ(frame("p_count"), 2);
    // The selection counts from 1: frame 1 is the first profile, which getProfileByIndex calls 0.
    EXPECT_EQ(frame("p_selected"), 1);
    EXPECT_EQ(buttonOf("p_1")->getState(), gui::Button::STATE_TOGGLED);
    EXPECT_FALSE(find("p_1")->isEnabled());
    EXPECT_EQ(buttonOf("p_2")->getState(), gui::Button::STATE_NORMAL); // a stale toggle is taken off
    EXPECT_TRUE(find("p_2")->isEnabled());
    EXPECT_EQ(buttonOf("p_3")->getState(), gui::Button::STATE_DISABLED);
    EXPECT_EQ(std::string(buttonOf("p_2")->getTextObject()->getText()), "  Ben Hur "); // the name literally
    EXPECT_TRUE(buttonOf("p_2")->getTextObject()->isLiteral());
}

// The result item's frame says what happened: 1 no name, 2 the name is taken
// (compared case-normalised), 0 made; the box's text reaches the manager whole.
TEST_F(ProfileCallbackTest, CreatingReportsItsOutcomeInTheResultFrame)
{
    struct Case {
        const char* typed;
        const char* code;
        int profiles;
    };
    // The cases build on each other. "  anna  LEE " differs from the second case only in letter
    // case, so it is taken; "Anna Lee" has other blanks, so it counts as a new name and brings the
    // total to 2.
    const Case cases[] = {
        {"", "1", 0},
        {"  Anna  Lee ", "0", 1},
        {"  anna  LEE ", "2", 1},
        {"Anna Lee", "0", 2},
    };
    for (const Case& c : cases) {
        // Frame 3 is a code that none of these cases expects, so a callback that never wrote its
        // result would fail the check.
        find("result")->setFrame(3);
        EXPECT_EQ(createThrough(c.typed), c.code) << '"' << c.typed << '"';
        EXPECT_EQ(profiles()->getProfileCount(), c.profiles) << '"' << c.typed << '"';
    }
    ASSERT_NE(profiles()->findProfileByName("  Anna  Lee "), nullptr);
    EXPECT_STREQ(profiles()->getProfileByIndex(0)->getName(), "  Anna  Lee ");
    EXPECT_STREQ(profiles()->getCurrentProfile()->getName(), "Anna Lee"); // the new one is current
}

// A profile that cannot be written is not reported as made.
TEST_F(ProfileCallbackTest, CreatingAProfileThatCannotBeWrittenReportsThree)
{
    ASSERT_EQ(createThrough("Anna"), "0");
    // The save folder becomes a file: nothing can be written into it.
    fs::remove_all(saveFolder());
    // The temporary stream closes at the end of the statement, so the plain file is in place
    // before the next profile is created.
    std::ofstream(saveFolder()) << "not a folder";
    EXPECT_EQ(createThrough("Ben"), "3");
    // The failed profile must leave no trace in memory either: the count stays at 1 and the
    // earlier player stays current.
    EXPECT_EQ(profiles()->getProfileCount(), 1);
    EXPECT_STREQ(profiles()->getCurrentProfile()->getName(), "Anna");
}

TEST_F(ProfileCallbackTest, SelectingAndDeletingGoByTheSelectedFrame)
{
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(createThrough(name), "0");
    // The last profile created, C, is current at this point, so getting A proves that the frame
    // decided.
    find("p_selected")->setFrame(1);
    call("ActionSelectProfile", "p_");
    EXPECT_STREQ(profiles()->getCurrentProfile()->getName(), "A");

    find("p_selected")->setFrame(2);
    // Frame 2 means index 1, which is B. C then moves down to index 1, and the selection goes back
    // to 0, so a repeated call cannot delete the profile that moved up.
    call("ActionDeleteProfile", "p_");
    EXPECT_EQ(frame("p_selected"), 0);
    ASSERT_EQ(profiles()->getProfileCount(), 2);
    EXPECT_STREQ(profiles()->getProfileByIndex(1)->getName(), "C");

    call("ActionDeleteProfile", "p_"); // nothing selected: nothing deleted
    EXPECT_EQ(profiles()->getProfileCount(), 2);
}

// The frame when there is no profile, the state when there are some.
TEST_F(ProfileCallbackTest, CheckEmptyProfileUsesTheFrameForNoneAndTheStateForSome)
{
    call("ActionCheckEmptyProfile", "result");
    EXPECT_EQ(frame("result"), 1);
    EXPECT_EQ(find("result")->getState(), 0);
    find("result")->setFrame(0);
    ASSERT_EQ(createThrough("Anna"), "0");
    // createThrough writes its code into this same item, so the frame is set again to keep the
    // check below independent of that.
    find("result")->setFrame(0);
    call("ActionCheckEmptyProfile", "result");
    EXPECT_EQ(find("result")->getState(), 2);
    EXPECT_EQ(frame("result"), 0);
}

TEST_F(ProfileCallbackTest, ToggleButtonReadsItsFlagWithFalseAsTheDefault)
{
    struct Case {
        const char* parameter;
        std::int32_t state;
    };
    // A flag as the number forms read it: "7" is true (with a warning);
    // "banana" is no flag and takes the default.
    const Case cases[] = {{"p_1 1", 4}, {"p_1 0", 0}, {"p_1 TRUE", 4}, {"p_1 banana", 0}, {"p_1 0", 0}, {"p_1 7", 4},
                          {"p_1 TRUE", 4}, {"p_1", 4}};
    for (const Case& c : cases) {
        call("ActionToggleButton", c.parameter);
        EXPECT_EQ(buttonOf("p_1")->getState(), c.state) << c.parameter;
    }
}

TEST_F(ProfileCallbackTest, UntoggleAndEnableTurnsOffOnlyTheToggledButtonsOfTheTag)
{
    // A toggled button with a disabled item is the state that the refresh gives the current
    // profile's button; this callback takes both parts back.
    buttonOf("p_1")->setToggled(true);
    find("p_1")->setEnabled(false);
    find("p_2")->setEnabled(false); // off, not toggled: left alone
    call("ActionUntoggleAndEnable", "pb");
    EXPECT_EQ(buttonOf("p_1")->getState(), gui::Button::STATE_NORMAL);
    EXPECT_TRUE(find("p_1")->isEnabled());
    EXPECT_FALSE(find("p_2")->isEnabled());
    call("ActionUntoggleAndEnable", "nosuchtag"); // nothing to visit
}

TEST_F(ProfileCallbackTest, TransparentPickFollowsTheFlagOnEveryObjectOfTheTag)
{
    // Clears the flag on every object first, including the name box outside the tag, so that a
    // callback reaching too far would show there.
    for (const char* id : {"name", "p_1", "p_2", "p_3"})
        find(id)->getGraphicObject()->setTransparentPick(false);
    call("ActionSetTransparentPickTag", "pb 1");
    for (const char* id : {"p_1", "p_2", "p_3"})
        EXPECT_TRUE(find(id)->getGraphicObject()->isTransparentPick()) << id;
    EXPECT_FALSE(find("name")->getGraphicObject()->isTransparentPick()); // not of the tag
    call("ActionSetTransparentPickTag", "pb 0");
    for (const char* id : {"p_1", "p_2", "p_3"})
        EXPECT_FALSE(find(id)->getGraphicObject()->isTransparentPick()) << id;
}

TEST_F(ProfileCallbackTest, TheWelcomeLineNamesTheCurrentPlayerAndTheBoxIsCleared)
{
    call("ActionRefreshWelcomeText", "welcome");
    EXPECT_STREQ(textOf("welcome")->getText(), "Nobody");
    // The name contains the placeholder itself. The expected line still shows {s1}, so an inserted
    // name must not be searched for placeholders again.
    ASSERT_EQ(createThrough("Anna {s1}"), "0");
    call("ActionRefreshWelcomeText", "welcome");
    EXPECT_STREQ(textOf("welcome")->getText(), "Welcome, Anna {s1}");
    EXPECT_TRUE(textOf("welcome")->isLiteral());
    call("ActionClearText", "name");
    EXPECT_STREQ(nameBox()->getText(), "");
}

// Three saved games that fail the start-up check (the markers say they
// exist, the files are gone): a standard slot, an "_XQ" one and an
// "_XQBackup" one, of players whose names may hold blanks.
TEST_F(ProfileCallbackTest, TheSetAsideSavedGamesAreToldOnceWithTheirNamesWhole)
{
    // Each pair is a player and the marker property that claims a saved game. "C D" has a blank of
    // its own, so splitting an entry at its first blank would cut the name.
    const std::pair<const char*, const char*> broken[] = {{"A", "heavy"}, {"B", "heavy_XQ"}, {"C D", "heavy_XQBackup"}};
    for (const auto& [name, marker] : broken) {
        PAProfile* profile = profiles()->createProfile(name);
        ASSERT_NE(profile, nullptr);
        profile->setProperty(marker, "1");
        // The marker has to reach the disk, because the managers are destroyed next and the
        // start-up check sees only what init loads.
        ASSERT_TRUE(ProfileManager::instance()->saveLightData(profile));
    }
    PAProfileManager::destroyInstance();
    ProfileManager::destroyInstance();
    ASSERT_TRUE(profiles()->init(kSaveFolder, "Varnhold/Callbacks/debug", "", false));
    ASSERT_EQ(profiles()->mCorruptionFlags, PAProfileManager::kSavedGameDiscarded);
    // An entry is the player's name, then a blank and the slot word if there is one; the standard
    // slot adds nothing.
    ASSERT_EQ(profiles()->getBrokenProfileNames(), (std::vector<std::string>{"A", "B _XQ", "C D _XQBackup"}));

    // The parameter gives the box and two keys, for reset settings and for lost games. Only the
    // second case applies here, and the text arrives in box_text although the parameter names just
    // the box.
    call("ActionShowCorruptedProfileMessage", "box TXT_settings_reset TXT_games_lost");
    EXPECT_STREQ(textOf("box_text")->getText(), "Lost: A, B_XQ, C D_XQBackup.");
    EXPECT_TRUE(textOf("box_text")->isLiteral());
    EXPECT_EQ(find("box")->getState(), 1);
    // Showing the message uses up both the flags and the names, and that is why it is told only
    // once.
    EXPECT_EQ(profiles()->mCorruptionFlags, 0u);
    EXPECT_TRUE(profiles()->getBrokenProfileNames().empty());

    // Box and text are put back by hand, so a second telling would show up as state 1 or as new
    // text.
    find("box")->setState(0);
    textOf("box_text")->setTextSource("", true);
    call("ActionShowCorruptedProfileMessage", "box TXT_settings_reset TXT_games_lost");
    EXPECT_EQ(find("box")->getState(), 0); // told once
    EXPECT_STREQ(textOf("box_text")->getText(), "");
}

// An unreadable settings file: the settings are reset, and the message is
// the first key, shown as a key.
TEST_F(ProfileCallbackTest, ResetSettingsAreToldWithTheFirstKey)
{
    ASSERT_EQ(createThrough("Anna"), "0");
    PAProfileManager::destroyInstance();
    ProfileManager::destroyInstance();
    // Cuts the first profile's settings file down to broken XML. Both managers are already gone,
    // so nothing in memory can write the good version back before init reads it.
    std::ofstream(saveFolder() / "light_profile_1.xml", std::ios::trunc) << "<profile><broken";
    ASSERT_TRUE(profiles()->init(kSaveFolder, "Varnhold/Callbacks/debug", "", false));
    // Tests the one bit, since other flags may be set beside it.
    ASSERT_NE(profiles()->mCorruptionFlags & PAProfileManager::kSettingsReset, 0u);

    call("ActionShowCorruptedProfileMessage", "box TXT_settings_reset TXT_games_lost");
    EXPECT_EQ(textOf("box_text")->getTextTag(), "TXT_settings_reset");
    EXPECT_FALSE(textOf("box_text")->isLiteral());
    EXPECT_STREQ(textOf("box_text")->getText(), "A player's settings were reset.");
    EXPECT_EQ(find("box")->getState(), 1);
    EXPECT_EQ(profiles()->mCorruptionFlags, 0u);
}

// Missing required items and short lists stop a callback before it changes
// anything.
TEST_F(ProfileCallbackTest, MissingItemsAndShortListsChangeNothing)
{
    ASSERT_EQ(createThrough("Anna"), "0");
    // Frame 2 acts as a marker: a callback that wrote a result before checking its items would
    // change it.
    find("result")->setFrame(2);
    // Covers a list that is too short, a missing name box, a missing result item, a prefix with no
    // items, and single missing items. Each call runs against the same single profile, so an
    // unwanted creation or deletion shows in the count.
    for (const auto& [name, parameter] :
         {std::pair{"ActionCreateNewProfile", "name"}, std::pair{"ActionCreateNewProfile", "ghost result"},
          std::pair{"ActionCreateNewProfile", "name ghost"}, std::pair{"ActionRefreshProfileButtons", "q_"},
          std::pair{"ActionDeleteProfile", "q_"}, std::pair{"ActionToggleButton", "ghost 1"},
          std::pair{"ActionClearText", "ghost"}, std::pair{"ActionRefreshWelcomeText", "ghost"}}) {
        call(name, parameter);
        EXPECT_EQ(profiles()->getProfileCount(), 1) << name << " " << parameter;
        EXPECT_EQ(frame("result"), 2) << name << " " << parameter;
    }
}

TEST(ProfileNamesText, EntriesShowTheirSlotWordAttachedAndJoinedByCommas)
{
    EXPECT_EQ(ProfileCallbacks::brokenNamesText({}), "");
    EXPECT_EQ(ProfileCallbacks::brokenNamesText({"A"}), "A");
    EXPECT_EQ(ProfileCallbacks::brokenNamesText({"A", "B _XQ", "C D _XQBackup"}), "A, B_XQ, C D_XQBackup");
    // Only the slot word at the end is joined to the name. The same word at the start belongs to
    // the player's name and keeps its blank.
    EXPECT_EQ(ProfileCallbacks::brokenNamesText({"_XQ band _XQ"}), "_XQ band_XQ");
}

} // namespace
