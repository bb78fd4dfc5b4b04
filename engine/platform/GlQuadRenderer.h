#pragma once

#include "QuadRenderState.h"
#include "QuadVertex.h"

#include <array>
#include <string>

// Everything that quads need on the GPU: one shader, the vertex and index
// buffers, the samplers per filter and address mode, and the batch. All GL
// state the quads depend on is changed here only, so the cached state never
// goes stale behind the batch's back.
class GlQuadRenderer {
public:
    static constexpr int kMaxQuads = 1000;
    static constexpr int kMaxSegments = 256;
    // Quads drawn between glFlush calls (see submit).
    static constexpr int kFlushQuads = 4096;

    // What consecutive quads must share to go out in one draw call. The
    // state holds valid codes only.
    struct BatchKey {
        unsigned texture = 0; // GL texture name
        QuadRenderState state;
        bool wrapU = false;
        bool wrapV = false;
        bool alphaIsOne = false; // X8R8G8B8 textures sample alpha as 1
        bool mipmapped = false;
        bool operator==(const BatchKey&) const = default;
    };

    GlQuadRenderer() = default;
    GlQuadRenderer(const GlQuadRenderer&) = delete;
    GlQuadRenderer& operator=(const GlQuadRenderer&) = delete;
    ~GlQuadRenderer();

    // Needs a current GL 3.3 context. On failure *error says which step.
    bool init(std::string* error);
    void shutdown();

    // Queues one quad; a full buffer sends what is queued first.
    void queue(const BatchKey& key, const QuadVertex* vertices);
    // Draws what is queued: one upload, one draw per run of equal keys.
    void submit();
    int pendingQuads() const { return mPending; }

    // The combined view and projection matrix (row-vector convention, as the
    // quads' transforms are computed). Sends the queue first when it changes.
    void setMatrix(const float* matrix16);
    // Forget cached GL state (after GL was used outside this class).
    void invalidateState();
    // Puts back the depth mask the batch state set (a clear opens it).
    void restoreDepthMask();
    // Colour writes to alpha off for framebuffers whose alpha must read as 1.
    void setAlphaWrites(bool on);
    // Whether the framebuffer drawn to has a depth buffer in use; its
    // contents count as unknown until depthCleared. While the depth buffer
    // holds only the cleared far value every test passes, so the test stays
    // off (and no clear is needed) until a quad writes depth.
    void setDepthBuffer(bool present);
    bool depthDirty() const { return mDepthPresent && mDepthDirty; }
    void depthCleared();

    unsigned whiteTexture() const { return mWhiteTexture; }
    float maxAnisotropy() const { return mMaxAnisotropy; }
    int drawCalls() const { return mDrawCalls; }
    void resetDrawCalls() { mDrawCalls = 0; }

private:
    struct Program {
        unsigned program = 0;
        int matrixLocation = -1;
        bool matrixDirty = true;
    };

    bool buildProgram(int texOp, bool alphaOne, std::string* error);
    void apply(const BatchKey& key);

    Program mPrograms[5][2];
    unsigned mVao = 0;
    unsigned mVbo = 0;
    unsigned mIbo = 0;
    unsigned mWhiteTexture = 0;
    unsigned mSamplers[2][4][2][2] = {}; // mipmapped, filter, wrap u, wrap v
    float mMaxAnisotropy = 1.0f;
    bool mReady = false;

    struct Segment {
        BatchKey key;
        int first = 0; // quad index in mVertices
        int count = 0;
    };

    std::array<QuadVertex, kMaxQuads * 4> mVertices;
    int mPending = 0;
    std::array<Segment, kMaxSegments> mSegments;
    int mSegmentCount = 0;
    float mMatrix[16] = {};
    BatchKey mApplied;
    bool mAppliedValid = false;
    int mDrawCalls = 0;
    int mUnflushedQuads = 0;
    bool mDepthPresent = false;
    bool mDepthDirty = true;
    bool mDepthTestOn = false;
};
