// The game data's hold on saving, through the named callbacks, against the
// adventure fixture with the profile system in a folder of the test's own:
// the flags each callback reads (and their defaults), settling the item
// flights, the save-before-quitting switch with the save state, free values
// in the profile, wiping only the current slot, and the edition switch with
// the slot its full save goes to.

#include "ActionCategory.h"
#include "ActionScheduler.h"
#include "ActionTestSupport.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EditionCallbacks.h"
#include "GameAction.h"
#include "GameActionManager.h"
#include "GameEventManager.h"
#include "InstallFixture.h"
#include "InventoryCallbacks.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "RuleManager.h"
#include "SavingCallbacks.h"
#include "SavingManager.h"
#include "ScenePlatform.h"
#include "SceneObjectFactory.h"
#include "Text.h"
#include "XmlReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveFolder = "Varnhold/Saving/save";

bool gQuitSaves = true;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().front() != '.')
                names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SavingCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        files.text["CFG_game_rules"] = "<rules><rule><id>r_standard</id><enabled>1</enabled></rule>"
                                       "<rule><id>r_extended</id><enabled>1</enabled><XQ>1</XQ></rule></rules>";
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            "<item><id>lamp</id><visible>1</visible><enabled>1</enabled></item>"
            "<item><id>answer</id><visible>1</visible><enabled>1</enabled><state>7</state></item>"
            "<item><id>HUD_strategyGuide</id></item><item><id>sg_maxPage</id></item>"
            "<item><id>sg_button_page_21</id></item><item><id>sg_button_page_35</id></item>"
            "<item><id>sg_page8_text_1</id><visible>1</visible></item><item><id>_8_lamp</id><state>5</state></item>",
            "<saveState>1</saveState>");
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("lamp", 100, 100) + boxObject("answer", 200, 100) +
                                 boxObject("HUD_strategyGuide", 300, 100) + boxObject("sg_maxPage", 400, 100) +
                                 boxObject("sg_button_page_21", 500, 100) + boxObject("sg_button_page_35", 600, 100) +
                                 "<text><id>sg_page8_text_1</id><text>old</text></text>" +
                                 boxObject("_8_lamp", 700, 100) + "</objects></scene>";
        manager = startAdventure(files);
        gQuitSaves = true;
        SavingCallbacks::setQuitSwitch([](bool save) { gQuitSaves = save; });
        for (auto module : {&SavingCallbacks::callbacks, &EditionCallbacks::callbacks})
            for (const GameCallbackEntry& entry : module())
                CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        CallbackManager::instance()->registerCallback("trace", &actiontest::traceCallback);
        actiontest::gTrace.clear();
        ASSERT_TRUE(profiles()->init(kSaveFolder, "Varnhold/Saving/debug", "", false));
    }
    void TearDown() override
    {
        if (SavingManager* engine = SavingManager::instance())
            engine->setSavingEnabled(false);
        PAProfileManager::destroyInstance();
        ProfileManager::destroyInstance();
        ActionManager::instance()->clear();
        stopAdventure();
    }

    static PAProfileManager* profiles() { return PAProfileManager::instance(); }
    static void call(const char* name, const char* parameter) { CallbackManager::instance()->callCallback(parameter, name); }
    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    fs::path saveFolder() const { return userData.path() / kSaveFolder; }
    PAProfile* makeProfile(const char* name)
    {
        PAProfile* profile = profiles()->createProfile(name);
        EXPECT_NE(profile, nullptr);
        return profile;
    }
    // A full save and two journals in the profile's current slot, written
    // through the profile files as the game writes them.
    void writeSlot(PAProfile* profile)
    {
        ProfileManager* files = ProfileManager::instance();
        const char* suffix = profile->getEditionSuffix();
        profile->setHeavySaveGame(std::make_unique<TiXmlElement>("saveGame"));
        ASSERT_TRUE(files->saveHeavyData(profile, suffix));
        for (int i = 0; i < 2; ++i) {
            profile->setMediumSaveGame(std::make_unique<TiXmlElement>("saveGame"));
            ASSERT_TRUE(files->saveMediumData(profile, suffix));
        }
        ASSERT_TRUE(files->saveLightData(profile));
    }

    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

// Each flag callback with the words the data may give: a flag in any of its
// forms, no word (the callback's default), a word that is no flag (the
// default too). Each case starts from the value opposite to the one it
// expects, so a callback that does nothing fails it.
TEST_F(SavingCallbackTest, FlagCallbacksReadTheirWordOrKeepTheirDefault)
{
    PAProfile* profile = makeProfile("Anna");
    ASSERT_NE(profile, nullptr);
    PASavingManager* saving = manager->getSavingManager();
    SavingManager* engine = SavingManager::instance();
    struct Flag {
        const char* callback;
        std::function<void(bool)> set;
        std::function<bool()> get;
    };
    const Flag flags[] = {
        {"ActionSetSavingAllowed",
         [&](bool on) {
             saving->setSavingEnabled(on);
             engine->setSavingEnabled(on);
         },
         [&] {
             EXPECT_EQ(saving->isSavingEnabled(), engine->isSavingEnabled());
             return saving->isSavingEnabled();
         }},
        {"ActionSuspendPASavingManagerThread", [&](bool on) { saving->setUpToDate(on); },
         [&] { return saving->isUpToDate(); }},
        {"ActionSetSaveBeforeQuitting",
         [&](bool on) {
             gQuitSaves = on;
             manager->setSaveStateEnabled(on);
         },
         [&] {
             EXPECT_EQ(gQuitSaves, manager->isSaveStateEnabled());
             return gQuitSaves;
         }},
        {"ActionSetHardMode", [&](bool on) { profile->setHardMode(on); }, [&] { return profile->isHardMode(); }},
    };
    struct Case {
        const char* callback;
        const char* words;
        bool expected;
    };
    const Case cases[] = {
        {"ActionSetSavingAllowed", "1", true},          {"ActionSetSavingAllowed", "0", false},
        {"ActionSetSavingAllowed", "", true},           {"ActionSetSavingAllowed", "maybe", true},
        {"ActionSetSavingAllowed", "FALSE", false},     {"ActionSuspendPASavingManagerThread", "0", false},
        {"ActionSuspendPASavingManagerThread", "", true}, {"ActionSuspendPASavingManagerThread", "1", true},
        {"ActionSuspendPASavingManagerThread", "x", true}, {"ActionSetSaveBeforeQuitting", "0", false},
        {"ActionSetSaveBeforeQuitting", "", true},      {"ActionSetSaveBeforeQuitting", "no", true},
        {"ActionSetSaveBeforeQuitting", "true", true},  {"ActionSetHardMode", "1", true},
        {"ActionSetHardMode", "", false},               {"ActionSetHardMode", "junk", false},
        {"ActionSetHardMode", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " \"" + c.words + "\"");
        const Flag* flag = nullptr;
        for (const Flag& f : flags)
            if (std::string(f.callback) == c.callback)
                flag = &f;
        ASSERT_NE(flag, nullptr);
        flag->set(!c.expected);
        call(c.callback, c.words);
        EXPECT_EQ(flag->get(), c.expected);
    }
}

// Hard mode belongs to a profile: without one nothing happens (no crash).
TEST_F(SavingCallbackTest, HardModeWithoutAProfileDoesNothing)
{
    ASSERT_EQ(profiles()->getCurrentProfile(), nullptr);
    call("ActionSetHardMode", "1");
    PAProfile* profile = makeProfile("Anna");
    EXPECT_FALSE(profile->isHardMode());
}

// The flights into the inventory still in the air end in the callback's
// order, each running its remaining nodes once (its landing among them).
// A landed flight's tail, in the run of a flight that ends, plays on, and
// so do other effects.
TEST_F(SavingCallbackTest, EndPickEffectsFinishesTheFlightsInTheAirInOrderAndNothingElse)
{
    std::vector<std::string> runs(std::begin(SavingCallbacks::kPickEffectRuns), std::end(SavingCallbacks::kPickEffectRuns));
    ASSERT_EQ(runs, (std::vector<std::string>{"EffectReleaseItemToInventory", "EffectPickItemPickItem",
                                               "EffectRewardToInventory", "EffectItemFromPositionToInventory",
                                               "EffectBringTaggedRewardToInventory"}));
    CallbackManager::instance()->registerCallback(InventoryCallbacks::kLanding, &actiontest::traceCallback);
    PAInventory* inventory = manager->getInventory();
    ActionManager* actions = ActionManager::instance();
    struct Play {
        std::string run;
        std::string item;   // the item its landing names
        bool landingExpected; // false: already landed, its tail plays
    };
    std::vector<Play> plays = {{"EffectAnOrb", "orb_item", true}, // first by name: played before and after
                               {"EffectPickItemPickItem", "landed", false}};
    for (const std::string& run : runs)
        plays.push_back({run, "flying_" + run, true});
    // Scheduled backwards, so the order seen is the callback's, not the map's.
    for (auto it = plays.rbegin(); it != plays.rend(); ++it) {
        if (it->landingExpected)
            inventory->expectLanding(it->item.c_str(), it->run.c_str());
        actiontest::GraphBuilder b;
        b.chain({b.wait(100.0f), b.callback(InventoryCallbacks::kLanding, it->item.c_str())});
        actions->schedule(b.graph, it->run.c_str())->setRunning(true);
    }
    call("ActionEndPickEffects", "");
    std::vector<std::string> ended;
    for (const actiontest::TraceEntry& entry : actiontest::gTrace)
        ended.push_back(entry.name);
    std::vector<std::string> flying;
    for (const std::string& run : runs)
        flying.push_back("flying_" + run);
    EXPECT_EQ(ended, flying);
    actions->update(0.0f);
    EXPECT_TRUE(actions->hasCategory("EffectAnOrb"));
    ActionCategory* picks = actions->findCategory("EffectPickItemPickItem");
    ASSERT_NE(picks, nullptr) << "the landed flight's tail";
    ASSERT_EQ(picks->size(), 1u);
    EXPECT_FALSE(picks->getScheduler(0)->isFinished());
    for (const std::string& run : runs) {
        if (run != "EffectPickItemPickItem") {
            EXPECT_FALSE(actions->hasCategory(run.c_str())) << run;
        }
    }
}

// Quitting without a save also stops the adventure's changes from being
// queued, and a full save asked for afterwards writes nothing.
TEST_F(SavingCallbackTest, NoSaveBeforeQuittingAlsoStopsQueuingAndFullSaves)
{
    makeProfile("Anna");
    manager->setSaveStateEnabled(true);
    call("ActionSetSaveBeforeQuitting", "0");
    EXPECT_FALSE(gQuitSaves);
    find("lamp")->setState(3);
    EXPECT_TRUE(manager->getSavingManager()->changedItems().empty());
    EXPECT_FALSE(manager->saveGame());
    EXPECT_EQ(filesIn(saveFolder()), (std::vector<std::string>{"light_profile_1.xml", "profilesInfo.xml"}));

    call("ActionSetSaveBeforeQuitting", "1");
    find("lamp")->setState(4);
    EXPECT_EQ(manager->getSavingManager()->changedItems().count("lamp"), 1u);
    EXPECT_TRUE(manager->saveGame());
    EXPECT_TRUE(fs::exists(saveFolder() / "heavy_profile_1.xml"));
}

// Free values in the profile: written by key, compared by whole text and
// case; a key never written reads as the empty text. Wrong word counts and
// a missing item change nothing.
TEST_F(SavingCallbackTest, ProfileFieldsAreWrittenAndComparedByWholeText)
{
    // Without a profile: reading does nothing, writing is refused.
    call("ActionReadProfileField", "door  answer");
    EXPECT_EQ(find("answer")->getState(), 7);
    call("ActionWriteToProfile", "door open");

    PAProfile* profile = makeProfile("Anna");
    struct Case {
        const char* callback;
        const char* words;
        std::int32_t answer; // the item's state afterwards (reset to 7 before)
    };
    const Case cases[] = {
        {"ActionReadProfileField", "never  answer", 1}, // absent equals the empty text
        {"ActionReadProfileField", "never x answer", 0},
        {"ActionWriteToProfile", "door 1", 7},
        {"ActionReadProfileField", "door 1 answer", 1},
        {"ActionReadProfileField", "door 01 answer", 0}, // text, not numbers
        {"ActionWriteToProfile", "Name anna", 7},
        {"ActionReadProfileField", "Name Anna answer", 0}, // case counts
        {"ActionReadProfileField", "name anna answer", 0}, // keys too
        {"ActionReadProfileField", "Name anna answer", 1},
        {"ActionReadProfileField", "door 1", 7},             // two words: nothing
        {"ActionReadProfileField", "door 1 nowhere", 7},     // no such item
        {"ActionWriteToProfile", "door", 7},                 // one word: nothing
        {"ActionWriteToProfile", "door 2 3", 7},             // three: nothing
        {"ActionReadProfileField", "door 1 answer", 1},      // still "1"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " \"" + c.words + "\"");
        find("answer")->setState(7);
        call(c.callback, c.words);
        EXPECT_EQ(find("answer")->getState(), c.answer);
    }
    EXPECT_EQ(profile->getProperty("door"), "1");
    EXPECT_EQ(profile->getProperty("Name"), "anna");
}

// The wipe takes the current slot's full save and journals, in memory and on
// disk, and says so in the settings; the other slot's files stay as they
// were. Without a profile it does nothing.
TEST_F(SavingCallbackTest, AWipeTakesOnlyTheCurrentSlot)
{
    call("ActionCleanHeavyAndMediumProfile", "");
    PAProfile* profile = makeProfile("Anna");
    writeSlot(profile);
    profile->setExtendedEdition(true);
    writeSlot(profile);
    // The journals of both slots share one count.
    const std::vector<std::string> before = filesIn(saveFolder());
    std::vector<std::string> kept;
    int extendedFiles = 0;
    for (const std::string& name : before) {
        const bool extended = name.find("_XQ") != std::string::npos;
        extendedFiles += extended ? 1 : 0;
        if (!extended)
            kept.push_back(name);
    }
    ASSERT_EQ(extendedFiles, 3) << ::testing::PrintToString(before); // a full save and two journals
    ASSERT_EQ(kept.size(), 5u) << ::testing::PrintToString(before);
    std::map<std::string, std::string> standard;
    for (const std::string& name : kept)
        if (name.rfind("light_", 0) != 0)
            standard[name] = readFile(saveFolder() / name);

    call("ActionSetXQ", "1");
    profile->setHeavySaveGame(std::make_unique<TiXmlElement>("saveGame"));
    const TiXmlElement journal("saveGame");
    profile->addJournalSave(&journal);
    call("ActionCleanHeavyAndMediumProfile", "");
    EXPECT_EQ(filesIn(saveFolder()), kept);
    for (const auto& [name, text] : standard)
        EXPECT_EQ(readFile(saveFolder() / name), text) << name;
    EXPECT_EQ(profile->getHeavySaveGame(), nullptr);
    EXPECT_EQ(profile->getMediumSaveGame(), nullptr);
    EXPECT_TRUE(profile->getJournalSaves().empty());
    EXPECT_FALSE(profile->hasSavedGame());
    // The settings on disk say so too: a restart finds no extended game.
    const std::string settings = readFile(saveFolder() / "light_profile_1.xml");
    EXPECT_NE(settings.find("<heavy_XQ>0</heavy_XQ>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<medium_XQ>0</medium_XQ>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<heavy>1</heavy>"), std::string::npos) << settings;

    call("ActionSetXQ", "0");
    EXPECT_TRUE(profile->hasSavedGame());
}

// The switch sets the edition in the profile and the four managers, drops
// the profile's full save in memory each time (the same value twice too),
// and a full save afterwards goes to that edition's slot only, with only
// that edition's rules.
TEST_F(SavingCallbackTest, TheEditionSwitchChoosesTheSlotAndWhatIsSaved)
{
    // Without a profile the managers still follow.
    call("ActionSetXQ", "1");
    EXPECT_TRUE(manager->isExtendedEdition());
    EXPECT_TRUE(manager->getSceneManager()->isExtendedEdition());
    EXPECT_TRUE(manager->getRuleManager()->isExtendedEdition());
    EXPECT_TRUE(manager->getGameEventManager()->isExtended());
    call("ActionSetXQ", "no"); // no flag: false
    EXPECT_FALSE(manager->isExtendedEdition());
    EXPECT_FALSE(manager->getSceneManager()->isExtendedEdition());
    EXPECT_FALSE(manager->getRuleManager()->isExtendedEdition());
    EXPECT_FALSE(manager->getGameEventManager()->isExtended());

    PAProfile* profile = makeProfile("Anna");
    manager->setSaveStateEnabled(true);
    ASSERT_TRUE(manager->saveGame()); // the standard slot
    const std::string standard = readFile(saveFolder() / "heavy_profile_1.xml");
    ASSERT_FALSE(standard.empty());

    for (int i = 0; i < 2; ++i) {
        profile->setHeavySaveGame(std::make_unique<TiXmlElement>("saveGame"));
        call("ActionSetXQ", "1");
        EXPECT_EQ(profile->getHeavySaveGame(), nullptr) << i;
        EXPECT_TRUE(profile->isHeavyDataLoaded()) << i;
        EXPECT_TRUE(profile->isExtendedEdition()) << i;
    }
    find("lamp")->setState(5);
    ASSERT_TRUE(manager->saveGame());
    EXPECT_EQ(filesIn(saveFolder()), (std::vector<std::string>{"heavy_profile_1.xml", "heavy_profile_1_XQ.xml",
                                                                "light_profile_1.xml", "profilesInfo.xml"}));
    EXPECT_EQ(readFile(saveFolder() / "heavy_profile_1.xml"), standard);
    const std::string extended = readFile(saveFolder() / "heavy_profile_1_XQ.xml");
    EXPECT_NE(extended.find("r_extended"), std::string::npos);
    EXPECT_EQ(extended.find("r_standard"), std::string::npos);
    EXPECT_NE(standard.find("r_standard"), std::string::npos);
    EXPECT_EQ(standard.find("r_extended"), std::string::npos);

    call("ActionSetXQ", "0");
    EXPECT_FALSE(profile->isExtendedEdition());
    ASSERT_TRUE(manager->saveGame());
    EXPECT_NE(readFile(saveFolder() / "heavy_profile_1.xml"), standard); // the lamp's new state went here
    EXPECT_EQ(readFile(saveFolder() / "heavy_profile_1_XQ.xml"), extended);
}

// A journal built for the standard story and still waiting for the writer
// when the edition switches goes into the standard slot, never into "_XQ".
TEST_F(SavingCallbackTest, TheEditionSwitchWritesAWaitingJournalIntoTheSlotLeft)
{
    makeProfile("Anna");
    PASavingManager* saving = manager->getSavingManager();
    manager->setSaveStateEnabled(true);
    call("ActionSetSavingAllowed", "1");
    {
        // Held as a write under way holds it: the writer can't take the tree.
        PASavingManager::ScopedPassHold busy = saving->holdPasses();
        find("lamp")->setState(3);
        call("ActionSuspendPASavingManagerThread", "0");
        manager->update(0.016f);
        ASSERT_EQ(saving->getJournalsBuilt(), 1u);
        call("ActionSetXQ", "1");
    }
    saving->waitForJournals(1);
    EXPECT_EQ(saving->getJournalsWritten(), 1u);
    EXPECT_EQ(filesIn(saveFolder()), (std::vector<std::string>{"light_profile_1.xml", "medium_profile__1_0000.xml",
                                                                "profilesInfo.xml"}));
    const std::string journal = readFile(saveFolder() / "medium_profile__1_0000.xml");
    EXPECT_NE(journal.find("lamp"), std::string::npos) << journal;
}

// A save that keeps failing is told to the player once a run: the HUD's
// message box with the sample's text, queued on logic layer 1, which no load
// clears and no saved game keeps.
TEST_F(SavingCallbackTest, ASaveFailureIsToldOnceWithTheMessageBox)
{
    GameActionManager* queues = manager->getGameActionManager();
    const std::size_t before = queues->getQueue(1).size();
    EXPECT_TRUE(SavingCallbacks::tellSaveFailure());
    EXPECT_FALSE(SavingCallbacks::tellSaveFailure());
    ASSERT_EQ(queues->getQueue(1).size(), before + 1);
    GameAction* box = queues->getQueue(1).back();
    EXPECT_STREQ(box->getName(), "msgBox");
    TiXmlElement saved("msgBox");
    box->save(&saved);
    EXPECT_EQ(std::string(xmlElementText(saved.FirstChildElement("textId"))), SavingCallbacks::kSaveFailureText);
    EXPECT_EQ(std::string(xmlElementText(saved.FirstChildElement("frameId"))), "FRM_msg");
    EXPECT_EQ(std::string(xmlElementText(saved.FirstChildElement("buttonControlId1")) != nullptr
                              ? xmlElementText(saved.FirstChildElement("buttonControlId1"))
                              : ""),
              "");
    // The sample's language table holds the text.
    EXPECT_NE(readFile("../data/strings/english.xml")
                  .find(std::string("<id>") + SavingCallbacks::kSaveFailureText + "</id>"),
              std::string::npos);
}

// The guide's set-up for the extended edition: what it shows and sets,
// with the items the data lacks skipped; twice is the same as once.
TEST_F(SavingCallbackTest, TheExtendedGuideSetUpSkipsMissingItemsAndRepeatsTheSame)
{
    auto look = [this] {
        std::string seen;
        for (const char* id : {"HUD_strategyGuide", "sg_maxPage", "sg_button_page_21", "sg_button_page_35", "_8_lamp"})
            seen += std::string(id) + ":" + std::to_string(find(id)->isVisible()) +
                    std::to_string(find(id)->isEnabled()) + "/" + std::to_string(find(id)->getState()) + " ";
        auto* text = dynamic_cast<Text*>(find("sg_page8_text_1")->getGraphicObject());
        seen += "text:" + (text != nullptr ? text->getTextTag() + (text->isLiteral() ? "(literal)" : "(key)") : "none");
        return seen;
    };
    call("ActionSEXQConfiguration", "");
    const std::string once = look();
    EXPECT_EQ(once, "HUD_strategyGuide:11/0 sg_maxPage:00/34 sg_button_page_21:11/0 sg_button_page_35:11/0 "
                    "_8_lamp:00/0 text:guide_page_008_1(key)");
    call("ActionSEXQConfiguration", "ignored words");
    EXPECT_EQ(look(), once);
}

// Allowing saving asks for no journal; a request without a word suspends;
// "0" has the next turn write one into the profile's journal files.
TEST_F(SavingCallbackTest, OnlyARequestMakesTheWriterWriteAJournal)
{
    makeProfile("Anna");
    PASavingManager* saving = manager->getSavingManager();
    manager->setSaveStateEnabled(true);
    saving->setUpToDate(false); // a request made before saving is allowed is dropped by it
    call("ActionSetSavingAllowed", "1");
    find("lamp")->setState(2);
    manager->update(0.016f);
    EXPECT_EQ(saving->getJournalsBuilt(), 0u);
    call("ActionSuspendPASavingManagerThread", "");
    manager->update(0.016f);
    EXPECT_EQ(saving->getJournalsBuilt(), 0u);

    call("ActionSuspendPASavingManagerThread", "0");
    manager->update(0.016f);
    ASSERT_EQ(saving->getJournalsBuilt(), 1u);
    saving->waitForJournals(1);
    EXPECT_EQ(saving->getJournalsWritten(), 1u);
    const std::string journal = readFile(saveFolder() / "medium_profile__1_0000.xml");
    EXPECT_NE(journal.find("lamp"), std::string::npos) << journal;
}

} // namespace
