#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace qor {

// The action engine's small blocks (graphs, their entries and maps,
// categories, schedulers, nodes, run names): a block freed goes back to a
// free list of its size class and the next request of that class takes it,
// so a game that keeps playing effects stops asking the heap once warm. New
// blocks are cut from large arenas, each aligned to its size up to a cache
// line (except in sanitized builds, where each is a heap block). Blocks
// above the largest class go to the heap. Kept blocks are never given back;
// any thread.
namespace ActionMemory {
// The cache line blocks are aligned to, and the walk asks for.
inline constexpr std::size_t kLineBytes = 64;
void* allocate(std::size_t bytes);
void deallocate(void* block, std::size_t bytes) noexcept;
// Blocks handed out and not yet returned, for tests.
std::size_t blocksInUse();
// On by default. Off, every new block comes from the heap and goes back to
// it (a block cut from an arena earlier is still kept): benchmarks compare
// the two on the same work.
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

// A list whose first N items live inside its owner, so a walk finds them on
// the owner's own cache lines instead of behind one more pointer. Beyond N
// the items move to one block of the action memory, kept (like a vector's
// capacity) until the owner goes. Owners stay where they were made, so the
// list is never copied or moved.
template <class T, std::size_t N>
class ActionSmallVector {
public:
    ActionSmallVector() = default;
    ~ActionSmallVector()
    {
        clear();
        if (mData != inlineData())
            ActionMemory::deallocate(mData, mCapacity * sizeof(T));
    }
    ActionSmallVector(const ActionSmallVector&) = delete;
    ActionSmallVector& operator=(const ActionSmallVector&) = delete;

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    std::size_t capacity() const { return mCapacity; }
    T& operator[](std::size_t index) { return mData[index]; }
    const T& operator[](std::size_t index) const { return mData[index]; }
    T* begin() { return mData; }
    T* end() { return mData + mSize; }
    const T* begin() const { return mData; }
    const T* end() const { return mData + mSize; }

    void reserve(std::size_t count)
    {
        if (count <= mCapacity)
            return;
        T* data = static_cast<T*>(ActionMemory::allocate(count * sizeof(T)));
        for (std::uint32_t i = 0; i < mSize; ++i) {
            new (data + i) T(std::move(mData[i]));
            mData[i].~T();
        }
        if (mData != inlineData())
            ActionMemory::deallocate(mData, mCapacity * sizeof(T));
        mData = data;
        mCapacity = static_cast<std::uint32_t>(count);
    }
    // The item is built before the list may grow: it may be a copy of one
    // of the list's own items.
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (mSize == mCapacity) {
            T item(std::forward<Args>(args)...);
            reserve(static_cast<std::size_t>(mCapacity) * 2);
            new (mData + mSize) T(std::move(item));
        } else {
            new (mData + mSize) T(std::forward<Args>(args)...);
        }
        return mData[mSize++];
    }
    // Keeps the order of the items after it.
    void erase(std::size_t index)
    {
        for (std::size_t i = index; i + 1 < mSize; ++i)
            mData[i] = std::move(mData[i + 1]);
        mData[--mSize].~T();
    }
    void truncate(std::size_t count)
    {
        while (mSize > count)
            mData[--mSize].~T();
    }
    void clear() { truncate(0); }

private:
    T* inlineData() { return reinterpret_cast<T*>(mInline); }

    T* mData = reinterpret_cast<T*>(mInline);
    std::uint32_t mSize = 0;
    std::uint32_t mCapacity = N;
    alignas(T) unsigned char mInline[N * sizeof(T)];
};

} // namespace qor
