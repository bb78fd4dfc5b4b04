#pragma once

#include "ManagerInstance.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The game's tunable options: named groups of named text values from
// "data/config/globalOptions.xml". The store knows no types and no defaults:
// each asker parses the text and decides what a missing key means. Filled on
// the main thread at start-up; look-ups do not change the store, so readers
// on several threads never disturb each other once it is filled.
class GlobalOptions {
public:
    static constexpr const char* DEFAULT_PATH = "data/config/globalOptions.xml";

    // Null once destroyInstance ran.
    static GlobalOptions* instance();
    // Clears the store and deletes it.
    static void destroyInstance();

    GlobalOptions(const GlobalOptions&) = delete;
    GlobalOptions& operator=(const GlobalOptions&) = delete;

    // Reads the file into the store: every child of the root "Globals" is a
    // group, every child of a group a key with the element's text as value.
    // A missing or unparsable file leaves the store as it was (logged).
    // Returns whether the root was found.
    bool load(const char* path = DEFAULT_PATH);
    // Null when the group or the key is missing. The text lives until clear.
    const char* getValue(const char* group, const char* key) const;
    // A number option of the program's store, read with the shared number
    // forms. False when missing (logged only when `required`) or present but
    // unreadable (always logged with group, key and value); *value is left
    // as it was then.
    static bool readNumber(const char* group, const char* key, std::int32_t* value, bool required);
    static bool readNumber(const char* group, const char* key, std::uint32_t* value, bool required);
    static bool readNumber(const char* group, const char* key, float* value, bool required);
    // Creates the group when needed; an existing key keeps its old value.
    void setValue(const char* group, const char* key, const char* value);
    void clear();

    std::size_t groupCount() const { return mGroups.size(); }

    const std::string& getFile() const { return mFile; }

private:
    friend class ManagerInstance<GlobalOptions>;
    GlobalOptions() = default;
    ~GlobalOptions() = default;

    using Group = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Group, std::less<>> mGroups;
    std::string mFile; // the file the options came from, for the log
};
