#include "ActionMemory.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <atomic>
#include <thread>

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
    std::size_t inUse = 0;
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
    if (index >= kClasses)
        return ::operator new(bytes);
    const std::size_t size = kSmallest << index;
    Pool& p = pool();
    {
        std::lock_guard<SpinLock> guard(p.lock);
        ++p.inUse;
        if (!p.free[index].empty()) {
            void* block = p.free[index].back();
            p.free[index].pop_back();
            QOR_UNPOISON(block, size);
            return block;
        }
    }
    if (void* block = std::malloc(size))
        return block;
    std::lock_guard<SpinLock> guard(p.lock);
    --p.inUse;
    throw std::bad_alloc();
}

void deallocate(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t index = classOf(bytes != 0 ? bytes : 1);
    if (index >= kClasses) {
        ::operator delete(block);
        return;
    }
    Pool& p = pool();
    std::lock_guard<SpinLock> guard(p.lock);
    --p.inUse;
    try {
        p.free[index].push_back(block);
    } catch (...) {
        std::free(block); // no room to keep it
        return;
    }
    QOR_POISON(block, kSmallest << index);
}

std::size_t blocksInUse()
{
    Pool& p = pool();
    std::lock_guard<SpinLock> guard(p.lock);
    return p.inUse;
}

} // namespace qor::ActionMemory
