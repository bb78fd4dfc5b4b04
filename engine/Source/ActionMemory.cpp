#include "ActionMemory.h"

#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <sys/mman.h>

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

// Fresh blocks of the classes are cut one after the other from arenas of
// this size, each block aligned to its own size up to a cache line: a
// walk's objects then share lines and pages instead of lying among the
// heap's other blocks, and a block of a line or more starts on a line.
// Arenas are asked to be backed by huge pages, so thousands of running
// effects need few page-table walks. Sanitized builds take every block from
// the heap, so an overrun into the next block is still caught.
constexpr std::size_t kArenaBytes = std::size_t{2} << 20;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseArenas = false;
#else
constexpr bool kUseArenas = true;
#endif

struct Pool {
    SpinLock lock;
    // Free blocks per class. The lists live apart from the blocks, so a
    // free block can stay poisoned under the address sanitizer; they only
    // grow while the game warms up.
    std::array<std::vector<void*>, kClasses> free;
    std::atomic<std::size_t> inUse{0};
    std::atomic<bool> recycling{true};
    // Every arena made, and what is left of the newest (under the lock).
    std::vector<char*> arenas;
    char* arena = nullptr;
    std::size_t arenaLeft = 0;

    // Under the lock. An arena's blocks never go back to the heap.
    bool owns(const void* block) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        for (const char* start : arenas) {
            const auto from = reinterpret_cast<std::uintptr_t>(start);
            if (at >= from && at - from < kArenaBytes)
                return true;
        }
        return false;
    }

    // Under the lock.
    void* cut(std::size_t size)
    {
        const std::size_t align = size < kLineBytes ? size : kLineBytes;
        std::size_t skip = (align - reinterpret_cast<std::uintptr_t>(arena) % align) % align;
        if (arena == nullptr || arenaLeft < skip + size) {
            // Through the global operator, so allocation counters see it.
            arenas.reserve(arenas.size() + 1);
            arena = static_cast<char*>(::operator new(kArenaBytes, std::align_val_t{kArenaBytes}));
            arenas.push_back(arena);
            arenaLeft = kArenaBytes;
            skip = 0;
#ifdef MADV_HUGEPAGE
            madvise(arena, kArenaBytes, MADV_HUGEPAGE); // only advice: fine if refused
#endif
        }
        void* block = arena + skip;
        arena += skip + size;
        arenaLeft -= skip + size;
        return block;
    }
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
        if (kUseArenas) {
            void* block = p.cut(kSmallest << index);
            p.inUse.fetch_add(1, std::memory_order_relaxed);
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
    if (index < kClasses) {
        std::lock_guard<SpinLock> guard(p.lock);
        // With arenas only their blocks are kept (a heap block made while
        // recycling was off goes back), so every kept block is aligned.
        const bool fromArena = kUseArenas && p.owns(block);
        if (kUseArenas ? fromArena : p.recycling.load(std::memory_order_relaxed)) {
            try {
                p.free[index].push_back(block);
                QOR_POISON(block, kSmallest << index);
                return;
            } catch (...) {
                // No room to keep it: a heap block goes back to the heap
                // below, an arena's stays unused in its arena.
                if (fromArena)
                    return;
            }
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
