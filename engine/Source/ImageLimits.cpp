#include "ImageLimits.h"

#include <cstring>

namespace qor {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t kDeflateMaxRatio = 1032;

std::uint32_t readBigEndian(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool isPng(const unsigned char* bytes, std::size_t size)
{
    return size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

bool checkPng(const unsigned char* bytes, std::size_t size, std::string* error)
{
    std::size_t at = sizeof kPngSignature;
    std::uint64_t compressed = 0;
    std::uint64_t rowBytes = 0;
    std::uint64_t height = 0;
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
            // One filter byte per row, and per pass when interlaced.
            rowBytes = (static_cast<std::uint64_t>(readBigEndian(body)) * channels * depth + 7) / 8 + 1;
            height = readBigEndian(body + 4);
            if (body[12] != 0)
                height += 7 * 8; // the passes' extra rows, at most
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    if (rowBytes * height > (compressed + 64) * kDeflateMaxRatio) {
        *error = "PNG pixel data smaller than its size needs";
        return false;
    }
    return true;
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
    if (data != nullptr && isPng(bytes, size))
        return checkPng(bytes, size, error);
    return true;
}

} // namespace qor
