#pragma once

#include "Platform.h"
#include "RenderQuad.h"
#include "TextureHandle.h"

// One textured quad: a texture rectangle, a hotspot, flips, blend state and
// an optional per-corner distortion. Sprites and masks draw through it, one
// flushed quad per draw. Holds one platform reference for its life.
class SpriteQuad {
public:
    SpriteQuad(TextureHandle texture, float x, float y, float width, float height);
    ~SpriteQuad();
    SpriteQuad(const SpriteQuad&) = delete;
    SpriteQuad& operator=(const SpriteQuad&) = delete;

    // Vertex 0 at (x, y) minus the hotspot.
    void render(float x, float y);
    // vscale 0 means vscale = hscale.
    void renderEx(float x, float y, float rotation, float hscale, float vscale);
    // Mirrors the texture; with hotspotFlip the hotspot is mirrored too.
    void setFlip(bool flipX, bool flipY, bool hotspotFlip);
    void setTexture(TextureHandle texture);
    void setTextureRect(float x, float y, float width, float height);
    void setCornerOffsets(const float offsets[8]);
    // The first call switches corner mode on; later calls do nothing.
    void enableCornerOffsets();

    void setHotspot(float x, float y)
    {
        mHotspotX = x;
        mHotspotY = y;
    }
    void getHotspot(float* x, float* y) const
    {
        *x = mHotspotX;
        *y = mHotspotY;
    }
    void setSize(float width, float height)
    {
        mWidth = width;
        mHeight = height;
    }
    float getWidth() const { return mWidth; }
    float getHeight() const { return mHeight; }

    // The owner writes colours, z and render state here directly.
    RenderQuad mQuad;

private:
    void applyTexCoords(float x, float y, float width, float height);
    void saveBaseCoords();
    void applyCornerFactorsToTexCoords();
    void applyFlipsFromScratch();
    void updateAddressModes();
    void distortPositions(bool rotated);
    void readTextureSize(TextureHandle texture, float* width, float* height);

    PlatformHolder mPlatform;
    float mTextureX = 0.0f;
    float mTextureY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mTextureWidth = 1.0f;
    float mTextureHeight = 1.0f;
    float mHotspotX = 0.0f;
    float mHotspotY = 0.0f;
    bool mFlipX = false;
    bool mFlipY = false;
    bool mHotspotFlip = false;
    float mCornerOffsets[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    bool mCornerMode = false;
    float mSavedPositions[8] = {};
    float mBaseCoords[8] = {};
};
