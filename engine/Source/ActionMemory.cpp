#include "ActionMemory.h"

#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QOR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QOR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QOR_POISON(p, n) ((void)(p), (void)(n))
#define QOR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace qor::ActionMemory {
namespace {

// Classes of 16, 32, 64 ... 4096 bytes: a graph's active list of a few
// dozen nodes still fits.
constexpr std::size_t kSmallest = 16;
constexpr std::size_t kClasses = 9;

std::size_t classOf(std::size_t bytes)
{
    std::size_t index = 0;
    for (std::size_t size = kSmallest; size < bytes; size <<= 1)
        ++index;
    return index;
}

// Held for a few instructions, nearly always by the main thread alone: a
// flag is cheaper there than a mutex.
class SpinLock {
public:
    void lock()
    {
        while (mFlag.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { mFlag.clear(std::memory_order_release); }

private:
    std::atomic_flag mFlag = ATOMIC_FLAG_INIT;
};

struct Pool {
    SpinLock lock;
    // Free blocks per class. The lists live apart from the blocks, so a
    // free block can stay poisoned under the address sanitizer; they only
    // grow while the game warms up.
    std::array<std::vector<void*>, kClasses> free;
    std::atomic<std::size_t> inUse{0};
    std::atomic<bool> recycling{true};
};

// Never destroyed: blocks may be returned by objects that outlive main.
Pool& pool()
{
    static Pool* instance = new Pool();
    return *instance;
}

} // namespace

void* allocate(std::size_t bytes)
{
    const std::size_t index = classOf(bytes != 0 ? bytes : 1);
    Pool& p = pool();
    if (index < kClasses && p.recycling.load(std::memory_order_relaxed)) {
        std::lock_guard<SpinLock> guard(p.lock);
        if (!p.free[index].empty()) {
            void* block = p.free[index].back();
            p.free[index].pop_back();
            p.inUse.fetch_add(1, std::memory_order_relaxed);
            QOR_UNPOISON(block, kSmallest << index);
            return block;
        }
    }
    // Through the global operator, so allocation counters see every miss.
    void* block = ::operator new(index < kClasses ? kSmallest << index : bytes);
    p.inUse.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void deallocate(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t index = classOf(bytes != 0 ? bytes : 1);
    Pool& p = pool();
    p.inUse.fetch_sub(1, std::memory_order_relaxed);
    if (index < kClasses && p.recycling.load(std::memory_order_relaxed)) {
        std::lock_guard<SpinLock> guard(p.lock);
        try {
            p.free[index].push_back(block);
            QOR_POISON(block, kSmallest << index);
            return;
        } catch (...) {
            // No room to keep it: back to the heap below.
        }
    }
    ::operator delete(block);
}

std::size_t blocksInUse()
{
    return pool().inUse.load(std::memory_order_relaxed);
}

void setRecycling(bool on)
{
    pool().recycling.store(on, std::memory_order_relaxed);
}

} // namespace qor::ActionMemory
