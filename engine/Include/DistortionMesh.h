#pragma once

#include "Platform.h"
#include "QuadVertex.h"
#include "RenderQuad.h"

// A textured grid of 16 by 16 vertices, drawn cell by cell (225 flushed
// quads). Distortion objects move its vertices and set their colours and z
// directly. Holds one platform reference for its life.
class DistortionMesh {
public:
    static constexpr int kRows = 16;
    static constexpr int kColumns = 16;

    DistortionMesh();
    ~DistortionMesh();
    DistortionMesh(const DistortionMesh&) = delete;
    DistortionMesh& operator=(const DistortionMesh&) = delete;

    // Lays the grid over the rectangle and maps the texture onto it.
    void setTextureRect(float x, float y, float width, float height);
    // Every vertex back to its grid place, white, at depth z.
    void clear(float z);
    void render(float x, float y);

    QuadVertex& vertex(int row, int column) { return mVertices[row * kColumns + column]; }
    void setTexture(TextureHandle texture) { mQuad.texture = texture; }
    float getCellWidth() const { return mCellWidth; }
    float getCellHeight() const { return mCellHeight; }

    QuadVertex mVertices[kRows * kColumns];
    // Scratch quad for one cell; its texture and state apply to every cell.
    RenderQuad mQuad;

private:
    PlatformHolder mPlatform;
    int mRows = kRows;
    int mColumns = kColumns;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    float mTextureX = 0.0f;
    float mTextureY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};
