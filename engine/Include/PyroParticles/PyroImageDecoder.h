#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PyroParticles {

// Decodes the images inside particle libraries into 32-bit pixels (bytes B,
// G, R, A, i.e. ARGB words), rows width apart. PNG only, through the
// engine's image codec (and so its limits); DDS, PSD and TGA are told apart
// but not decoded.
class PyroImageDecoder {
public:
    enum class Format { Unknown, Png, Dds, Psd, Tga };

    static Format detect(const std::uint8_t* data, std::size_t size);
    // False (pixels untouched, the reason in `error`) when the image is not
    // a readable PNG.
    static bool decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint32_t>* pixels, int* width,
                       int* height, std::string* error);
};

} // namespace PyroParticles
