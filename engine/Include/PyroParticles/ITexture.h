#pragma once

#include <cstdint>

namespace PyroParticles::PyroGraphics {

// A texture the graphics device made for the kit. The kit only hands it back
// to the device; it never looks inside.
class ITexture {
public:
    virtual ~ITexture() = default;
    // Device-specific questions; the engine's textures answer 0.
    virtual std::uint32_t Query(std::uint32_t what) = 0;
};

} // namespace PyroParticles::PyroGraphics
