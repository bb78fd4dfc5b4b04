#include "ThreadManager.h"

#include "LogManager.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

namespace qor {

// One numbered lock. Count, depth and owner change only while the mutex is
// held; count and owner are atomic so that they can be read without waiting
// for the holder (unlock asks whether the calling thread is the holder).
class ThreadManager::LockEntry final : public PoolableObject {
public:
    void onAcquire() override
    {
        mId = 0;
        mAlive = false;
    }

    int mId = 0;
    bool mAlive = false; // guarded by the master lock
    std::atomic<int> mCount{0}; // takes not yet released, across all threads
    int mDepth = 0;      // takes of the current owner
    std::atomic<std::thread::id> mOwner{};
    std::recursive_mutex mMutex;
};

// What the running thread shares with its record. Shared so that a thread
// left running by destroyAll never writes into freed memory.
struct ThreadState {
    ThreadManager::ThreadFunction function = nullptr;
    void* argument = nullptr;
    std::atomic<bool> finished{false};
    std::atomic<bool> result{false};
    // Told when finished is set, for those waiting for it.
    std::mutex finishMutex;
    std::condition_variable finishedChanged;
};

class ThreadManager::ThreadEntry final : public PoolableObject {
public:
    void onAcquire() override
    {
        mThread = std::thread();
        mState.reset();
    }

    std::thread mThread;
    std::shared_ptr<ThreadState> mState;
};

namespace {

std::mutex gInstanceMutex;
std::atomic<ThreadManager*> gInstance{nullptr};
bool gGone = false; // guarded by gInstanceMutex

// Lock records and managers that threads left running may still use: kept
// for the rest of the process instead of being freed under them.
std::mutex gParkedMutex;
std::vector<void*>* gParked = nullptr; // guarded by gParkedMutex; never freed

void park(void* kept)
{
    std::lock_guard<std::mutex> guard(gParkedMutex);
    if (gParked == nullptr)
        gParked = new std::vector<void*>();
    gParked->push_back(kept);
}

// Said on stderr once logging is gone: the thread manager goes last.
void reportLeftRunning(int id)
{
    if (LogManager::Use use; use.get() != nullptr) {
        QOR_LOG_ERROR("Thread still running at teardown, left running, id: " << id);
        return;
    }
    std::fprintf(stderr, "ERROR - ThreadManager - Thread still running at teardown, left running, id: %d\n", id);
}

void runThread(const std::shared_ptr<ThreadState>& state)
{
    state->result.store(state->function(state->argument), std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(state->finishMutex);
        state->finished.store(true, std::memory_order_release);
    }
    state->finishedChanged.notify_all();
}

} // namespace

ThreadManager* ThreadManager::instance()
{
    if (ThreadManager* manager = gInstance.load(std::memory_order_acquire))
        return manager;
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    if (gGone)
        return nullptr;
    ThreadManager* manager = gInstance.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        manager = new ThreadManager();
        gInstance.store(manager, std::memory_order_release);
    }
    return manager;
}

void ThreadManager::destroyInstance()
{
    ThreadManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> guard(gInstanceMutex);
        manager = gInstance.exchange(nullptr, std::memory_order_acq_rel);
        gGone = true;
    }
    if (manager == nullptr)
        return;
    // Outside the instance mutex: what it logs asks for the instance.
    manager->destroyAll();
    // A thread left running may be inside lock() or unlock() of this very
    // manager: it stays.
    if (manager->hasThreadsLeftRunning())
        park(manager);
    else
        delete manager;
}

bool ThreadManager::hasThreadsLeftRunning() const
{
    std::lock_guard<std::recursive_mutex> guard(mMasterLock);
    for (const std::shared_ptr<ThreadState>& state : mLeftRunning)
        if (!state->finished.load(std::memory_order_acquire))
            return true;
    return false;
}

ThreadManager::ThreadManager()
    : mLockPool(std::make_unique<ObjectPool<LockEntry>>())
    , mThreadPool(std::make_unique<ObjectPool<ThreadEntry>>())
{
    createLock(LockId::ThreadRegistry);
}

ThreadManager::~ThreadManager()
{
    deleteLock(LockId::ThreadRegistry);
    destroyAll();
    // The pools free every record, deleted locks included, unless a thread
    // left running may still take one of them.
    if (hasThreadsLeftRunning())
        park(mLockPool.release());
}

int ThreadManager::startThread(ThreadFunction function, void* argument)
{
    QOR_ASSERT_RETURN(function != nullptr, -1);
    ScopedLock registration(this, LockId::ThreadRegistry);

    auto state = std::make_shared<ThreadState>();
    state->function = function;
    state->argument = argument;

    int id = 0;
    bool started = true;
    {
        std::lock_guard<std::recursive_mutex> guard(mMasterLock);
        id = mNextThreadId++;
        ThreadEntry* entry = mThreadPool->acquire();
        entry->mState = state;
        // Registered before the thread exists, so the function never runs
        // before its id is known; created under the master lock, so reaping
        // never sees a record without its thread.
        mThreads[id] = entry;
        try {
            entry->mThread = std::thread(runThread, state);
        } catch (const std::system_error&) {
            mThreads.erase(id);
            entry->mState.reset();
            mThreadPool->release(entry);
            started = false;
        }
    }
    if (!started)
        QOR_LOG_ERROR("Could not start a thread, id: " << id);
    return id;
}

namespace {

// The jobs of one runBeside call and the latch the caller waits on.
struct BesideJobs {
    struct Job {
        BesideJobs* owner = nullptr;
        const std::function<void()>* work = nullptr;
        bool ran = false; // under the mutex
    };
    std::vector<Job> jobs;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0;

    static bool run(void* argument)
    {
        auto* job = static_cast<Job*>(argument);
        (*job->work)();
        BesideJobs* owner = job->owner;
        std::lock_guard<std::mutex> lock(owner->mutex);
        job->ran = true;
        ++owner->done;
        owner->changed.notify_all();
        return true;
    }
};

} // namespace

bool ThreadManager::runBeside(const std::vector<std::function<void()>>& jobs, const std::function<bool()>& meanwhile)
{
    BesideJobs beside;
    beside.jobs.resize(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        BesideJobs::Job& job = beside.jobs[i];
        job.owner = &beside;
        job.work = &jobs[i];
        const int thread = startThread(&BesideJobs::run, &job);
        if (isRunning(thread))
            continue;
        // Not running: it never started, or it returned already (a job is
        // marked ran before its thread counts as finished).
        bool ran = false;
        {
            std::lock_guard<std::mutex> lock(beside.mutex);
            ran = job.ran;
        }
        if (!ran) {
            QOR_LOG_WARN("A job meant for a thread of its own runs on the calling thread, job: " << i);
            BesideJobs::run(&job);
        }
    }
    const bool result = meanwhile ? meanwhile() : true;
    // Waited for whatever `meanwhile` returned: the jobs may touch what the
    // caller deletes next.
    std::unique_lock<std::mutex> lock(beside.mutex);
    beside.changed.wait(lock, [&] { return beside.done == beside.jobs.size(); });
    return result;
}

bool ThreadManager::isRunning(int threadId) const
{
    std::lock_guard<std::recursive_mutex> guard(mMasterLock);
    auto it = mThreads.find(threadId);
    return it != mThreads.end() && !it->second->mState->finished.load(std::memory_order_acquire);
}

void ThreadManager::waitFor(int threadId) const
{
    std::shared_ptr<ThreadState> state;
    {
        std::lock_guard<std::recursive_mutex> guard(mMasterLock);
        auto it = mThreads.find(threadId);
        if (it == mThreads.end())
            return;
        state = it->second->mState; // kept alive by this wait, whatever reaps the record
    }
    std::unique_lock<std::mutex> lock(state->finishMutex);
    state->finishedChanged.wait(lock, [&state] { return state->finished.load(std::memory_order_acquire); });
}

void ThreadManager::reapFinished()
{
    std::lock_guard<std::recursive_mutex> guard(mMasterLock);
    mReapScratch.clear();
    for (auto& [id, entry] : mThreads) {
        if (!entry->mState->finished.load(std::memory_order_acquire))
            continue;
        // The function has returned; joining only waits for the thread's exit.
        if (entry->mThread.joinable())
            entry->mThread.join();
        entry->mState.reset();
        mThreadPool->release(entry);
        mReapScratch.push_back(id);
    }
    for (int id : mReapScratch)
        mThreads.erase(id);
}

void ThreadManager::destroyAll()
{
    std::vector<int> leftRunning;
    {
        std::lock_guard<std::recursive_mutex> guard(mMasterLock);
        forgetAll(&leftRunning);
    }
    // Logged once the master lock is free: logging takes numbered locks.
    for (int id : leftRunning)
        reportLeftRunning(id);
}

void ThreadManager::forgetAll(std::vector<int>* leftRunning)
{
    for (auto& [id, entry] : mThreads) {
        if (entry->mThread.joinable()) {
            if (entry->mState->finished.load(std::memory_order_acquire)) {
                entry->mThread.join();
            } else {
                entry->mThread.detach(); // left running; it keeps its own state alive
                mLeftRunning.push_back(entry->mState);
                leftRunning->push_back(id);
            }
        }
        entry->mState.reset();
        mThreadPool->release(entry);
    }
    mThreads.clear();
    for (auto& [id, entry] : mLocks) {
        (void)id;
        entry->mAlive = false;
    }
}

ThreadManager::LockEntry* ThreadManager::findLock(int lockId) const
{
    auto it = mLocks.find(lockId);
    return it == mLocks.end() ? nullptr : it->second;
}

void ThreadManager::createLock(int lockId)
{
    std::lock_guard<std::recursive_mutex> guard(mMasterLock);
    LockEntry* entry = findLock(lockId);
    if (entry == nullptr) {
        entry = mLockPool->acquire();
        entry->mId = lockId;
        mLocks[lockId] = entry;
    }
    // A record deleted earlier comes back as it is: a thread may still hold
    // its mutex, and that take stays counted until released.
    entry->mAlive = true;
}

void ThreadManager::deleteLock(int lockId)
{
    std::lock_guard<std::recursive_mutex> guard(mMasterLock);
    if (LockEntry* entry = findLock(lockId))
        entry->mAlive = false;
}

void ThreadManager::lock(int lockId)
{
    LockEntry* entry = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(mMasterLock);
        entry = findLock(lockId);
        if (entry == nullptr || !entry->mAlive)
            return;
    }
    // Outside the master lock, so a waiting thread never blocks the manager.
    // The record outlives any deleteLock that happens meanwhile.
    entry->mMutex.lock();
    entry->mOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    ++entry->mDepth;
    ++entry->mCount;
}

void ThreadManager::unlock(int lockId)
{
    LockEntry* entry = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(mMasterLock);
        entry = findLock(lockId);
    }
    // A lock deleted while held is still released by its holder, so that a
    // later createLock of the same id does not find it taken forever.
    if (entry == nullptr || entry->mOwner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    --entry->mCount;
    if (--entry->mDepth == 0)
        entry->mOwner.store(std::thread::id(), std::memory_order_relaxed);
    entry->mMutex.unlock();
}

bool ThreadManager::hasLock(int lockId) const
{
    std::lock_guard<std::recursive_mutex> guard(mMasterLock);
    LockEntry* entry = findLock(lockId);
    return entry != nullptr && entry->mAlive;
}

int ThreadManager::lockCount(int lockId) const
{
    LockEntry* entry = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(mMasterLock);
        entry = findLock(lockId);
        if (entry == nullptr || !entry->mAlive)
            return 0;
    }
    return entry->mCount.load(std::memory_order_relaxed);
}

std::size_t ThreadManager::threadCount() const
{
    std::lock_guard<std::recursive_mutex> guard(mMasterLock);
    return mThreads.size();
}

ThreadManager::ScopedLock::ScopedLock(int lockId)
    : ScopedLock(ThreadManager::instance(), lockId)
{
}

ThreadManager::ScopedLock::ScopedLock(ThreadManager* manager, int lockId)
    : mManager(manager)
    , mLockId(lockId)
{
    if (mManager != nullptr)
        mManager->lock(mLockId);
}

ThreadManager::ScopedLock::~ScopedLock()
{
    if (mManager != nullptr)
        mManager->unlock(mLockId);
}

} // namespace qor
