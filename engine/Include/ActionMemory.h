#pragma once

#include <cstddef>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace qor {

// The action engine's small blocks (graphs, their entries and maps,
// categories, schedulers, run names): a block freed goes back to a free list
// of its size class and the next request of that class takes it, so a game
// that keeps playing effects stops asking the heap once warm. Blocks above
// the largest class go to the heap. Kept blocks are never given back; any
// thread.
namespace ActionMemory {
void* allocate(std::size_t bytes);
void deallocate(void* block, std::size_t bytes) noexcept;
// Blocks handed out and not yet returned, for tests.
std::size_t blocksInUse();
// On by default. Off, every block comes from the heap and goes back to it:
// benchmarks compare the two on the same work.
void setRecycling(bool on);
} // namespace ActionMemory

template <class T>
struct ActionAllocator {
    using value_type = T;
    ActionAllocator() noexcept = default;
    template <class U>
    ActionAllocator(const ActionAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(ActionMemory::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ActionMemory::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ActionAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Gives a class (and its subclasses: the sized delete gets the real size
// through a virtual destructor) its blocks from the action memory.
struct ActionMemoryObject {
    static void* operator new(std::size_t bytes) { return ActionMemory::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { ActionMemory::deallocate(block, bytes); }
};

template <class T>
using ActionVector = std::vector<T, ActionAllocator<T>>;
template <class K, class V, class Less = std::less<K>>
using ActionMap = std::map<K, V, Less, ActionAllocator<std::pair<const K, V>>>;
using ActionString = std::basic_string<char, std::char_traits<char>, ActionAllocator<char>>;

} // namespace qor
