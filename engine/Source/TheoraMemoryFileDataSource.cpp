/*
 * Serves a resource held in memory as a stream that can be read and repositioned. The resource
 * stays acquired for the life of the object; one that is not found behaves like an empty stream.
 */
#include "TheoraMemoryFileDataSource.h"

#include "ResourceManager.h"

#include <algorithm>
#include <cstring>

TheoraMemoryFileDataSource::TheoraMemoryFileDataSource(const char* resourceId)
    : mName(resourceId != nullptr ? resourceId : "")
{
    ResourceManager* resources = ResourceManager::instance();
    if (resources == nullptr || resourceId == nullptr || resources->findEntry(resourceId) == nullptr)
        return;
    std::uint32_t size = 0;
    mData = resources->acquireResource(resourceId, &size);
    // Set even if the data is null, so that the destructor matches every acquire with a release.
    mHeld = true;
    mSize = mData != nullptr ? size : 0;
}

TheoraMemoryFileDataSource::~TheoraMemoryFileDataSource()
{
    if (!mHeld)
        return;
    if (ResourceManager* resources = ResourceManager::instance())
        resources->releaseResource(mName.c_str());
}

int TheoraMemoryFileDataSource::read(void* buffer, int count)
{
    if (buffer == nullptr || count <= 0 || mData == nullptr || mPosition >= mSize)
        return 0;
    const std::uint32_t bytes = std::min<std::uint32_t>(static_cast<std::uint32_t>(count), mSize - mPosition);
    std::memcpy(buffer, mData + mPosition, bytes);
    mPosition += bytes;
    return static_cast<int>(bytes);
}

void TheoraMemoryFileDataSource::seek(std::uint64_t position)
{
    // Limited before narrowing to 32 bits: with a size of 100, position 0x100000005 becomes 100,
    // not 5, and read then returns 0.
    mPosition = static_cast<std::uint32_t>(std::min<std::uint64_t>(position, mSize));
}
