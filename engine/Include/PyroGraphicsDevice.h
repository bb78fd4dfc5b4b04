#pragma once

#include "Platform.h"
#include "PyroParticles/IDevice.h"
#include "RenderQuad.h"

#include <cstdint>
#include <string>

namespace PyroParticles {

class PyroTexture;

// The engine's graphics device for the particle kit: textures come from the
// engine's texture table (a library texture "name" is the engine texture
// "name" + "ImageMap", or one made from the library's image under
// "#PyroTexture#" + a counter), and particle quads go to the platform queued,
// flushed once after each drawing request.
class PyroGraphicsDevice : public PyroGraphics::IDevice {
public:
    PyroGraphicsDevice();
    ~PyroGraphicsDevice() override;

    int Begin() override { return 0; }
    // Maps the kit's blend numbers to the engine's blend codes; a number
    // outside 0..12 keeps the current one.
    int SetBlend(int source, int destination) override;
    int CreateVertexBuffer(PyroGraphics::IVertexBuffer** out, std::uint32_t vertexCount, std::uint32_t vertexSize,
                           std::uint32_t usage, std::uint32_t format) override;
    int QueryCapability(std::uint32_t) override { return 1; }
    int FindTexture(PyroGraphics::ITexture** out, const char* name, std::uint32_t flags) override;
    int CreateTextureFromPixels(PyroGraphics::ITexture** out, const void* pixels, std::uint32_t byteSize, int width,
                                int height) override;
    int CreateTextureFromBitmap(PyroGraphics::ITexture** out, PyroGraphics::CBitmap* bitmap) override;
    int CreateBitmap(PyroGraphics::CBitmap** out, void* pixels, int width, int height, int pitch) override;
    int Reserved0() override { return 0; }
    int SetTexture(int stage, PyroGraphics::ITexture* texture) override;
    int PrefetchTexture(PyroGraphics::ITexture* texture) override;
    int AcquireTexture(PyroGraphics::ITexture* texture) override;
    int ReleaseTexture(PyroGraphics::ITexture* texture) override;
    int DrawQuads(PyroGraphics::IVertexBuffer* buffer, std::uint32_t firstVertex, std::uint32_t quadCount) override;
    int Reserved1() override { return 0; }

    // The engine's blend code for a kit blend number, or 0 outside 0..12.
    static int engineBlend(int kitBlend);

    // The global particle drawing switch (console "setparticlerenderenabled");
    // while off, DrawQuads draws nothing.
    static void setParticleRenderEnabled(bool enabled);
    static bool isParticleRenderEnabled();

    int getSourceBlend() const { return mSourceBlend; }
    int getDestinationBlend() const { return mDestinationBlend; }
    PyroTexture* getCurrentTexture() const { return mCurrentTexture; }

private:
    PlatformHolder mPlatform;
    PyroTexture* mCurrentTexture = nullptr;
    int mSourceBlend = 5;
    int mDestinationBlend = 6;
    int mTextureEnvOperation = 0;
    int mFilteringMode = 3;
    bool mZWrite = false;
    std::int32_t mTextureCounter = 0;
    std::string mCurrentName;
    RenderQuad mQuad;
};

} // namespace PyroParticles
