#pragma once

#include "Assert.h"
#include "PoolableObject.h"

#include <cstddef>
#include <vector>

// Recycles objects of one class: hands out the most recently released one, or
// creates exactly one when none is free. Owns every object it ever created,
// handed out or not, until clear() or its destruction. Takes no lock.
template <class T>
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { clear(); }

    T* acquire()
    {
        if (mFreeList.empty())
            grow(1);
        T* object = mFreeList.back();
        mFreeList.pop_back();
        object->mPoolFree = false;
        object->onAcquire();
        return object;
    }

    void release(T* object)
    {
        QOR_ASSERT_VOID(object != nullptr);
        QOR_ASSERT_VOID(!object->mPoolFree);
        object->mPoolFree = true;
        mFreeList.push_back(object);
    }

    void grow(unsigned count)
    {
        // Only for batches: reserving one more slot at a time would copy the
        // whole registry on every acquire from an empty pool.
        if (count > 1)
            mRegistry.reserve(mRegistry.size() + count);
        for (unsigned i = 0; i < count; ++i) {
            T* object = new T();
            object->mPoolFree = true;
            mRegistry.push_back(object);
            mFreeList.push_back(object);
        }
    }

    // Deletes every object, handed out or not.
    void clear()
    {
        for (T* object : mRegistry)
            delete object;
        mRegistry.clear();
        mFreeList.clear();
    }

    std::size_t size() const { return mRegistry.size(); }
    std::size_t freeCount() const { return mFreeList.size(); }
    bool isFree(const T* object) const { return object->mPoolFree; }

private:
    std::vector<T*> mFreeList; // a stack: the back is handed out next
    std::vector<T*> mRegistry; // every object created, in creation order
};

// The one static pool of a pooled class and the three functions a factory
// registers for it. `Base` is the family root the factory deals in.
#define QOR_STATIC_POOL(Name, Base)                                              \
public:                                                                          \
    static ObjectPool<Name>& sPool()                                             \
    {                                                                            \
        static ObjectPool<Name> pool;                                            \
        return pool;                                                             \
    }                                                                            \
    static Base* poolCreate() { return sPool().acquire(); }                      \
    static void poolRelease(Base* object) { sPool().release(static_cast<Name*>(object)); } \
    static void poolClear() { sPool().clear(); }
