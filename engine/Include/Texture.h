#pragma once

#include "Platform.h"
#include "TextureHandle.h"

#include <cstdint>
#include <memory>

namespace qor {

// An image the engine draws: knows its size and cell grid from the data,
// creates its platform texture only when a holder needs it, shares it by a
// use count, and can build a 1-bit alpha mask for alpha picking.
//
// Mask layout: row y starts at byte y * ((width >> 3) + 1); texel x of a row
// is bit (x & 7) of byte (x >> 3); 10 spare bytes follow the last row.
class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Creates the platform texture (when there is none) and returns it.
    virtual TextureHandle createHandle() = 0;
    // Computes the mask from the pixels; true once a mask exists.
    virtual bool buildAlphaMask();
    virtual void freeAlphaMask();
    virtual ~Texture();
    virtual int getUseCount() const { return mUseCount; }
    // Reads the image bytes ahead of drawing (may run on a worker thread).
    virtual void prefetch() = 0;
    // Whether prefetch reads an image. Such a texture stays in the texture
    // table until the program empties it at exit, so a worker may decode it
    // while the objects that show it change or go.
    virtual bool decodesOnPrefetch() const { return false; }
    // Frees the platform texture; the next use creates it again.
    virtual void releaseHandle();

    // A holder's use: creates the handle when it is 0 and counts one use.
    TextureHandle acquireUse();
    // Gives one use back; the last one frees the platform texture.
    void releaseUse();

    TextureHandle getHandle() const { return mHandle; }
    // The image's own size, read from the platform on first request.
    int getWidth();
    int getHeight();
    // False outside the image; true where no mask exists or can be built;
    // else the mask bit.
    bool isOpaqueAt(int x, int y);

    int getTextureWidth() const { return mTextureWidth; }
    int getRows() const { return mRows; }
    int getColumns() const { return mColumns; }
    int getCellWidth() const { return mCellWidth; }
    int getCellHeight() const { return mCellHeight; }
    const std::uint8_t* getAlphaMask() const { return mAlphaMask; }
    std::uint32_t getAlphaMaskSize() const { return mAlphaMaskSize; }

    // The placeholder's light squares.
    static constexpr std::uint32_t PLACEHOLDER_COLOR = 0xFFFF00FFu;

    // Bytes a mask of this size needs (without the spare bytes).
    static std::uint32_t maskBytes(int width, int height);

protected:
    // The platform, through a reference this texture takes on first need and
    // gives back when it is destroyed (never a process-wide one, which would
    // keep the platform alive past its owners).
    Platform* platform();
    // Reads the recorded size through a short-lived handle.
    void readSize();
    // Builds the mask from the locked pixels into an owned array.
    bool computeAlphaMask();
    // Drawn in place of an image that can't be made: a magenta and black
    // checker of the declared texture size (8 x 8 when none is declared), so
    // the sprite's cells map onto it as onto the image. 0 when the platform
    // refuses it too.
    TextureHandle createPlaceholder(Platform* device);

    PlatformHolder mPlatform;
    TextureHandle mHandle = 0;
    // The device refused the placeholder: not rebuilt at every use.
    bool mPlaceholderRefused = false;
    int mUseCount = 0;
    const std::uint8_t* mAlphaMask = nullptr; // mOwnedMask or held resource bytes
    std::uint32_t mAlphaMaskSize = 0;
    std::unique_ptr<std::uint8_t[]> mOwnedMask;
    // Set when a mask could not be made, so picking does not retry per call.
    bool mMaskUnavailable = false;
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mRows = 0;
    int mColumns = 0;
    int mCellWidth = 0;
    int mCellHeight = 0;
};

} // namespace qor
