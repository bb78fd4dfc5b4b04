#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// A two-way table from names to numbered entries, each holding one word the
// owner stores (a function, an object pointer). Names are case-sensitive and
// ordered byte by byte; the first entry of a name wins name look-ups. Takes
// no lock: an owner used from several threads guards it.
class NameIdTable {
public:
    using Value = std::uintptr_t;

    struct Entry {
        Value value = 0;
        std::uint32_t id = 0;
        std::string name;
    };
    using ByName = std::map<std::string, Entry*, std::less<>>;

    NameIdTable() = default;
    NameIdTable(const NameIdTable&) = delete;
    NameIdTable& operator=(const NameIdTable&) = delete;
    ~NameIdTable() { deleteEntries(); }

    // Hands out ids 0, 1, 2, ... whether or not the name was new.
    std::uint32_t add(const char* name, Value value);
    void addWithId(const char* name, std::uint32_t id, Value value);
    // False for a null or empty name.
    bool findId(const char* name, std::uint32_t* id) const;
    // False for a null name; an empty name is looked up like any other.
    bool findValue(const char* name, Value* value) const;
    const Entry* findById(std::uint32_t id) const;
    void remove(const char* name);
    void deleteEntries();

    const ByName& byName() const { return mByName; }
    std::size_t size() const { return mEntries.size(); }

private:
    void insert(std::unique_ptr<Entry> entry);

    ByName mByName;
    std::map<std::uint32_t, Entry*> mById;
    // Every entry, including those whose name or id was already taken.
    std::map<const Entry*, std::unique_ptr<Entry>> mEntries;
    std::uint32_t mNextId = 0;
};
