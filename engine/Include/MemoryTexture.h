#pragma once

#include "Texture.h"

#include <cstdint>

namespace qor {

// A texture made from 32-bit ARGB pixels in memory (video frames, particle
// textures): one cell the size of the image.
class MemoryTexture : public Texture {
public:
    // With ownsPixels the texture deletes the pixels (allocated with new[]).
    MemoryTexture(std::uint32_t* pixels, int width, int height, bool ownsPixels);
    ~MemoryTexture() override;

    TextureHandle createHandle() override;
    void prefetch() override {}

private:
    std::uint32_t* mPixels;
    bool mOwnsPixels;
};

} // namespace qor
