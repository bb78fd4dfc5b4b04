/*
 * Keeps textures as records in a map and hands the engine whichever recording platform was
 * constructed last. Creating and loading both pad the size to powers of two and end in one
 * function that assigns the handle and counts the creation. The other texture calls look the
 * handle up and answer an unknown one with zero, null or no effect. Rows are therefore spaced by
 * the padded width, not by the width asked for.
 */
#include "RecordingPlatform.h"

#include "ImageCodec.h"

#include <cstring>

namespace {
// Not owned: the test owns the object, and its constructor and destructor set and clear this.
RecordingPlatform* gCurrent = nullptr;
}

// Each successful call adds a reference that releaseReference takes back, so a test can check that
// the two balance. Without a platform the holder is still written, with null.
Platform* acquirePlatform(PlatformHolder* holder)
{
    if (gCurrent != nullptr)
        ++gCurrent->references;
    if (holder != nullptr)
        holder->platform = gCurrent;
    return gCurrent;
}

Platform* getPlatform()
{
    return gCurrent;
}

RecordingPlatform::RecordingPlatform()
{
    gCurrent = this;
}

RecordingPlatform::~RecordingPlatform()
{
    // A platform that a later one has replaced must not clear the later one's registration.
    if (gCurrent == this)
        gCurrent = nullptr;
}

int RecordingPlatform::nextPowerOfTwo(int value)
{
    // 5 gives 8 and 64 stays 64; zero and negative values give 1.
    int p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

TextureHandle RecordingPlatform::add(TextureRecord&& record)
{
    // Handles start at 1 and are not reused, so 0 is free to mean failure and a stale handle never
    // reaches a newer texture.
    const TextureHandle handle = mNextHandle++;
    textures.emplace(handle, std::move(record));
    ++texturesCreated;
    return handle;
}

TextureHandle RecordingPlatform::createTexture(int width, int height, bool)
{
    if (failTextures || width <= 0 || height <= 0)
        return 0;
    TextureRecord record;
    record.width = width;
    record.height = height;
    record.realWidth = nextPowerOfTwo(width);
    record.realHeight = nextPowerOfTwo(height);
    // A 100x60 request gets 128x64 storage, 8192 pixels of transparent black.
    record.pixels.assign(static_cast<std::size_t>(record.realWidth) * record.realHeight, 0);
    return add(std::move(record));
}

TextureHandle RecordingPlatform::loadTextureFromMemory(const void* data, std::uint32_t size, bool)
{
    if (failTextures || data == nullptr)
        return 0;
    image_codec::Image image;
    std::string error;
    if (!image_codec::decode(data, size, &image, &error))
        return 0;
    TextureRecord record;
    record.width = image.width;
    record.height = image.height;
    record.realWidth = nextPowerOfTwo(image.width);
    record.realHeight = nextPowerOfTwo(image.height);
    record.pixels.assign(static_cast<std::size_t>(record.realWidth) * record.realHeight, 0);
    // Copied row by row because the strides differ. For an image 3 wide, row 1 starts at pixel 3
    // in the source but at pixel 4 in the record.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&record.pixels[static_cast<std::size_t>(y) * record.realWidth],
                    &image.pixels[static_cast<std::size_t>(y) * image.width],
                    static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
    return add(std::move(record));
}

TextureHandle RecordingPlatform::createTextureFromPixels(const std::uint32_t* pixels, int width, int height)
{
    const TextureHandle handle = createTexture(width, height, false);
    // Null pixels still give a valid, blank texture. Past this check the handle is in the map, so
    // the lookup below cannot insert an empty record.
    if (handle == 0 || pixels == nullptr)
        return handle;
    TextureRecord& record = textures[handle];
    for (int y = 0; y < height; ++y)
        std::memcpy(&record.pixels[static_cast<std::size_t>(y) * record.realWidth],
                    pixels + static_cast<std::size_t>(y) * width, sizeof(std::uint32_t) * width);
    return handle;
}

void RecordingPlatform::freeTexture(TextureHandle texture)
{
    // Freeing an unknown handle, or the same one twice, leaves the counter alone.
    if (textures.erase(texture) != 0)
        ++texturesFreed;
}

int RecordingPlatform::textureWidth(TextureHandle texture, bool recorded)
{
    auto it = textures.find(texture);
    if (it == textures.end())
        return 0;
    return recorded ? it->second.width : it->second.realWidth;
}

int RecordingPlatform::textureHeight(TextureHandle texture, bool recorded)
{
    auto it = textures.find(texture);
    if (it == textures.end())
        return 0;
    return recorded ? it->second.height : it->second.realHeight;
}

std::uint32_t* RecordingPlatform::lockTexture(TextureHandle texture, bool)
{
    auto it = textures.find(texture);
    if (it == textures.end())
        return nullptr;
    ++it->second.locks;
    // The pointer covers the padded size and stays good until the texture is freed, since map
    // entries do not move when others are added.
    return it->second.pixels.data();
}

void RecordingPlatform::unlockTexture(TextureHandle texture)
{
    auto it = textures.find(texture);
    if (it != textures.end() && it->second.locks > 0)
        --it->second.locks;
}

std::unique_ptr<std::uint32_t[]> RecordingPlatform::readTexturePixels(TextureHandle texture, int* count)
{
    auto it = textures.find(texture);
    if (it == textures.end()) {
        *count = 0;
        return nullptr;
    }
    *count = static_cast<int>(it->second.pixels.size());
    // The copy includes the padding, so index it with the real width. It belongs to the caller and
    // outlives the texture.
    auto copy = std::make_unique<std::uint32_t[]>(it->second.pixels.size());
    std::memcpy(copy.get(), it->second.pixels.data(), it->second.pixels.size() * sizeof(std::uint32_t));
    return copy;
}
