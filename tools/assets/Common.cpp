// The file writers, the registry record and the shading helpers the asset
// families share.

#include "Assets.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assets {

// Writes images, bytes and text to disk, builds XML texture records and supplies small maths for
// shading and compositing. The writers create the parent directory, report a failed write on
// stderr and return false; text passes through the raw byte writer. Pixels are 32-bit values with
// alpha in the top byte, then red, green and blue, which both the PNG writer and the blending rely
// on.
int nextPowerOfTwo(int value)
{
    int p = 1;
    while (p < value)
        p *= 2;
    return p;
}

bool writePng(const fs::path& file, const Image& image)
{
    std::vector<unsigned char> rgba(image.argb.size() * 4);
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
        const std::uint32_t c = image.argb[i];
        // The PNG writer wants bytes in the order R, G, B, A; shifting gives that order whatever
        // the machine's endianness.
        rgba[i * 4 + 0] = static_cast<unsigned char>(c >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(c >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(c);
        rgba[i * 4 + 3] = static_cast<unsigned char>(c >> 24);
    }
    fs::create_directories(file.parent_path());
    if (stbi_write_png(file.string().c_str(), image.width, image.height, 4, rgba.data(), image.width * 4) == 0) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

bool writeBytes(const fs::path& file, const void* data, std::size_t size)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

bool writeBytes(const fs::path& file, const std::vector<char>& bytes)
{
    // An empty buffer counts as failure and leaves the disk untouched, without a message, whereas
    // empty text still writes an empty file.
    return !bytes.empty() && writeBytes(file, bytes.data(), bytes.size());
}

bool writeText(const fs::path& file, const std::string& text)
{
    return writeBytes(file, text.data(), text.size());
}

std::string textureRecord(const char* id, const char* resource, int rows, int columns, int cellWidth,
                          int cellHeight, int width, int height)
{
    std::ostringstream t;
    // Only the texture size is rounded up: 540 by 240 becomes 1024 by 256, while the cell keeps
    // its given size.
    t << "    <texture><id>" << id << "</id><resource-id>" << resource << "</resource-id><rows>" << rows
      << "</rows><columns>" << columns << "</columns><cell-width>" << cellWidth << "</cell-width><cell-height>"
      << cellHeight << "</cell-height><texture-width>" << nextPowerOfTwo(width) << "</texture-width><texture-height>"
      << nextPowerOfTwo(height) << "</texture-height></texture>\n";
    return t.str();
}

// A fixed grain for stone, the same on every run.
float stoneGrain(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFu) / 255.0f - 0.5f;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    // The projection is clamped to the segment: from (0, 0) to (10, 0), the point (13, 4) gives
    // 1.3, clamped to 1, and so a distance of 5. The ends must differ, as their squared distance
    // is the divisor.
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// Antialiased cover of a shape given by a signed distance (negative inside).
float coverOf(float distance)
{
    // The ramp is one pixel wide: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Draws `colour` over the pixel with the given cover.
void blend(Image& image, int x, int y, std::uint32_t colour, float cover)
{
    if (cover <= 0.0f)
        return;
    const std::uint32_t under = image.at(x, y);
    const float a = cover * static_cast<float>(colour >> 24) / 255.0f;
    const float ua = static_cast<float>(under >> 24) / 255.0f;
    const float out = a + ua * (1.0f - a);
    auto channel = [&](int shift) {
        const float c = static_cast<float>((colour >> shift) & 0xFF);
        const float u = static_cast<float>((under >> shift) & 0xFF);
        // Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha;
        // over a fully transparent pixel the new colour comes out unchanged. The test on out
        // avoids dividing by zero when both are transparent.
        return static_cast<std::uint8_t>(out > 0.0f ? std::clamp((c * a + u * ua * (1.0f - a)) / out, 0.0f, 255.0f) : 0.0f);
    };
    image.at(x, y) = argb(static_cast<std::uint8_t>(out * 255.0f), channel(16), channel(8), channel(0));
}

} // namespace assets
