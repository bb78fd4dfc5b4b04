#pragma once

#include <cstdint>

namespace PyroParticles::PyroGraphics {

// Vertex memory the device made for the kit: vertex count × vertex size
// bytes, filled by the kit and drawn through IDevice::DrawQuads.
class IVertexBuffer {
public:
    virtual ~IVertexBuffer() = default;
    // Device-specific questions; the engine's buffers answer 0.
    virtual std::uint32_t Query(std::uint32_t what) = 0;
    virtual std::uint8_t* Data() = 0;
    virtual std::uint32_t VertexCount() const = 0;
    virtual std::uint32_t VertexSize() const = 0;
};

} // namespace PyroParticles::PyroGraphics
