#pragma once

// What stb_image makes of an image file, in the image codec's form (ARGB
// words, rows top first): the decoding the game had before its codec read
// PNG and JPEG through libpng and libjpeg-turbo, for comparisons.

#include "ImageCodec.h"

#include <stb/stb_image.h>

#include <cstddef>

inline bool decodeWithStbImage(const void* data, std::size_t size, image_codec::Image* out)
{
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h,
                                          &channels, 4);
    if (rgba == nullptr)
        return false;
    out->width = w;
    out->height = h;
    out->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const stbi_uc* p = rgba;
    for (std::uint32_t& px : out->pixels) {
        px = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
             static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        p += 4;
    }
    stbi_image_free(rgba);
    return true;
}
