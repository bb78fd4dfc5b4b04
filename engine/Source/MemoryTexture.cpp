/*
 * Wraps an array of 32-bit pixels as a texture that consists of a single cell.
 */
#include "MemoryTexture.h"

#include "Platform.h"

namespace qor {

MemoryTexture::MemoryTexture(std::uint32_t* pixels, int width, int height, bool ownsPixels)
    : mPixels(pixels)
    , mOwnsPixels(ownsPixels)
{
    mTextureWidth = width;
    mTextureHeight = height;
    mRows = 1;
    mColumns = 1;
    mCellWidth = width;
    mCellHeight = height;
}

MemoryTexture::~MemoryTexture()
{
    // Owned pixels must come from new[]; borrowed ones must stay valid for as long as createHandle
    // may be called.
    if (mOwnsPixels)
        delete[] mPixels;
}

TextureHandle MemoryTexture::createHandle()
{
    // Made once; after a failure the handle is still zero and the next call tries again.
    if (mHandle != 0)
        return mHandle;
    if (Platform* device = platform())
        mHandle = device->createTextureFromPixels(mPixels, mTextureWidth, mTextureHeight);
    return mHandle;
}

} // namespace qor
