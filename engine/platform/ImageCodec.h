#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image files in and out of the engine's pixel form: 32-bit A8R8G8B8 words,
// rows top first.
namespace image_codec {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// PNG (libpng) and JPEG (libjpeg-turbo's libjpeg API), BMP and TGA (stb_image), told apart
// by their first bytes, whatever the file is called. Checksums are checked,
// sizes held to ImageLimits.h's limits before anything is allocated, and a
// file cut short or with bytes out of place is refused: false, with the
// reason in `error` and `out` left empty, for anything else. JPEGs are read
// through the libjpeg API (every sampling layout); before decoding, each
// scan's data must hold the bits its blocks need, each coefficient bit be
// coded once, the scans walk each block at most 64 times, and the file
// reach its end marker. A PNG's ancillary chunks but tRNS are skipped
// uninflated. Safe on any thread.
bool decode(const void* data, std::size_t size, Image* out, std::string* error);

enum class DdsFormat { Argb8, Xrgb8, Dxt1, Dxt3, Dxt5 };

// The top level of a DDS file: either 32-bit pixels (Argb8, Xrgb8) or the
// compressed blocks as stored.
struct DdsImage {
    int width = 0;
    int height = 0;
    DdsFormat format = DdsFormat::Argb8;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> blocks;
};

bool isDds(const void* data, std::size_t size);
bool decodeDds(const void* data, std::size_t size, DdsImage* out, std::string* error);

// A bottom-up 32-bit BMP with alpha, as the desktop-wallpaper callback
// writes it.
bool writeBmp(const char* path, const std::uint32_t* pixels, int width, int height);

// Smallest power of two at least value (value >= 1).
int nextPowerOfTwo(int value);

} // namespace image_codec
