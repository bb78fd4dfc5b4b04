/*
 * Simulates the particles of one effect and turns them into textured quads. Emit adds particles to
 * each layer from its curves, Move ages, accelerates and removes them, and Render shares a
 * requested count among the layers and hands each to drawLayer, which fills the vertex buffer and
 * draws it in batches. Device objects are made on the first Render that has particles and released
 * on destruction. The layer states point into the record, so its layers must stay in place while
 * the emitter lives.
 */
#include "PyroParticles/PyroEmitter.h"

#include "PyroParticles/IDevice.h"
#include "PyroParticles/ITexture.h"
#include "PyroParticles/IVertexBuffer.h"
#include "PyroParticles/PyroFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PyroParticles {
namespace {

constexpr float kTwoPi = 6.2831855f;
// The seed must not be 0, because xorshift would then return 0 for ever.
constexpr std::uint32_t kSeed = 0x9E3779B9u;
// An emission rate above this is taken as this, so one step never makes an
// unbounded number of particles.
constexpr float kMaxRate = 100000.0f;

// These are positions in a layer's curvesA. The first five are read at emitter time when a
// particle is born, Size and Alpha at the particle's age fraction when drawn, and Gravity at 0 on
// each move.
enum Curve { Rate = 0, Life = 1, Speed = 2, Direction = 3, Spread = 4, Size = 5, Alpha = 6, Gravity = 7 };

float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Not-a-number is replaced before the clamp, since clamp would let it through and its conversion
// to an integer is undefined. Red 1, green 0.5, blue 0, alpha 1 gives 0xFFFF8000, the half channel
// rounding to 128.
std::uint32_t packArgb(const float c[4])
{
    auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(finiteOr(v, 0.0f), 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return channel(c[3]) << 24 | channel(c[0]) << 16 | channel(c[1]) << 8 | channel(c[2]);
}

// The layout is a contract with the device, which reads colour at byte 16. A new field must keep
// that offset and the 28-byte total asserted below.
struct Vertex {
    float x, y, z, w;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == PyroEmitter::kVertexSize);

} // namespace

PyroEmitter::PyroEmitter(std::shared_ptr<PyroFileShared> file, const PyroEmitterRecord* record)
    : mFile(std::move(file))
    , mRecord(record)
{
    for (const PyroLayerRecord& layer : mRecord->layers) {
        LayerState state;
        state.record = &layer;
        mLayers.push_back(std::move(state));
    }
    Restart();
}

PyroEmitter::~PyroEmitter()
{
    DestroyDeviceObjects();
}

const char* PyroEmitter::GetName() const
{
    return mRecord->name.c_str();
}

float PyroEmitter::random01()
{
    // xorshift32: the kit's own sequence, the same on every run.
    mRandom ^= mRandom << 13;
    // After the shifts the top 24 bits are divided by 2^24. A float holds such values exactly, so
    // the result can be 0 but never reaches 1.
    mRandom ^= mRandom >> 17;
    mRandom ^= mRandom << 5;
    return static_cast<float>(mRandom >> 8) / 16777216.0f;
}

// Reseeding makes a restarted effect repeat the same random sequence. Colour, tint and offset are
// kept.
void PyroEmitter::Restart()
{
    for (LayerState& layer : mLayers) {
        layer.particles.clear();
        layer.pending = 0.0f;
    }
    mRandom = kSeed;
}

void PyroEmitter::Emit(float time, float step, float x, float y, float, bool emitting)
{
    // Written as a negated comparison so that a not-a-number step is rejected along with zero and
    // negative ones. Move does the same.
    if (!emitting || !(step > 0.0f))
        return;
    for (LayerState& layer : mLayers) {
        const auto& curves = layer.record->curvesA;
        const float rate = std::clamp(finiteOr(curves[Rate].evaluate(time, 20.0f), 0.0f), 0.0f, kMaxRate);
        // Fractions carry over between steps. At rate 20 and step 0.03 each call adds 0.6: the
        // first emits nothing, the second reaches 1.2, emits one and keeps 0.2.
        layer.pending += rate * step;
        const float due = std::floor(layer.pending);
        layer.pending -= due;
        // The whole part has already left pending, so particles that find no room are dropped and
        // do not burst out later when space appears.
        const int room = kMaxParticlesPerLayer - static_cast<int>(layer.particles.size());
        const int count = std::min(static_cast<int>(due), std::max(room, 0));
        for (int i = 0; i < count; ++i) {
            Particle p;
            p.x = x;
            p.y = y;
            p.life = finiteOr(curves[Life].evaluate(time, 1.0f), 1.0f);
            const float speed = finiteOr(curves[Speed].evaluate(time, 40.0f), 0.0f);
            const float direction = finiteOr(curves[Direction].evaluate(time, -kTwoPi / 4.0f), 0.0f);
            const float spread = finiteOr(curves[Spread].evaluate(time, kTwoPi), 0.0f);
            // The spread is centred on the direction: a full turn reaches half a turn to either
            // side, and a spread of 0 sends every particle the same way.
            const float angle = direction + (random01() - 0.5f) * spread;
            p.vx = std::cos(angle) * speed;
            p.vy = std::sin(angle) * speed;
            // The colour is fixed at birth, so a later SetColor affects new particles only. The
            // tint is applied while drawing and changes living ones too.
            std::copy(mColour, mColour + 4, p.colour);
            if (p.life > 0.0f)
                layer.particles.push_back(p);
        }
    }
}

void PyroEmitter::Move(float, float step)
{
    if (!(step > 0.0f))
        return;
    for (LayerState& layer : mLayers) {
        const float gravity = finiteOr(layer.record->curvesA[Gravity].evaluate(0.0f, 0.0f), 0.0f);
        auto& particles = layer.particles;
        for (Particle& p : particles) {
            p.age += step;
            // Velocity is updated before position, so gravity already counts in this step. From
            // rest with gravity 100 and step 0.1, vy becomes 10 and y moves by 1.
            p.vy += gravity * step;
            p.x += p.vx * step;
            p.y += p.vy * step;
        }
        // A particle goes as soon as its age equals its life. remove_if keeps the survivors in
        // birth order, which a non-uniform Render relies on to pick the oldest first.
        particles.erase(std::remove_if(particles.begin(), particles.end(),
                                       [](const Particle& p) { return !(p.age < p.life); }),
                        particles.end());
    }
}

void PyroEmitter::SetColor(float r, float g, float b, float a)
{
    mColour[0] = r;
    mColour[1] = g;
    mColour[2] = b;
    mColour[3] = a;
}

void PyroEmitter::GetColor(float* r, float* g, float* b, float* a) const
{
    *r = mColour[0];
    *g = mColour[1];
    *b = mColour[2];
    *a = mColour[3];
}

void PyroEmitter::SetTint(float r, float g, float b, float a)
{
    mTint[0] = r;
    mTint[1] = g;
    mTint[2] = b;
    mTint[3] = a;
}

void PyroEmitter::GetTint(float* r, float* g, float* b, float* a) const
{
    *r = mTint[0];
    *g = mTint[1];
    *b = mTint[2];
    *a = mTint[3];
}

int PyroEmitter::GetNumParticles() const
{
    int count = 0;
    for (const LayerState& layer : mLayers)
        count += static_cast<int>(layer.particles.size());
    return count;
}

void PyroEmitter::SetOffset(float x, float y, float z)
{
    mOffset[0] = x;
    mOffset[1] = y;
    mOffset[2] = z;
}

// A negative index means the layer has no texture. Layers sharing a texture add it once each, so
// the list can hold duplicates.
void PyroEmitter::CollectTextures(std::vector<PyroGraphics::ITexture*>& textures) const
{
    for (const LayerState& layer : mLayers)
        if (layer.record->texture >= 0)
            if (PyroGraphics::ITexture* texture = mFile->textures[layer.record->texture])
                textures.push_back(texture);
}

void PyroEmitter::CreateDeviceObjects()
{
    PyroGraphics::IDevice* device = mFile->device;
    if (mDeviceObjects || device == nullptr)
        return;
    for (const LayerState& layer : mLayers)
        if (layer.record->texture >= 0)
            if (PyroGraphics::ITexture* texture = mFile->textures[layer.record->texture])
                device->AcquireTexture(texture);
    // The flag below is set whatever this call returns, so Render checks the buffer itself before
    // using it.
    device->CreateVertexBuffer(&mVertexBuffer, kQuadsPerBatch * 4, kVertexSize, 0, 0);
    mDeviceObjects = true;
}

// Does nothing unless CreateDeviceObjects ran, so repeated calls release the textures only once.
void PyroEmitter::DestroyDeviceObjects()
{
    if (!mDeviceObjects)
        return;
    mDeviceObjects = false;
    delete mVertexBuffer;
    mVertexBuffer = nullptr;
    // Textures already gone with their file hold no use any more.
    if (PyroGraphics::IDevice* device = mFile->device) {
        for (const LayerState& layer : mLayers)
            if (layer.record->texture >= 0)
                if (PyroGraphics::ITexture* texture = mFile->textures[layer.record->texture])
                    device->ReleaseTexture(texture);
    }
}

// A count of 0 draws nothing; a negative count, or one at or above the total, draws everything.
void PyroEmitter::Render(int count, bool uniform)
{
    if (count == 0 || mFile->device == nullptr)
        return;
    const int total = GetNumParticles();
    if (total == 0)
        return;
    if (!mDeviceObjects)
        CreateDeviceObjects();
    if (mVertexBuffer == nullptr || mVertexBuffer->Data() == nullptr ||
        mVertexBuffer->VertexSize() < kVertexSize || mVertexBuffer->VertexCount() < 4)
        return;
    for (const LayerState& layer : mLayers) {
        const int size = static_cast<int>(layer.particles.size());
        if (size == 0)
            continue;
        int share = size;
        // Each layer gets a proportional share, rounded down. With count 50 of 200 particles, a
        // layer of 30 draws 1500 / 200 = 7. The 64-bit product avoids overflow, and a small layer
        // may get 0.
        if (count > 0 && count < total)
            share = static_cast<int>(static_cast<std::int64_t>(count) * size / total);
        drawLayer(layer, share, uniform);
    }
}

// Relies on Render having checked the device and the buffer, including room for at least four
// vertices; otherwise capacity could be 0 and the batch would never be flushed in time.
void PyroEmitter::drawLayer(const LayerState& layer, int share, bool uniform)
{
    if (share <= 0)
        return;
    PyroGraphics::IDevice* device = mFile->device;
    const PyroLayerRecord& record = *layer.record;
    PyroGraphics::ITexture* texture = record.texture >= 0 ? mFile->textures[record.texture] : nullptr;
    device->SetTexture(0, texture);
    // Kit blend numbers: 4 SRC_ALPHA, 1 ONE, 5 INV_SRC_ALPHA.
    device->SetBlend(4, (record.switches & 1u) != 0 ? 1 : 5);

    const auto& particles = layer.particles;
    const std::size_t size = particles.size();
    const std::uint32_t vertexSize = mVertexBuffer->VertexSize();
    const std::uint32_t capacity = std::min<std::uint32_t>(mVertexBuffer->VertexCount() / 4, kQuadsPerBatch);
    std::uint8_t* data = mVertexBuffer->Data();
    std::uint32_t queued = 0;
    for (int n = 0; n < share; ++n) {
        // Uniform picking spreads the share over the whole layer: 4 of 10 particles takes indices
        // 0, 2, 5 and 7. Otherwise the first ones are taken.
        const std::size_t index =
            uniform ? static_cast<std::size_t>(static_cast<std::uint64_t>(n) * size / static_cast<std::uint64_t>(share))
                    : static_cast<std::size_t>(n);
        const Particle& p = particles[index];
        const float fraction = p.life > 0.0f ? p.age / p.life : 1.0f;
        // The curve gives the full side length, so size 16 at scale 1 puts the corners 8 away from
        // the centre.
        const float half = 0.5f * mScale * finiteOr(record.curvesA[Size].evaluate(fraction, 16.0f), 0.0f);
        const float alpha = finiteOr(record.curvesA[Alpha].evaluate(fraction, 1.0f), 0.0f);
        const float colour[4] = {p.colour[0] * mTint[0], p.colour[1] * mTint[1], p.colour[2] * mTint[2],
                                 p.colour[3] * alpha * mTint[3]};
        const std::uint32_t argb = packArgb(colour);
        const float cx = p.x + mOffset[0];
        const float cy = p.y + mOffset[1];
        const Vertex corners[4] = {{cx - half, cy - half, 0.5f, 1.0f, argb, 0.0f, 0.0f},
                                   {cx + half, cy - half, 0.5f, 1.0f, argb, 1.0f, 0.0f},
                                   {cx + half, cy + half, 0.5f, 1.0f, argb, 1.0f, 1.0f},
                                   {cx - half, cy + half, 0.5f, 1.0f, argb, 0.0f, 1.0f}};
        // Vertices are spaced by the buffer's own vertex size, which may be larger than Vertex.
        for (int k = 0; k < 4; ++k)
            std::memcpy(data + (static_cast<std::size_t>(queued) * 4 + k) * vertexSize, &corners[k], sizeof(Vertex));
        // A full batch is drawn before the buffer is refilled from the start. This works because
        // DrawQuads has copied the vertices out by the time it returns.
        if (++queued == capacity) {
            device->DrawQuads(mVertexBuffer, 0, queued);
            queued = 0;
        }
    }
    if (queued > 0)
        device->DrawQuads(mVertexBuffer, 0, queued);
}

} // namespace PyroParticles
