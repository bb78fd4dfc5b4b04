#include "ImageLimits.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace qor {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate's best: a 258-byte match in 2 bits.
constexpr std::uint64_t kDeflateMaxRatio = 1032;
// A stream claiming more than this many times its size is inflated once,
// counting its bytes, before the picture is allocated, so that a few bytes
// never cost a whole picture. Below it a stream that ends early costs what
// a real file of its size does, and real pictures (the bundled ones reach
// about 100 to 1) are inflated once only.
constexpr std::uint64_t kDeflateCountedRatio = 128;

std::uint32_t readBigEndian(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool isPng(const unsigned char* bytes, std::size_t size)
{
    return size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

// The bytes a PNG's stream inflates to: per row a filter byte and the
// packed samples, per pass of Adam7 when interlaced.
std::uint64_t pngStreamBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel, bool interlaced)
{
    const auto rows = [&](std::uint64_t w, std::uint64_t h) { return w == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8); };
    if (!interlaced)
        return rows(width, height);
    // Each pass: first column and row, then the steps between them.
    static constexpr std::uint64_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t bytes = 0;
    for (const auto& [x, y, dx, dy] : kPasses)
        if (width > x && height > y)
            bytes += rows((width - x + dx - 1) / dx, (height - y + dy - 1) / dy);
    return bytes;
}

// Inflates the stream of the IDAT chunks from `at` on into a small buffer,
// keeping nothing, until `needed` bytes came out: false, with the reason,
// when it ends or its chunks end before.
bool pngStreamHolds(const unsigned char* bytes, std::size_t at, std::uint64_t needed, std::string* error)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        *error = "PNG IDAT: inflate not available";
        return false;
    }
    unsigned char out[32768];
    int status = Z_OK;
    while (stream.total_out < needed && status == Z_OK) {
        if (stream.avail_in == 0) {
            if (std::memcmp(bytes + at + 4, "IDAT", 4) != 0)
                break;
            stream.next_in = const_cast<unsigned char*>(bytes + at + 8);
            stream.avail_in = readBigEndian(bytes + at);
            at += 12 + static_cast<std::size_t>(stream.avail_in);
        }
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(std::min<std::uint64_t>(sizeof out, needed - stream.total_out));
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            status = Z_OK; // wants the next chunk
    }
    const bool holds = stream.total_out >= needed;
    if (!holds)
        *error = status == Z_DATA_ERROR && stream.msg != nullptr ? std::string("PNG IDAT: ") + stream.msg
                                                                  : "PNG pixel data smaller than its size needs";
    inflateEnd(&stream);
    return holds;
}

bool checkPng(const unsigned char* bytes, std::size_t size, std::string* error)
{
    std::size_t at = sizeof kPngSignature;
    std::size_t firstData = 0;
    std::uint64_t compressed = 0;
    std::uint64_t streamBytes = 0;
    bool first = true;
    for (;;) {
        if (size - at < 12) {
            *error = "PNG cut short: no end chunk";
            return false;
        }
        const std::uint32_t length = readBigEndian(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (length > 0x7FFFFFFFu || length > size - at - 12) {
            *error = "PNG chunk longer than the file";
            return false;
        }
        const unsigned char* body = bytes + at + 8;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                *error = "PNG without a header chunk first";
                return false;
            }
            static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const unsigned depth = body[8];
            const unsigned colour = body[9];
            const int channels = colour < 7 ? kChannels[colour] : 0;
            if (channels == 0 || depth == 0 || depth > 16) {
                *error = "PNG with an unknown pixel format";
                return false;
            }
            streamBytes = pngStreamBytes(readBigEndian(body), readBigEndian(body + 4),
                                         static_cast<std::uint64_t>(channels) * depth, body[12] != 0);
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (firstData == 0)
                firstData = at;
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    if (streamBytes > (compressed + 64) * kDeflateMaxRatio) {
        *error = "PNG pixel data smaller than its size needs";
        return false;
    }
    if (firstData != 0 && streamBytes > compressed * kDeflateCountedRatio)
        return pngStreamHolds(bytes, firstData, streamBytes, error);
    return true;
}

std::uint32_t readLittle16(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t readLittle32(const unsigned char* p)
{
    return readLittle16(p) | readLittle16(p + 2) << 16;
}

bool holds(std::size_t size, std::uint64_t needed, const char* format, std::string* error)
{
    if (size >= needed)
        return true;
    *error = std::string(format) + " pixel data smaller than its size needs";
    return false;
}

// The header as stb_image tests it: a colour map only with indexed types
// and 8- or 16-bit indices; true colour or grey, plain or run-length.
bool isTga(const unsigned char* b, std::size_t size)
{
    if (size < 18 || b[1] > 1)
        return false;
    const unsigned type = b[2];
    const unsigned bits = b[16];
    const auto validBits = [](unsigned n) { return n == 8 || n == 15 || n == 16 || n == 24 || n == 32; };
    if (b[1] == 1 && ((type != 1 && type != 9) || !validBits(b[7]) || (bits != 8 && bits != 16)))
        return false;
    if (b[1] == 0 && type != 2 && type != 3 && type != 10 && type != 11)
        return false;
    return readLittle16(b + 12) > 0 && readLittle16(b + 14) > 0 && validBits(bits);
}

// After the header come the id, the colour map (which stb_image reads after
// skipping as many bytes as the index of its first entry) and the pixels; a
// run-length packet of one byte and one pixel gives at most 128 pixels.
bool checkTga(const unsigned char* b, std::size_t size, std::string* error)
{
    const std::uint64_t pixelBytes = (b[16] + 7u) / 8u;
    const std::uint64_t pixels = static_cast<std::uint64_t>(readLittle16(b + 12)) * readLittle16(b + 14);
    std::uint64_t needed = 18u + b[0];
    if (b[1] == 1)
        needed += readLittle16(b + 3) + static_cast<std::uint64_t>(readLittle16(b + 5)) * ((b[7] + 7u) / 8u);
    if (b[2] >= 8)
        needed += (pixels + 127) / 128 * (1 + pixelBytes);
    else
        needed += pixels * pixelBytes;
    return holds(size, needed, "TGA", error);
}

// Rows padded to 4 bytes from the header's pixel offset; the last row's
// padding may be missing. Only plain pixels and bit fields are read (any
// other compression word is refused here: stb_image reads it signed and
// takes a negative one for none).
bool checkBmp(const unsigned char* b, std::size_t size, std::string* error)
{
    const std::uint32_t header = readLittle32(b + 14);
    if (header != 12 && header != 40 && header != 56 && header != 108 && header != 124)
        return true; // not taken for a BMP
    if (size < 14u + (header == 12 ? 12u : 20u)) {
        *error = "BMP cut short";
        return false;
    }
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t bits = 0;
    if (header == 12) {
        width = readLittle16(b + 18);
        height = readLittle16(b + 20);
        bits = readLittle16(b + 24);
    } else {
        width = readLittle32(b + 18);
        const auto signedHeight = static_cast<std::int32_t>(readLittle32(b + 22));
        // Negative: the rows run top down.
        height = static_cast<std::uint64_t>(signedHeight < 0 ? -static_cast<std::int64_t>(signedHeight) : signedHeight);
        bits = readLittle16(b + 28);
        const std::uint32_t compression = readLittle32(b + 30);
        if (compression != 0 && compression != 3) {
            *error = "BMP compression not read";
            return false;
        }
    }
    if (width == 0 || height == 0)
        return true;
    const std::uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    const std::uint64_t needed = readLittle32(b + 10) + rowBytes * (height - 1) + (width * bits + 7) / 8;
    return holds(size, needed, "BMP", error);
}

} // namespace

bool readPngSize(const void* data, std::size_t size, std::uint32_t* width, std::uint32_t* height)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (data == nullptr || !isPng(bytes, size) || size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    *width = readBigEndian(bytes + 16);
    *height = readBigEndian(bytes + 20);
    return true;
}

bool checkImageLimits(const void* data, std::size_t size, std::uint32_t width, std::uint32_t height,
                      std::string* error)
{
    if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE ||
        static_cast<std::uint64_t>(width) * height > MAX_IMAGE_PIXELS) {
        *error = "image size " + std::to_string(width) + "x" + std::to_string(height) + " outside the limits (" +
                 std::to_string(MAX_IMAGE_SIDE) + " a side, " + std::to_string(MAX_IMAGE_PIXELS) + " pixels)";
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    switch (imageFormatOf(data, size)) {
    case ImageFormat::Png:
        return checkPng(bytes, size, error);
    // The formats read without compression must hold every declared pixel.
    // The compressed rest is held by the limits above.
    case ImageFormat::Bmp:
        return checkBmp(bytes, size, error);
    case ImageFormat::Tga:
        return checkTga(bytes, size, error);
    default:
        return true;
    }
}

ImageFormat imageFormatOf(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (data == nullptr)
        return ImageFormat::Unknown;
    if (isPng(bytes, size))
        return ImageFormat::Png;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 18 && bytes[0] == 'B' && bytes[1] == 'M')
        return ImageFormat::Bmp;
    // A TGA has no signature; its second byte (0 or 1) sets it apart from
    // the formats above.
    if (isTga(bytes, size))
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

} // namespace qor
