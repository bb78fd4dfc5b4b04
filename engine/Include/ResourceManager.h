#pragma once

#include "ManagerInstance.h"
#include "NameIdTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One file below the install folder, shared by every id whose url is equal.
// Changed only under lock 7777.
struct ResourceEntry {
    char* data = nullptr;       // owned; freed through FileManager::freeBuffer
    std::uint32_t size = 0;     // as FileManager::load reports it
    std::string url;            // relative to the install folder, '/' separated
    std::int32_t refCount = 0;  // outstanding acquisitions
    bool pinned = false;        // keeps the data while no reference is held
};

// Maps resource ids to files, loads a file on first use, shares it through a
// reference count, keeps pinned resources loaded, and serves block reads for
// streamed data. Filled once from "data/autogen/resources.xml". Every
// operation may be called from any thread: lock 7777 guards the table and
// every entry, and is taken before the file manager's 6666.
class ResourceManager {
public:
    static constexpr const char* DEFAULT_PATH = "data/autogen/resources.xml";
    static constexpr const char* PROFILE_TEMPLATE_ID = "heavy_profile_template";

    // Created on first use (creates lock 7777); null once destroyInstance ran.
    static ResourceManager* instance();
    // Clears the table, then deletes lock 7777.
    static void destroyInstance();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads "resources" > "resource" records with "id" and "url" texts. A
    // record without either is skipped. False when the file is missing or has
    // no "resources" root (logged); the table is then unchanged.
    bool loadResourceList(const char* path = DEFAULT_PATH);
    // The first registration of an id wins; equal urls share one entry. A
    // '\' in the url is taken as '/'.
    void addResource(const char* id, const char* url);
    // Valid until clear.
    ResourceEntry* findEntry(const char* id);

    // The data (loaded when needed) and its size; counts one reference, also
    // when the file cannot be read (the result is then null with size 0).
    // Null with *size untouched for an unknown id or a null entry.
    const char* acquireResource(const char* id, std::uint32_t* size);
    const char* acquireEntry(ResourceEntry* entry, std::uint32_t* size);
    // Gives one reference back; the last one frees unpinned data. A release
    // without an outstanding reference is ignored (logged).
    void releaseResource(const char* id);
    void releaseEntry(ResourceEntry* entry);
    // A copy of the resource's text: its bytes, without the zero byte that
    // loading puts after a text file's (see FileManager::load). Keeps no
    // reference. False, with *text empty, for an unknown id or an unreadable
    // file.
    bool copyText(const char* id, std::string* text);
    // Keeps the data loaded (loading it now) until unpinned.
    void pinResource(const char* id);
    void pinEntry(ResourceEntry* entry);
    // Frees the data when no reference is held.
    void unpinResource(const char* id);
    void unpinEntry(ResourceEntry* entry);
    // The loaded size, else the size a load would report; 0 for an unknown id.
    std::uint32_t getResourceSize(const char* id);
    std::uint32_t getEntrySize(ResourceEntry* entry);
    // Copies up to blockSize bytes from startOffset; *bytesRead is the count,
    // 0 at or past the end and for an unknown id. Neither loads the entry nor
    // counts a reference. False when nothing could be read from the file.
    bool readResourceBlock(const char* id, std::uint32_t startOffset, void* buffer,
                           std::uint32_t blockSize, std::uint32_t* bytesRead);
    bool readEntryBlock(ResourceEntry* entry, std::uint32_t startOffset, void* buffer,
                        std::uint32_t blockSize, std::uint32_t* bytesRead);
    // The url of "heavy_profile_template", or null. Valid until clear.
    const char* getProfileTemplateUrl();
    // Frees every entry and its data and empties the table.
    void clear();

    // Observers, each under the lock.
    std::size_t idCount();
    std::size_t entryCount();
    bool isLoaded(const char* id);
    std::int32_t referenceCount(const char* id);

private:
    friend class ManagerInstance<ResourceManager>;
    ResourceManager();
    ~ResourceManager();

    void loadEntry(ResourceEntry* entry);
    void freeData(ResourceEntry* entry);

    // Id -> entry; values point into mEntries.
    NameIdTable mIds;
    std::vector<std::unique_ptr<ResourceEntry>> mEntries;
};
