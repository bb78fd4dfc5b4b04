/*
 * Keeps a grid of vertices over a texture rectangle and draws each cell as a quad, so that moving
 * a vertex bends the picture. setTextureRect() must come first: it sets the cell size that clear()
 * uses to put vertices back in place. The platform reference taken on construction is held until
 * destruction.
 */
#include "DistortionMesh.h"

DistortionMesh::DistortionMesh()
{
    acquirePlatform(&mPlatform);
    for (QuadVertex& v : mVertices) {
        v = QuadVertex();
        v.z = 0.5f;
        v.colour = 0xFFFFFFFFu;
    }
    mQuad.addressU = 0;
    mQuad.addressV = 0;
}

DistortionMesh::~DistortionMesh()
{
    if (mPlatform.platform != nullptr)
        mPlatform.platform->releaseReference();
}

void DistortionMesh::setTextureRect(float x, float y, float width, float height)
{
    mTextureX = x;
    mTextureY = y;
    mWidth = width;
    mHeight = height;
    // Without a known texture size the rectangle's own size is used, so a rectangle at 0, 0 spans
    // texture coordinates 0 to 1.
    float textureWidth = width;
    float textureHeight = height;
    if (mQuad.texture != 0 && mPlatform.platform != nullptr) {
        const int w = mPlatform.platform->textureWidth(mQuad.texture, false);
        const int h = mPlatform.platform->textureHeight(mQuad.texture, false);
        if (w > 0 && h > 0) {
            textureWidth = static_cast<float>(w);
            textureHeight = static_cast<float>(h);
        }
    }
    // Vertices outnumber cells by one: 5 columns over a width of 100 give cells 25 wide.
    mCellWidth = width / static_cast<float>(mColumns - 1);
    mCellHeight = height / static_cast<float>(mRows - 1);
    for (int i = 0; i < mRows; ++i) {
        for (int j = 0; j < mColumns; ++j) {
            QuadVertex& v = vertex(i, j);
            v.x = static_cast<float>(j) * mCellWidth;
            v.y = static_cast<float>(i) * mCellHeight;
            // An empty rectangle without texture maps to 0 instead of NaN.
            v.u = textureWidth != 0.0f ? (x + static_cast<float>(j) * mCellWidth) / textureWidth : 0.0f;
            v.v = textureHeight != 0.0f ? (y + static_cast<float>(i) * mCellHeight) / textureHeight : 0.0f;
        }
    }
}

// Restores place, colour and depth but leaves the texture coordinates from setTextureRect().
void DistortionMesh::clear(float z)
{
    for (int i = 0; i < mRows; ++i) {
        for (int j = 0; j < mColumns; ++j) {
            QuadVertex& v = vertex(i, j);
            v.x = static_cast<float>(j) * mCellWidth;
            v.y = static_cast<float>(i) * mCellHeight;
            v.colour = 0xFFFFFFFFu;
            v.z = z;
        }
    }
}

void DistortionMesh::render(float x, float y)
{
    if (mPlatform.platform == nullptr)
        return;
    for (int i = 0; i + 1 < mRows; ++i) {
        for (int j = 0; j + 1 < mColumns; ++j) {
            // The corners go round the cell, not row by row, so the quad does not cross itself.
            const QuadVertex* corners[4] = {&vertex(i, j), &vertex(i, j + 1), &vertex(i + 1, j + 1), &vertex(i + 1, j)};
            for (int k = 0; k < 4; ++k) {
                // The offset is added to a copy; the mesh keeps its own coordinates from one draw
                // to the next.
                mQuad.vertices[k] = *corners[k];
                mQuad.vertices[k].x += x;
                mQuad.vertices[k].y += y;
            }
            mPlatform.platform->drawQuad(&mQuad, true);
        }
    }
}
