#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PAItem.h"
#include "RunHolds.h"

class TiXmlElement;

namespace qor::pa {

class PAScene;

// The adventure saving manager and its journal writer. It records, by id,
// the items (lock 2021), scenes (2022) and rules (2023) changed since the
// last journal, and whether the steps changed (2023 too); its flags live
// under lock 8787.
//
// A journal pass is split in two. The main thread builds the "saveGame"
// tree in update(), at the end of the adventure manager's frame, when a
// pass is due: that is the only moment nothing else changes the objects the
// tree is made of. The tree carries the player and edition current then.
// The writer thread prints, checksums and writes it as that player's next
// journal of that edition, holding lock 2020 and the profile lock (a tree
// whose player is gone, or built with none, is dropped); it never reads a
// live object. The tree goes from one to the other
// through a one-slot mailbox, so the main thread never waits for a write,
// except while input is recorded or replayed: passes then fall on fixed
// frames (the turn counts the game's time, and a pass waits for the writer
// to take the previous tree).
class PASavingManager {
public:
    using Clock = std::chrono::steady_clock;

    static PASavingManager* instance();
    // Stops the writer after a write under way, then deletes the instance;
    // the next instance() makes a new one.
    static void destroyInstance();
    // The instance when one exists; never creates it.
    static PASavingManager* peekInstance();

    PASavingManager(const PASavingManager&) = delete;
    PASavingManager& operator=(const PASavingManager&) = delete;

    // Starts the writer with a pass asked for (dropped unless saving is
    // enabled before it is due).
    virtual void start();
    // stopAndWait, then not started.
    virtual void stop();
    // One turn of the writer: writes the tree in the mailbox, if any.
    // True when the writer must end.
    virtual bool savePass();
    virtual bool isStarted();
    virtual bool isSavingEnabled();
    virtual void setThreadFinished(bool finished);
    virtual bool isThreadFinished();
    // False asks for a journal pass; true suspends passes until the next
    // request. A request while a pass is pending is absorbed by it.
    virtual void setUpToDate(bool upToDate);
    virtual bool isUpToDate();
    // Lets a write under way (and a tree already handed over) end, then
    // ends the writer; nothing is written after it returns.
    virtual void stopAndWait();

    virtual ~PASavingManager();

    // Main thread, once per frame after the adventure layer's own work:
    // takes back the records of a journal that failed, then builds and hands
    // over a journal when one is due (asked for, saving enabled, the
    // adventure manager's save state on, no animation in progress, the
    // previous tree taken by the writer and a turn of 200 ms passed since
    // the previous pass).
    void update();

    // Same value for up to date: disabling drops nothing recorded, enabling
    // drops a request made while disabled.
    void setSavingEnabled(bool enabled);
    // Passes wait while an animation that is not to be saved half-way runs.
    void setAnimationInProgress(bool inProgress);
    // True while the mark above is set or an effect held below still runs.
    bool isAnimationInProgress();
    // Passes wait while effects run under `runName` (the action category an
    // effect plays in): the hold goes with the category, whether its effect
    // ended, was finished or stopped, or every effect was dropped by a load,
    // so nothing an effect leaves unended can hold the journal for good.
    // Saving itself is never switched off. Main thread.
    void holdWhileRunning(const char* runName);

    // Each records only while the adventure manager allows saving.
    void markItemChanged(const PAItem* item);
    void markSceneChanged(const PAScene* scene);
    void markRuleChanged(const char* ruleId);
    // The current step or its events' states changed: like the rules,
    // journals hold the steps ("stepManager") until the next full save.
    void markStepsChanged();
    void clearChangedItems();
    void clearChangedScenes();
    void clearChangedRules();
    void clearChangedSteps();
    // Drops the records of the items of that scene.
    void forgetSceneItems(const char* sceneId);

    std::set<std::string> changedItems();
    std::set<std::string> changedScenes();
    std::set<std::string> changedRules();
    bool stepsChanged();

    // Holds lock 2020 for its life and first writes a tree still waiting
    // for the writer, on this thread: no journal is written while it lives,
    // none built before it is written after it, and none is lost (a full
    // save, a load, a memory save, a wipe or an edition switch holds one).
    // Main thread, outside any 2026 or 2027 section. Waits for a write under
    // way.
    class ScopedPassHold {
    public:
        explicit ScopedPassHold(PASavingManager* manager);
        ~ScopedPassHold();
        ScopedPassHold(ScopedPassHold&& other) noexcept : mManager(other.mManager) { other.mManager = nullptr; }
        ScopedPassHold(const ScopedPassHold&) = delete;
        ScopedPassHold& operator=(const ScopedPassHold&) = delete;
        ScopedPassHold& operator=(ScopedPassHold&&) = delete;

    private:
        PASavingManager* mManager;
    };
    ScopedPassHold holdPasses() { return ScopedPassHold(this); }

    // Journals written, failed or dropped (no player to write them for)
    // since the writer was made, by it or by a hold. Waits until at least
    // `count` trees were dealt with so, or the writer ended.
    // Trees built by update() (main thread).
    std::uint64_t getJournalsBuilt() const { return mBuilt; }
    std::uint64_t getJournalsWritten();
    std::uint64_t getJournalsFailed();
    std::uint64_t getJournalsDropped();
    void waitForJournals(std::uint64_t count);
    // Tests drive the turn's clock.
    void setClock(std::function<Clock::time_point()> clock);

    // Main thread: called once a run, from update(), after the first save
    // that failed: kFailuresReported journals in a row, or a full save (see
    // noteFullSaveFailed). The game tells the player.
    void setFailureReport(std::function<void()> report);
    // A full save into the player's profile failed: the next update reports
    // it, unless a failure was reported in this run already.
    void noteFullSaveFailed();
    // The wait before the next pass after that many failed writes in a row:
    // the turn, doubled at each failure after the first, at most
    // kLongestRetry.
    static Clock::duration retryInterval(std::uint32_t failedInARow);

    static constexpr std::chrono::milliseconds kTurn{200};
    static constexpr std::chrono::seconds kLongestRetry{30};
    static constexpr std::uint32_t kFailuresReported = 1;

private:
    PASavingManager();

    // A journal as the main thread hands it over: the tree with its eleven
    // sections (twelve once the steps changed after the full save), the
    // items' section still empty, and the items' saved states
    // (copied values) that the writer makes its elements from.
    struct Journal {
        std::unique_ptr<TiXmlElement> tree;
        std::vector<PAItem::SavedState> items;
        std::uint32_t profileId = 0; // the player current when it was built; 0: none
        std::string suffix;          // that player's edition then
    };
    enum class Outcome { Written, Failed, Dropped };
    // Empties the item, scene and engine records, keeps the rules.
    std::unique_ptr<Journal> buildJournal();
    // The ids a failed journal held, marked again by the next update.
    struct Records {
        std::vector<std::string> items, scenes, rules;
        bool steps = false;
        std::shared_ptr<TiXmlElement> objects, removed; // its "gObjs" and "gORemoved"
    };
    static Records recordsOf(const TiXmlElement* journal);
    void remark(const Records& records);
    bool passDue();
    Clock::time_point turnClock();
    Outcome writeJournal(std::unique_ptr<Journal> journal);
    void countWrite(Outcome outcome);
    static bool threadMain(void* argument);
    bool journaling();

    std::map<std::string, std::string> mItems; // id -> its scene's id; lock 2021
    std::set<std::string> mScenes; // lock 2022
    std::set<std::string> mRules;  // lock 2023
    bool mStepsChanged = false;    // lock 2023

    // Flags, lock 8787.
    bool mStarted = false;
    bool mUpToDate = true;
    bool mStopRequested = true;
    bool mThreadFinished = false;
    bool mSavingEnabled = false;
    bool mAnimationInProgress = false;
    // The runs held by holdWhileRunning; main thread only.
    RunHolds mHeldRuns;

    // The mailbox and the writer's counters; the writer waits on mMailReady.
    std::mutex mMailMutex;
    std::condition_variable mMailReady;
    std::unique_ptr<Journal> mMailbox;
    std::vector<Records> mFailed;
    std::uint64_t mWritten = 0;
    std::uint64_t mFailedCount = 0;
    std::uint64_t mDropped = 0;
    std::uint32_t mFailedInARow = 0; // writes failed since the last one written
    bool mFullSaveFailed = false;
    bool mFailureReported = false;
    bool mWriterEnded = true;

    // Main thread only.
    std::function<Clock::time_point()> mClock;
    Clock::time_point mLastPass{};
    bool mPassedOnce = false;
    std::uint64_t mBuilt = 0;
    std::function<void()> mFailureReport;
    int mThreadId = -1;
};

} // namespace qor::pa
