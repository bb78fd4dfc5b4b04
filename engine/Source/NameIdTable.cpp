/*
 * Keeps entries that can be found by name or by id. mEntries owns them, while mByName and mById
 * hold plain pointers, so an entry must leave both indexes before it is destroyed.
 */
#include "NameIdTable.h"

void NameIdTable::insert(std::unique_ptr<Entry> entry)
{
    // The plain pointer is taken first because the last step moves the owner away.
    Entry* raw = entry.get();
    mByName.emplace(raw->name, raw);
    mById.emplace(raw->id, raw);
    mEntries.emplace(raw, std::move(entry));
}

std::uint32_t NameIdTable::add(const char* name, Value value)
{
    const std::uint32_t id = mNextId++;
    insert(std::make_unique<Entry>(Entry{value, id, name ? name : ""}));
    return id;
}

// Doesn't advance mNextId, so keeping these ids apart from those given out by add() is up to the
// caller.
void NameIdTable::addWithId(const char* name, std::uint32_t id, Value value)
{
    insert(std::make_unique<Entry>(Entry{value, id, name ? name : ""}));
}

bool NameIdTable::findId(const char* name, std::uint32_t* id) const
{
    // An entry added with a null name is stored under the empty one; findValue can reach it, this
    // method can't.
    if (name == nullptr || *name == '\0')
        return false;
    auto it = mByName.find(std::string_view(name));
    if (it == mByName.end())
        return false;
    *id = it->second->id;
    return true;
}

bool NameIdTable::findValue(const char* name, Value* value) const
{
    if (name == nullptr)
        return false;
    auto it = mByName.find(std::string_view(name));
    if (it == mByName.end())
        return false;
    *value = it->second->value;
    return true;
}

const NameIdTable::Entry* NameIdTable::findById(std::uint32_t id) const
{
    auto it = mById.find(id);
    return it == mById.end() ? nullptr : it->second;
}

void NameIdTable::remove(const char* name)
{
    if (name == nullptr)
        return;
    auto it = mByName.find(std::string_view(name));
    if (it == mByName.end())
        return;
    Entry* entry = it->second;
    mByName.erase(it);
    auto byId = mById.find(entry->id);
    // Another entry may hold the same id, and its index entry has to stay.
    if (byId != mById.end() && byId->second == entry)
        mById.erase(byId);
    mEntries.erase(entry);
}

void NameIdTable::deleteEntries()
{
    mByName.clear();
    mById.clear();
    mEntries.clear();
}
