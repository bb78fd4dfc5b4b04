#pragma once

#include "NameIdTable.h"
#include "TypeId.h"

#include <string>

namespace qor {

// A registry of one family of pooled classes: each class's static-pool
// functions under its type id and its creation name. The family root T must
// have a `factoryTypeIdOf(const T*)` found by look-up, telling an object's class.
template <class T>
class Factory {
public:
    using CreateFn = T* (*)();
    using ReleaseFn = void (*)(T*);
    using ClearFn = void (*)();

    Factory() = default;
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    ~Factory() { clearPools(); }

    // Registering a name or an id twice leaves the first in force for that key.
    virtual void registerType(TypeId type, const char* name, CreateFn create, ReleaseFn release, ClearFn clear)
    {
        mCreateTable.addWithId(name, type, reinterpret_cast<NameIdTable::Value>(create));
        mReleaseTable.addWithId(name, type, reinterpret_cast<NameIdTable::Value>(release));
        if (clear != nullptr)
            mClearTable.addWithId(name, type, reinterpret_cast<NameIdTable::Value>(clear));
    }

    // Registers a class under `name`, or its own class name.
    template <class C>
    void registerClass(const char* name = C::sTypeName)
    {
        registerType(C::sTypeId, name, &C::poolCreate, &C::poolRelease, &C::poolClear);
    }

    virtual bool isRegistered(TypeId type)
    {
        const NameIdTable::Entry* entry = mCreateTable.findById(type);
        if (entry == nullptr)
            return false;
        mLastName = entry->name.c_str();
        return true;
    }

    virtual bool findTypeId(const char* name)
    {
        std::uint32_t id = 0;
        if (!mCreateTable.findId(name, &id))
            return false;
        mLastTypeId = id;
        return true;
    }

    // A reset object of the class, or null when the class is unknown.
    virtual T* create(TypeId type)
    {
        const NameIdTable::Entry* entry = mCreateTable.findById(type);
        mFound = entry != nullptr;
        return mFound ? reinterpret_cast<CreateFn>(entry->value)() : nullptr;
    }

    virtual T* createByName(const char* name)
    {
        NameIdTable::Value value = 0;
        mFound = mCreateTable.findValue(name, &value);
        return mFound ? reinterpret_cast<CreateFn>(value)() : nullptr;
    }

    // Gives the object back to its class's pool; an unknown class is left alone.
    virtual void release(T* object)
    {
        mFound = false;
        if (object == nullptr)
            return;
        const NameIdTable::Entry* entry = mReleaseTable.findById(factoryTypeIdOf(object));
        if (entry == nullptr)
            return;
        mFound = true;
        reinterpret_cast<ReleaseFn>(entry->value)(object);
    }

    // Deletes every pooled object of every registered class and forgets them all.
    virtual void clearPools()
    {
        mCreateTable.deleteEntries();
        mReleaseTable.deleteEntries();
        for (const auto& named : mClearTable.byName())
            reinterpret_cast<ClearFn>(named.second->value)();
        mClearTable.deleteEntries();
        mLastName = nullptr;
    }

    const char* mLastName = nullptr;
    TypeId mLastTypeId = 0;
    bool mFound = false;

protected:
    NameIdTable mCreateTable;
    NameIdTable mReleaseTable;
    NameIdTable mClearTable;
};

} // namespace qor
