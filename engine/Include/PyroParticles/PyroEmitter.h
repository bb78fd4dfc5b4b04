#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace PyroParticles {

namespace PyroGraphics {
class ITexture;
class IVertexBuffer;
}

struct PyroEmitterRecord;
struct PyroFileShared;
struct PyroLayerRecord;

// One running emitter of a library: a particle list per layer of its
// record, moved in the steps the program asks for and drawn as one quad per
// particle through the library's device.
//
// The simulation is the kit's own and simple. A layer reads its first
// curves A as follows (a curve without keys gives the default):
//   0 emission rate, particles per second, over emitter time (20)
//   1 particle life in seconds, at emission (1)
//   2 speed in units per second, at emission (40)
//   3 direction in radians, 0 right, y down (-pi/2, up)
//   4 spread in radians around the direction (2 pi)
//   5 size in units over the particle's life fraction 0..1 (16)
//   6 alpha 0..1 over the life fraction (1)
//   7 gravity in units per second squared, downwards (0)
// Switch bit 0 draws the layer additively. Each layer keeps at most
// kMaxParticlesPerLayer particles. Sub-emitters are read but not run.
class PyroEmitter {
public:
    static constexpr int kMaxParticlesPerLayer = 4096;
    // Quads per device draw call: the platform's batch size.
    static constexpr std::uint32_t kQuadsPerBatch = 1000;
    // x, y, z, w floats, the ARGB colour, u, v.
    static constexpr std::uint32_t kVertexSize = 28;

    struct Particle {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        float age = 0.0f;
        float life = 1.0f;
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // r, g, b, a at emission
    };

    PyroEmitter(std::shared_ptr<PyroFileShared> file, const PyroEmitterRecord* record);
    ~PyroEmitter();
    PyroEmitter(const PyroEmitter&) = delete;
    PyroEmitter& operator=(const PyroEmitter&) = delete;

    // Every particle gone, emission and random sequence from the start.
    void Restart();
    // count < 0 draws every particle, 0 none, a positive count about that
    // many: each layer its proportional share, spread evenly over its
    // particles when uniform, else its oldest ones.
    void Render(int count, bool uniform);
    void Render() { Render(-1, false); }
    // Appends the textures its layers draw with (each layer's, repeats kept).
    void CollectTextures(std::vector<PyroGraphics::ITexture*>& textures) const;
    void CreateDeviceObjects();
    void DestroyDeviceObjects();
    // Adds the particles due in this step at (x, y) when emitting.
    void Emit(float time, float step, float x, float y, float z, bool emitting);
    // Ages and moves every particle by the step; expired ones vanish.
    void Move(float time, float step);
    void SetColor(float r, float g, float b, float a);
    void GetColor(float* r, float* g, float* b, float* a) const;
    void SetTint(float r, float g, float b, float a);
    void GetTint(float* r, float* g, float* b, float* a) const;
    int GetNumParticles() const;
    void SetOffset(float x, float y, float z);
    void SetScale(float scale) { mScale = scale; }
    float GetScale() const { return mScale; }

    const char* GetName() const;
    int GetLayerCount() const { return static_cast<int>(mLayers.size()); }
    const std::vector<Particle>& GetParticles(int layer) const { return mLayers.at(layer).particles; }
    bool HasDeviceObjects() const { return mDeviceObjects; }

private:
    struct LayerState {
        const PyroLayerRecord* record = nullptr;
        std::vector<Particle> particles;
        float pending = 0.0f;
    };

    float random01();
    void drawLayer(const LayerState& layer, int share, bool uniform);

    std::shared_ptr<PyroFileShared> mFile;
    const PyroEmitterRecord* mRecord;
    std::vector<LayerState> mLayers;
    PyroGraphics::IVertexBuffer* mVertexBuffer = nullptr; // owned
    bool mDeviceObjects = false;
    std::uint32_t mRandom = 0;
    float mColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float mOffset[3] = {0.0f, 0.0f, 0.0f};
    float mScale = 1.0f;
};

} // namespace PyroParticles
