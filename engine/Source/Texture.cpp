/*
 * Keeps a platform texture for as long as someone uses it and answers whether a pixel is opaque.
 * The handle is created at the first acquireUse and freed at the matching last releaseUse; size
 * queries and the building of the mask take such a use for themselves. The alpha mask holds one
 * bit per pixel, is built at the first hit test and outlives the handle.
 */
#include "Texture.h"

#include "LogManager.h"
#include "Platform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qor {

// Goes to mPlatform directly, since platform() would acquire a reference just for the teardown.
// The handle is freed while the reference is still held.
Texture::~Texture()
{
    if (mPlatform.platform == nullptr)
        return;
    if (mHandle != 0)
        mPlatform.platform->freeTexture(mHandle);
    mPlatform.platform->releaseReference();
}

Platform* Texture::platform()
{
    if (mPlatform.platform == nullptr)
        acquirePlatform(&mPlatform);
    return mPlatform.platform;
}

// Each row takes width / 8 + 1 bytes, so a width of 10 needs 2 and a width of 16 needs 3.
// computeAlphaMask and isOpaqueAt must use the same row length.
std::uint32_t Texture::maskBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<std::uint32_t>((width >> 3) + 1) * static_cast<std::uint32_t>(height);
}

// The use is counted even when no handle could be created, so a result of 0 needs its releaseUse
// too.
TextureHandle Texture::acquireUse()
{
    if (mHandle == 0)
        createHandle();
    ++mUseCount;
    return mHandle;
}

void Texture::releaseUse()
{
    if (mUseCount <= 0)
        return;
    if (--mUseCount <= 0) {
        releaseHandle();
        mUseCount = 0;
    }
}

// Draws a checkerboard with squares of 16 pixels: at x 20, y 0 the sum 1 + 0 is odd, which gives
// black. An unknown side becomes 8, so with both unknown only one color shows. A refusal by the
// device is remembered and not tried again.
TextureHandle Texture::createPlaceholder(Platform* device)
{
    if (mPlaceholderRefused || device == nullptr)
        return 0;
    constexpr int kMaxSide = 4096;
    constexpr int kSquare = 16;
    const int width = mTextureWidth > 0 ? std::min(mTextureWidth, kMaxSide) : 8;
    const int height = mTextureHeight > 0 ? std::min(mTextureHeight, kMaxSide) : 8;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                ((x / kSquare + y / kSquare) % 2 == 0) ? PLACEHOLDER_COLOR : 0xFF000000u;
    const TextureHandle handle = device->createTextureFromPixels(pixels.data(), width, height);
    mPlaceholderRefused = handle == 0;
    return handle;
}

// Leaves mUseCount alone, so after a release from outside the users stay counted and the next
// acquireUse creates a new handle.
void Texture::releaseHandle()
{
    if (mHandle == 0)
        return;
    if (Platform* device = platform())
        device->freeTexture(mHandle);
    mHandle = 0;
}

// Without other users this creates the texture and frees it again. If that fails the size stays 0,
// and the next query tries once more.
void Texture::readSize()
{
    const TextureHandle handle = acquireUse();
    if (handle != 0) {
        if (Platform* device = platform()) {
            mWidth = device->textureWidth(handle, true);
            mHeight = device->textureHeight(handle, true);
        }
    }
    releaseUse();
}

int Texture::getWidth()
{
    if (mWidth == 0)
        readSize();
    return mWidth;
}

int Texture::getHeight()
{
    if (mHeight == 0)
        readSize();
    return mHeight;
}

bool Texture::buildAlphaMask()
{
    if (mAlphaMask != nullptr)
        return true;
    return computeAlphaMask();
}

bool Texture::computeAlphaMask()
{
    const int width = getWidth();
    const int height = getHeight();
    Platform* device = platform();
    if (width <= 0 || height <= 0 || device == nullptr) {
        // Keeps isOpaqueAt from trying again at each test; freeAlphaMask clears it.
        mMaskUnavailable = true;
        return false;
    }
    const TextureHandle handle = acquireUse();
    // Rows lie the real (padded) width apart, whatever the definition says;
    // the image's own size never exceeds the real one, but clamp anyway.
    const int pitch = device->textureWidth(handle, false);
    const int rows = std::min(height, device->textureHeight(handle, false));
    const int columns = std::min(width, pitch);
    const std::uint32_t* pixels = handle != 0 ? device->lockTexture(handle, true) : nullptr;
    if (pixels == nullptr) {
        QOR_LOG_ERROR("Alpha mask not built: texture cannot be read, handle: " << handle);
        releaseUse();
        mMaskUnavailable = true;
        return false;
    }
    const std::uint32_t stride = static_cast<std::uint32_t>((width >> 3) + 1);
    mAlphaMaskSize = maskBytes(width, height) + 10;
    mOwnedMask = std::make_unique<std::uint8_t[]>(mAlphaMaskSize);
    std::memset(mOwnedMask.get(), 0, mAlphaMaskSize);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        std::uint8_t* bits = mOwnedMask.get() + static_cast<std::size_t>(y) * stride;
        // The top byte is alpha, and any value above 0 counts as opaque: 0x01000000 sets the bit,
        // 0x00FFFFFF does not. Pixel 10 of a row is bit 2 of byte 1.
        for (int x = 0; x < columns; ++x)
            if (row[x] >= 0x01000000u)
                bits[x >> 3] |= static_cast<std::uint8_t>(1u << (x & 7));
    }
    device->unlockTexture(handle);
    releaseUse();
    mAlphaMask = mOwnedMask.get();
    return true;
}

void Texture::freeAlphaMask()
{
    mOwnedMask.reset();
    mAlphaMask = nullptr;
    mAlphaMaskSize = 0;
    mMaskUnavailable = false;
}

bool Texture::isOpaqueAt(int x, int y)
{
    const int width = getWidth();
    const int height = getHeight();
    // Outside the image nothing is opaque, but inside it a missing mask counts as opaque, so the
    // whole rectangle can be hit.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    if (mAlphaMask == nullptr && (mMaskUnavailable || !buildAlphaMask()))
        return true;
    // For width 10, the pixel at x 9, y 2 lies in byte 2 * 2 + 1 = 5, bit 1.
    const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>((width >> 3) + 1) +
                              static_cast<std::size_t>(x >> 3);
    if (index >= mAlphaMaskSize)
        return true;
    return (mAlphaMask[index] >> (x & 7) & 1u) != 0;
}

} // namespace qor
