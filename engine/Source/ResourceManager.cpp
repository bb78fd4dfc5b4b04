/*
 * Keeps file contents in memory under string ids, with one shared entry for each distinct url.
 * Calls by id resolve it through findEntry and then work on the entry. The first acquisition reads
 * the file, and the last release frees it unless the entry is pinned. Methods call one another
 * while holding the same lock, so a thread that owns it must be able to take it again.
 */
#include "ResourceManager.h"

#include "FileManager.h"
#include "LogManager.h"
#include "ThreadManager.h"
#include "XmlReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

ManagerInstance<ResourceManager> gInstance;

using Lock = qor::ThreadManager::ScopedLock;
constexpr int kLock = qor::LockId::Resources;

// mIds stores plain integers, so this undoes the cast made in addResource; Value must be wide
// enough for a pointer.
ResourceEntry* asEntry(NameIdTable::Value value)
{
    return reinterpret_cast<ResourceEntry*>(value);
}

} // namespace

ResourceManager* ResourceManager::instance()
{
    return gInstance.get();
}

void ResourceManager::destroyInstance()
{
    gInstance.destroy();
}

ResourceManager::ResourceManager()
{
    if (qor::ThreadManager* threads = qor::ThreadManager::instance())
        threads->createLock(kLock);
}

ResourceManager::~ResourceManager()
{
    // clear() takes the lock itself, so it has to run before the lock is deleted.
    clear();
    if (qor::ThreadManager* threads = qor::ThreadManager::instance())
        threads->deleteLock(kLock);
}

bool ResourceManager::loadResourceList(const char* path)
{
    Lock lock(kLock);
    return readRegistryFile(path, "resources", "Resource list", [this](XmlReader& reader) {
        if (!reader.firstChildNamed("resource"))
            return;
        do {
            const char* id = nullptr;
            const char* url = nullptr;
            if (reader.readChildText("id", &id) && reader.readChildText("url", &url))
                addResource(id, url);
        } while (reader.nextSibling("resource"));
    });
}

// The first registration of an id wins; a repeat is ignored even with another url. Backslashes
// become slashes before urls are compared, so ui\a.png and ui/a.png share one entry, one buffer
// and one count. The comparison is otherwise exact, including case.
void ResourceManager::addResource(const char* id, const char* url)
{
    if (id == nullptr || url == nullptr)
        return;
    Lock lock(kLock);
    NameIdTable::Value existing = 0;
    if (mIds.findValue(id, &existing))
        return;
    std::string normalized(url);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    ResourceEntry* shared = nullptr;
    for (const auto& entry : mEntries) {
        if (entry->url == normalized) {
            shared = entry.get();
            break;
        }
    }
    if (shared == nullptr) {
        mEntries.push_back(std::make_unique<ResourceEntry>());
        shared = mEntries.back().get();
        shared->url = std::move(normalized);
    }
    // The table holds a raw address, which stays valid as mEntries grows because the vector moves
    // the unique_ptr objects, not the entries.
    mIds.add(id, reinterpret_cast<NameIdTable::Value>(shared));
}

ResourceEntry* ResourceManager::findEntry(const char* id)
{
    Lock lock(kLock);
    NameIdTable::Value value = 0;
    return mIds.findValue(id, &value) ? asEntry(value) : nullptr;
}

const char* ResourceManager::acquireResource(const char* id, std::uint32_t* size)
{
    Lock lock(kLock);
    return acquireEntry(findEntry(id), size);
}

// A call that gets an entry adds a reference even when it returns null for an unreadable file, so
// it always needs a matching release. Two acquisitions take the count from 0 to 2 with one load
// and return the same pointer. While the count is above 0 a failed load is not repeated. A null
// entry leaves size untouched.
const char* ResourceManager::acquireEntry(ResourceEntry* entry, std::uint32_t* size)
{
    if (entry == nullptr)
        return nullptr;
    Lock lock(kLock);
    if (entry->refCount == 0 && (!entry->pinned || entry->data == nullptr))
        loadEntry(entry);
    if (size != nullptr)
        *size = entry->size;
    ++entry->refCount;
    return entry->data;
}

bool ResourceManager::copyText(const char* id, std::string* text)
{
    text->clear();
    ResourceEntry* entry = findEntry(id);
    if (entry == nullptr)
        return false;
    std::uint32_t size = 0;
    // The reference keeps a release on another thread from freeing the bytes while they are
    // copied.
    const char* data = acquireEntry(entry, &size);
    if (data != nullptr)
        text->assign(FileManager::isTextFile(FileManager::findExtension(entry->url.c_str()))
                         ? FileManager::textOf(data, size)
                         : std::string_view(data, size));
    releaseEntry(entry); // counted also when the file is unreadable
    return data != nullptr;
}

void ResourceManager::releaseResource(const char* id)
{
    Lock lock(kLock);
    releaseEntry(findEntry(id));
}

void ResourceManager::releaseEntry(ResourceEntry* entry)
{
    if (entry == nullptr)
        return;
    Lock lock(kLock);
    if (entry->refCount <= 0) {
        // Ignored even for a pinned entry, so an unpaired release can never
        // leave a count below zero that would keep the data after the unpin.
        QOR_LOG_COMPONENT("ResourceManager");
        QOR_LOG_WARN("Release without an acquisition, url: " << entry->url);
        return;
    }
    // A pinned entry may reach 0 and keep its data; unpinEntry frees it later.
    if (--entry->refCount == 0 && !entry->pinned)
        freeData(entry);
}

void ResourceManager::pinResource(const char* id)
{
    Lock lock(kLock);
    pinEntry(findEntry(id));
}

// Pinning is a flag, not a count: one unpin undoes any number of pins. If the load fails the flag
// stays set, and the next acquisition from a count of 0 tries again.
void ResourceManager::pinEntry(ResourceEntry* entry)
{
    if (entry == nullptr)
        return;
    Lock lock(kLock);
    entry->pinned = true;
    if (entry->data == nullptr)
        loadEntry(entry);
}

void ResourceManager::unpinResource(const char* id)
{
    Lock lock(kLock);
    unpinEntry(findEntry(id));
}

void ResourceManager::unpinEntry(ResourceEntry* entry)
{
    if (entry == nullptr)
        return;
    Lock lock(kLock);
    entry->pinned = false;
    // With references still out, the last releaseEntry frees the data instead.
    if (entry->refCount == 0)
        freeData(entry);
}

std::uint32_t ResourceManager::getResourceSize(const char* id)
{
    Lock lock(kLock);
    return getEntrySize(findEntry(id));
}

std::uint32_t ResourceManager::getEntrySize(ResourceEntry* entry)
{
    if (entry == nullptr)
        return 0;
    Lock lock(kLock);
    if (entry->data != nullptr)
        return entry->size;
    FileManager* files = FileManager::instance();
    return files != nullptr ? files->getFileSize(entry->url.c_str()) : 0;
}

bool ResourceManager::readResourceBlock(const char* id, std::uint32_t startOffset, void* buffer,
                                        std::uint32_t blockSize, std::uint32_t* bytesRead)
{
    Lock lock(kLock);
    return readEntryBlock(findEntry(id), startOffset, buffer, blockSize, bytesRead);
}

bool ResourceManager::readEntryBlock(ResourceEntry* entry, std::uint32_t startOffset, void* buffer,
                                     std::uint32_t blockSize, std::uint32_t* bytesRead)
{
    // Cleared first so that the failing paths report 0 bytes.
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (entry == nullptr || (buffer == nullptr && blockSize > 0))
        return false;
    Lock lock(kLock);
    QOR_LOG_COMPONENT("ResourceManager");
    QOR_LOG_INFO("Loading resource block");
    QOR_LOG_DEBUG("resourceEntry: " << static_cast<const void*>(entry));
    QOR_LOG_DEBUG("startOffset: " << startOffset);
    QOR_LOG_DEBUG("blockSize: " << blockSize);
    if (entry->data != nullptr) {
        QOR_LOG_INFO("Resource already loaded");
        // Compared before subtracting: an offset at or past the end reads 0.
        const std::uint32_t available = startOffset < entry->size ? entry->size - startOffset : 0;
        // With 100 bytes loaded, offset 90 and blockSize 32, available is 10 and 10 bytes are
        // copied. A short or empty read still returns true.
        const std::uint32_t count = std::min(blockSize, available);
        if (count > 0)
            std::memcpy(buffer, entry->data + startOffset, count);
        if (bytesRead != nullptr)
            *bytesRead = count;
        return true;
    }
    FileManager* files = FileManager::instance();
    std::uint32_t count = 0;
    const bool ok = files != nullptr &&
                    files->loadBlock(entry->url.c_str(), buffer, startOffset, blockSize, &count);
    if (bytesRead != nullptr)
        *bytesRead = ok ? count : 0;
    return ok;
}

const char* ResourceManager::getProfileTemplateUrl()
{
    Lock lock(kLock);
    ResourceEntry* entry = findEntry(PROFILE_TEMPLATE_ID);
    // Points into the entry's own string, so it is valid only until clear().
    return entry != nullptr ? entry->url.c_str() : nullptr;
}

// Frees the data whatever the counts and pins say, so pointers from acquireEntry, findEntry or
// getProfileTemplateUrl must not be used afterwards.
void ResourceManager::clear()
{
    Lock lock(kLock);
    // Entries are shared between ids: each is freed once, from mEntries.
    for (const auto& entry : mEntries)
        freeData(entry.get());
    mIds.deleteEntries();
    mEntries.clear();
}

std::size_t ResourceManager::idCount()
{
    Lock lock(kLock);
    return mIds.size();
}

std::size_t ResourceManager::entryCount()
{
    Lock lock(kLock);
    return mEntries.size();
}

bool ResourceManager::isLoaded(const char* id)
{
    Lock lock(kLock);
    ResourceEntry* entry = findEntry(id);
    return entry != nullptr && entry->data != nullptr;
}

std::int32_t ResourceManager::referenceCount(const char* id)
{
    Lock lock(kLock);
    ResourceEntry* entry = findEntry(id);
    return entry != nullptr ? entry->refCount : 0;
}

// Callers hold the lock. On failure data stays null and size 0, so a later acquisition from a
// count of 0 tries again.
void ResourceManager::loadEntry(ResourceEntry* entry)
{
    QOR_LOG_COMPONENT("ResourceManager");
    QOR_LOG_INFO("Loading resource entry");
    QOR_LOG_DEBUG("resourceEntry: " << static_cast<const void*>(entry));
    if (entry->data != nullptr) {
        QOR_LOG_INFO("Resource already loaded");
        return;
    }
    FileManager* files = FileManager::instance();
    if (files == nullptr)
        return;
    std::uint32_t size = 0;
    entry->data = files->load(entry->url.c_str(), &size, false);
    entry->size = entry->data != nullptr ? size : 0;
    if (entry->data == nullptr)
        QOR_LOG_ERROR("Resource file not readable, url: " << entry->url);
}

// Does no harm on an entry without data. When there is no FileManager the buffer goes to
// std::free, so it must come from the malloc family. Clearing the pointer prevents a second free.
void ResourceManager::freeData(ResourceEntry* entry)
{
    if (entry->data != nullptr) {
        if (FileManager* files = FileManager::instance())
            files->freeBuffer(entry->data);
        else
            std::free(entry->data);
    }
    entry->data = nullptr;
    entry->size = 0;
}
