/*
 * Lets the particle emitters draw through the engine's textures and platform. Blend codes and the
 * current texture set by SetBlend and SetTexture stay in the device until DrawQuads copies them
 * into one reused quad record, fills its four corners from the vertex buffer and passes it to the
 * platform, flushing once at the end. Texture and buffer creation checks sizes before allocating,
 * and returns 0 on success or 1 on refusal. State must therefore be set before the draw that needs
 * it.
 */
#include "PyroGraphicsDevice.h"

#include "LogManager.h"
#include "MemoryTexture.h"
#include "PyroParticles/CBitmap.h"
#include "PyroTexture.h"
#include "PyroVertexBuffer.h"
#include "Texture.h"
#include "TextureRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

namespace PyroParticles {
namespace {

// Shared by all devices and atomic, so one thread may switch drawing while another is inside
// DrawQuads, which reads it once per call.
std::atomic<bool> gParticleRenderEnabled{true};

// Kit blend numbers 0..12 to the engine's codes.
constexpr int kBlendTable[PyroGraphics::IDevice::kBlendCount] = {1, 2, 9, 10, 5, 6, 7, 8, 11, 3, 4, 5, 6};

// Sizes past this are refused rather than allocated.
constexpr std::uint64_t kMaxTexturePixels = 4096ull * 4096ull;
constexpr std::uint64_t kMaxVertexBytes = 64ull * 1024 * 1024;

} // namespace

// The count is widened before the multiplication, so the byte size is not cut to 32 bits.
// make_unique also zeroes the array, so vertices that were never written read as zeros.
PyroVertexBuffer::PyroVertexBuffer(std::uint32_t vertexCount, std::uint32_t vertexSize, std::uint32_t usage,
                                   std::uint32_t format)
    : mBytes(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(vertexCount) * vertexSize))
    , mVertexCount(vertexCount)
    , mVertexSize(vertexSize)
    , mUsage(usage)
    , mFormat(format)
{
}

PyroGraphicsDevice::PyroGraphicsDevice()
{
    acquirePlatform(&mPlatform);
}

PyroGraphicsDevice::~PyroGraphicsDevice()
{
    // The platform pointer can be null here, and DrawQuads tests for the same case, so the
    // reference is given back only when there is one.
    if (mPlatform.platform != nullptr)
        mPlatform.platform->releaseReference();
}

void PyroGraphicsDevice::setParticleRenderEnabled(bool enabled)
{
    gParticleRenderEnabled.store(enabled);
}

bool PyroGraphicsDevice::isParticleRenderEnabled()
{
    return gParticleRenderEnabled.load();
}

// Zero marks a number outside the table, which works because no table entry is 0. For example kit
// blend 4 becomes 5, kit blend 5 becomes 6, and 13 gives 0.
int PyroGraphicsDevice::engineBlend(int kitBlend)
{
    return kitBlend >= 0 && kitBlend < kBlendCount ? kBlendTable[kitBlend] : 0;
}

// Source and destination are handled separately: an unknown number leaves that side at its
// previous code while the other side still changes.
int PyroGraphicsDevice::SetBlend(int source, int destination)
{
    if (const int code = engineBlend(source); code != 0)
        mSourceBlend = code;
    if (const int code = engineBlend(destination); code != 0)
        mDestinationBlend = code;
    return 0;
}

int PyroGraphicsDevice::CreateVertexBuffer(PyroGraphics::IVertexBuffer** out, std::uint32_t vertexCount,
                                           std::uint32_t vertexSize, std::uint32_t usage, std::uint32_t format)
{
    if (out == nullptr)
        return 1;
    *out = nullptr;
    // The product is taken in 64 bits because 65536 vertices of 65536 bytes would wrap to 0 in 32
    // bits and pass the limit.
    if (static_cast<std::uint64_t>(vertexCount) * vertexSize > kMaxVertexBytes) {
        QOR_LOG_ERROR("Particle vertex buffer too large, refused, vertices: " << vertexCount
                                                                              << ", size: " << vertexSize);
        return 1;
    }
    *out = new PyroVertexBuffer(vertexCount, vertexSize, usage, format);
    return 0;
}

int PyroGraphicsDevice::FindTexture(PyroGraphics::ITexture** out, const char* name, std::uint32_t)
{
    if (out == nullptr || name == nullptr)
        return 1;
    // The engine name is the kit name plus a fixed suffix, so "Fire" is looked up as
    // "FireImageMap".
    mCurrentName = std::string(name) + "ImageMap";
    qor::Texture* texture = qor::findTexture(mCurrentName.c_str());
    if (texture == nullptr)
        return 1;
    *out = new PyroTexture(texture);
    return 0;
}

int PyroGraphicsDevice::CreateTextureFromPixels(PyroGraphics::ITexture** out, const void* pixels,
                                                std::uint32_t byteSize, int width, int height)
{
    if (out == nullptr)
        return 1;
    *out = nullptr;
    // A zero or negative side gives a count of 0, which the next test refuses. This also keeps a
    // negative int from turning into a huge unsigned number.
    const std::uint64_t count = width > 0 && height > 0 ? static_cast<std::uint64_t>(width) * height : 0;
    // Each pixel takes 4 bytes, so a 64 by 64 image needs a byteSize of at least 16384. The pixel
    // limit is tested first, which keeps count * 4 small.
    if (pixels == nullptr || count == 0 || count > kMaxTexturePixels || byteSize < count * 4) {
        QOR_LOG_ERROR("Particle texture pixels refused, width: " << width << ", height: " << height
                                                                 << ", bytes: " << byteSize);
        return 1;
    }
    // The texture is built on its own copy, so the caller's pixels need not outlive this call.
    auto* copy = new std::uint32_t[count];
    std::memcpy(copy, pixels, count * 4);
    auto* texture = new qor::MemoryTexture(copy, width, height, true);
    // The counter moves on with every attempt, so each texture registered by this device gets a
    // different name: 7 gives "#PyroTexture#7", and the next one ends in 8.
    const std::string id = "#PyroTexture#" + std::to_string(mTextureCounter++);
    if (!qor::registerTexture(id.c_str(), texture))
        return 1;
    *out = new PyroTexture(texture);
    return 0;
}

int PyroGraphicsDevice::CreateTextureFromBitmap(PyroGraphics::ITexture** out, PyroGraphics::CBitmap* bitmap)
{
    if (bitmap == nullptr) {
        if (out != nullptr)
            *out = nullptr;
        return 1;
    }
    const int width = bitmap->GetWidth();
    const int height = bitmap->GetHeight();
    const std::uint64_t bytes = width > 0 && height > 0 ? static_cast<std::uint64_t>(width) * height * 4 : 0;
    // The size is capped instead of cut to 32 bits: 32768 by 32768 pixels is exactly 2^32 bytes
    // and would otherwise become 0. An image that large is then refused by the pixel limit.
    return CreateTextureFromPixels(out, bitmap->GetPixels(), static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, UINT32_MAX)),
                                   width, height);
}

int PyroGraphicsDevice::CreateBitmap(PyroGraphics::CBitmap** out, void* pixels, int width, int height, int pitch)
{
    if (out == nullptr)
        return 1;
    *out = new PyroGraphics::CBitmap(pixels, width, height, pitch);
    return 0;
}

int PyroGraphicsDevice::SetTexture(int, PyroGraphics::ITexture* texture)
{
    // The cast is unchecked, so only textures made by this device may be passed in. Null is
    // allowed and makes DrawQuads use handle 0.
    mCurrentTexture = static_cast<PyroTexture*>(texture);
    return 0;
}

int PyroGraphicsDevice::PrefetchTexture(PyroGraphics::ITexture* texture)
{
    if (auto* pyro = static_cast<PyroTexture*>(texture); pyro != nullptr && pyro->getTexture() != nullptr)
        pyro->getTexture()->prefetch();
    return 0;
}

// Null textures are ignored. An emitter calls this once per textured layer and ReleaseTexture once
// per layer later, so the two must stay balanced.
int PyroGraphicsDevice::AcquireTexture(PyroGraphics::ITexture* texture)
{
    if (auto* pyro = static_cast<PyroTexture*>(texture); pyro != nullptr && pyro->getTexture() != nullptr)
        pyro->getTexture()->acquireUse();
    return 0;
}

int PyroGraphicsDevice::ReleaseTexture(PyroGraphics::ITexture* texture)
{
    if (auto* pyro = static_cast<PyroTexture*>(texture); pyro != nullptr && pyro->getTexture() != nullptr)
        pyro->getTexture()->releaseUse();
    return 0;
}

// Draws up to quadCount quads of four consecutive vertices each. It returns 0 even when nothing
// could be drawn, so callers cannot tell a skipped draw from a finished one.
int PyroGraphicsDevice::DrawQuads(PyroGraphics::IVertexBuffer* buffer, std::uint32_t firstVertex,
                                  std::uint32_t quadCount)
{
    Platform* platform = mPlatform.platform;
    if (!isParticleRenderEnabled() || platform == nullptr || buffer == nullptr || buffer->Data() == nullptr)
        return 0;
    // Colour sits in the fifth word of a vertex: smaller vertices cannot be read.
    const std::uint32_t vertexSize = buffer->VertexSize();
    if (vertexSize < 20)
        return 0;
    // The request is trimmed to whole quads inside the buffer. With 10 vertices and firstVertex 4,
    // 6 remain and 6 / 4 allows one quad; a start past the end allows none.
    const std::uint64_t available = buffer->VertexCount() > firstVertex ? buffer->VertexCount() - firstVertex : 0;
    const std::uint32_t quads = static_cast<std::uint32_t>(std::min<std::uint64_t>(quadCount, available / 4));

    TextureHandle handle = 0;
    float u = 1.0f;
    float v = 1.0f;
    if (mCurrentTexture != nullptr && mCurrentTexture->getTexture() != nullptr) {
        qor::Texture* texture = mCurrentTexture->getTexture();
        // The handle is created on first use; if that fails it stays 0 and the scales below stay
        // at 1.
        handle = texture->getHandle() != 0 ? texture->getHandle() : texture->createHandle();
        if (handle != 0) {
            const int realWidth = platform->textureWidth(handle, false);
            const int realHeight = platform->textureHeight(handle, false);
            if (realWidth > 0 && realHeight > 0) {
                // The scale is the ratio of the two widths the platform reports. Widths of 100 and
                // 128 give 0.78125, so the quad's right edge samples there and not at 1.
                u = static_cast<float>(platform->textureWidth(handle, true)) / static_cast<float>(realWidth);
                v = static_cast<float>(platform->textureHeight(handle, true)) / static_cast<float>(realHeight);
            }
        }
    }
    // Corners run (0,0), (1,0), (1,1), (0,1), the order in which the emitter writes them. The
    // texture coordinates stored in the vertices are not read.
    static constexpr float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    static constexpr float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    mQuad.texture = handle;
    mQuad.state.sourceBlend = mSourceBlend;
    mQuad.state.destinationBlend = mDestinationBlend;
    mQuad.state.textureOp = mTextureEnvOperation;
    mQuad.state.filter = mFilteringMode;
    mQuad.state.zWrite = mZWrite;
    const std::uint8_t* data = buffer->Data() + static_cast<std::size_t>(firstVertex) * vertexSize;
    for (std::uint32_t q = 0; q < quads; ++q) {
        for (int k = 0; k < 4; ++k) {
            const std::uint8_t* vertex = data + (static_cast<std::size_t>(q) * 4 + k) * vertexSize;
            QuadVertex& out = mQuad.vertices[k];
            // memcpy is used because the byte buffer promises no float alignment for an arbitrary
            // vertex size. Bytes 12 to 15, the w value, are skipped.
            std::memcpy(&out.x, vertex, 4);
            std::memcpy(&out.y, vertex + 4, 4);
            std::memcpy(&out.z, vertex + 8, 4);
            std::memcpy(&out.colour, vertex + 16, 4);
            out.u = kU[k] * u;
            out.v = kV[k] * v;
        }
        platform->drawQuad(&mQuad, false);
    }
    if (quads > 0)
        platform->flushQuads();
    return 0;
}

} // namespace PyroParticles
