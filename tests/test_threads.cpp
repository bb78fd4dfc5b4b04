#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "ThreadManager.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using qor::ThreadManager;
using namespace std::chrono_literals;

namespace {

// Polls until `condition` holds. The bound only ends a test that would
// otherwise hang; a slow machine never reaches it.
template <class Condition>
bool waitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool returnAtOnce(void*)
{
    return true;
}

// Runs until its flag is raised.
bool waitForFlag(void* argument)
{
    auto* flag = static_cast<std::atomic<bool>*>(argument);
    while (!flag->load())
        std::this_thread::sleep_for(1ms);
    return true;
}

// Each test owns its manager: fresh ids and locks, and threads reaped by the
// test before it ends.
class ThreadManagerTest : public ::testing::Test {
protected:
    ThreadManager manager;
};

TEST_F(ThreadManagerTest, IdsCountFromZeroAndAreNeverReused)
{
    EXPECT_EQ(manager.startThread(returnAtOnce, nullptr), 0);
    EXPECT_EQ(manager.startThread(returnAtOnce, nullptr), 1);
    ASSERT_TRUE(waitFor([&] { return !manager.isRunning(0) && !manager.isRunning(1); }));
    manager.reapFinished();
    EXPECT_EQ(manager.threadCount(), 0u);
    EXPECT_EQ(manager.startThread(returnAtOnce, nullptr), 2);
    ASSERT_TRUE(waitFor([&] { return !manager.isRunning(2); }));
    manager.reapFinished();
}

TEST_F(ThreadManagerTest, FinishedThreadStopsRunningAndIsForgottenAtTheNextReaping)
{
    std::atomic<bool> release{false};
    const int id = manager.startThread(waitForFlag, &release);
    EXPECT_TRUE(manager.isRunning(id));
    manager.reapFinished(); // a running thread is left alone
    EXPECT_EQ(manager.threadCount(), 1u);
    EXPECT_TRUE(manager.isRunning(id));

    release = true;
    ASSERT_TRUE(waitFor([&] { return !manager.isRunning(id); }));
    EXPECT_EQ(manager.threadCount(), 1u); // still registered until reaped
    manager.reapFinished();
    EXPECT_EQ(manager.threadCount(), 0u);
    EXPECT_FALSE(manager.isRunning(id));
    EXPECT_FALSE(manager.isRunning(12345));
}

struct SelfCheck {
    ThreadManager* manager = nullptr;
    std::atomic<bool> sawOwnId{false};
    std::atomic<bool> done{false};
};

bool checkOwnRegistration(void* argument)
{
    auto* check = static_cast<SelfCheck*>(argument);
    // The first thread of a fresh manager is 0; it must already be known.
    check->sawOwnId = check->manager->isRunning(0);
    check->done = true;
    return true;
}

TEST_F(ThreadManagerTest, FunctionNeverRunsBeforeItsIdIsRegistered)
{
    SelfCheck check;
    check.manager = &manager;
    ASSERT_EQ(manager.startThread(checkOwnRegistration, &check), 0);
    ASSERT_TRUE(waitFor([&] { return check.done.load(); }));
    EXPECT_TRUE(check.sawOwnId);
    ASSERT_TRUE(waitFor([&] { return !manager.isRunning(0); }));
    manager.reapFinished();
}

TEST_F(ThreadManagerTest, LockThatWasNeverCreatedLocksNothing)
{
    EXPECT_FALSE(manager.hasLock(4321));
    manager.lock(4321);
    std::atomic<bool> passed{false};
    std::thread other([&] {
        manager.lock(4321);
        passed = true;
        manager.unlock(4321);
    });
    EXPECT_TRUE(waitFor([&] { return passed.load(); }));
    other.join();
    manager.unlock(4321);
    EXPECT_EQ(manager.lockCount(4321), 0);
}

TEST_F(ThreadManagerTest, RecursiveLockNeedsAsManyReleasesAsTakes)
{
    manager.createLock(qor::LockId::SoundTable);
    manager.lock(qor::LockId::SoundTable);
    manager.lock(qor::LockId::SoundTable);
    EXPECT_EQ(manager.lockCount(qor::LockId::SoundTable), 2);

    std::atomic<bool> entered{false};
    std::thread other([&] {
        manager.lock(qor::LockId::SoundTable);
        entered = true;
        manager.unlock(qor::LockId::SoundTable);
    });
    manager.unlock(qor::LockId::SoundTable);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(entered) << "one release of two let another thread in";
    // A thread that does not hold the lock cannot release it for the holder.
    std::thread stranger([&] { manager.unlock(qor::LockId::SoundTable); });
    stranger.join();
    EXPECT_EQ(manager.lockCount(qor::LockId::SoundTable), 1);
    EXPECT_FALSE(entered);

    manager.unlock(qor::LockId::SoundTable);
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(manager.lockCount(qor::LockId::SoundTable), 0);
}

TEST_F(ThreadManagerTest, CreatingAnExistingLockKeepsItsState)
{
    manager.createLock(7);
    manager.lock(7);
    manager.createLock(7);
    EXPECT_EQ(manager.lockCount(7), 1);
    manager.unlock(7);
    EXPECT_EQ(manager.lockCount(7), 0);
}

// A waiter that looked the lock up just before deleteLock must still find a
// living record: the record is never freed while the manager exists.
TEST_F(ThreadManagerTest, DeletingALockWhileAThreadWaitsOnItIsSafe)
{
    manager.createLock(77);
    manager.lock(77);
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        manager.lock(77);
        entered = true;
        manager.unlock(77);
    });
    std::this_thread::sleep_for(20ms); // the waiter is inside lock(77) by now
    manager.deleteLock(77);
    EXPECT_FALSE(manager.hasLock(77));
    manager.unlock(77); // the holder still releases what it took
    waiter.join();

    // The id comes back usable and free.
    manager.createLock(77);
    std::atomic<bool> again{false};
    std::thread next([&] {
        manager.lock(77);
        again = true;
        manager.unlock(77);
    });
    EXPECT_TRUE(waitFor([&] { return again.load(); }));
    next.join();
    EXPECT_EQ(manager.lockCount(77), 0);
}

// Takers, creators and deleters of one id at once: no record may be used
// after it was freed, and no take may be left behind.
TEST_F(ThreadManagerTest, LockTakersRaceWithCreateAndDelete)
{
    constexpr int kId = 99;
    std::atomic<bool> stop{false};
    std::vector<std::thread> takers;
    for (int t = 0; t < 3; ++t) {
        takers.emplace_back([&] {
            while (!stop) {
                manager.lock(kId);
                manager.lock(kId);
                manager.unlock(kId);
                manager.unlock(kId);
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        manager.createLock(kId);
        std::this_thread::yield();
        manager.deleteLock(kId);
    }
    stop = true;
    for (std::thread& taker : takers)
        taker.join();

    manager.createLock(kId);
    EXPECT_EQ(manager.lockCount(kId), 0);
    std::atomic<bool> entered{false};
    std::thread last([&] {
        manager.lock(kId);
        entered = true;
        manager.unlock(kId);
    });
    EXPECT_TRUE(waitFor([&] { return entered.load(); }));
    last.join();
}

struct Survivor {
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
};

bool outliveTheManager(void* argument);

TEST_F(ThreadManagerTest, DestroyAllForgetsThreadsAndDeletesLocks)
{
    Survivor survivor;
    manager.createLock(5);
    const int id = manager.startThread(outliveTheManager, &survivor);
    manager.destroyAll();
    EXPECT_EQ(manager.threadCount(), 0u);
    EXPECT_FALSE(manager.isRunning(id));
    EXPECT_FALSE(manager.hasLock(5));
    EXPECT_FALSE(manager.hasLock(qor::LockId::ThreadRegistry));
    survivor.release = true; // the forgotten thread still runs to its end
    EXPECT_TRUE(waitFor([&] { return survivor.finished.load(); }));
}

bool outliveTheManager(void* argument)
{
    auto* survivor = static_cast<Survivor*>(argument);
    while (!survivor->release)
        std::this_thread::sleep_for(1ms);
    survivor->finished = true;
    return true; // stored after the manager is gone
}

TEST(ThreadManagerTeardown, DeletingTheManagerLeavesARunningThreadRunning)
{
    auto survivor = std::make_unique<Survivor>();
    auto manager = std::make_unique<ThreadManager>();
    const int id = manager->startThread(outliveTheManager, survivor.get());
    EXPECT_TRUE(manager->isRunning(id));
    manager.reset();
    // The thread finishes after its manager is gone: it must not write into
    // the freed records (AddressSanitizer watches).
    survivor->release = true;
    EXPECT_TRUE(waitFor([&] { return survivor->finished.load(); }));
    std::this_thread::sleep_for(20ms); // let it store its result and exit
}

TEST(ThreadManagerSingleton, ScopedLockGoesThroughTheProgramsManager)
{
    ThreadManager* manager = ThreadManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, ThreadManager::instance());
    EXPECT_TRUE(manager->hasLock(qor::LockId::ThreadRegistry));
    constexpr int probe = 8787; // an id no part of the program creates
    manager->createLock(probe);
    {
        ThreadManager::ScopedLock outer(probe);
        ThreadManager::ScopedLock inner(probe);
        EXPECT_EQ(manager->lockCount(probe), 2);
    }
    EXPECT_EQ(manager->lockCount(probe), 0);
    manager->deleteLock(probe);
}

// A thread still running when the program's manager is destroyed is logged,
// and the manager and its lock records stay for it: it may be inside lock()
// at that moment.
TEST(ThreadManagerTeardown, ThreadLeftRunningIsLoggedAndItsManagerStays)
{
    if (inChildProcess())
        GTEST_SKIP();
    EXPECT_EQ(runTestInChild("ThreadManagerTeardown.ThreadLeftRunningChild"), 0);
}

TEST(ThreadManagerTeardown, ThreadLeftRunningChild)
{
    if (!inChildProcess())
        GTEST_SKIP() << "runs in a process of its own";
    qor::LogManager::instance()->getBufferAppender()->clear();
    ThreadManager* manager = ThreadManager::instance();
    manager->createLock(77);
    struct Shared {
        ThreadManager* manager;
        std::atomic<bool> go{false};
        std::atomic<bool> done{false};
    } shared{manager};
    const int id = manager->startThread(
        [](void* argument) {
            auto* s = static_cast<Shared*>(argument);
            while (!s->go)
                std::this_thread::sleep_for(1ms);
            s->manager->lock(77); // a record of a destroyed manager
            s->manager->unlock(77);
            s->done = true;
            return true;
        },
        &shared);
    ThreadManager::destroyInstance();
    EXPECT_EQ(ThreadManager::instance(), nullptr);
    bool logged = false;
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        logged = logged || line == "ERROR - QOR_Logger - Thread still running at teardown, left running, id: " +
                                       std::to_string(id) + "\n";
    EXPECT_TRUE(logged);
    shared.go = true;
    EXPECT_TRUE(waitFor([&] { return shared.done.load(); }));
}

} // namespace

// runBeside: the jobs run on threads of their own while `meanwhile` runs on
// the caller (each job waits until `meanwhile` has begun, so jobs run before
// it on the caller would never see it), and the call returns only after
// every job has returned, with `meanwhile`'s result.
TEST_F(ThreadManagerTest, RunBesideRunsTheJobsOnThreadsWhileTheCallerWorksAndWaitsForThem)
{
    const struct {
        std::size_t jobs;
        bool result;
    } cases[] = {{0, true}, {1, false}, {3, true}, {3, false}};
    for (const auto& c : cases) {
        std::atomic<bool> begun{false};
        std::vector<int> written(c.jobs, 0); // plain ints: read after the call without a lock
        std::vector<std::thread::id> ranOn(c.jobs);
        std::vector<std::function<void()>> jobs;
        for (std::size_t i = 0; i < c.jobs; ++i)
            jobs.emplace_back([&, i] {
                if (!waitFor([&] { return begun.load(); }))
                    return;
                // Still running when the caller's work is over: the call must wait.
                std::this_thread::yield();
                ranOn[i] = std::this_thread::get_id();
                written[i] = static_cast<int>(i) + 1;
            });
        const bool result = manager.runBeside(jobs, [&] {
            begun = true;
            return c.result;
        });
        EXPECT_EQ(result, c.result) << c.jobs << " jobs";
        for (std::size_t i = 0; i < c.jobs; ++i) {
            EXPECT_EQ(written[i], static_cast<int>(i) + 1) << c.jobs << " jobs, job " << i;
            EXPECT_NE(ranOn[i], std::this_thread::get_id()) << c.jobs << " jobs, job " << i;
        }
        manager.reapFinished();
    }
}
