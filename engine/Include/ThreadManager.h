#pragma once

#include "ObjectPool.h"
#include "PoolableObject.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qor {

// The numbered locks of the program. Each is created and deleted by the owner
// of what it guards. Core services nest them 7777 -> 6666 -> 5555.
namespace LockId {
inline constexpr int SoundFrame = 1010;           // sound manager's per-frame work
inline constexpr int ThreadRegistry = 1111;       // thread registration
inline constexpr int ChangedItems = 2021;
inline constexpr int ChangedScenes = 2022;
inline constexpr int ChangedRules = 2023;
inline constexpr int ChangedEngineObjects = 2024;
inline constexpr int RemovedEngineObjects = 2025;
inline constexpr int ActionCategories = 2026;
inline constexpr int GameActionQueues = 2027;
inline constexpr int ObjectiveLists = 2028;
inline constexpr int SoundTable = 2222;           // sound instance table and state
inline constexpr int Logging = 5555;
inline constexpr int Files = 6666;
inline constexpr int Resources = 7777;
inline constexpr int EngineSavingFlags = 8888;
inline constexpr int SceneLoaderFlags = 9999;
} // namespace LockId

struct ThreadState;

// Starts worker threads, known by small ids handed out from 0 and never reused,
// and owns the numbered locks: recursive locks named by an int, created, taken,
// released and deleted by id. Taking an id that does not exist takes nothing.
// Every operation may be called from any thread.
class ThreadManager {
public:
    // Runs on the new thread; the result is kept but has no further effect.
    using ThreadFunction = bool (*)(void* argument);

    // The program's manager, created on first use. Null once destroyInstance
    // ran: a manager destroyed in teardown stays gone.
    static ThreadManager* instance();
    static void destroyInstance();

    // The program uses instance(); a separately owned manager (tests, tools)
    // has its own ids and locks. Creates lock 1111.
    ThreadManager();
    // Deletes lock 1111 and runs destroyAll: threads still running are left
    // running (each logged), so their owners stop them first. The lock
    // records are then kept for the rest of the process, as the program's
    // manager itself is kept by destroyInstance.
    ~ThreadManager();
    ThreadManager(const ThreadManager&) = delete;
    ThreadManager& operator=(const ThreadManager&) = delete;

    // Returns the new thread's id. The function never runs before its id is
    // registered. When the system refuses the thread, the failure is logged
    // and the id returned is one that isRunning answers false for.
    int startThread(ThreadFunction function, void* argument);
    // True while a thread with that id is registered and has not finished.
    bool isRunning(int threadId) const;
    // Blocks until the thread of that id has finished; returns at once for
    // an id that is not registered. The thread must not wait for the caller.
    void waitFor(int threadId) const;
    // Runs each job on a thread of its own while `meanwhile` runs on the
    // calling thread, and returns its result once every job has returned
    // (so what the jobs wrote is the caller's to read). A job whose thread
    // does not start runs on the calling thread before `meanwhile`.
    bool runBeside(const std::vector<std::function<void()>>& jobs, const std::function<bool()>& meanwhile);
    // Once per frame: forgets finished threads.
    void reapFinished();
    // Forgets every thread (running ones keep running, each logged at error
    // level) and deletes every lock.
    void destroyAll();
    // Whether a thread that destroyAll left running has not finished yet.
    bool hasThreadsLeftRunning() const;

    // An id that already exists keeps its lock.
    void createLock(int lockId);
    void deleteLock(int lockId);
    // Waits while another thread holds the lock. Recursive: the holder may
    // take it again and releases it as often as it took it.
    void lock(int lockId);
    // Releases one take of the calling thread; does nothing for an id that
    // does not exist or that this thread does not hold.
    void unlock(int lockId);

    bool hasLock(int lockId) const;
    // Takes not yet released, across all threads; 0 for an unknown id.
    int lockCount(int lockId) const;
    // Registered threads, finished or not.
    std::size_t threadCount() const;

    // Takes a numbered lock for a scope through the program's manager (nothing
    // when it is gone or the id does not exist).
    class ScopedLock {
    public:
        explicit ScopedLock(int lockId);
        ScopedLock(ThreadManager* manager, int lockId);
        ~ScopedLock();
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        ThreadManager* mManager;
        int mLockId;
    };

    class LockEntry;
    class ThreadEntry;

private:
    LockEntry* findLock(int lockId) const;
    // destroyAll's work under the master lock; gives the ids left running.
    void forgetAll(std::vector<int>* leftRunning);

    // Guards the maps, the pools and the thread counter. Held only briefly and
    // never while waiting for a numbered lock.
    mutable std::recursive_mutex mMasterLock;
    std::unique_ptr<ObjectPool<LockEntry>> mLockPool;
    // Lock records stay here once created, even after deleteLock: a thread
    // may be entering one at that very moment, so they are freed only with
    // the manager.
    std::map<int, LockEntry*> mLocks;
    std::unique_ptr<ObjectPool<ThreadEntry>> mThreadPool;
    std::map<int, ThreadEntry*> mThreads;
    int mNextThreadId = 0;
    std::vector<int> mReapScratch;
    // Threads destroyAll left running.
    std::vector<std::shared_ptr<ThreadState>> mLeftRunning;
};

} // namespace qor
