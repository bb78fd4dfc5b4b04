// The journal writer on the bundled sample: when a pass runs, what a journal
// holds and in which order, that a write under way ends before a stop or a
// full save, that a journal that fails to write loses nothing, and that a
// load replays the journals the writer wrote. The turn's clock is the test's
// own; the writer is waited for through its counters, never by time.

#include "ActionManager.h"
#include "AdventureGame.h"
#include "FileManager.h"
#include "GlobalOptions.h"
#include "GameActionManager.h"
#include "GraphicObject.h"
#include "InstallFixture.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PlaybackRecordManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "SavingManager.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "XmlElements.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

std::string printed(const TiXmlNode* node)
{
    return xmlCompactText(node);
}

std::string itemState(PAItem* item)
{
    TiXmlElement saved("item");
    item->saveState(&saved);
    return printed(&saved);
}

// The writer's file calls, for the cases that stop it in a write or make
// one fail. Plain functions: the hooks are function pointers.
struct WriteGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool blocking = false;
    bool entered = false;
    bool released = false;
    int failures = 0; // writes still to fail
} gGate;

long gatedWrite(int fd, const void* data, std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        if (gGate.failures > 0) {
            --gGate.failures;
            errno = EIO;
            return -1;
        }
    }
    return ::write(fd, data, size);
}

int gatedRename(const char* from, const char* to)
{
    std::unique_lock<std::mutex> lock(gGate.mutex);
    if (gGate.blocking) {
        gGate.entered = true;
        gGate.changed.notify_all();
        gGate.changed.wait(lock, [] { return gGate.released; });
        gGate.blocking = false;
    }
    return ::rename(from, to);
}

const FileManager::SystemCalls kGatedCalls{&gatedWrite, &::fsync, &gatedRename, nullptr};

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        userData = std::make_unique<TempFolder>();
        xdg = std::make_unique<ScopedEnv>("XDG_DATA_HOME", userData->path().c_str());
        {
            std::lock_guard<std::mutex> lock(gGate.mutex);
            gGate.blocking = gGate.entered = gGate.released = false;
            gGate.failures = 0;
        }
        FileManager::setSystemCalls(&kGatedCalls);
    }

    // The bundled sample, every scene loaded, a current profile with a full
    // save, saving on and the turn's clock in the test's hand.
    void startSample()
    {
        root = std::make_unique<ScopedWorkingDirectory>("..");
        PAProfileManager::instance()->init(kSaveFolder, kDebugFolder, "", false);
        profile = PAProfileManager::instance()->createProfile("Jo");
        ASSERT_NE(profile, nullptr);
        ASSERT_TRUE(startBundledSample(&manager, [this] { frame(); }));
        saving = manager->getSavingManager();
        ASSERT_NE(saving, nullptr);
        saving->setClock([this] { return now; });
        // The first entry's rules run their actions first: what they change
        // belongs to the full save, not to the journals the tests look at.
        GameActionManager* actions = manager->getGameActionManager();
        for (int i = 0; i < 10; ++i) {
            frame();
            if (!actions->isLayerBusy(1) && !actions->isLayerBusy(2))
                break;
        }
        fullSave();
        saving->setSavingEnabled(true);
        frame();
    }

    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(gGate.mutex);
            gGate.blocking = false;
            gGate.released = true;
        }
        gGate.changed.notify_all();
        if (manager != nullptr) {
            stopAdventure();
            ActionManager::destroyInstance();
            GlobalOptions::instance()->clear();
        }
        FileManager::setSystemCalls(nullptr);
        root.reset();
        stopProfiles();
    }

    void frame()
    {
        manager->update(0.016f);
        SceneManager::instance()->update(0.016f);
    }

    void fullSave()
    {
        manager->requestGameSave(false, false);
        frame();
    }

    void load()
    {
        manager->requestGameLoad(false);
        frame();
    }

    // Asks for a pass, lets a turn go by and runs the frame that builds it;
    // waits until the writer has dealt with it.
    void pass()
    {
        ASSERT_TRUE(journalPass(saving, &now, [this] { frame(); }));
    }

    // The slot's journal files, in name order.
    std::vector<std::string> journalFiles() const
    {
        const std::string prefix = ProfileManager::instance()->mediumFilePrefix(profile->getId(), "");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(userData->path() / kSaveFolder))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The journal's "saveGame" as written in the file.
    std::unique_ptr<TiXmlDocument> readJournal(const std::string& name) const
    {
        std::ifstream in(userData->path() / kSaveFolder / name);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto document = std::make_unique<TiXmlDocument>();
        const std::size_t start = text.find('<');
        if (start != std::string::npos)
            document->Parse(text.c_str() + start);
        return document;
    }

    static const TiXmlElement* saveGameOf(const TiXmlDocument& document)
    {
        const TiXmlElement* root = document.RootElement();
        if (root == nullptr || std::string(root->Value()) == "saveGame")
            return root;
        return root->FirstChildElement("saveGame");
    }

    static std::vector<std::string> childIds(const TiXmlElement* saveGame, const char* section)
    {
        std::vector<std::string> ids;
        const TiXmlElement* element = saveGame != nullptr ? saveGame->FirstChildElement(section) : nullptr;
        for (const TiXmlElement* child = element != nullptr ? element->FirstChildElement() : nullptr;
             child != nullptr; child = child->NextSiblingElement()) {
            const TiXmlElement* id = child->FirstChildElement("id");
            ids.push_back(id != nullptr && id->GetText() != nullptr ? id->GetText() : "");
        }
        return ids;
    }

    PAItem* item(const char* id) { return manager->getSceneManager()->findItem(id, false); }

    static constexpr const char* kSaveFolder = "Varnhold/JournalTest/save";
    static constexpr const char* kDebugFolder = "Varnhold/JournalTest/debug";

    std::unique_ptr<TempFolder> userData;
    std::unique_ptr<ScopedEnv> xdg;
    std::unique_ptr<ScopedWorkingDirectory> root;
    ScenePlatform platform;
    PAManager* manager = nullptr;
    PASavingManager* saving = nullptr;
    PAProfile* profile = nullptr;
    PASavingManager::Clock::time_point now{};
};

// A pass is built only when it was asked for, saving is enabled, the
// adventure manager's save state is on and no animation holds it back.
TEST_F(JournalTest, APassRunsOnlyWhenAskedForAndAllowed)
{
    startSample();
    struct Case {
        bool requested, enabled, saveState, animation, written;
    };
    const Case cases[] = {
        {true, true, true, false, true},    {false, true, true, false, false}, {true, false, true, false, false},
        {true, true, false, false, false},  {true, true, true, true, false},   {false, false, false, false, false},
        {true, false, false, false, false}, {false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "requested " << c.requested << " enabled " << c.enabled << " saveState "
                                          << c.saveState << " animation " << c.animation);
        saving->setSavingEnabled(c.enabled);
        saving->setUpToDate(!c.requested);
        manager->setSaveStateEnabled(c.saveState);
        saving->setAnimationInProgress(c.animation);
        const std::uint64_t built = saving->getJournalsBuilt();
        const std::size_t files = journalFiles().size();
        now += PASavingManager::kTurn;
        frame();
        EXPECT_EQ(saving->getJournalsBuilt(), built + (c.written ? 1 : 0));
        saving->waitForJournals(saving->getJournalsBuilt());
        EXPECT_EQ(journalFiles().size(), files + (c.written ? 1 : 0));
        EXPECT_EQ(saving->isUpToDate(), c.written || !c.requested);
        saving->setAnimationInProgress(false);
    }
    // A request made while saving was off is dropped when it is switched on.
    manager->setSaveStateEnabled(true);
    saving->setSavingEnabled(false);
    saving->setUpToDate(false);
    saving->setSavingEnabled(true);
    const std::uint64_t built = saving->getJournalsBuilt();
    now += PASavingManager::kTurn;
    frame();
    EXPECT_EQ(saving->getJournalsBuilt(), built);
}

// A loaded game ends every running action, so the ends of the animations
// that held the journal back never come: the load lets it go, and the next
// request is written.
TEST_F(JournalTest, ALoadLetsGoOfAJournalHeldByAnAnimation)
{
    startSample();
    saving->setAnimationInProgress(true);
    item("torch")->setState(3);
    saving->setUpToDate(false);
    now += PASavingManager::kTurn;
    const std::uint64_t held = saving->getJournalsBuilt();
    frame();
    ASSERT_EQ(saving->getJournalsBuilt(), held);

    load();
    EXPECT_FALSE(saving->isAnimationInProgress());
    item("torch")->setState(4);
    pass();
}

// Requests within one turn are one journal, written when the turn is over.
TEST_F(JournalTest, RequestsWithinOneTurnGiveOneJournal)
{
    startSample();
    pass();
    ASSERT_EQ(journalFiles().size(), 1u);
    item("torch")->setState(3);
    saving->setUpToDate(false);
    frame();
    saving->setUpToDate(true);
    saving->setUpToDate(false);
    item("torch")->setState(4);
    frame();
    EXPECT_EQ(saving->getJournalsBuilt(), 1u);
    now += PASavingManager::kTurn;
    frame();
    ASSERT_EQ(saving->getJournalsBuilt(), 2u);
    saving->waitForJournals(2);
    const std::vector<std::string> files = journalFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(childIds(saveGameOf(*readJournal(files[1])), "items"), std::vector<std::string>{"torch"});
    now += PASavingManager::kTurn;
    frame(); // up to date again: nothing more
    EXPECT_EQ(saving->getJournalsBuilt(), 2u);
}

// While input is recorded (or replayed) the turn counts the game's time,
// not the clock's: passes, which end the flights into the inventory, fall
// on the same frames however long the frames take.
TEST_F(JournalTest, WhileInputIsRecordedTheTurnCountsTheGamesTime)
{
    startSample();
    pass();
    struct Recording {
        Recording() { PlaybackRecordManager::instance()->startRecording(0.0f, "unused.rec"); }
        ~Recording() { PlaybackRecordManager::instance()->reset(); }
    } recording;
    platform.elapsed = 10.0f;
    saving->setUpToDate(false);
    frame();
    ASSERT_EQ(saving->getJournalsBuilt(), 2u);
    saving->waitForJournals(2);

    saving->setUpToDate(false);
    now += 10 * PASavingManager::kTurn;
    frame(); // the clock's turns went by, not the game's
    EXPECT_EQ(saving->getJournalsBuilt(), 2u);
    platform.elapsed += 0.25f;
    frame();
    EXPECT_EQ(saving->getJournalsBuilt(), 3u);
    saving->waitForJournals(3);
}

// Every journal holds the eleven sections in their order, the empty ones too.
TEST_F(JournalTest, AJournalHoldsElevenSectionsInOrderEmptyOnesToo)
{
    startSample();
    pass(); // what the start-up changed
    pass();
    const std::vector<std::string> files = journalFiles();
    ASSERT_EQ(files.size(), 2u);
    const auto document = readJournal(files[1]);
    const TiXmlElement* saveGame = saveGameOf(*document);
    ASSERT_NE(saveGame, nullptr);
    std::vector<std::string> names;
    for (const TiXmlElement* e = saveGame->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        names.push_back(e->Value());
    const std::vector<std::string> expected = {"items",     "scenes",           "rules",
                                               "gObjs",     "gORemoved",        "inventory",
                                               "gameEventManager", "hintManager", "gameActionManager",
                                               "objectiveListManager", "action-categories"};
    EXPECT_EQ(names, expected);
    for (const char* empty : {"items", "scenes", "gObjs", "gORemoved"})
        EXPECT_EQ(saveGame->FirstChildElement(empty)->FirstChildElement(), nullptr) << empty;
}

// An item changed twice between two journals is written once, as it is at
// the pass; a rule is repeated in every journal until the next full save.
TEST_F(JournalTest, AnItemIsWrittenOnceAndARuleUntilTheFullSave)
{
    startSample();
    item("torch")->setState(3);
    item("torch")->setState(4);
    saving->markRuleChanged("r_first");
    pass();
    pass();
    std::vector<std::string> files = journalFiles();
    ASSERT_EQ(files.size(), 2u);
    const auto first = readJournal(files[0]);
    const TiXmlElement* items = saveGameOf(*first)->FirstChildElement("items");
    ASSERT_NE(items->FirstChildElement(), nullptr);
    EXPECT_EQ(items->FirstChildElement()->NextSiblingElement(), nullptr);
    EXPECT_EQ(printed(items->FirstChildElement()), itemState(item("torch")));
    EXPECT_EQ(childIds(saveGameOf(*first), "rules"), std::vector<std::string>{"r_first"});
    const auto second = readJournal(files[1]);
    EXPECT_TRUE(childIds(saveGameOf(*second), "items").empty());
    EXPECT_EQ(childIds(saveGameOf(*second), "rules"), std::vector<std::string>{"r_first"});

    fullSave();
    EXPECT_TRUE(journalFiles().empty());
    pass();
    files = journalFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(childIds(saveGameOf(*readJournal(files[0])), "rules").empty());
}

// A stop while a journal is being written lets that write end; nothing is
// written after it.
TEST_F(JournalTest, AStopDuringAWriteLetsItEndAndNothingFollows)
{
    startSample();
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.blocking = true;
    }
    item("torch")->setState(5);
    saving->setUpToDate(false);
    now += PASavingManager::kTurn;
    frame();
    {
        std::unique_lock<std::mutex> lock(gGate.mutex);
        gGate.changed.wait(lock, [] { return gGate.entered; });
    }
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        saving->stopAndWait();
        stopped = true;
    });
    EXPECT_FALSE(stopped.load()); // the write still holds the pass
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.released = true;
    }
    gGate.changed.notify_all();
    stopper.join();
    EXPECT_TRUE(saving->isThreadFinished());
    EXPECT_EQ(saving->getJournalsWritten(), 1u);
    ASSERT_EQ(journalFiles().size(), 1u);

    item("torch")->setState(6);
    saving->setUpToDate(false);
    now += PASavingManager::kTurn;
    frame();
    EXPECT_EQ(saving->getJournalsBuilt(), 1u);
    EXPECT_EQ(journalFiles().size(), 1u);
}

// A full save while one journal is being written and the next waits for the
// writer: afterwards no journal is left, and a load gives the full save.
TEST_F(JournalTest, AFullSaveDuringAPassLeavesNoStaleJournal)
{
    startSample();
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.blocking = true;
    }
    item("torch")->setState(5);
    saving->setUpToDate(false);
    now += PASavingManager::kTurn;
    frame();
    {
        std::unique_lock<std::mutex> lock(gGate.mutex);
        gGate.changed.wait(lock, [] { return gGate.entered; });
    }
    item("torch")->setState(6);
    saving->setUpToDate(false);
    now += PASavingManager::kTurn;
    frame(); // the second tree waits in the mailbox
    ASSERT_EQ(saving->getJournalsBuilt(), 2u);
    item("lever")->setState(1);
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.released = true;
    }
    gGate.changed.notify_all();
    fullSave(); // waits for the write under way
    saving->stopAndWait(); // anything the writer still had would be written now
    EXPECT_TRUE(journalFiles().empty());

    item("torch")->setState(0);
    item("lever")->setState(0);
    load();
    EXPECT_EQ(item("torch")->getState(), 6);
    EXPECT_EQ(item("lever")->getState(), 1);
}

// A journal still waiting for the writer when a full save or a load runs
// leaves nothing of its own behind: written first, its changes are in the
// full save (the load folds it into one). The writer is kept from taking it
// by the pass lock held as a write would.
TEST_F(JournalTest, AFullSaveOrALoadDropsAJournalWaitingForTheWriter)
{
    startSample();
    for (bool fullSaving : {true, false}) {
        SCOPED_TRACE(fullSaving ? "full save" : "load");
        pass(); // the writer is idle, a journal on disk
        {
            PASavingManager::ScopedPassHold busy = saving->holdPasses();
            item("torch")->setState(fullSaving ? 5 : 6);
            saving->setUpToDate(false);
            now += PASavingManager::kTurn;
            const std::uint64_t built = saving->getJournalsBuilt();
            frame();
            ASSERT_EQ(saving->getJournalsBuilt(), built + 1);
            if (fullSaving)
                fullSave();
            else
                load();
        }
        pass(); // the writer has passed the point where it would write the dropped one
        const std::vector<std::string> after = journalFiles();
        ASSERT_FALSE(after.empty());
        const auto newest = readJournal(after.back());
        EXPECT_TRUE(childIds(saveGameOf(*newest), "items").empty()) << "the dropped journal was written";
        // The full save (the load's too, which folds the journal it read)
        // deleted the journals: only the last pass's is there.
        EXPECT_EQ(after.size(), 1u);
    }
}

// A memory save holds the passes too: a journal already built for the
// writer is written, not dropped, so what it holds is there after a load.
TEST_F(JournalTest, AMemorySaveKeepsAJournalWaitingForTheWriter)
{
    startSample();
    pass();
    {
        PASavingManager::ScopedPassHold busy = saving->holdPasses();
        item("torch")->setState(5);
        saving->setUpToDate(false);
        now += PASavingManager::kTurn;
        const std::uint64_t built = saving->getJournalsBuilt();
        frame();
        ASSERT_EQ(saving->getJournalsBuilt(), built + 1);
        manager->requestGameSave(false, true);
        frame();
        ASSERT_NE(manager->getMemorySave(), nullptr);
    }
    saving->waitForJournals(saving->getJournalsBuilt());
    EXPECT_EQ(saving->getJournalsWritten(), saving->getJournalsBuilt());
    item("torch")->setState(0);
    load();
    EXPECT_EQ(item("torch")->getState(), 5);
}

// A journal that fails to write gives its records back: the next pass
// writes them.
TEST_F(JournalTest, AFailedJournalIsWrittenByTheNextPass)
{
    startSample();
    SavingManager::instance()->setSavingEnabled(true);
    GraphicObject* stairs = SceneManager::instance()->findObject("cellar_stairs");
    ASSERT_NE(stairs, nullptr);
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.failures = 1000; // every write of this pass
    }
    item("torch")->setState(7);
    saving->markRuleChanged("r_first");
    stairs->setPosition(Vector2(12.0f, 34.0f));
    pass();
    EXPECT_EQ(saving->getJournalsFailed(), 1u);
    EXPECT_TRUE(journalFiles().empty());
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.failures = 0;
    }
    frame(); // takes the records back and asks for a pass
    EXPECT_FALSE(saving->isUpToDate());
    EXPECT_EQ(saving->changedItems(), std::set<std::string>{"torch"});
    now += PASavingManager::kTurn;
    const std::uint64_t built = saving->getJournalsBuilt();
    frame();
    ASSERT_EQ(saving->getJournalsBuilt(), built + 1);
    saving->waitForJournals(built + 1);
    const std::vector<std::string> files = journalFiles();
    ASSERT_EQ(files.size(), 1u);
    const auto document = readJournal(files[0]);
    EXPECT_EQ(childIds(saveGameOf(*document), "items"), std::vector<std::string>{"torch"});
    EXPECT_EQ(childIds(saveGameOf(*document), "rules"), std::vector<std::string>{"r_first"});
    EXPECT_EQ(childIds(saveGameOf(*document), "gObjs"), std::vector<std::string>{"cellar_stairs"});
    SavingManager::instance()->setSavingEnabled(false);
}

// Journals that fail again and again are retried at an interval that grows
// with each failure in a row, not at every turn, and the player is told
// once; a journal written brings the turn back.
TEST_F(JournalTest, RepeatedFailuresAreRetriedLessOftenAndReportedOnce)
{
    startSample();
    int reports = 0;
    saving->setFailureReport([&reports] { ++reports; });
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.failures = 1000000;
    }
    item("torch")->setState(7);
    pass();
    for (std::uint32_t failed = 1; failed <= 6; ++failed) {
        SCOPED_TRACE(failed);
        frame(); // takes the records back
        EXPECT_EQ(reports, failed >= PASavingManager::kFailuresReported ? 1 : 0);
        const std::uint64_t built = saving->getJournalsBuilt();
        now += PASavingManager::retryInterval(failed) - std::chrono::milliseconds(1);
        frame();
        EXPECT_EQ(saving->getJournalsBuilt(), built) << "retried before its interval";
        now += std::chrono::milliseconds(1);
        frame();
        ASSERT_EQ(saving->getJournalsBuilt(), built + 1);
        saving->waitForJournals(built + 1);
        EXPECT_EQ(saving->getJournalsFailed(), failed + 1);
    }
    EXPECT_EQ(PASavingManager::retryInterval(0), PASavingManager::kTurn);
    EXPECT_EQ(PASavingManager::retryInterval(1), PASavingManager::kTurn);
    EXPECT_EQ(PASavingManager::retryInterval(3), 4 * PASavingManager::kTurn);
    EXPECT_EQ(PASavingManager::retryInterval(40), PASavingManager::kLongestRetry);
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.failures = 0;
    }
    frame();
    now += PASavingManager::retryInterval(7);
    frame();
    saving->waitForJournals(saving->getJournalsBuilt());
    ASSERT_EQ(journalFiles().size(), 1u);
    EXPECT_EQ(childIds(saveGameOf(*readJournal(journalFiles()[0])), "items"), std::vector<std::string>{"torch"});
    pass(); // at the turn again
    EXPECT_EQ(reports, 1);
}

// A full save that fails is the first failed save of the run: the player
// is told in that frame, before any journal failed, and not again when
// journals fail after it.
TEST_F(JournalTest, AFailedFullSaveIsReportedAtOnceAndOnlyOnceARun)
{
    startSample();
    int reports = 0;
    saving->setFailureReport([&reports] { ++reports; });
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.failures = 1; // the full save's write
    }
    fullSave();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(saving->getJournalsFailed(), 0u);
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.failures = 1000000;
    }
    item("torch")->setState(7);
    pass();
    frame(); // takes the failed journal's records back
    EXPECT_EQ(saving->getJournalsFailed(), 1u);
    EXPECT_EQ(reports, 1);
}

// The writer's journals, loaded: the full save, then 0000 to 0002 in order;
// a second load in the same run reads each journal once.
TEST_F(JournalTest, ALoadReplaysTheWrittenJournalsInOrderOnce)
{
    startSample();
    item("torch")->setState(5);
    pass();
    item("torch")->setState(6);
    item("lever")->setState(1);
    pass();
    item("torch")->setState(7);
    pass();
    ASSERT_EQ(journalFiles().size(), 3u);

    // Saving state off: the load keeps its journals instead of folding them.
    manager->setSaveStateEnabled(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        item("torch")->setState(0);
        item("lever")->setState(0);
        ASSERT_TRUE(manager->loadGame());
        EXPECT_EQ(item("torch")->getState(), 7);
        EXPECT_EQ(item("lever")->getState(), 1);
        EXPECT_EQ(profile->getJournalSaves().size(), 3u);
    }
    manager->setSaveStateEnabled(true);
    load(); // folds them into a full save
    EXPECT_TRUE(journalFiles().empty());
    EXPECT_EQ(item("torch")->getState(), 7);
}

// A damaged journal ends the replay: the ones before it are applied and the
// journals are kept aside, not deleted.
TEST_F(JournalTest, ADamagedJournalStopsTheReplayAndIsKeptAside)
{
    startSample();
    for (int state : {5, 6, 7}) {
        item("torch")->setState(state);
        pass();
    }
    const std::vector<std::string> files = journalFiles();
    ASSERT_EQ(files.size(), 3u);
    std::filesystem::resize_file(userData->path() / kSaveFolder / files[1], 10);
    item("torch")->setState(0);
    load();
    EXPECT_EQ(item("torch")->getState(), 5);
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(userData->path() / kSaveFolder)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& journal : files)
            if (name.rfind("corrupt_", 0) == 0 && name.size() > journal.size() &&
                name.compare(name.size() - journal.size(), journal.size(), journal) == 0)
                ++setAside;
    }
    EXPECT_EQ(setAside, 3);
    EXPECT_TRUE(journalFiles().empty());
}

// A tree goes to the player and edition it was built for: another player
// made current, or the player deleted, before the writer takes it does not
// send it elsewhere (a deleted player's tree is dropped), and a tree built
// while no player is current is dropped. A dropped tree is not written.
TEST_F(JournalTest, ATreeGoesToThePlayerItWasBuiltFor)
{
    startSample();
    ProfileManager* files = ProfileManager::instance();
    PAProfileManager* players = PAProfileManager::instance();
    const std::filesystem::path folder = userData->path() / kSaveFolder;
    auto journalsOf = [&](std::uint32_t id) {
        const std::string prefix = files->mediumFilePrefix(id, "");
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    };
    // A tree built under the pass hold waits in the mailbox until it ends.
    auto passWhile = [&](const std::function<void()>& meanwhile) {
        const std::uint64_t built = saving->getJournalsBuilt();
        {
            PASavingManager::ScopedPassHold hold(saving);
            saving->setUpToDate(false);
            now += PASavingManager::kTurn;
            frame();
            ASSERT_EQ(saving->getJournalsBuilt(), built + 1);
            meanwhile();
        }
        saving->waitForJournals(built + 1);
    };
    const std::uint32_t jo = profile->getId();
    std::uint64_t written = saving->getJournalsWritten();
    std::uint64_t dropped = saving->getJournalsDropped();

    item("torch")->setState(5);
    std::uint32_t kim = 0;
    passWhile([&] {
        PAProfile* other = players->createProfile("Kim");
        ASSERT_NE(other, nullptr);
        kim = other->getId();
    });
    EXPECT_EQ(journalsOf(jo), 1);
    EXPECT_EQ(journalsOf(kim), 0);
    EXPECT_EQ(saving->getJournalsWritten(), ++written);
    EXPECT_EQ(saving->getJournalsDropped(), dropped);

    ASSERT_EQ(players->selectProfileByIndex(0), profile);
    item("torch")->setState(6);
    passWhile([&] { players->deleteProfile(0); });
    profile = nullptr;
    EXPECT_EQ(journalsOf(jo), 0);
    EXPECT_EQ(journalsOf(kim), 0);
    EXPECT_EQ(saving->getJournalsWritten(), written);
    EXPECT_EQ(saving->getJournalsDropped(), ++dropped);

    files->setCurrentProfile(nullptr);
    item("torch")->setState(7);
    passWhile([] {});
    EXPECT_EQ(journalsOf(kim), 0);
    EXPECT_EQ(saving->getJournalsWritten(), written);
    EXPECT_EQ(saving->getJournalsDropped(), ++dropped);
}

// The main thread changes items and asks for passes frame after frame while
// the writer writes, and the profile's settings change beside them: every
// tree built is written, and the newest journal holds the last state (run
// under ThreadSanitizer too).
TEST_F(JournalTest, FramesAndTheWriterRunSideBySide)
{
    startSample();
    const char* ids[] = {"torch", "lever"};
    for (int i = 0; i < 2000; ++i) {
        item(ids[i % 2])->setState(i % 7);
        // The settings the main thread keeps in the profile while the writer
        // marks its journals there.
        profile->setProperty("frame", std::to_string(i % 5).c_str());
        EXPECT_NE(profile->getProperty("frame"), "");
        if (i % 3 == 0)
            saving->setUpToDate(false);
        now += std::chrono::milliseconds(16);
        frame();
        // Now and then the writer catches up, so that every stretch of
        // frames has a pass of its own however slow the writer runs.
        if (i % 50 == 49)
            saving->waitForJournals(saving->getJournalsBuilt());
    }
    item("torch")->setState(3);
    pass();
    const std::uint64_t built = saving->getJournalsBuilt();
    EXPECT_GE(built, 40u);
    saving->waitForJournals(built);
    EXPECT_EQ(saving->getJournalsWritten(), built);
    EXPECT_EQ(journalFiles().size(), built);
    item("torch")->setState(0);
    load();
    EXPECT_EQ(item("torch")->getState(), 3);
}

} // namespace
