#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qor {

// What an image may ask of a decoder. Checked on the encoded bytes before
// anything is decoded, so that a header that lies about its size cannot make
// the decoder allocate gigabytes.
inline constexpr std::uint32_t MAX_IMAGE_SIDE = 16384;
inline constexpr std::uint64_t MAX_IMAGE_PIXELS = 4096ull * 4096ull; // 64 MiB as 32-bit pixels

// True when the image is within the limits. `width` and `height` are the
// sizes its header declares; a PNG is also walked chunk by chunk: every chunk
// must lie inside the data, the header must come first, the image must end,
// and the pixel rows must be within reach of the compressed bytes (deflate
// expands at most about 1032 to 1); a stream claiming over 128 times its
// bytes is inflated, keeping nothing, to see that it holds the rows.
// Uncompressed TGA and BMP data must hold every declared pixel (a
// compressed BMP is refused), and run-length TGA data at least the bytes
// its longest runs expand from. Otherwise false with the reason in `error`.
bool checkImageLimits(const void* data, std::size_t size, std::uint32_t width, std::uint32_t height,
                      std::string* error);

// The image formats the engine decodes, told apart by their first bytes.
enum class ImageFormat { Unknown, Png, Jpeg, Bmp, Tga };
ImageFormat imageFormatOf(const void* data, std::size_t size);

// The sizes in a PNG's header; false when the data is no PNG or too short.
bool readPngSize(const void* data, std::size_t size, std::uint32_t* width, std::uint32_t* height);

} // namespace qor
