/*
 * Draws a textured rectangle through the platform. The vertices run top left, top right, bottom
 * right, bottom left. Positions are computed afresh in each render call, while texture coordinates
 * persist and change only with the texture, its rectangle, the flips or the corner offsets.
 * mBaseCoords holds the coordinates without flips or corner offsets; a rebuild starts from them,
 * applies the corner factors if mCornerMode is on, and mirrors for the flips last.
 */
#include "SpriteQuad.h"

#include <cmath>
#include <utility>

namespace {

// Exchanges only the texture coordinates; position, depth and colour stay with their vertex, so
// the picture is mirrored without moving the quad.
void swapTexCoords(QuadVertex& a, QuadVertex& b)
{
    std::swap(a.u, b.u);
    std::swap(a.v, b.v);
}

} // namespace

SpriteQuad::SpriteQuad(TextureHandle texture, float x, float y, float width, float height)
    : mTextureX(x)
    , mTextureY(y)
    , mWidth(width)
    , mHeight(height)
{
    // Must come before readTextureSize, which asks mPlatform for the size and falls back to 1 by 1
    // without it. The destructor releases the reference.
    acquirePlatform(&mPlatform);
    mQuad.texture = texture;
    for (QuadVertex& vertex : mQuad.vertices) {
        vertex.colour = 0xFFFFFFFFu;
        vertex.z = 0.5f;
    }
    readTextureSize(texture, &mTextureWidth, &mTextureHeight);
    applyTexCoords(x, y, width, height);
    saveBaseCoords();
    updateAddressModes();
}

SpriteQuad::~SpriteQuad()
{
    if (mPlatform.platform != nullptr)
        mPlatform.platform->releaseReference();
}

void SpriteQuad::readTextureSize(TextureHandle texture, float* width, float* height)
{
    *width = 1.0f;
    *height = 1.0f;
    if (texture == 0 || mPlatform.platform == nullptr)
        return;
    const int w = mPlatform.platform->textureWidth(texture, false);
    const int h = mPlatform.platform->textureHeight(texture, false);
    // A texture the platform does not know keeps 1 rather than dividing by 0.
    if (w > 0)
        *width = static_cast<float>(w);
    if (h > 0)
        *height = static_cast<float>(h);
}

// Turns a rectangle in texels into fractions of the texture size. On a 256 by 128 texture, x 64, y
// 32, width 64, height 32 gives u from 0.25 to 0.5 and v from 0.25 to 0.5. It overwrites flips and
// corner factors, so callers reapply them where needed.
void SpriteQuad::applyTexCoords(float x, float y, float width, float height)
{
    const float left = x / mTextureWidth;
    const float top = y / mTextureHeight;
    const float right = (x + width) / mTextureWidth;
    const float bottom = (y + height) / mTextureHeight;
    QuadVertex* v = mQuad.vertices;
    v[0].u = left;
    v[0].v = top;
    v[1].u = right;
    v[1].v = top;
    v[2].u = right;
    v[2].v = bottom;
    v[3].u = left;
    v[3].v = bottom;
}

void SpriteQuad::saveBaseCoords()
{
    for (int i = 0; i < 4; ++i) {
        mBaseCoords[i * 2] = mQuad.vertices[i].u;
        mBaseCoords[i * 2 + 1] = mQuad.vertices[i].v;
    }
}

// An axis gets mode 1 as soon as one vertex lies outside 0 to 1; exactly 1 still counts as inside.
// A rectangle 512 wide from x 0 on a 256 wide texture reaches u 2 and so sets addressU. Flips only
// exchange coordinates between vertices, so they cannot change the outcome.
void SpriteQuad::updateAddressModes()
{
    bool wrapU = false;
    bool wrapV = false;
    for (const QuadVertex& vertex : mQuad.vertices) {
        wrapU = wrapU || vertex.u < 0.0f || vertex.u > 1.0f;
        wrapV = wrapV || vertex.v < 0.0f || vertex.v > 1.0f;
    }
    mQuad.addressU = wrapU ? 1 : 0;
    mQuad.addressV = wrapV ? 1 : 0;
}

// The factors come in pairs per vertex: the fraction across, then the fraction down, both measured
// from the top left. The set 0 0, 1 0, 1 1, 0 1 therefore reproduces the base coordinates. Reading
// from mBaseCoords makes repeated calls harmless, but it also wipes the flips, so
// applyFlipsFromScratch has to follow.
void SpriteQuad::applyCornerFactorsToTexCoords()
{
    const float* b = mBaseCoords; // bu0 bv0 bu1 bv1 bu2 bv2 bu3 bv3
    const float* f = mCornerOffsets;
    QuadVertex* v = mQuad.vertices;
    v[0].u = b[0] + (b[2] - b[0]) * f[0];
    v[0].v = b[1] + (b[7] - b[1]) * f[1];
    v[1].u = b[0] + (b[2] - b[0]) * f[2];
    v[1].v = b[3] + (b[5] - b[3]) * f[3];
    v[2].u = b[6] + (b[4] - b[6]) * f[4];
    v[2].v = b[3] + (b[5] - b[3]) * f[5];
    v[3].u = b[6] + (b[4] - b[6]) * f[6];
    v[3].v = b[1] + (b[7] - b[1]) * f[7];
    updateAddressModes();
}

// The coordinates are unflipped at this point: mirror them for the flips in
// force.
void SpriteQuad::applyFlipsFromScratch()
{
    QuadVertex* v = mQuad.vertices;
    if (mFlipX) {
        swapTexCoords(v[0], v[1]);
        swapTexCoords(v[3], v[2]);
    }
    if (mFlipY) {
        swapTexCoords(v[0], v[3]);
        swapTexCoords(v[1], v[2]);
    }
}

void SpriteQuad::setFlip(bool flipX, bool flipY, bool hotspotFlip)
{
    if (mHotspotFlip) {
        if (mFlipX)
            mHotspotX = mWidth - mHotspotX;
        if (mFlipY)
            mHotspotY = mHeight - mHotspotY;
    }
    mHotspotFlip = hotspotFlip;
    if (mHotspotFlip) {
        if (mFlipX)
            mHotspotX = mWidth - mHotspotX;
        if (mFlipY)
            mHotspotY = mHeight - mHotspotY;
    }
    QuadVertex* v = mQuad.vertices;
    // The coordinates already carry the old flips, and a swap undoes itself when repeated, so an
    // axis is swapped only if its flip changes.
    if (flipX != mFlipX) {
        swapTexCoords(v[0], v[1]);
        swapTexCoords(v[3], v[2]);
    }
    if (flipY != mFlipY) {
        swapTexCoords(v[0], v[3]);
        swapTexCoords(v[1], v[2]);
    }
    mFlipX = flipX;
    mFlipY = flipY;
}

void SpriteQuad::setTexture(TextureHandle texture)
{
    mQuad.texture = texture;
    float width = 1.0f;
    float height = 1.0f;
    readTextureSize(texture, &width, &height);
    // With equal sizes the same fractions still address the same texels, so the coordinates can
    // stay.
    if (width == mTextureWidth && height == mTextureHeight) {
        updateAddressModes();
        return;
    }
    // Keeps the same texels selected: multiplying by the old size gives texels, dividing by the
    // new one gives the new fraction. Texel 64 is 0.25 on a 256 wide texture and becomes 0.25 *
    // 256 / 512 = 0.125 on a 512 wide one. The stored size must be replaced only after this loop.
    for (int i = 0; i < 8; i += 2) {
        mBaseCoords[i] = mBaseCoords[i] * mTextureWidth / width;
        mBaseCoords[i + 1] = mBaseCoords[i + 1] * mTextureHeight / height;
    }
    mTextureWidth = width;
    mTextureHeight = height;
    // Rebuild from the unflipped base coordinates.
    for (int i = 0; i < 4; ++i) {
        mQuad.vertices[i].u = mBaseCoords[i * 2];
        mQuad.vertices[i].v = mBaseCoords[i * 2 + 1];
    }
    if (mCornerMode)
        applyCornerFactorsToTexCoords();
    applyFlipsFromScratch();
    updateAddressModes();
}

// Changes only the texture region; mWidth and mHeight, which set the drawn size, are left alone
// here. saveBaseCoords must run before corner factors and flips are applied, or they would become
// part of the base.
void SpriteQuad::setTextureRect(float x, float y, float width, float height)
{
    mTextureX = x;
    mTextureY = y;
    applyTexCoords(x, y, width, height);
    saveBaseCoords();
    if (mCornerMode)
        applyCornerFactorsToTexCoords();
    applyFlipsFromScratch();
    updateAddressModes();
}

// The offsets are stored even while corner mode is off, and take effect once enableCornerOffsets
// is called. The array must hold eight values.
void SpriteQuad::setCornerOffsets(const float offsets[8])
{
    for (int i = 0; i < 8; ++i)
        mCornerOffsets[i] = offsets[i];
    if (mCornerMode) {
        applyCornerFactorsToTexCoords();
        applyFlipsFromScratch();
    }
}

void SpriteQuad::enableCornerOffsets()
{
    if (mCornerMode)
        return;
    mCornerMode = true;
    applyCornerFactorsToTexCoords();
    applyFlipsFromScratch();
}

// Moves the corners by the same factors that shift the texture coordinates. It expects freshly
// computed corner positions, since it would otherwise distort an already distorted quad. The
// undistorted positions are kept in mSavedPositions.
void SpriteQuad::distortPositions(bool rotated)
{
    QuadVertex* v = mQuad.vertices;
    float p[8];
    for (int i = 0; i < 4; ++i) {
        p[i * 2] = v[i].x;
        p[i * 2 + 1] = v[i].y;
    }
    for (int i = 0; i < 8; ++i)
        mSavedPositions[i] = p[i];
    const float* f = mCornerOffsets;
    // An unrotated quad has level and upright edges, so x depends only on the fraction across and
    // y only on the fraction down.
    if (!rotated) {
        v[0].x = p[0] + (p[2] - p[0]) * f[0];
        v[0].y = p[1] + (p[7] - p[1]) * f[1];
        v[1].x = p[0] + (p[2] - p[0]) * f[2];
        v[1].y = p[3] + (p[5] - p[3]) * f[3];
        v[2].x = p[6] + (p[4] - p[6]) * f[4];
        v[2].y = p[3] + (p[5] - p[3]) * f[5];
        v[3].x = p[6] + (p[4] - p[6]) * f[6];
        v[3].y = p[1] + (p[7] - p[1]) * f[7];
        return;
    }
    // Once rotated, both fractions affect both axes, so each corner moves along its two edges.
    // With corners 0, 1 and 3 at (0,0), (0,10) and (-10,0) and both factors of corner 0 at 0.5, it
    // lands on (-5,5). Factors count from the top left, hence 1 - f for the edges that lead back
    // left or up.
    for (int axis = 0; axis < 2; ++axis) {
        const float p0 = p[0 + axis];
        const float p1 = p[2 + axis];
        const float p2 = p[4 + axis];
        const float p3 = p[6 + axis];
        const float out0 = p0 + (p1 - p0) * f[0] + (p3 - p0) * f[1];
        const float out1 = p1 + (1.0f - f[2]) * (p0 - p1) + (p2 - p1) * f[3];
        const float out2 = p2 + (1.0f - f[4]) * (p3 - p2) + (1.0f - f[5]) * (p1 - p2);
        const float out3 = p3 + (p2 - p3) * f[6] + (1.0f - f[7]) * (p0 - p3);
        (axis == 0 ? v[0].x : v[0].y) = out0;
        (axis == 0 ? v[1].x : v[1].y) = out1;
        (axis == 0 ? v[2].x : v[2].y) = out2;
        (axis == 0 ? v[3].x : v[3].y) = out3;
    }
}

void SpriteQuad::render(float x, float y)
{
    QuadVertex* v = mQuad.vertices;
    const float left = x - mHotspotX;
    const float top = y - mHotspotY;
    const float right = x + mWidth - mHotspotX;
    const float bottom = y + mHeight - mHotspotY;
    v[0].x = left;
    v[0].y = top;
    v[1].x = right;
    v[1].y = top;
    v[2].x = right;
    v[2].y = bottom;
    v[3].x = left;
    v[3].y = bottom;
    if (mCornerMode)
        distortPositions(false);
    if (mPlatform.platform != nullptr)
        mPlatform.platform->drawQuad(&mQuad, true);
}

// The rotation is in radians and turns about the hotspot, which lands on (x, y). A vscale of 0
// means the same scale as hscale, so it cannot be used to flatten the quad.
void SpriteQuad::renderEx(float x, float y, float rotation, float hscale, float vscale)
{
    if (vscale == 0.0f)
        vscale = hscale;
    // Corners are relative to the hotspot, so scaling and rotation leave it in place. Width 40,
    // hotspot 10 and hscale 2 give left -20 and right 60.
    const float left = -mHotspotX * hscale;
    const float top = -mHotspotY * vscale;
    const float right = (mWidth - mHotspotX) * hscale;
    const float bottom = (mHeight - mHotspotY) * vscale;
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    QuadVertex* v = mQuad.vertices;
    if (rotation != 0.0f) {
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        for (int i = 0; i < 4; ++i) {
            v[i].x = corners[i][0] * c - corners[i][1] * s + x;
            v[i].y = corners[i][0] * s + corners[i][1] * c + y;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            v[i].x = x + corners[i][0];
            v[i].y = y + corners[i][1];
        }
    }
    if (mCornerMode)
        distortPositions(rotation != 0.0f);
    if (mPlatform.platform != nullptr)
        mPlatform.platform->drawQuad(&mQuad, true);
}
