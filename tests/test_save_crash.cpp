// The full save into a profile under faults and kills: whatever call of it
// fails, and wherever a process running it dies, the next start loads either
// the game as it was before the save or as it was saved, never older journal
// changes replayed over the newer full save, and no profile, full save or
// settings file goes missing.

#include "ActionManager.h"
#include "AdventureGame.h"
#include "FileManager.h"
#include "InstallFixture.h"
#include "KillSupport.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Profile.h"
#include "ProfileManager.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "SoundManager.h"
#include "XmlReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qor;
using namespace qor::pa;

namespace {

constexpr const char* kSaveFolder = "Varnhold/Crash Test/save";
constexpr const char* kDebugFolder = "Varnhold/Crash Test/debug";

// What a loaded game is, read from the live objects: two item states, a
// padlock, the inventory and a scene.
struct GameState {
    int lamp = 0;
    int clock = 0;
    bool chestLocked = true;
    bool appleHeld = false;
    bool cellarVisible = false;
    bool operator==(const GameState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GameState& s)
{
    return out << "{lamp " << s.lamp << ", clock " << s.clock << ", chest " << (s.chestLocked ? "locked" : "open")
               << ", apple " << (s.appleHeld ? "held" : "in the hall") << ", cellar "
               << (s.cellarVisible ? "shown" : "hidden") << "}";
}

// The standard fixture with its two scenes saved and a plain item to pick.
void defineGame(AdventureFiles& files)
{
    files.text["PAS_hall"] = adventureScene(
        "hall", 10, "SCN_hall",
        "<item><id>lamp</id><visible>1</visible><enabled>1</enabled></item>"
        "<item><id>chest</id><visible>1</visible><enabled>1</enabled><locked>1</locked></item>"
        "<item><id>apple</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable></item>",
        "<saveState>1</saveState>");
    files.text["SCN_hall"] = "<scene><objects>" + boxObject("lamp", 100, 100) + boxObject("chest", 300, 100) +
                             boxObject("apple", 500, 100) + "</objects></scene>";
    files.text["PAS_cellar"] = adventureScene(
        "cellar", 5, "SCN_cellar", "<item><id>clock</id><visible>1</visible><enabled>1</enabled></item>",
        "<saveState>1</saveState>");
    files.text["SCN_cellar"] = "<scene><objects>" + boxObject("clock", 100, 300) + "</objects></scene>";
}

// One run of the game: the adventure layer on the fixture and the profiles
// of the save folder, started as the program starts them and torn down
// whole, so that the next run knows only what is on disk.
class GameRun {
public:
    explicit GameRun(AdventureFiles& files)
    {
        manager = startAdventure(files);
        manager->setSaveStateEnabled(true);
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        profiles = PAProfileManager::instance();
        profiles->init(kSaveFolder, kDebugFolder, "1024", true);
    }
    ~GameRun()
    {
        stopAdventure();
        ActionManager::destroyInstance();
        PAProfileManager::destroyInstance();
        ProfileManager::destroyInstance();
        // Its thread (and the sound library's) would outlive the run: a fork
        // while one of them holds a lock leaves the child that lock for good.
        SoundManager::destroyInstance();
    }

    PAItem* item(const char* id) const { return scenes->findItem(id, false); }
    Scene* cellar() const { return scenes->getScene("cellar")->peekEngineScene(); }

    GameState state() const
    {
        GameState s;
        s.lamp = item("lamp")->getState();
        s.clock = item("clock")->getState();
        s.chestLocked = item("chest")->isLocked();
        s.appleHeld = manager->getInventory()->findEntry("apple") != nullptr;
        s.cellarVisible = cellar()->isVisible();
        return s;
    }

    // Brings the live game to `s` and returns what a journal pass would
    // write for it: the changed items and scenes, and the whole inventory.
    std::unique_ptr<TiXmlElement> change(const GameState& s)
    {
        const GameState was = state();
        auto journal = std::make_unique<TiXmlElement>("saveGame");
        TiXmlElement items("items");
        auto saveItem = [&items](PAItem* changed) {
            TiXmlElement saved("item");
            changed->saveState(&saved);
            items.InsertEndChild(saved);
        };
        if (s.lamp != was.lamp) {
            item("lamp")->setState(s.lamp);
            saveItem(item("lamp"));
        }
        if (s.clock != was.clock) {
            item("clock")->setState(s.clock);
            saveItem(item("clock"));
        }
        if (s.chestLocked != was.chestLocked) {
            item("chest")->setLocked(s.chestLocked);
            saveItem(item("chest"));
        }
        if (s.appleHeld != was.appleHeld) {
            if (s.appleHeld)
                manager->getInventory()->addItem(item("apple"), true);
            else
                manager->getInventory()->removeItem(item("apple"));
        }
        journal->InsertEndChild(items);
        if (s.cellarVisible != was.cellarVisible) {
            cellar()->setVisible(s.cellarVisible);
            TiXmlElement changedScenes("scenes");
            TiXmlElement scene("scene");
            TiXmlElement id("id");
            id.InsertEndChild(TiXmlText("cellar"));
            scene.InsertEndChild(id);
            TiXmlElement visible("visible");
            visible.InsertEndChild(TiXmlText(s.cellarVisible ? "1" : "0"));
            scene.InsertEndChild(visible);
            changedScenes.InsertEndChild(scene);
            journal->InsertEndChild(changedScenes);
        }
        TiXmlElement inventory("inventory");
        manager->getInventory()->saveState(&inventory);
        journal->InsertEndChild(inventory);
        return journal;
    }

    // Brings the game to `s` and writes its journal file.
    bool journal(const GameState& s)
    {
        PAProfile* profile = profiles->getCurrentProfile();
        if (profile == nullptr)
            return false;
        profile->setMediumSaveGame(change(s));
        return ProfileManager::instance()->saveMediumData(profile, profile->getEditionSuffix());
    }

    // The full save of the current profile, as leaving the game makes it.
    bool fullSave() { return manager->saveGame(); }
    // The current profile's game, as "Play" continues it.
    bool load() { return manager->loadGame(); }

    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
    PAProfileManager* profiles = nullptr;
};

// The file-system calls of the file layer, counted; the chosen one fails
// (EIO), alone or with every later one, as when the process dies there.
struct Faults {
    int calls = 0;
    int failAt = 0; // 0: none fails
    bool onward = false;
    std::vector<std::string> kinds;

    bool fails(const char* kind)
    {
        kinds.emplace_back(kind);
        ++calls;
        if (failAt == 0 || calls < failAt || (calls > failAt && !onward))
            return false;
        errno = EIO;
        return true;
    }
};
Faults gFaults;

long countedWrite(int fd, const void* data, std::size_t size)
{
    return gFaults.fails("write") ? -1 : static_cast<long>(::write(fd, data, size));
}
int countedFsync(int fd)
{
    return gFaults.fails("fsync") ? -1 : ::fsync(fd);
}
int countedRename(const char* from, const char* to)
{
    return gFaults.fails("rename") ? -1 : ::rename(from, to);
}
int countedUnlink(const char* path)
{
    return gFaults.fails("unlink") ? -1 : ::unlink(path);
}
const FileManager::SystemCalls kCountedCalls{&countedWrite, &countedFsync, &countedRename, &countedUnlink};

class SaveCrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XmlReader::instance();
        defineGame(files);
        userData = std::make_unique<TempFolder>();
        xdg = std::make_unique<ScopedEnv>("XDG_DATA_HOME", userData->path().c_str());
    }
    void TearDown() override
    {
        FileManager::setSystemCalls(nullptr);
        // A case stopped halfway leaves no profiles to the next.
        PAProfileManager::destroyInstance();
        ProfileManager::destroyInstance();
    }

    fs::path saveFolder() const { return userData->path() / kSaveFolder; }

    std::set<std::string> savedFiles() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(saveFolder(), error))
            names.insert(entry.path().filename().string());
        return names;
    }

    AdventureFiles files;
    std::unique_ptr<TempFolder> userData;
    std::unique_ptr<ScopedEnv> xdg;
    ScenePlatform platform;
};

// State A in a full save, then two journals on top of it (A'), then the
// game moves on to B and a full save runs with its k-th file-system call
// failing, for every k: alone, or with every later call too (the process
// died there). The next run loads A' or B exactly, the profile, its full
// save and its settings are all there, and nothing was set aside.
TEST_F(SaveCrashTest, AFullSaveFailingAtAnyCallLoadsTheOldOrTheNewGameNeverAMix)
{
    const GameState a{1, 0, true, false, false};
    const GameState a1{2, 0, true, false, true};
    const GameState a2{3, 0, false, true, true}; // A'
    const GameState b{4, 5, true, false, false};

    struct Outcome {
        bool saved;
        GameState loaded;
        std::set<std::string> files;
    };
    auto attempt = [&](int failAt, bool onward) -> std::optional<Outcome> {
        std::error_code ignored;
        fs::remove_all(userData->path() / "Varnhold", ignored);
        Outcome outcome{};
        {
            GameRun run(files);
            if (run.profiles->createProfile("Ann") == nullptr)
                return std::nullopt;
            run.change(a);
            EXPECT_TRUE(run.fullSave());
            EXPECT_TRUE(run.journal(a1));
            EXPECT_TRUE(run.journal(a2));
            EXPECT_EQ(run.state(), a2);
            run.change(b);
            gFaults = Faults{};
            gFaults.failAt = failAt;
            gFaults.onward = onward;
            FileManager::setSystemCalls(&kCountedCalls);
            outcome.saved = run.fullSave();
            FileManager::setSystemCalls(nullptr);
        }
        GameRun again(files);
        EXPECT_EQ(again.profiles->mCorruptionFlags, 0u);
        EXPECT_EQ(again.profiles->getProfileCount(), 1);
        EXPECT_NE(again.profiles->getCurrentProfile(), nullptr);
        EXPECT_TRUE(again.load());
        outcome.loaded = again.state();
        outcome.files = savedFiles();
        return outcome;
    };

    const std::optional<Outcome> clean = attempt(0, false);
    ASSERT_TRUE(clean.has_value());
    EXPECT_TRUE(clean->saved);
    EXPECT_EQ(clean->loaded, b);
    const std::vector<std::string> kinds = gFaults.kinds;
    // The full save file, two journal deletions, the settings file.
    ASSERT_EQ(std::count(kinds.begin(), kinds.end(), "unlink"), 2);
    ASSERT_GE(std::count(kinds.begin(), kinds.end(), "rename"), 2);

    const std::set<std::string> kept = {"heavy_profile_1.xml", "light_profile_1.xml", "profilesInfo.xml"};
    std::set<std::string> seen;
    for (bool onward : {false, true}) {
        for (int k = 1; k <= static_cast<int>(kinds.size()); ++k) {
            SCOPED_TRACE("call " + std::to_string(k) + " (" + kinds[static_cast<std::size_t>(k - 1)] + ")" +
                         (onward ? " and every later one" : "") + " fails");
            const std::optional<Outcome> outcome = attempt(k, onward);
            ASSERT_TRUE(outcome.has_value());
            EXPECT_TRUE(outcome->loaded == a2 || outcome->loaded == b)
                << "loaded " << outcome->loaded << ", saved before " << a2 << ", saved now " << b;
            // The load folds what it replayed into a full save: exactly the
            // profile's three files are left, none set aside.
            EXPECT_EQ(outcome->files, kept);
            seen.insert(outcome->loaded == b ? "new" : "old");
        }
    }
    // Some faults keep the old game, the others come after the new one is in.
    EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}

// A full save names the journals it folds in; a run that finds them still
// on disk deletes them as it reads the full save, and its new journals never
// take a name the full save lists.
TEST_F(SaveCrashTest, AFullSavesLeftoverJournalsAreDeletedAndTheirNamesNotReused)
{
    const GameState a{1, 0, true, false, false};
    const GameState a1{2, 0, true, false, true};
    const GameState b{4, 5, true, false, false};
    const GameState c{6, 5, true, true, false};
    {
        GameRun run(files);
        ASSERT_NE(run.profiles->createProfile("Ann"), nullptr);
        run.change(a);
        ASSERT_TRUE(run.fullSave());
        ASSERT_TRUE(run.journal(a1));
        run.change(b);
        gFaults = Faults{};
        gFaults.failAt = 1;
        gFaults.onward = true;
        // Every deletion fails: the full save is in, its journal stays.
        FileManager::SystemCalls noDeletion{nullptr, nullptr, nullptr, &countedUnlink};
        FileManager::setSystemCalls(&noDeletion);
        EXPECT_FALSE(run.fullSave());
        FileManager::setSystemCalls(nullptr);
    }
    EXPECT_EQ(savedFiles().count("medium_profile__1_0000.xml"), 1u);
    std::ifstream heavy(saveFolder() / "heavy_profile_1.xml");
    const std::string text((std::istreambuf_iterator<char>(heavy)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<profile journals=\"medium_profile__1_0000.xml\">"), std::string::npos) << text.substr(0, 80);
    {
        // The start-up check reads the full save and finishes its deletions.
        GameRun run(files);
        EXPECT_EQ(savedFiles().count("medium_profile__1_0000.xml"), 0u);
        ASSERT_TRUE(run.load());
        EXPECT_EQ(run.state(), b);
        // This run's first journal comes after the name the full save lists.
        ASSERT_TRUE(run.journal(c));
        EXPECT_EQ(savedFiles().count("medium_profile__1_0001.xml"), 1u);
    }
    // Killed before any full save: the next run replays it over B.
    GameRun run(files);
    ASSERT_TRUE(run.load());
    EXPECT_EQ(run.state(), c);
}

// Journal numbers carry on from run to run past four digits: they are
// replayed in the order of their numbers, not of their names.
TEST_F(SaveCrashTest, JournalsReplayInTheOrderOfTheirNumbersPastFourDigits)
{
    const GameState a{1, 0, true, false, false};
    const GameState steps[] = {{2, 1, true, false, false}, {3, 1, false, false, true}, {4, 2, false, true, true}};
    {
        GameRun run(files);
        ASSERT_NE(run.profiles->createProfile("Ann"), nullptr);
        run.change(a);
        ASSERT_TRUE(run.fullSave());
        run.profiles->getCurrentProfile()->setSaveCounter(9998);
        for (const GameState& step : steps)
            ASSERT_TRUE(run.journal(step));
    }
    EXPECT_EQ(savedFiles().count("medium_profile__1_10000.xml"), 1u);
    GameRun run(files);
    ASSERT_TRUE(run.load());
    EXPECT_EQ(run.state(), steps[2]);
}

// The list of folded journals keeps any name the folder holds whole, and a
// hand-edited list never deletes a file that is no journal of the slot.
TEST_F(SaveCrashTest, AFullSaveDeletesOnlyTheJournalsOfItsSlotThatItNames)
{
    const fs::path folder = saveFolder();
    fs::create_directories(folder);
    auto touch = [&folder](const char* name) { std::ofstream(folder / name) << "<profile><saveGame/></profile>"; };
    ProfileManager* manager = ProfileManager::instance();
    // No header, no checksum: the full save can be edited by hand.
    manager->init(kSaveFolder, "light_profile_", "medium_profile_", "heavy_profile_", nullptr, "", false);
    Profile* profile = manager->createProfile(nullptr);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(manager->saveLightData(profile));
    touch("medium_profile__1_0000 copy.xml");
    touch("medium_profile__1_50%.xml");
    // Read and held, as a load that replayed them leaves them.
    ASSERT_TRUE(manager->loadMediumData(profile, ""));
    manager->holdReadJournals(profile, "");
    ASSERT_TRUE(manager->saveHeavyData(profile, ""));
    const fs::path heavy = folder / "heavy_profile_1.xml";
    std::string text;
    {
        std::ifstream in(heavy);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string listed = "journals=\"medium_profile__1_0000%20copy.xml medium_profile__1_50%25.xml\"";
    ASSERT_NE(text.find(listed), std::string::npos) << text;
    text.replace(text.find(listed), listed.size(),
                 "journals=\"medium_profile__1_0000%20copy.xml medium_profile__1_50%25.xml light_profile_1.xml "
                 "medium_profile__XQ_1_0000.xml heavy_profile_1.xml\"");
    std::ofstream(heavy) << text;
    touch("medium_profile__XQ_1_0000.xml");
    ProfileManager::destroyInstance();

    manager = ProfileManager::instance();
    manager->init(kSaveFolder, "light_profile_", "medium_profile_", "heavy_profile_", nullptr, "", false);
    profile = manager->getProfile(1);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(manager->loadHeavyData(profile, ""));
    EXPECT_EQ(savedFiles(), (std::set<std::string>{"heavy_profile_1.xml", "light_profile_1.xml",
                                                   "medium_profile__XQ_1_0000.xml"}));
}

// ---- killed in the middle ---------------------------------------------------------------

// Step s of the killed game: every value moves at its own pace, so a journal
// of step s replayed over step s + 1 shows.
GameState stepState(int s)
{
    return GameState{s, s / 2, (s / 3) % 2 == 0, (s / 4) % 2 == 1, (s / 5) % 2 == 1};
}

// Steps from one full save to the next; the steps between write journals.
constexpr int kFullSaveEvery = 4;

// What a child sends: a loaded game (its values) or the step it is saving.
struct Report {
    std::int32_t kind; // 0 loaded, 1 saving
    std::int32_t step;
    std::int32_t values[5];
    std::int32_t healthy; // loaded: one profile, nothing set aside
    std::uint64_t microseconds; // saving: how long the last kFullSaveEvery steps took
};

bool send(int fd, const Report& report)
{
    return ::write(fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
}

// A child that has made no progress for a while ends, saying on stderr where
// its main thread was. The timer's signal goes to that thread alone, never
// to one of the game's threads.
void onWatchdog(int)
{
    static const char kSays[] = "crash-test child: stopped by its watchdog; its main thread was at:\n";
    [[maybe_unused]] const ssize_t said = ::write(2, kSays, sizeof kSays - 1);
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), 2);
    ::signal(SIGALRM, SIG_DFL);
    ::raise(SIGALRM);
}

constexpr int kWatchdogSeconds = 60;
timer_t gWatchdog{};
bool gWatchdogTimer = false;

// Armed again at every sign of progress: only a child that stops moving for
// the whole span ends, however slow a busy machine makes it.
void feedWatchdog()
{
    itimerspec when{};
    when.it_value.tv_sec = kWatchdogSeconds;
    if (!gWatchdogTimer || ::timer_settime(gWatchdog, 0, &when, nullptr) != 0)
        ::alarm(static_cast<unsigned>(kWatchdogSeconds));
}

void startWatchdog()
{
    void* warm[1];
    ::backtrace(warm, 1); // loads the unwinder now rather than in the handler
    ::signal(SIGALRM, &onWatchdog);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
    gWatchdogTimer = ::timer_create(CLOCK_MONOTONIC, &event, &gWatchdog) == 0;
    feedWatchdog();
}

// The child: one run of the game. It loads the profile's game (making the
// profile and a full save of step 0 in the first round), reports what it
// loaded, then steps on: report the step, then write its journal or, every
// kFullSaveEvery steps, make a full save instead, until it is killed. With `verifyOnly` it
// stops after the report.
[[noreturn]] void childRun(AdventureFiles& files, int reportFd, bool verifyOnly)
{
    startWatchdog(); // never outlive the test
    FileManager::setSystemCalls(&kWithoutFlush);
    GameRun run(files);
    if (run.profiles->getProfileCount() == 0) {
        if (run.profiles->createProfile("Ann") == nullptr)
            ::_exit(3);
        run.change(stepState(0));
        if (!run.fullSave())
            ::_exit(4);
    }
    const bool healthy = run.profiles->mCorruptionFlags == 0 && run.profiles->getProfileCount() == 1 &&
                         run.profiles->getCurrentProfile() != nullptr &&
                         ProfileManager::instance()->getSetAsideFiles().empty();
    if (!run.load())
        ::_exit(5);
    const GameState loaded = run.state();
    Report report{0, loaded.lamp, {loaded.lamp, loaded.clock, loaded.chestLocked, loaded.appleHeld,
                                   loaded.cellarVisible}, healthy ? 1 : 0, 0};
    if (!send(reportFd, report))
        ::_exit(6);
    if (verifyOnly)
        ::_exit(0);
    std::uint64_t took[kFullSaveEvery] = {};
    for (int s = loaded.lamp + 1;; ++s) {
        const std::uint64_t start = nowMicroseconds();
        std::uint64_t cycle = 0;
        for (std::uint64_t t : took)
            cycle += t;
        if (!send(reportFd, Report{1, s, {}, 0, cycle}))
            ::_exit(6);
        feedWatchdog();
        // The full save also holds what changed since the last journal, as
        // when the player quits between two journal passes.
        if (s % kFullSaveEvery != 0 ? !run.journal(stepState(s)) : (run.change(stepState(s)), !run.fullSave()))
            ::_exit(7);
        took[s % kFullSaveEvery] = nowMicroseconds() - start;
    }
}

fs::path scratchRoot()
{
    struct statfs info {};
    if (::statfs("/dev/shm", &info) == 0 && info.f_type == TMPFS_MAGIC &&
        static_cast<std::uint64_t>(info.f_bavail) * info.f_bsize > (64u << 20) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

// A child plays and saves over and over and is killed at a random point:
// after a random number of reported steps and a random spin. A fresh child
// then loads the folder: it must find the step reported last or the one
// before (never older journal changes over a newer full save), one profile
// and nothing set aside; and the profile's three files are on disk. The
// verdict holds for any kill point, so no timing enters it.
TEST_F(SaveCrashTest, AKilledFullSaveLoadsTheLastOrThePreviousStep)
{
    constexpr int kRounds = 200;
    // In memory when it can, so that the disk's speed does not set the
    // test's length.
    std::string pattern = (scratchRoot() / "qor_crash_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path home = pattern;
    ScopedEnv scratch("XDG_DATA_HOME", home.c_str());
    const fs::path folder = home / kSaveFolder;
    // The children start every game thread themselves, after the fork; the
    // parent's only other threads are the logging library's idle pool.

    std::mt19937 random(20261214u);
    std::set<int> expected = {0};
    int landedOnLast = 0;
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool verifyOnly = round == kRounds;
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            childRun(files, pipeFds[1], verifyOnly);
        }
        ::close(pipeFds[1]);
        Report report{};
        auto fail = [&](const std::string& why) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(pipeFds[0]);
            return why;
        };
        if (::read(pipeFds[0], &report, sizeof report) != static_cast<ssize_t>(sizeof report) || report.kind != 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
            ::close(pipeFds[0]);
            FAIL() << "the child did not load, status " << status;
        }
        const GameState loaded{report.values[0], report.values[1], report.values[2] != 0, report.values[3] != 0,
                               report.values[4] != 0};
        bool matched = false;
        for (int step : expected)
            matched = matched || loaded == stepState(step);
        ASSERT_TRUE(matched) << fail("loaded " + ::testing::PrintToString(loaded) + ", not step " +
                                     ::testing::PrintToString(expected));
        ASSERT_EQ(report.healthy, 1) << fail("a profile or a file was lost or set aside");
        if (verifyOnly) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ::close(pipeFds[0]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            break;
        }
        if (round > 0)
            landedOnLast += *expected.rbegin() == loaded.lamp ? 1 : 0;

        // A few steps, then somewhere in the next few, full save included.
        const int steps = std::uniform_int_distribution<int>(1, kFullSaveEvery)(random);
        Report saving{};
        for (int i = 0; i < steps; ++i)
            ASSERT_EQ(::read(pipeFds[0], &saving, sizeof saving), static_cast<ssize_t>(sizeof saving))
                << fail("the child stopped");
        const std::uint64_t spin = std::uniform_int_distribution<std::uint64_t>(0, saving.microseconds)(random);
        for (const std::uint64_t until = nowMicroseconds() + spin; nowMicroseconds() < until;) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        // Steps reported meanwhile were started too.
        while (::read(pipeFds[0], &saving, sizeof saving) == static_cast<ssize_t>(sizeof saving)) {
        }
        ::close(pipeFds[0]);
        ASSERT_EQ(saving.kind, 1);
        expected = {saving.step - 1, saving.step};

        for (const char* name : {"heavy_profile_1.xml", "light_profile_1.xml", "profilesInfo.xml"})
            ASSERT_TRUE(fs::exists(folder / name)) << name << " is gone";
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_NE(entry.path().filename().string().rfind("corrupt_", 0), 0u) << entry.path();
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
    // Not part of the verdict: where the kills landed.
    std::printf("kills after which the newest step loaded: %d of %d\n", landedOnLast, kRounds);
}

} // namespace
