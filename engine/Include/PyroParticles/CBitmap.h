#pragma once

namespace PyroParticles::PyroGraphics {

// A decoded image handed to the device: 32-bit pixels (bytes B, G, R, A),
// its size and its row pitch in bytes. Does not own the pixels.
class CBitmap {
public:
    CBitmap(void* pixels, int width, int height, int pitch)
        : mPixels(pixels)
        , mWidth(width)
        , mHeight(height)
        , mPitch(pitch)
    {
    }
    virtual ~CBitmap() = default;

    void* GetPixels() const { return mPixels; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetPitch() const { return mPitch; }

private:
    void* mPixels;
    int mWidth;
    int mHeight;
    int mPitch;
};

} // namespace PyroParticles::PyroGraphics
