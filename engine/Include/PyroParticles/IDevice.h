#pragma once

#include <cstdint>

namespace PyroParticles::PyroGraphics {

class CBitmap;
class ITexture;
class IVertexBuffer;

// The graphics device the kit draws through; the program supplies it. Every
// operation returns 0 for success. Operations in the order the kit knows them.
class IDevice {
public:
    // Kit blend numbers: 0 ZERO, 1 ONE, 2 DEST_COLOR, 3 INV_DEST_COLOR,
    // 4 SRC_ALPHA, 5 INV_SRC_ALPHA, 6 DEST_ALPHA, 7 INV_DEST_ALPHA,
    // 8 SRC_ALPHA_SATURATE, 9 SRC_COLOR, 10 INV_SRC_COLOR, 11 SRC_ALPHA,
    // 12 INV_SRC_ALPHA.
    static constexpr int kBlendCount = 13;

    virtual int Begin() = 0;
    virtual int SetBlend(int source, int destination) = 0;
    virtual int CreateVertexBuffer(IVertexBuffer** out, std::uint32_t vertexCount, std::uint32_t vertexSize,
                                   std::uint32_t usage, std::uint32_t format) = 0;
    // Non-zero when the device can do what is asked.
    virtual int QueryCapability(std::uint32_t capability) = 0;
    // A texture the program already has under that name; non-zero when none.
    virtual int FindTexture(ITexture** out, const char* name, std::uint32_t flags) = 0;
    // Pixels are 32-bit words, bytes B, G, R, A, rows width apart.
    virtual int CreateTextureFromPixels(ITexture** out, const void* pixels, std::uint32_t byteSize, int width,
                                        int height) = 0;
    virtual int CreateTextureFromBitmap(ITexture** out, CBitmap* bitmap) = 0;
    virtual int CreateBitmap(CBitmap** out, void* pixels, int width, int height, int pitch) = 0;
    virtual int Reserved0() = 0;
    virtual int SetTexture(int stage, ITexture* texture) = 0;
    virtual int PrefetchTexture(ITexture* texture) = 0;
    virtual int AcquireTexture(ITexture* texture) = 0;
    virtual int ReleaseTexture(ITexture* texture) = 0;
    // Quads of four consecutive vertices from firstVertex on: x, y, z as
    // floats and the ARGB colour at the fifth 32-bit word of each vertex.
    virtual int DrawQuads(IVertexBuffer* buffer, std::uint32_t firstVertex, std::uint32_t quadCount) = 0;
    virtual int Reserved1() = 0;
    virtual ~IDevice() = default;
};

} // namespace PyroParticles::PyroGraphics
