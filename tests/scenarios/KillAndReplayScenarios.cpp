// Kills and replays: a game killed while it plays and the journal it comes
// back from, the scripted record and replay, and the playthrough that the
// CI replays.

#include "ScenarioDriver.h"
#include "ScenarioReading.h"
#include "ScenarioTable.h"

#include "ApplicationManager.h"
#include "ApplicationSettings.h"
#include "CallbackManager.h"
#include "ClickEvent.h"
#include "EffectRegistry.h"
#include "FileManager.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GameActionManager.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "LogManager.h"
#include "MenuFlow.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "ObjectiveListManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
#include "PAObjectiveList.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PAStep.h"
#include "PhysicManager.h"
#include "ProfileManager.h"
#include "Random.h"
#include "RollerBufferAppender.h"
#include "SavingCallbacks.h"
#include "SavingManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StepManager.h"
#include "StringHelpers.h"
#include "Text.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qor::scenarios {

namespace {

// ---- record and replay ------------------------------------------------------------------

// The scripted session's clock. Outlives the game: the platform keeps it
// until its own teardown.
StillClock gScriptedClock;

// A scripted session: input injected at fixed renders (while recording),
// every engine input event traced with the update it arrived in, and random
// draws; quits after a fixed number of updates. Updates and renders count
// from the end of the loading screen: input is not read while it loads, and
// how many frames the background loader takes is its own business.
class ScriptedGame : public Game {
public:
    explicit ScriptedGame(bool inject, std::uint32_t seedOffset) : mInject(inject), mSeedOffset(seedOffset) {}
    std::ostringstream trace;
    int updates = 0;
    int renders = 0;

    bool init() override
    {
        Game::init();
        InputManager* input = InputManager::instance();
        input->addListener(KeyPressEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(KeyReleaseEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(MouseButtonPressEvent::sTypeId, this, &ScriptedGame::onEvent);
        input->addListener(MouseMoveEvent::sTypeId, this, &ScriptedGame::onEvent);
        return true;
    }
    bool update(float dt) override
    {
        mLoadingOver = mLoadingOver || ScenarioDriver::loadingOver();
        if (!mLoadingOver)
            return Game::update(dt);
        ++updates;
        if (updates == 20) {
            // The game seeds again from its own clock; the record decides.
            Random::instance()->seed(static_cast<std::uint32_t>(std::time(nullptr)) + mSeedOffset);
            trace << "u20:seed:" << Random::instance()->lastSeed() << ":draw:" << Random::instance()->next() << "\n";
        }
        Game::update(dt);
        return updates >= 60;
    }
    void render() override
    {
        if (!mLoadingOver)
            return;
        // One update a render from here on, however loaded the machine: the
        // inputs below all come before the run's last update.
        if (renders++ == 0)
            Platform_Impl::instance()->setClock(&gScriptedClock);
        if (!mInject)
            return;
        Platform* p = Platform_Impl::instance();
        switch (renders) {
        case 3: p->injectInputEvent(PlatformInputEvent::KeyDown, 65, 0, 0, 0, 0); break;
        case 5: p->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 100, 200); break;
        case 7: p->injectInputEvent(PlatformInputEvent::ButtonDown, 1, 0, 0, 100, 200); break;
        case 9: p->injectInputEvent(PlatformInputEvent::KeyUp, 65, 0, 0, 0, 0); break;
        case 12: p->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 400, 300); break;
        default: break;
        }
    }
    static bool onEvent(EventReceiver* receiver, const Event* event)
    {
        auto* self = static_cast<ScriptedGame*>(receiver);
        self->trace << "u" << self->updates << ":" << event->getType();
        if (const auto* key = dynamic_cast<const KeyEvent*>(event))
            self->trace << ":key:" << key->mKey;
        if (const auto* mouse = dynamic_cast<const MouseEvent*>(event))
            self->trace << ":at:" << mouse->mPosition.x << "," << mouse->mPosition.y;
        self->trace << "\n";
        return false;
    }

private:
    bool mInject;
    std::uint32_t mSeedOffset;
    bool mLoadingOver = false;
};

std::string runScripted(bool inject, std::uint32_t seedOffset)
{
    auto* game = new ScriptedGame(inject, seedOffset);
    ApplicationManager* manager = ApplicationManager::instance();
    manager->run(game);
    std::ostringstream out;
    out << "lastSeed=" << Random::instance()->lastSeed() << "\n";
    out << "updates=" << game->updates << "\n";
    out << "trace=" << std::regex_replace(game->trace.str(), std::regex("\n"), "|") << "\n";
    // What went wrong, for the settings that log errors.
    if (LogManager* log = LogManager::instance())
        for (const std::string& line : log->getBufferAppender()->getLines())
            if (line.rfind("ERROR", 0) == 0)
                out << "error=" << line;
    ScenarioDriver::tearDown(game, manager);
    return out.str();
}

// ---- killed while playing -----------------------------------------------------------------

// The run the kill test kills at a random moment: it makes the player when
// there is none and presses "Play" (their saved game loads, or a new one
// starts), then plays on from wherever that game stands: the coin, the key,
// the lever down to the cellar, the key from its slot onto the chest; after
// the coin and as the cellar shows Escape saves the game and leaves for the
// menu, and "Play" comes back. The journal writer's disk is slow. It never
// quits by itself. As it goes it writes to stdout, one line at a time and
// unbuffered, so that the test reads them while it runs:
//   "players <n>"      the players the run found, before making one
//   "made"             the player is made
//   "loaded <state>"   the game "Play" brought, as it shows
//   "frame <n>"        each frame
//   "state <n> <state>" the game's state changed in frame n
//   "pass <n> <state>" a journal is built in frame n from this state
//   "built <count>"    the journals built so far, when it grew
//   "file <n> <name>"  a full save or journal appeared or was replaced by frame n
//   "done <n>"         nothing is left to play, and every journal built is written
//   "journaled <step>" a pick ("coin", "key") or a use ("chest") has had its
//                      effect, and a journal pass holding it was built or is
//                      asked for
//   "unsaved <step>"   the same, with no such pass built or asked for
// The state is what a saved game must bring back: the scenes shown, the
// inventory and the held item, each item's state, visibility and lock, and
// the chest padlock's used keys.

// Skips the frame loop's waits: a frame follows the last one at once, one
// step of game time later however long it took, so a game lasts as many
// frames on a loaded machine as on an idle one; the loading scene's minimum
// time passes in a few frames.
class SkippingClock final : public PlatformClock {
public:
    std::uint64_t milliseconds() override { return kStart + mSkipped; }
    void sleep(std::uint32_t ms) override { mSkipped += mLoading ? 200 : ms; }
    bool mLoading = true;

private:
    static constexpr std::uint64_t kStart = 1000;
    std::uint64_t mSkipped = 0;
};

void writeLine(const std::string& line)
{
    const std::string text = line + "\n";
    // One write per line: the reader never sees half of one, even when the
    // run is killed.
    if (::write(1, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::_Exit(3);
}

std::string gameState(pa::PAManager* adventure)
{
    pa::PASceneManager* scenes = adventure->getSceneManager();
    pa::PAInventory* inventory = adventure->getInventory();
    std::ostringstream state;
    state << "scenes=";
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (const Scene* engine = scene->peekEngineScene();
            engine != nullptr && engine->isVisible() && scene->getId() != "hud" && scene->getId() != "profiles" &&
            !MenuFlow::isMenuScene(scene->getId()))
            state << scene->getId() << ",";
    state << " inventory=";
    for (const auto& [id, entry] : inventory->getEntries())
        state << id << ":" << entry->nr << ",";
    state << " held=" << (inventory->getHeldItem() != nullptr ? inventory->getHeldItem()->getIdString() : "");
    state << " items=";
    for (const char* sceneId : {"courtyard", "cellar", "tower"}) {
        const pa::PAScene* scene = scenes->getScene(sceneId);
        if (scene == nullptr)
            continue;
        for (const auto& [id, item] : scene->getItems()) {
            state << id << ":" << item->getState() << (item->isVisible() ? "" : "h") << (item->isLocked() ? "L" : "");
            // A padlock is made when first shown: only its used keys are state.
            if (const pa::PAItemPadLock* padlock = item->getPadlock())
                for (const auto& [key, slot] : padlock->getKeys())
                    if (slot.mUsed)
                        state << "+" << key;
            state << ",";
        }
    }
    return state.str();
}

struct KillPlayProbe : public EventReceiver {
    int renders = 0;
    bool playersReported = false;
    bool playPressed = false;
    bool loadedReported = false;
    bool escapeDue = false;
    bool leaving = false; // for the menu, until the adventure has gone
    bool done = false;
    // Where the test will kill the run: at the first frame from killAt on,
    // or at the first journal to reach the disk after the load. The run
    // stops there until the test says go (on stdin), so a busy machine
    // can't carry it past that point while the test reads its lines.
    int killAt = -1;
    bool killAtJournal = false;
    bool stopped = false;
    std::string waitingFor; // the step whose click was made
    std::string journaled;  // the step whose effect a pass built since its click held
    std::string lastState;
    std::uint64_t built = 0;
    bool filesSeen = false;
    std::map<std::string, ino_t> files;
    std::string saveFolder;
    SkippingClock clock;
    std::ostringstream report; // unused: the run never ends by itself

    // Made before the game, so it hears the in-game menu's "Main menu"
    // before the game does: the state leaving saves is said before it is
    // saved.
    static bool mainMenuClicked(EventReceiver* receiver, const Event* event);
};

// Stops at the point the test kills the run at, once, until the test says go.
void waitForTheKill(KillPlayProbe* probe)
{
    if (probe->stopped)
        return;
    probe->stopped = true;
    char go = 0;
    while (::read(0, &go, 1) < 0 && errno == EINTR) {
    }
}

// The full saves and journals in the save folder whose file is new since the
// last look (a save replaces its file).
void reportSaveFiles(KillPlayProbe* probe)
{
    std::map<std::string, ino_t> now;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(probe->saveFolder, error)) {
        const std::string name = entry.path().filename().string();
        struct stat info {};
        if ((name.rfind("heavy_", 0) == 0 || name.rfind("medium_", 0) == 0) && ::stat(entry.path().c_str(), &info) == 0)
            now[name] = info.st_ino;
    }
    // What the load left is the loaded state's.
    for (const auto& [name, inode] : now) {
        const auto before = probe->files.find(name);
        if (probe->filesSeen && (before == probe->files.end() || before->second != inode)) {
            writeLine("file " + std::to_string(probe->renders) + " " + name);
            if (probe->killAtJournal && probe->loadedReported && name.rfind("medium_", 0) == 0)
                waitForTheKill(probe);
        }
    }
    probe->files = std::move(now);
    probe->filesSeen = true;
}

// The run's state for the journal writer's callback below, which is called
// with no pointer of its own.
KillPlayProbe* gKillPlay = nullptr;

// Whether the step clicked last has had its effect.
bool stepDone(const std::string& step, pa::PAInventory* inventory, pa::PASceneManager* scenes)
{
    return (step == "coin" && inventory->findEntry("coin") != nullptr) ||
           (step == "key" && inventory->findEntry("key") != nullptr) ||
           (step == "lift" && inventory->getHeldItem() == scenes->findItem("key", false)) ||
           (step == "chest" && !scenes->findItem("chest", false)->isLocked());
}

bool KillPlayProbe::mainMenuClicked(EventReceiver* receiver, const Event*)
{
    auto* probe = static_cast<KillPlayProbe*>(receiver);
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    if (adventure == nullptr || !Game::instance()->isAdventureShown())
        return false;
    if (const std::string state = gameState(adventure); state != probe->lastState) {
        writeLine("state " + std::to_string(probe->renders + 1) + " " + state);
        probe->lastState = state;
    }
    return false;
}

// A slow disk for the journal writer (any thread but the main one): a write
// takes up to a tenth of a second, so the game's full saves often meet a
// journal under way.
std::thread::id gMainThread;

long slowJournalWrite(int fd, const void* data, std::size_t size)
{
    if (std::this_thread::get_id() != gMainThread) {
        thread_local std::minstd_rand random(static_cast<unsigned>(::getpid()));
        ::usleep(static_cast<useconds_t>(random() % 100000));
    }
    return static_cast<long>(::write(fd, data, size));
}

int flushFile(int fd)
{
    return ::fsync(fd);
}

const FileManager::SystemCalls kSlowJournalDisk{&slowJournalWrite, &flushFile};

// The journal writer calls this callback on the main thread right before it
// builds a journal's tree: the state then is the journal's. It does what the
// game's own does (ends the flights into the inventory), then says so.
void endPickEffectsAndReport(const char*)
{
    SavingCallbacks::endFlightsInTheAir();
    if (pa::PAManager* adventure = pa::PAManager::peekInstance(); adventure != nullptr && gKillPlay != nullptr) {
        writeLine("pass " + std::to_string(gKillPlay->renders + 1) + " " + gameState(adventure));
        if (!gKillPlay->waitingFor.empty() &&
            stepDone(gKillPlay->waitingFor, adventure->getInventory(), adventure->getSceneManager()))
            gKillPlay->journaled = gKillPlay->waitingFor;
    }
}

void probeKillPlay(ScenarioDriver& driver, KillPlayProbe* probe)
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (probe->renders++ == 0) {
        platform->setClock(&probe->clock);
        probe->saveFolder = std::string(std::getenv("XDG_DATA_HOME")) + "/Varnhold/Varnhold/save";
        gKillPlay = probe;
        CallbackManager::instance()->registerCallback("ActionEndPickEffects", &endPickEffectsAndReport);
        if (Scene* inGameMenu = SceneManager::instance()->findById("SCN_menu_ingame"))
            if (auto* button = dynamic_cast<gui::Button*>(inGameMenu->findObject("menu_ingame_main")))
                button->addListener(gui::ButtonClickEvent::sTypeId, probe, &KillPlayProbe::mainMenuClicked);
        gMainThread = std::this_thread::get_id();
        FileManager::setSystemCalls(&kSlowJournalDisk);
    }
    writeLine("frame " + std::to_string(probe->renders));
    if (probe->killAt > 0 && probe->renders >= probe->killAt)
        waitForTheKill(probe);
    pa::PAProfileManager* profiles = pa::PAProfileManager::instance();
    if (!probe->playersReported && profiles != nullptr && profiles->isInitialized()) {
        writeLine("players " + std::to_string(profiles->getProfileCount()));
        if (profiles->getProfileCount() == 0 && profiles->createProfile("KILLED"))
            writeLine("made");
        probe->playersReported = true;
    }
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    Scene* menu = driver.shownMenu();
    if (menu != nullptr)
        probe->clock.mLoading = false;
    if (scenes == nullptr || inventory == nullptr || menu == nullptr)
        return;
    Game* game = Game::instance();
    if (!game->isAdventureShown()) {
        probe->leaving = false;
        if (!probe->playPressed && menu->isVisible() && scenes->isAllLoaded() && !game->isProfileScreenShown()) {
            driver.clickButton("SCN_menu", "menu_play");
            probe->playPressed = true;
        }
        return;
    }
    probe->playPressed = false;
    // Leaving for the menu: nothing more is played until it has left (a
    // click while the adventure goes out would be lost).
    if (probe->leaving)
        return;
    const std::string state = gameState(adventure);
    if (state != probe->lastState)
        writeLine("state " + std::to_string(probe->renders) + " " + state);
    probe->lastState = state;
    if (pa::PASavingManager* saving = adventure->getSavingManager(); saving != nullptr && saving->getJournalsBuilt() != probe->built) {
        probe->built = saving->getJournalsBuilt();
        writeLine("built " + std::to_string(probe->built));
    }
    reportSaveFiles(probe);

    EffectRegistry* effects = EffectRegistry::instance();
    const bool settled = driver.hudSettled() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
                         !adventure->getGameActionManager()->isLayerBusy(0);
    pa::PAItem* chest = scenes->findItem("chest", false);
    pa::PAItem* key = scenes->findItem("key", false);
    const bool inCourtyard = driver.sceneShown(scenes, "courtyard");
    const bool inCellar = driver.sceneShown(scenes, "cellar") && !inCourtyard;
    const std::string& step = probe->waitingFor;
    // The cellar's first frame: Escape at once, while the journals the lever
    // asked for may still be on their way.
    if (step == "lever" && inCellar) {
        driver.leaveForMenu();
        probe->leaving = true;
        probe->waitingFor.clear();
        return;
    }
    // The step clicked last has had its effect.
    if (!step.empty() && settled && stepDone(step, inventory, scenes)) {
        // A pick or a use is kept by a journal: one built since holds it, or
        // one is asked for (built from now on, it holds it too).
        if (step == "coin" || step == "key" || step == "chest") {
            pa::PASavingManager* saving = adventure->getSavingManager();
            const bool asked = probe->journaled == step || (saving != nullptr && !saving->isUpToDate());
            writeLine((asked ? "journaled " : "unsaved ") + step);
        }
        // After the coin, a full save while no journal is on its way.
        probe->escapeDue = step == "coin";
        probe->waitingFor.clear();
    }
    if (!probe->waitingFor.empty() || !settled)
        return;
    if (probe->escapeDue) {
        driver.leaveForMenu();
        probe->leaving = true;
        probe->escapeDue = false;
        return;
    }
    const char* next = nullptr;
    pa::PASavingManager* saving = adventure->getSavingManager();
    if (!chest->isLocked()) {
        // Once the journal the chest asked for is built, the writer is given
        // the time to write everything built: the end of the game is on disk.
        if (!probe->done && saving != nullptr && saving->isUpToDate()) {
            saving->waitForJournals(saving->getJournalsBuilt());
            // The journals just written are said before the end: a run to be
            // killed as a journal arrives is killed there.
            reportSaveFiles(probe);
            writeLine("done " + std::to_string(probe->renders));
            probe->done = true;
        }
    } else if (inCourtyard && inventory->findEntry("coin") == nullptr) {
        driver.clickItem(scenes, next = "coin");
    } else if (inCourtyard && inventory->findEntry("key") == nullptr) {
        driver.clickItem(scenes, next = "key");
    } else if (inCourtyard) {
        driver.clickItem(scenes, next = "lever");
    } else if (inCellar && objectiveCount() == 3 && inventory->getHeldItem() != key) {
        driver.clickSlot(inventory, "key");
        next = "lift";
    } else if (inCellar && inventory->getHeldItem() == key) {
        driver.clickItem(scenes, next = "chest");
    }
    if (next != nullptr) {
        probe->waitingFor = next;
        probe->journaled.clear();
    }
}

// What the restart brought back, said on the adventure's first render: the
// driver's tutorial hold may let the probe in only after the courtyard's
// tutorial has played again (its profile mark can be lost in the kill) and
// changed the state.
void reportKillPlayLoad(ScenarioDriver& driver, KillPlayProbe* probe)
{
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    if (probe->loadedReported || adventure == nullptr || adventure->getSceneManager() == nullptr ||
        adventure->getInventory() == nullptr || driver.shownMenu() == nullptr || !Game::instance()->isAdventureShown())
        return;
    probe->lastState = gameState(adventure);
    writeLine("loaded " + probe->lastState);
    probe->loadedReported = true;
}

std::string runKillPlay(ScenarioDriver& driver)
{
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home == nullptr)
        return "killPlay=no XDG_DATA_HOME\n";
    RunOf<KillPlayProbe> how;
    how.withLog = false;
    // "QOR_KILL_AT": the frame the test kills the run at, or "journal".
    int killAt = -1;
    const char* at = std::getenv("QOR_KILL_AT");
    const bool atJournal = at != nullptr && std::string(at) == "journal";
    if (at != nullptr && !atJournal && !parseInt(at, &killAt))
        return "killPlay=unreadable QOR_KILL_AT\n";
    how.before = [killAt, atJournal](ScenarioDriver&, KillPlayProbe& probe) {
        probe.killAt = killAt;
        probe.killAtJournal = atJournal;
    };
    how.unheld = &reportKillPlayLoad;
    return driver.run(&probeKillPlay, how);
}

// ---- continuous saving ----------------------------------------------------------------

// The per-user save folder's journal files, by name.
std::vector<std::string> journalFiles()
{
    std::vector<std::string> names;
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::filesystem::path folder = std::filesystem::path(home != nullptr ? home : ".") / "Varnhold/Varnhold/save";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (const std::string name = entry.path().filename().string(); name.rfind("medium_profile_", 0) == 0)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// A given player plays a new game: the lever lights the torch and leads to
// the cellar. Once the game has settled there and a journal written after
// that is on disk (the folder polled between frames), the game kills
// itself with SIGKILL: no full save, no teardown.
struct JournalProbe {
    int renders = 0;
    int phase = 0;
    bool continued = false;
    std::vector<std::string> journalsBefore;
    std::ostringstream report;
};

void probeJournalPlay(ScenarioDriver& driver, JournalProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at))
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    const bool settled = !effects->isEffectPlaying("EffectObjectiveAppear", "") &&
                         !effects->isEffectPlaying("EffectObjectiveDisappear", "") &&
                         !at.adventure->getGameActionManager()->isLayerBusy(0);
    switch (probe->phase) {
    case 0: // a new game in the courtyard: the lever
        if (Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") && settled &&
            objectiveCount() == 2) {
            probe->report << "savingAllowed=" << at.adventure->getSavingManager()->isSavingEnabled() << "\n";
            probe->report << "engineSaving=" << SavingManager::instance()->isSavingEnabled() << "\n";
            driver.clickItem(at.scenes, "lever");
            ++probe->phase;
        }
        break;
    case 1: // settled in the cellar: the journals on disk now
        if (driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard") && settled &&
            objectiveCount() == 3) {
            reportGame(probe->report, at.adventure, "played");
            probe->journalsBefore = journalFiles();
            // As the data asks where the game settles.
            CallbackManager::instance()->callCallback("0", "ActionSuspendPASavingManagerThread");
            ++probe->phase;
        }
        break;
    case 2: // a journal written since has appeared: killed
        if (const std::vector<std::string> now = journalFiles(); now.size() > probe->journalsBefore.size()) {
            probe->report << "journals=" << now.size() << "\nkilled=1\n";
            std::cout << probe->report.str() << std::flush;
            std::raise(SIGKILL);
        }
        break;
    default:
        break;
    }
}

// The restart after the kill: the given player's "Play" continues the game
// as it was journaled.
void probeJournalContinue(ScenarioDriver& driver, JournalProbe* probe)
{
    Played at;
    if (probe->phase == 0 && probe->renders == 0)
        probe->report << "journalsAtRestart=" << journalFiles().size() << "\n";
    if (!driver.playing(probe, &at))
        return;
    if (probe->phase == 0 && Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") &&
        !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "")) {
        reportGame(probe->report, at.adventure, "continued");
        probe->report << "journalsAfterLoad=" << journalFiles().size() << "\n";
        ++probe->phase;
        driver.quit();
    }
}

// ---- killed while the chest opens ------------------------------------------------------------

// With QOR_PLAYER: a new game down to the cellar, where the key opens the
// chest, and one journal pass at a chosen moment (QOR_CHEST_PASS): "click"
// for the update the key is used in, <n> for n frames after the chest shows
// open, "show<n>" for n frames after a click without the key showed its
// padlock. Once that journal is on disk the game kills itself (SIGKILL).
// With QOR_CHEST_SAVED_SHOWN the padlock is first shown and the game saved
// on the way to the menu and played on, so the full save holds its
// pictures. From the cellar on the journal writer's turn clock stands still
// except to let that one pass in, and each frame is one step of game time
// however slow the machine: the moment is the same in every run. With
// QOR_CHEST_CONTINUE the killed game is continued and read once it has
// settled; then the chest is played on (a locked chest opened with its key,
// an open one clicked) and read again.
struct ChestKillProbe : PhasedProbe, EventReceiver {
    bool continued = false;
    bool atClick = false;       // the pass falls in the update of the click
    bool atShow = false;        // the chest is clicked without its key
    int passAfter = 0;          // else this many frames after the moment
    int momentAt = -1;          // the render the chest showed open or its padlock
    bool savedShown = false;    // the padlock shown has been saved and played on
    int chestClicks = 0;        // heard on the continued game's chest
    std::uint64_t builtBefore = 0;
    pa::PASavingManager::Clock::time_point turn{};
    SkippingClock clock;

    static bool chestClicked(EventReceiver* receiver, const Event*)
    {
        ++static_cast<ChestKillProbe*>(receiver)->chestClicks;
        return false;
    }
    // No pass from now on but the one let in; what is pending is built first.
    void holdTurn(pa::PASavingManager* saving)
    {
        turn = pa::PASavingManager::Clock::now() + std::chrono::hours(1);
        saving->setClock([this] { return turn; });
        builtBefore = saving->getJournalsBuilt();
        saving->setUpToDate(false);
    }
    // The pass's turn comes; `ask` asks for one too, as a change made just
    // before would have.
    void letPassIn(pa::PASavingManager* saving, bool ask)
    {
        turn += std::chrono::seconds(1);
        if (ask)
            saving->setUpToDate(false);
    }
};

// The chest as the player meets it: its lock, picture, tooltip, its
// padlock's state and what is drawn of the padlock (whether or not the
// padlock holds those pictures now), where the key and the ring are, and
// the chest's objective; and the story's step with the journal's pages
// written (the last page "Next" reaches).
void reportChest(std::ostringstream& report, const Played& at, const std::string& prefix)
{
    const pa::PAStep* step = at.adventure->getStepManager()->getCurrentStep();
    const pa::PAItem* pages = at.scenes->findItem("_log_max_page", false);
    const Sprite* counter = pages != nullptr ? pages->getSprite() : nullptr;
    report << prefix << "Step=" << (step != nullptr ? step->mId : -1) << "\n"
           << prefix << "Pages=" << (counter != nullptr ? counter->getFrame() : -1) << "\n";
    pa::PAItem* chest = at.scenes->findItem("chest", false);
    const pa::PAItem* key = at.scenes->findItem("key", false);
    std::set<std::string> drawn;
    if (const Scene* scene = chest->peekGraphicObject()->getScene())
        for (const GraphicObject* object : scene->LayeredContainer<GraphicObject>::getObjects())
            if (object->getIdString().rfind("PadLock_", 0) == 0 && object->isVisible())
                drawn.insert(object->getIdString());
    std::string objective = "none";
    if (pa::PAObjectiveList* list = at.adventure->getObjectiveLists()->getList("OBJ_journal"))
        for (const pa::PAObjectiveList::Objective& o : list->getObjectives())
            if (o.mTextKey == "TXT_objective_chest")
                objective = o.mComplete ? "done" : "open";
    report << prefix << "Locked=" << chest->isLocked() << "\n"
           << prefix << "Frame=" << (chest->getSprite() != nullptr ? chest->getSprite()->getFrame() : -1) << "\n"
           << prefix << "Tooltip=" << chest->getSceneTooltipTextId() << "\n"
           << prefix << "PadlockShown=" << (chest->getPadlock() != nullptr && chest->getPadlock()->isShown()) << "\n"
           << prefix << "PadlockDrawn=";
    for (const std::string& id : drawn)
        report << id << ",";
    report << "\n"
           << prefix << "Key=" << (at.inventory->findEntry("key") != nullptr ? "inventory" : "")
           << (at.inventory->getHeldItem() == key ? "held" : "") << "\n"
           << prefix << "Rings=" << at.inventory->getEntries().count("chest_ring") << "\n"
           << prefix << "Objective=" << objective << "\n";
}

void probeChestKill(ScenarioDriver& driver, ChestKillProbe* probe)
{
    Played at;
    if (probe->renders == 0)
        Platform_Impl::instance()->setClock(&probe->clock);
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    if (driver.shownMenu() != nullptr)
        probe->clock.mLoading = false;
    pa::PASavingManager* saving = at.adventure->getSavingManager();
    EffectRegistry* effects = EffectRegistry::instance();
    const bool ready = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "hud") &&
                       driver.hudSettled() && !at.adventure->getGameActionManager()->isLayerBusy(0) &&
                       !effects->isEffectPlaying(pa::PAItemPadLock::kShowEffect, "chest") &&
                       !effects->isEffectPlaying(pa::PAItemPadLock::kHideEffect, "chest") &&
                       !effects->isEffectPlaying(pa::PAItemPadLock::kUseItemEffect, "chest") &&
                       !at.inventory->isLandingExpected("chest_ring") &&
                       !effects->isEffectCategoryPlaying(kChestRewardRun);
    const bool inCellar = driver.sceneShown(at.scenes, "cellar") && !driver.sceneShown(at.scenes, "courtyard");
    const pa::PAItem* key = at.scenes->findItem("key", false);
    pa::PAItem* chest = at.scenes->findItem("chest", false);
    const bool padlockShown = chest != nullptr && chest->getPadlock() != nullptr && chest->getPadlock()->isShown();
    switch (probe->phase) {
    case 0:
        if (!ready)
            break;
        if (std::getenv("QOR_CHEST_CONTINUE") != nullptr) {
            probe->phase = 10;
        } else if (objectiveCount() == 2) {
            const std::string moment = std::getenv("QOR_CHEST_PASS") != nullptr ? std::getenv("QOR_CHEST_PASS") : "";
            probe->atClick = moment == "click";
            probe->atShow = moment.rfind("show", 0) == 0;
            if (!probe->atClick && !parseInt(moment.c_str() + (probe->atShow ? 4 : 0), &probe->passAfter)) {
                probe->report << "chestPass=unreadable\n";
                probe->phase = 20;
                driver.quit();
                break;
            }
            driver.clickItem(at.scenes, "key");
            probe->reached("courtyard");
        }
        break;
    case 1: // the key has landed: the lever, down to the cellar
        if (ready && at.inventory->findEntry("key") != nullptr) {
            driver.clickItem(at.scenes, "lever");
            probe->reached("key");
        }
        break;
    case 2: // the cellar, its objectives settled
        if (!ready || !inCellar || objectiveCount() != 3)
            break;
        if (std::getenv("QOR_CHEST_SAVED_SHOWN") != nullptr && !probe->savedShown) {
            driver.clickItem(at.scenes, "chest");
            probe->phase = 30;
        } else {
            probe->holdTurn(saving);
            probe->reached("cellar");
        }
        break;
    case 3: // what was pending is built: the chest without the key, or the key
        if (saving->getJournalsBuilt() > probe->builtBefore) {
            probe->builtBefore = saving->getJournalsBuilt();
            if (probe->atShow) {
                driver.clickItem(at.scenes, "chest");
                probe->phase = 5;
            } else {
                driver.clickSlot(at.inventory, "key");
                probe->reached("held");
            }
        }
        break;
    case 4: // the key rides the cursor: onto the chest
        if (at.inventory->getHeldItem() == key) {
            if (probe->atClick)
                probe->letPassIn(saving, true);
            driver.clickItem(at.scenes, "chest");
            probe->reached("clicked");
        }
        break;
    case 5: // the pass comes at its moment; once it is on disk, killed
        if (probe->momentAt < 0 && (probe->atShow ? padlockShown : !chest->isLocked()))
            probe->momentAt = probe->renders;
        if (!probe->atClick && probe->momentAt >= 0 && probe->renders - probe->momentAt == probe->passAfter)
            probe->letPassIn(saving, probe->atShow);
        if (saving->getJournalsBuilt() > probe->builtBefore) {
            probe->report << "passFrames=" << (probe->momentAt >= 0 ? probe->renders - probe->momentAt : -1) << "\n";
            probe->report << "padlockEffects=";
            for (const char* effect : {pa::PAItemPadLock::kShowEffect, pa::PAItemPadLock::kHideEffect,
                                       pa::PAItemPadLock::kUseItemEffect})
                if (effects->isEffectPlaying(effect, "chest"))
                    probe->report << effect << ",";
            probe->report << "\n";
            saving->waitForJournals(saving->getJournalsBuilt());
            probe->report << "killed=1\n";
            std::cout << probe->report.str() << std::flush;
            std::raise(SIGKILL);
        }
        break;
    case 10: // continued: the chest as it came back
        if (ready && inCellar) {
            reportChest(probe->report, at, "restored");
            driver.screenshot("_restored");
            chest->addListener(pa::ClickEvent::sTypeId, probe, &ChestKillProbe::chestClicked);
            if (!chest->isLocked()) {
                driver.clickItem(at.scenes, "chest");
                probe->phase = 12;
            } else if (at.inventory->findEntry("key") != nullptr) {
                driver.clickSlot(at.inventory, "key");
                probe->phase = 11;
            } else {
                probe->phase = 20; // nothing opens it: the report says so
                driver.quit();
            }
        }
        break;
    case 11: // a locked chest: the key from its slot onto it
        if (at.inventory->getHeldItem() == key) {
            driver.clickItem(at.scenes, "chest");
            probe->phase = 12;
        }
        break;
    case 12: // the click heard and all it started played out: the chest again
        if (probe->chestClicks > 0 && ready && at.adventure->getGameActionManager()->queuedCount() == 0) {
            chest->removeListener(pa::ClickEvent::sTypeId, probe);
            reportChest(probe->report, at, "played");
            probe->phase = 20;
            driver.quit();
        }
        break;
    case 30: // its padlock shown: saved on the way to the menu
        if (ready && padlockShown) {
            driver.leaveForMenu();
            probe->phase = 31;
        }
        break;
    case 31: // back in the menu: played on
        if (driver.backInMenu()) {
            driver.pressPlay();
            probe->savedShown = true;
            probe->phase = 2;
        }
        break;
    default:
        break;
    }
}

// ---- killed after a choice or a pick ----------------------------------------------------------

// Kills the run (SIGKILL: no quit save, no teardown) once every journal built
// so far is on disk, after the report so far is out.
void killOnceJournalsAreWritten(pa::PASavingManager* saving, std::ostringstream& report)
{
    saving->waitForJournals(saving->getJournalsBuilt());
    report << "killed=1\n";
    std::cout << report.str() << std::flush;
    std::raise(SIGKILL);
}

// No player yet: "Players" makes ANNA, then BEN (BEN is current), chooses
// ANNA and "Done" goes back to the menu, whose "Play" starts her game; the
// lever leads to the cellar, and once the journals the game asked for are
// on disk the run kills itself. With QOR_CHOSEN_CONTINUE the next start
// says whom the menu greets and what "Play" brings.
struct ChosenKillProbe : PhasedProbe {
    bool continued = false;
};

void probeChosenKill(ScenarioDriver& driver, ChosenKillProbe* probe)
{
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    Scene* menu = driver.shownMenu();
    Game* game = Game::instance();
    if (driver.stopIfStuck(probe, 40000) || scenes == nullptr || menu == nullptr)
        return;
    const bool inMenu = menu->isVisible() && scenes->isAllLoaded() && !game->isAdventureShown() &&
                        !game->isProfileScreenShown() && !driver.sceneShown(scenes, "profiles");
    const bool settled = game->isAdventureShown() && driver.sceneShown(scenes, "hud") && driver.hudSettled() &&
                         !EffectRegistry::instance()->isEffectPlaying("EffectObjectiveAppear", "") &&
                         !adventure->getGameActionManager()->isLayerBusy(0);
    auto menuPlayer = [menu] {
        auto* line = dynamic_cast<Text*>(menu->findObject("menu_player"));
        return line != nullptr ? line->getText() : std::string("<none>");
    };
    switch (probe->phase) {
    case 0:
        if (!inMenu)
            break;
        if (std::getenv("QOR_CHOSEN_CONTINUE") != nullptr) {
            probe->report << "restartMenuPlayer=" << menuPlayer() << "\n";
            driver.pressPlay();
            probe->phase = 10;
        } else {
            driver.clickButton("SCN_menu", "menu_players");
            probe->reached("menu");
        }
        break;
    case 1:
        if (driver.profileScreenReady(scenes) && driver.typeInto(scenes, "profile_name", "ANNA")) {
            driver.clickObjectOf(scenes, "profile_create");
            probe->reached("anna");
        }
        break;
    case 2: // ANNA is made: the next name
        if (driver.itemText(scenes, "profile_1") == "ANNA" && driver.itemText(scenes, "profile_name").empty())
            probe->reached("anna made");
        break;
    case 3:
        if (driver.typeInto(scenes, "profile_name", "BEN")) {
            driver.clickObjectOf(scenes, "profile_create");
            probe->reached("ben");
        }
        break;
    case 4: // BEN is made and current: ANNA is chosen
        if (driver.itemText(scenes, "profile_2") == "BEN" && driver.itemText(scenes, "profile_welcome") == "Welcome, BEN") {
            driver.clickObjectOf(scenes, "profile_1");
            probe->reached("made");
        }
        break;
    case 5:
        if (driver.itemText(scenes, "profile_welcome") == "Welcome, ANNA") {
            driver.clickObjectOf(scenes, "profile_done");
            probe->reached("chosen");
        }
        break;
    case 6:
        if (inMenu) {
            probe->report << "menuPlayer=" << menuPlayer() << "\n";
            driver.pressPlay();
            probe->reached("menuAgain");
        }
        break;
    case 7: // her new game: the lever, down to the cellar
        if (settled && driver.sceneShown(scenes, "courtyard") && objectiveCount() == 2) {
            driver.clickItem(scenes, "lever");
            probe->reached("courtyard");
        }
        break;
    case 8: // the cellar, and nothing more asked of the journal writer
        if (settled && driver.sceneShown(scenes, "cellar") && !driver.sceneShown(scenes, "courtyard") &&
            objectiveCount() == 3 && adventure->getSavingManager()->isUpToDate()) {
            const pa::PAProfile* current = pa::PAProfileManager::instance()->getCurrentProfile();
            probe->report << "playedBy=" << (current != nullptr ? current->getName() : "<none>") << "\n";
            reportGame(probe->report, adventure, "played");
            killOnceJournalsAreWritten(adventure->getSavingManager(), probe->report);
        }
        break;
    case 10: // what "Play" brought after the restart
        if (settled) {
            const pa::PAProfile* current = pa::PAProfileManager::instance()->getCurrentProfile();
            probe->report << "continuedBy=" << (current != nullptr ? current->getName() : "<none>") << "\n";
            reportGame(probe->report, adventure, "continued");
            ++probe->phase;
            driver.quit();
        }
        break;
    default:
        break;
    }
}

// With QOR_PLAYER: a new game's courtyard, its tutorial box put away (the
// profile marks it seen) and the entry's journal on disk; the gold coin is
// picked and, once it has landed and the journal asked for since (if any)
// is on disk, the run kills itself. With QOR_COIN_CONTINUE the restart's
// "Play" says what came back: the inventory, and whether the tutorial box
// showed again.
struct CoinKillProbe : PhasedProbe {
    bool continued = false;
    bool tutorialShown = false;
    std::uint64_t builtAtClick = 0;
};

// Sees every render, those the driver holds for the tutorial box too.
void watchTutorialBox(ScenarioDriver&, CoinKillProbe* probe)
{
    const GraphicObject* box = SceneManager::instance()->findObject("MSG_TUTORIAL");
    probe->tutorialShown = probe->tutorialShown || (box != nullptr && box->isVisible());
}

void probeCoinKill(ScenarioDriver& driver, CoinKillProbe* probe)
{
    Played at;
    if (!driver.playing(probe, &at) || driver.stopIfStuck(probe, 40000))
        return;
    pa::PASavingManager* saving = at.adventure->getSavingManager();
    const pa::PAItem* seen = at.scenes->findItem("tut_seen", false);
    // The entry rule has asked the profile, and the box (if any) is away.
    const bool settled = Game::instance()->isAdventureShown() && driver.sceneShown(at.scenes, "courtyard") &&
                         driver.hudSettled() && objectiveCount() == 2 && seen != nullptr && seen->getState() == 1 &&
                         !at.adventure->getGameActionManager()->isLayerBusy(0);
    switch (probe->phase) {
    case 0:
        if (settled && std::getenv("QOR_COIN_CONTINUE") != nullptr) {
            probe->report << "tutorialShownAgain=" << probe->tutorialShown << "\n";
            reportGame(probe->report, at.adventure, "continued");
            probe->phase = 10;
            driver.quit();
            break;
        }
        if (!settled || !saving->isUpToDate())
            break;
        probe->report << "tutorialShown=" << probe->tutorialShown << "\n";
        saving->waitForJournals(saving->getJournalsBuilt());
        probe->builtAtClick = saving->getJournalsBuilt();
        driver.clickItem(at.scenes, "coin");
        probe->reached("courtyard");
        break;
    case 1: // landed; a pass asked for since is built first
        if (settled && at.inventory->findEntry("coin") != nullptr && saving->isUpToDate()) {
            probe->report << "passesSincePick=" << saving->getJournalsBuilt() - probe->builtAtClick << "\n";
            reportGame(probe->report, at.adventure, "played");
            killOnceJournalsAreWritten(saving, probe->report);
        }
        break;
    default:
        break;
    }
}

// ---- the playthrough CI replays --------------------------------------------------------------

// Plays the sample as a new player would while the engine records the
// input (the install's settings switch recording on): "Play" with nobody
// chosen shows the players' screen, a name is typed and made, "Done" goes on
// into the courtyard; the door to the tower and its stairs back, the key,
// the lever down to the cellar, the pear, the key from its slot onto the
// chest; then out through the menus. Each click is at the real position of
// what it aims at, made once the state it needs shows. Reports the frames
// worth a look in the replay ("checkpoints=", counted as the application
// manager counts them) and the game as it was left.
struct PlaythroughProbe : PhasedProbe {
    std::vector<std::uint64_t> checkpoints;
    MenuWalk menus;
};

constexpr const char* kPlaythroughPlayer = "MIRA VOSS";

void probePlaythroughRecord(ScenarioDriver& driver, PlaythroughProbe* probe)
{
    ++probe->renders;
    pa::PAManager* adventure = pa::PAManager::peekInstance();
    pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    pa::PAInventory* inventory = adventure != nullptr ? adventure->getInventory() : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    Scene* menu = SceneManager::instance()->findById("SCN_menu");
    auto next = [probe](const char* reached, bool look = false) {
        if (look)
            probe->checkpoints.push_back(ApplicationManager::instance()->getFrameCount());
        probe->reached(reached);
    };
    const bool settled = driver.hudSettled();
    if (driver.stopIfStuck(probe, 40000))
        return;
    switch (probe->phase) {
    case 0: // the menu, once everything is loaded
        if (menu != nullptr && menu->isVisible() && scenes != nullptr && scenes->isAllLoaded()) {
            driver.pressPlay();
            next("menu", true);
        }
        break;
    case 1: // nobody chosen: the players' screen; the name, a key at a time
        if (driver.profileScreenReady(scenes) && driver.typeInto(scenes, "profile_name", kPlaythroughPlayer)) {
            driver.clickObjectOf(scenes, "profile_create");
            next("typed", true);
        }
        break;
    case 2: // made and chosen: "Done" plays
        if (pa::PAProfileManager::instance()->getProfileCount() == 1 && driver.itemText(scenes, "profile_name").empty() &&
            driver.itemText(scenes, "profile_1") == kPlaythroughPlayer) {
            driver.clickObjectOf(scenes, "profile_done");
            next("created");
        }
        break;
    case 3: // the courtyard: its door to the tower
        if (Game::instance()->isAdventureShown() && driver.sceneShown(scenes, "courtyard") && settled &&
            objectiveCount() == 2) {
            driver.clickItem(scenes, "tower_door");
            next("courtyard", true);
        }
        break;
    case 4: // the tower: its stairs lead back down
        if (driver.sceneShown(scenes, "tower") && !driver.sceneShown(scenes, "courtyard") && settled) {
            driver.clickItem(scenes, "tower_stairs");
            next("tower", true);
        }
        break;
    case 5: // back in the courtyard: the key
        if (driver.sceneShown(scenes, "courtyard") && !driver.sceneShown(scenes, "tower") && settled) {
            driver.clickItem(scenes, "key");
            next("courtyardAgain");
        }
        break;
    case 6: // the key is in its slot: the lever
        if (inventory->findEntry("key") != nullptr && settled) {
            driver.clickItem(scenes, "lever");
            next("key");
        }
        break;
    case 7: // the cellar: the pear
        if (driver.sceneShown(scenes, "cellar") && !driver.sceneShown(scenes, "courtyard") && settled && objectiveCount() == 3) {
            driver.clickItem(scenes, "pear");
            next("cellar", true);
        }
        break;
    case 8: // the pear is in the basket's slot: lift the key
        if (inventory->findEntry("fruit_basket") != nullptr && settled) {
            driver.clickSlot(inventory, "key");
            next("pear");
        }
        break;
    case 9: // the key rides the cursor: the chest
        if (inventory->getHeldItem() == scenes->findItem("key", false)) {
            driver.clickItem(scenes, "chest");
            next("keyHeld");
        }
        break;
    case 10: // the chest is open
        if (!scenes->findItem("chest", false)->isLocked() && !effects->isEffectPlaying("EffectPadlockHide", "chest") &&
            settled && !adventure->getGameActionManager()->isLayerBusy(0)) {
            reportGame(probe->report, adventure);
            next("chestOpen", true);
        }
        break;
    case 11: // out through the menus
        if (driver.quitThroughTheMenus(probe->menus, scenes))
            next("quit");
        break;
    default:
        break;
    }
}

// The frames worth a look in the replay, then the game's state once it stopped.
void reportPlaythrough(PlaythroughProbe& probe, Game* game)
{
    probe.report << "checkpoints=";
    for (std::size_t i = 0; i < probe.checkpoints.size(); ++i)
        probe.report << (i > 0 ? " " : "") << probe.checkpoints[i];
    probe.report << "\n";
    stateAndQuitLines(probe, game);
}

// The player's saved game as a run left it in the per-user folder, read
// back through the profile files alone (nothing runs): each player's name,
// then the inventory, the objectives, the current step and the rules of the
// full save, each one line of compact XML. Nothing in them is a time.
std::string runSavedGame(ScenarioDriver&)
{
    std::ostringstream report;
    ApplicationSettings settings;
    std::string save;
    if (!settings.load() || !settings.formUserFolders(&save, nullptr))
        return "error=no settings\n";
    ProfileManager* files = ProfileManager::instance();
    const std::string header = settings.buildNumber;
    if (!files->init(save.c_str(), "light_profile_", "medium_profile_", "heavy_profile_", &pa::createPAProfile,
                     header.c_str(), settings.crc))
        return "error=no save folder\n";
    files->loadAllProfiles();
    for (const auto& [id, base] : files->getProfiles()) {
        auto* profile = dynamic_cast<pa::PAProfile*>(files->getProfile(id));
        if (profile == nullptr)
            continue;
        report << "player=" << profile->getName() << "\n";
        const TiXmlElement* game =
            files->loadHeavyData(profile, "") ? profile->getHeavySaveGame() : nullptr;
        if (game == nullptr) {
            report << "fullSave=none\n";
            continue;
        }
        for (const char* section : {"inventory", "objectiveListManager", "stepManager", "ruleManager"})
            report << section << "=" << xmlCompactText(game->FirstChildElement(section)) << "\n";
    }
    return report.str();
}

} // namespace

ScenarioList killAndReplayScenarios()
{
    return {
        {"scripted-record", [](ScenarioDriver&) { return runScripted(true, 0); }},
        {"scripted-replay", [](ScenarioDriver&) { return runScripted(false, 777777); }},
        {"kill-play", &runKillPlay},
        probed("journal-play", &probeJournalPlay),
        probed("journal-continue", &probeJournalContinue),
        probed("chest-kill", &probeChestKill),
        probed("chosen-kill", &probeChosenKill),
        {"coin-kill",
         [](ScenarioDriver& driver) {
             RunOf<CoinKillProbe> how;
             how.unheld = &watchTutorialBox;
             return driver.run(&probeCoinKill, how);
         }},
        probed("playthrough-record", &probePlaythroughRecord).withoutLog().after(&reportPlaythrough),
        {"saved-game", &runSavedGame},
    };
}

} // namespace qor::scenarios
