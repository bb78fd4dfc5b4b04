#include "ImageCodec.h"

#include "ImageLimits.h"

#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace image_codec {
namespace {

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void putU16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t* p, std::uint32_t v)
{
    putU16(p, v);
    putU16(p + 2, v >> 16);
}

constexpr std::size_t kDdsHeaderEnd = 128; // magic and the 124-byte header
constexpr std::uint32_t kFourCcFlag = 0x4;
constexpr std::uint32_t kRgbFlag = 0x40;
constexpr std::uint32_t kAlphaPixelsFlag = 0x1;

std::uint32_t fourCc(const char* s)
{
    return readU32(reinterpret_cast<const std::uint8_t*>(s));
}

} // namespace

int nextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

bool decode(const void* data, std::size_t size, Image* out, std::string* error)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        *error = "no image data";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The header's sizes are checked before the decoder allocates for them.
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &channels)) {
        *error = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return false;
    }
    if (!qor::checkImageLimits(data, size, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), error))
        return false;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &channels, 4),
        stbi_image_free);
    if (!rgba) {
        *error = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return false;
    }
    out->width = w;
    out->height = h;
    out->pixels.resize(static_cast<std::size_t>(w) * h);
    const stbi_uc* p = rgba.get();
    for (std::uint32_t& px : out->pixels) {
        px = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
             static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        p += 4;
    }
    return true;
}

bool isDds(const void* data, std::size_t size)
{
    return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool decodeDds(const void* data, std::size_t size, DdsImage* out, std::string* error)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!isDds(data, size) || size < kDdsHeaderEnd || readU32(bytes + 4) != 124) {
        *error = "not a DDS file";
        return false;
    }
    const std::uint32_t height = readU32(bytes + 12);
    const std::uint32_t width = readU32(bytes + 16);
    const std::uint32_t pfFlags = readU32(bytes + 80);
    const std::uint32_t code = readU32(bytes + 84);
    const std::uint32_t bits = readU32(bytes + 88);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        *error = "bad DDS size";
        return false;
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    const std::size_t available = size - kDdsHeaderEnd;
    const std::uint8_t* payload = bytes + kDdsHeaderEnd;
    if (pfFlags & kFourCcFlag) {
        std::size_t blockBytes = 16;
        if (code == fourCc("DXT1")) {
            out->format = DdsFormat::Dxt1;
            blockBytes = 8;
        } else if (code == fourCc("DXT3")) {
            out->format = DdsFormat::Dxt3;
        } else if (code == fourCc("DXT5")) {
            out->format = DdsFormat::Dxt5;
        } else {
            *error = "unsupported DDS compression";
            return false;
        }
        const std::size_t need = ((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
        if (available < need) {
            *error = "truncated DDS file";
            return false;
        }
        out->blocks.assign(payload, payload + need);
        return true;
    }
    const bool argbMasks = readU32(bytes + 92) == 0x00FF0000u && readU32(bytes + 96) == 0x0000FF00u &&
                           readU32(bytes + 100) == 0x000000FFu;
    if (!(pfFlags & kRgbFlag) || bits != 32 || !argbMasks) {
        *error = "unsupported DDS pixel format";
        return false;
    }
    const bool alpha = (pfFlags & kAlphaPixelsFlag) && readU32(bytes + 104) == 0xFF000000u;
    out->format = alpha ? DdsFormat::Argb8 : DdsFormat::Xrgb8;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (available < count * 4) {
        *error = "truncated DDS file";
        return false;
    }
    out->pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        out->pixels[i] = readU32(payload + i * 4);
    return true;
}

bool writeBmp(const char* path, const std::uint32_t* pixels, int width, int height)
{
    if (!path || !pixels || width <= 0 || height <= 0)
        return false;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
    std::uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    putU32(header + 2, 54 + imageBytes);
    putU32(header + 10, 54);
    putU32(header + 14, 40);
    putU32(header + 18, static_cast<std::uint32_t>(width));
    putU32(header + 22, static_cast<std::uint32_t>(height)); // positive: bottom row first
    putU16(header + 26, 1);
    putU16(header + 28, 32);
    putU32(header + 34, imageBytes);
    putU32(header + 38, 2835); // 72 dpi
    putU32(header + 42, 2835);
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (int y = height - 1; ok && y >= 0; --y) {
        const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            putU32(&row[static_cast<std::size_t>(x) * 4], src[x]);
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

} // namespace image_codec
