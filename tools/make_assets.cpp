// Rebuilds every generated asset of the bundled install folder: the font
// sheets and their descriptors (rendered from a Debian TrueType font with
// stb_truetype), the images of the loading scene and the cursor, the particle
// libraries the game loads at start-up, a short Theora clip, the generated
// registries data/autogen/{resources,textures,sprites}.xml, the menu's
// widget images and button sound, and the effects scene's images and tone.
//
//     make_assets <install folder> <rendered art folder> [<font.ttf>]
//
// The item sheet is composed of the drawings of tools/art, which
// tools/make_assets.sh renders into the art folder first. The output depends
// only on the font file and those renderings, so a rebuild gives the same
// bytes.

#include "OggVorbisWriter.h"
#include "PyroLibraryWriter.h"
#include "VideoFixtures.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // row after row

    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), argb(static_cast<std::size_t>(w) * h, fill) {}
    std::uint32_t& at(int x, int y) { return argb[static_cast<std::size_t>(y) * width + x]; }
};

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

bool writeText(const fs::path& file, const std::string& text)
{
    return writeBytes(file, text.data(), text.size());
}

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0f, 1.0f)));
}

std::uint32_t argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// ---- fonts -------------------------------------------------------------------------

struct FontSpec {
    const char* id;         // texture and sprite ids derive from it
    const char* fileStem;   // data/fonts/<stem>.fnt, data/textures/<stem>.png
    float pixelHeight;
    int sheetWidth;
    int sheetHeight;
};

struct Range {
    int first;
    int count;
};

// ASCII and the printable Latin-1 letters: every text of the data set.
constexpr Range kRanges[] = {{32, 95}, {160, 96}};

bool makeFont(const fs::path& root, const std::vector<unsigned char>& ttf, const FontSpec& spec, std::string* textures,
              std::string* sprites)
{
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        std::fprintf(stderr, "make_assets: the font file does not load\n");
        return false;
    }
    std::vector<unsigned char> coverage(static_cast<std::size_t>(spec.sheetWidth) * spec.sheetHeight);
    stbtt_pack_context pack;
    if (stbtt_PackBegin(&pack, coverage.data(), spec.sheetWidth, spec.sheetHeight, 0, 1, nullptr) == 0)
        return false;
    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> ranges;
    for (const Range& r : kRanges)
        packed.emplace_back(static_cast<std::size_t>(r.count));
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range range{};
        range.font_size = spec.pixelHeight;
        range.first_unicode_codepoint_in_range = kRanges[i].first;
        range.num_chars = kRanges[i].count;
        range.chardata_for_range = packed[i].data();
        ranges.push_back(range);
    }
    const int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (ok == 0) {
        std::fprintf(stderr, "make_assets: %s does not fit its %dx%d sheet\n", spec.id, spec.sheetWidth,
                     spec.sheetHeight);
        return false;
    }

    // White glyphs whose alpha is the coverage: the text colour tints them.
    Image sheet(spec.sheetWidth, spec.sheetHeight);
    for (std::size_t i = 0; i < coverage.size(); ++i)
        sheet.argb[i] = coverage[i] != 0 ? argb(coverage[i], 255, 255, 255) : 0u;

    const float scale = stbtt_ScaleForPixelHeight(&info, spec.pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const int baseline = static_cast<int>(std::lround(ascent * scale));
    const int lineHeight = static_cast<int>(std::lround((ascent - descent + lineGap) * scale));

    std::ostringstream fnt;
    int count = 0;
    for (const Range& r : kRanges)
        count += r.count;
    fnt << "<?xml version=\"1.0\"?>\n<font>\n";
    fnt << "    <info face=\"DejaVu Sans\" size=\"" << static_cast<int>(spec.pixelHeight)
        << "\" padding=\"0,0,0,0\" spacing=\"0,0\"/>\n";
    fnt << "    <common lineHeight=\"" << lineHeight << "\" base=\"" << baseline << "\" scaleW=\""
        << spec.sheetWidth << "\" scaleH=\"" << spec.sheetHeight << "\" pages=\"1\"/>\n";
    fnt << "    <chars count=\"" << count << "\">\n";
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        for (int c = 0; c < kRanges[i].count; ++c) {
            const stbtt_packedchar& p = packed[i][static_cast<std::size_t>(c)];
            fnt << "        <char id=\"" << kRanges[i].first + c << "\" x=\"" << p.x0 << "\" y=\"" << p.y0
                << "\" width=\"" << p.x1 - p.x0 << "\" height=\"" << p.y1 - p.y0 << "\" xoffset=\""
                << std::lround(p.xoff) << "\" yoffset=\"" << std::lround(p.yoff) + baseline << "\" xadvance=\""
                << std::lround(p.xadvance) << "\"/>\n";
        }
    }
    fnt << "    </chars>\n    <kernings>\n";
    // Pairs of ASCII letters and punctuation whose kerning is a whole pixel.
    for (int a = 33; a < 127; ++a) {
        for (int b = 33; b < 127; ++b) {
            const long amount = std::lround(stbtt_GetCodepointKernAdvance(&info, a, b) * scale);
            if (amount != 0)
                fnt << "        <kerning first=\"" << a << "\" second=\"" << b << "\" amount=\"" << amount
                    << "\"/>\n";
        }
    }
    fnt << "    </kernings>\n</font>\n";

    const std::string stem = spec.fileStem;
    if (!writePng(root / "data/textures" / (stem + ".png"), sheet) ||
        !writeText(root / "data/fonts" / (stem + ".fnt"), fnt.str()))
        return false;
    std::ostringstream t;
    t << "    <texture><id>TEX_" << stem << "</id><resource-id>IMG_" << stem << "</resource-id><rows>1</rows>"
      << "<columns>1</columns><cell-width>" << spec.sheetWidth << "</cell-width><cell-height>" << spec.sheetHeight
      << "</cell-height><texture-width>" << nextPowerOfTwo(spec.sheetWidth) << "</texture-width><texture-height>"
      << nextPowerOfTwo(spec.sheetHeight) << "</texture-height></texture>\n";
    *textures += t.str();
    *sprites += "    <sprite><id>SPR_" + stem + "</id><texture>TEX_" + stem + "</texture></sprite>\n";
    return true;
}

// ---- images ------------------------------------------------------------------------

// A dusk gradient with a darker band behind the loading line.
Image makeBackground()
{
    Image image(1024, 768);
    for (int y = 0; y < image.height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(image.height - 1);
        std::uint8_t r = mix(24, 92, t);
        std::uint8_t g = mix(30, 48, t);
        std::uint8_t b = mix(72, 60, t);
        if (y >= 480 && y < 560) {
            r = static_cast<std::uint8_t>(r / 2);
            g = static_cast<std::uint8_t>(g / 2);
            b = static_cast<std::uint8_t>(b / 2);
        }
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = argb(255, r, g, b);
    }
    return image;
}

// The splash pictures shown at start (above the bottom band), one after the
// other: a dark field with a gold tower in a ring (the game), then a blue
// one with three nested rings (the engine).
Image makeSplash(int which)
{
    Image image(1024, 640);
    const float cx = 512.0f;
    const float cy = 320.0f;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float dx = static_cast<float>(x) - cx;
            const float dy = static_cast<float>(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float t = std::clamp(d / 640.0f, 0.0f, 1.0f);
            std::uint32_t pixel = which == 1 ? argb(255, mix(70, 12, t), mix(28, 8, t), mix(20, 16, t))
                                             : argb(255, mix(20, 6, t), mix(44, 10, t), mix(96, 30, t));
            if (which == 1) {
                const bool ring = d > 200.0f && d < 222.0f;
                const bool tower = std::fabs(dx) < 48.0f && dy > -110.0f && dy < 130.0f;
                const bool battlement = std::fabs(dx) < 70.0f && dy > -150.0f && dy < -110.0f &&
                                        (static_cast<int>(dx + 70.0f) / 20) % 2 == 0;
                const bool door = std::fabs(dx) < 16.0f && dy > 80.0f && dy < 130.0f;
                if ((ring || tower || battlement) && !door)
                    pixel = argb(255, 232, 190, 96);
            } else {
                for (const float r : {90.0f, 150.0f, 210.0f})
                    if (std::fabs(d - r) < 9.0f)
                        pixel = argb(255, 150, 200, 255);
                if (d < 30.0f)
                    pixel = argb(255, 240, 248, 255);
            }
            image.at(x, y) = pixel;
        }
    }
    return image;
}

// The tutorial box's picture: a pointing arrow on a pale disc.
Image makeTutorialPointer()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const float dx = static_cast<float>(x) - 47.5f;
            const float dy = static_cast<float>(y) - 47.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 46.0f)
                continue;
            std::uint32_t pixel = argb(255, 240, 226, 190);
            // An arrow pointing up and left: a head and a shaft.
            const float u = (dx + dy) * 0.7071f;   // along the arrow
            const float v = (dx - dy) * 0.7071f;   // across it
            const bool head = u > -34.0f && u < -8.0f && std::fabs(v) < (u + 34.0f) * 0.8f;
            const bool shaft = u >= -8.0f && u < 28.0f && std::fabs(v) < 6.0f;
            if (head || shaft)
                pixel = argb(255, 120, 60, 30);
            if (d > 42.0f)
                pixel = argb(255, 120, 60, 30);
            image.at(x, y) = pixel;
        }
    }
    return image;
}

// Eight frames of 64x64 in four columns and two rows: a ring of eight dots
// whose bright dot goes round once per cycle.
Image makeSpinner()
{
    Image image(256, 128);
    constexpr float kPi = 3.14159265358979f;
    for (int frame = 0; frame < 8; ++frame) {
        const int ox = (frame % 4) * 64;
        const int oy = (frame / 4) * 64;
        for (int dot = 0; dot < 8; ++dot) {
            const float angle = static_cast<float>(dot) * kPi / 4.0f;
            const float cx = 32.0f + 22.0f * std::sin(angle);
            const float cy = 32.0f - 22.0f * std::cos(angle);
            const int age = (frame - dot + 8) % 8; // 0: the bright one
            const std::uint8_t alpha = static_cast<std::uint8_t>(255 - age * 28);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                    const float cover = std::clamp(6.0f - d, 0.0f, 1.0f);
                    if (cover > 0.0f)
                        image.at(ox + x, oy + y) =
                            argb(static_cast<std::uint8_t>(alpha * cover), 240, 200, 96);
                }
            }
        }
    }
    return image;
}

// An arrow whose tip is the top-left texel: a yellow fill in a black outline.
Image makeCursor()
{
    Image image(32, 32);
    // Inside the arrow: left edge x = 0, right edge x = y / 1.5 down to y 20,
    // then the tail.
    auto inside = [](int x, int y) {
        if (y < 0 || y > 26 || x < 0)
            return false;
        if (y <= 20)
            return x <= y * 2 / 3;
        return x >= 6 && x <= 11 && x - 6 <= (y - 20) * 2 / 3 + 3;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (inside(x, y)) {
                const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                image.at(x, y) = edge ? argb(255, 0, 0, 0) : argb(255, 255, 224, 64);
            }
        }
    }
    return image;
}

// ---- the menu's widgets ----------------------------------------------------------

// A rounded box of w by h at (ox, oy) with a one-pixel darker rim; `inset`
// darkens the top half instead of lightening it (a pressed look).
void fillBox(Image& image, int ox, int oy, int w, int h, std::uint32_t base, bool inset)
{
    const auto r = static_cast<std::uint8_t>(base >> 16);
    const auto g = static_cast<std::uint8_t>(base >> 8);
    const auto b = static_cast<std::uint8_t>(base);
    const auto a = static_cast<std::uint8_t>(base >> 24);
    const float radius = std::min(8.0f, std::min(w, h) / 2.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = std::max({radius - (x + 0.5f), (x + 0.5f) - (w - radius), 0.0f});
            const float dy = std::max({radius - (y + 0.5f), (y + 0.5f) - (h - radius), 0.0f});
            const float d = std::hypot(dx, dy);
            if (d > radius)
                continue;
            const bool rim = d > radius - 1.5f || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const float shade = (y < h / 2) != inset ? 1.25f : 0.85f;
            auto channel = [&](std::uint8_t c) {
                return static_cast<std::uint8_t>(std::clamp(rim ? c * 0.45f : c * shade, 0.0f, 255.0f));
            };
            image.at(ox + x, oy + y) = argb(a, channel(r), channel(g), channel(b));
        }
    }
}

// Six button states in one column of 192 by 40 cells: normal, hover,
// pressed, disabled, toggled, toggled-hover.
Image makeMenuButton()
{
    Image image(192, 240);
    const std::uint32_t colours[6] = {0xFF3A4E78u, 0xFF5670A8u, 0xFF2A3858u, 0x90606060u, 0xFF3A7850u, 0xFF58A070u};
    for (int state = 0; state < 6; ++state)
        fillBox(image, 0, state * 40, 192, 40, colours[state], state == 2 || state == 4);
    return image;
}

// Four states (normal, hover, pressed, disabled) of 20 by 20 in a row: an
// arrow pointing left on a box.
Image makeScrollArrow()
{
    Image image(80, 20);
    const std::uint32_t colours[4] = {0xFF506890u, 0xFF7090C0u, 0xFF304060u, 0x90606060u};
    for (int state = 0; state < 4; ++state) {
        fillBox(image, state * 20, 0, 20, 20, colours[state], state == 2);
        for (int y = 5; y < 15; ++y)
            for (int x = 6; x < 14; ++x)
                if (x - 6 >= std::abs(y - 10) * 4 / 5)
                    image.at(state * 20 + x, y) = argb(255, 240, 230, 200);
    }
    return image;
}

Image makeScrollHandle()
{
    Image image(80, 20);
    const std::uint32_t colours[4] = {0xFFB09050u, 0xFFD0B070u, 0xFF907030u, 0x90606060u};
    for (int state = 0; state < 4; ++state)
        fillBox(image, state * 20, 0, 20, 20, colours[state], state == 2);
    return image;
}

// The track: a dark groove in the top 20 rows, tiled along the bar. A full
// power-of-two width, so the tiles meet without the padding between them.
Image makeScrollTrack()
{
    Image image(32, 32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x)
            image.at(x, y) = y == 0 || y == 19 ? argb(255, 60, 70, 90) : argb(200, 20, 24, 36);
    return image;
}

// A parchment panel with a soft vignette; the menu's lets a little of what
// lies under it through, a message box's is opaque.
Image makePanel(std::uint8_t alpha)
{
    Image image(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float d = std::hypot(x - 127.5f, y - 127.5f) / 181.0f;
            const float grain = static_cast<float>((x * 7 + y * 13) % 11) / 11.0f;
            const auto shade = [&](float c) { return static_cast<std::uint8_t>(std::clamp(c * (1.0f - 0.35f * d) + grain * 6.0f, 0.0f, 255.0f)); };
            image.at(x, y) = argb(alpha, shade(214), shade(190), shade(140));
        }
    }
    return image;
}

// The decoration's two pieces: the top-left corner (a gold knot) and the top
// side (a gold band whose bottom edge touches the frame), turned for the rest.
Image makeFrameCorner()
{
    Image image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(x - 11.5f, y - 11.5f);
            if (d < 6.0f)
                image.at(x, y) = d < 4.0f ? argb(255, 250, 220, 120) : argb(255, 120, 80, 20);
            else if (x >= 10 || y >= 10)
                image.at(x, y) = argb(255, 200, 160, 70);
        }
    return image;
}

Image makeFrameSide()
{
    Image image(16, 16);
    for (int y = 10; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.at(x, y) = y == 10 || y == 15 ? argb(255, 120, 80, 20) : argb(255, 200, 160, 70);
    return image;
}

// ---- the options screen's widgets ----------------------------------------------------

// The slider's groove: a dark rounded band through the middle of 240 by 24.
Image makeSliderTrack()
{
    Image image(256, 32);
    fillBox(image, 0, 6, 240, 12, 0xFF202838u, true);
    return image;
}

// The knob in three states (normal, hover, pressed) of 24 by 32 in a row.
Image makeSliderKnob()
{
    Image image(72, 32);
    const std::uint32_t colours[3] = {0xFFB09050u, 0xFFE0C070u, 0xFF806020u};
    for (int state = 0; state < 3; ++state)
        fillBox(image, state * 24, 0, 24, 32, colours[state], state == 2);
    return image;
}

// The input box's field: a dark inset box of 240 by 44. The box tints its
// text and caret with its own colour (white unless the scene sets one), so
// the field must be dark for them to show.
Image makeInputBox()
{
    Image image(256, 64);
    fillBox(image, 0, 0, 240, 44, 0xFF2A3448u, true);
    return image;
}

// The debug console's panel (stretched over the screen's width) and its
// input line, 1024 by 18 with a lighter top edge.
Image makeConsoleBackground()
{
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.at(x, y) = 0xFF101828u;
    return image;
}

Image makeConsoleInput()
{
    Image image(1024, 32);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 1024; ++x)
            image.at(x, y) = y < 2 ? 0xFF5070A0u : 0xFF283850u;
    return image;
}

// The linear bar: a dark trough and its fill, 240 by 24 each.
Image makeProgressBox(std::uint32_t colour, bool inset)
{
    Image image(256, 32);
    fillBox(image, 0, 0, 240, 24, colour, inset);
    return image;
}

// The dial: a dark disc behind, a bright disc that the wipe cuts, 96 by 96.
Image makeDisc(std::uint32_t inner, std::uint32_t rim)
{
    Image image(128, 128);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float d = std::hypot(x - 47.5f, y - 47.5f);
            if (d < 46.0f)
                image.at(x, y) = d < 42.0f ? inner : rim;
        }
    return image;
}

// The menu's music: a soft loop of four seconds, two fifths over a drone.
std::vector<char> makeMenuMusic()
{
    constexpr long kRate = 22050;
    constexpr long kFrames = kRate * 4;
    return oggvorbis::encode(1, kRate, kFrames, [](int, long frame) {
        const double t = static_cast<double>(frame) / kRate;
        const double pi2 = 2.0 * 3.14159265358979;
        const double chord = t < 2.0 ? 220.0 : 196.0;
        const double swell = 0.5 - 0.5 * std::cos(pi2 * t / 4.0);
        return static_cast<float>(0.18 * std::sin(pi2 * 110.0 * t) + 0.12 * swell * std::sin(pi2 * chord * t) +
                                  0.08 * swell * std::sin(pi2 * chord * 1.5 * t));
    });
}

// A short wooden click: a decaying 880 Hz tone with a touch of noise.
std::vector<char> makeClickSound()
{
    constexpr long kRate = 22050;
    return oggvorbis::encode(1, kRate, kRate / 8, [](int, long frame) {
        const double t = static_cast<double>(frame) / kRate;
        const double decay = std::exp(-t * 40.0);
        const double noise = static_cast<double>((frame * 1103515245L + 12345L) % 2000L) / 1000.0 - 1.0;
        return static_cast<float>(decay * (0.6 * std::sin(2.0 * 3.14159265358979 * 880.0 * t) + 0.15 * noise));
    });
}

bool writeBytes(const fs::path& file, const std::vector<char>& bytes)
{
    return !bytes.empty() && writeBytes(file, bytes.data(), bytes.size());
}

// An adventure scene's backdrop: a sky gradient over a floor band, both in
// the scene's own colours, so a frame shows which scene is up.
Image makeSceneBackground(std::uint32_t sky, std::uint32_t floor)
{
    Image image(1024, 768);
    auto channel = [](std::uint32_t c, int shift) { return static_cast<std::uint8_t>(c >> shift); };
    for (int y = 0; y < image.height; ++y) {
        const bool isFloor = y >= 520;
        const std::uint32_t c = isFloor ? floor : sky;
        const float t = isFloor ? 0.0f : static_cast<float>(y) / 520.0f * 0.35f;
        const std::uint32_t pixel = argb(255, mix(channel(c, 16), 0, t), mix(channel(c, 8), 0, t), mix(channel(c, 0), 0, t));
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = pixel;
    }
    return image;
}

// The adventure items: 64 x 64 cells in four columns, each drawn in
// tools/art/<drawing>.svg and rendered to a PNG of the cell's size by
// tools/make_assets.sh (rsvg-convert). The data names a cell by its index,
// so a cell keeps its place once used and new drawings take new cells.
struct ItemCell {
    int cell;
    const char* drawing;
};

constexpr int kItemRows = 9;
constexpr ItemCell kItemCells[] = {
    {0, "apple"},          {1, "lantern"},        {2, "bottle"},         {3, "key"},
    {4, "amulet"},         {5, "coin"},           {6, "amulet_shard_3"}, {7, "well"},
    {8, "lever_up"},       {9, "torch_lit"},      {10, "stairs"},        {11, "well_glowing"},
    {12, "door"},          {13, "basket"},        {14, "mouse"},         {15, "feather"},
    {16, "torch_unlit"},   {17, "lever_down"},    {18, "telescope"},     {19, "chest_closed"},
    {20, "chest_open"},    {21, "candle"},        {22, "crate"},         {23, "pear"},
    {24, "hint"},          {25, "book"},          {26, "notice_board"},  {27, "beacon"},
    {28, "beacon_glow_1"}, {29, "beacon_glow_2"}, {30, "amulet_shard_1"}, {31, "amulet_shard_2"},
    {32, "candle_unlit"},  {33, "signet_ring"},
};

bool makeItemSheet(const fs::path& art, Image* sheet)
{
    for (const ItemCell& item : kItemCells) {
        const fs::path file = art / (std::string(item.drawing) + ".png");
        int w = 0, h = 0, n = 0;
        unsigned char* rgba = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        if (rgba == nullptr || w != 64 || h != 64) {
            std::fprintf(stderr, "make_assets: %s is missing or not 64 x 64 (rendered from tools/art/%s.svg)\n",
                         file.string().c_str(), item.drawing);
            stbi_image_free(rgba);
            return false;
        }
        const int ox = (item.cell % 4) * 64;
        const int oy = (item.cell / 4) * 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const unsigned char* px = rgba + (y * 64 + x) * 4;
                sheet->at(ox + x, oy + y) = px[3] == 0 ? 0u : argb(px[3], px[0], px[1], px[2]);
            }
        stbi_image_free(rgba);
    }
    return true;
}

// A soft round dot of the colour, fading to transparent at its rim.
std::vector<std::uint8_t> particleImage(std::uint32_t rgb)
{
    constexpr int kSize = 16;
    std::vector<std::uint32_t> argb(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float dy = (y + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float alpha = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            argb[static_cast<std::size_t>(y) * kSize + x] =
                (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | (rgb & 0xFFFFFFu);
        }
    return pyrotest::png(kSize, kSize, argb);
}

// One emitter of one layer: `rate` particles per second living `life`
// seconds, drifting at `speed`, `size` pixels across.
pyrotest::LibrarySpec particleLibrary(const char* emitter, std::uint32_t rgb, float rate, float life, float speed,
                                      float size)
{
    pyrotest::LayerSpec layer;
    layer.name = emitter;
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, rate}};
    layer.curves[1] = {{0.0f, life}};
    layer.curves[2] = {{0.0f, speed}};
    layer.curves[5] = {{0.0f, size}};
    layer.shapeId = 31;
    pyrotest::LibrarySpec spec;
    spec.textures.push_back({1, std::string(emitter) + "_dot", {particleImage(rgb)}});
    spec.emitters.push_back({emitter, {layer}});
    return spec;
}

// The pick trail: "HOTrail" for the standard edition, "HOTrailXQ" (with
// the HUD firefly) for the extended one; short-lived dots left behind the
// flying icon. Also the rewards' "items".
pyrotest::LibrarySpec trailLibrary()
{
    pyrotest::LibrarySpec spec = particleLibrary("HOTrail", 0xFFD070, 60.0f, 0.6f, 6.0f, 12.0f);
    const pyrotest::LibrarySpec xq = particleLibrary("HOTrailXQ", 0x90E0FF, 60.0f, 0.6f, 6.0f, 12.0f);
    pyrotest::TextureSpec texture = xq.textures.front();
    texture.id = 2;
    spec.textures.push_back(texture);
    pyrotest::EmitterSpec emitter = xq.emitters.front();
    emitter.layers.front().textureId = 2;
    spec.emitters.push_back(emitter);
    // "items": the sparkles of a reward over its spot and its trail into
    // the inventory, brighter and larger than the pick's.
    const pyrotest::LibrarySpec items = particleLibrary("items", 0xFFFFE0, 80.0f, 0.7f, 10.0f, 16.0f);
    texture = items.textures.front();
    texture.id = 3;
    spec.textures.push_back(texture);
    emitter = items.emitters.front();
    emitter.layers.front().textureId = 3;
    spec.emitters.push_back(emitter);
    return spec;
}

// The flower library: "Petals", and "Flower", the burst the flower effect
// lets out where its object stands.
pyrotest::LibrarySpec flowerLibrary()
{
    pyrotest::LibrarySpec spec = particleLibrary("Petals", 0xFF80C0, 6.0f, 4.0f, 15.0f, 14.0f);
    const pyrotest::LibrarySpec burst = particleLibrary("Flower", 0xFFE070, 40.0f, 1.5f, 60.0f, 16.0f);
    pyrotest::TextureSpec texture = burst.textures.front();
    texture.id = 2;
    spec.textures.push_back(texture);
    pyrotest::EmitterSpec emitter = burst.emitters.front();
    emitter.layers.front().textureId = 2;
    spec.emitters.push_back(emitter);
    return spec;
}

// The clip of the loading scene: two seconds cycling through warm colours.
std::vector<char> loadingClip()
{
    const std::vector<videotest::YCbCr> colours = {{81, 90, 240}, {145, 54, 34}, {210, 16, 146}, {106, 202, 222}};
    videotest::ClipSpec spec = videotest::solidClip(50, colours);
    spec.width = 128;
    spec.height = 96;
    spec.quality = 40;
    return videotest::encodeClip(spec);
}


// The way down from the tower to the courtyard: stone walls either side of a
// stair whose steps rise past the eye, the foot of the stair opening into the
// courtyard's daylight over the last second. Shorter than the six seconds the
// transition keeps its run name, so the clip has always ended when the link
// is made; small and slow (12 frames a second), for the size of the repo.
std::vector<char> towerWayClip()
{
    constexpr int kFrames = 66;
    constexpr int kDaylightFrames = 14;
    constexpr int kStep = 32;       // the height of one step, in luma rows
    constexpr int kStepsPerSecond = 2;
    videotest::ClipSpec spec;
    spec.width = 256;
    spec.height = 192;
    spec.fpsNumerator = 12;
    spec.quality = 24;
    spec.top.assign(kFrames, videotest::YCbCr{16, 128, 128});
    // The courtyard's sky, 0x6890C0, in Y'CbCr.
    constexpr videotest::YCbCr kDaylight = {134, 155, 107};
    spec.shade = [=](int frame, int plane, int x, int y) {
        const int scale = plane == 0 ? 1 : 2;
        const int lx = x * scale;
        const int ly = y * scale;
        videotest::YCbCr stone = {44, 126, 132};
        if (lx >= 48 && lx < 208) {
            const int along = (ly + frame * kStep * kStepsPerSecond / 12) % kStep;
            // The tread's lit edge, then the riser darkening towards the next.
            const int luma = along < 6 ? 170 : 120 - along * 2;
            stone = {static_cast<std::uint8_t>(luma), 116, 142};
        }
        const int intoLight = frame - (kFrames - kDaylightFrames);
        if (intoLight > 0) {
            const int t = std::min(intoLight * 256 / (kDaylightFrames - 1), 256);
            for (int c = 0; c < 3; ++c)
                stone[c] = static_cast<std::uint8_t>((stone[c] * (256 - t) + kDaylight[c] * t) / 256);
        }
        return stone[plane];
    };
    return videotest::encodeClip(spec);
}

// A soft white disc; scenes tint it through the object's colour.
Image makeOrb()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            const float cover = std::clamp(30.0f - d, 0.0f, 1.0f);
            const std::uint8_t shade = static_cast<std::uint8_t>(255 - std::min(d * 3.0f, 120.0f));
            if (cover > 0.0f)
                image.at(x, y) = argb(static_cast<std::uint8_t>(255 * cover), shade, shade, shade);
        }
    }
    return image;
}

// A vertical band, opaque in the middle third: the window a mask sweep
// moves across an object.
Image makeSweepMask()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 22; x < 42; ++x)
            image.at(x, y) = argb(255, 255, 255, 255);
    return image;
}

// One colour all over: the scene transitions' black overlay and the mask
// that keeps the whole old scene drawn until the scroll wipes it away.
Image makeSolid(std::uint32_t colour)
{
    return Image(64, 64, colour);
}

// The gallery's sample: a pennant striped across, pointing right, so that
// turns, swings and texture scrolls show on it.
Image makeSample()
{
    Image image(96, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // The flag narrows to a point on the right; a pole on the left.
            const float half = 30.0f * (1.0f - x / 96.0f);
            if (x < 6) {
                image.at(x, y) = argb(255, 120, 90, 60);
                continue;
            }
            if (std::abs(y + 0.5f - 32.0f) > half)
                continue;
            const bool band = ((x / 12) + (y / 12)) % 2 == 0;
            image.at(x, y) = band ? argb(255, 240, 200, 80) : argb(255, 200, 70, 60);
        }
    }
    return image;
}

// A red cross: the marker of a wrong click on a mini-game board.
Image makeErrorMark()
{
    Image image(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (std::abs(x - y) < 6 || std::abs(x + y - 47) < 6)
                image.at(x, y) = argb(255, 220, 40, 40);
    return image;
}

// A tone of 1.5 s that dies away, for the sound fade of the effects scene.
std::vector<char> makeTone()
{
    constexpr long kRate = 22050;
    return oggvorbis::encode(1, kRate, kRate * 3 / 2, [](int, long frame) {
        const double t = static_cast<double>(frame) / kRate;
        return static_cast<float>(0.4 * std::sin(2.0 * 3.14159265358979 * 523.25 * t) * (1.0 - t / 1.6));
    });
}

// The inventory's slot: a dark square with a light rim.
Image makeInventoryTile()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool rim = x < 3 || x >= 61 || y < 3 || y >= 61;
            image.at(x, y) = rim ? argb(255, 200, 176, 120) : argb(160, 24, 20, 16);
        }
    return image;
}

std::string textureRecord(const char* id, const char* resource, int rows, int columns, int cellWidth,
                          int cellHeight, int width, int height)
{
    std::ostringstream t;
    t << "    <texture><id>" << id << "</id><resource-id>" << resource << "</resource-id><rows>" << rows
      << "</rows><columns>" << columns << "</columns><cell-width>" << cellWidth << "</cell-width><cell-height>"
      << cellHeight << "</cell-height><texture-width>" << nextPowerOfTwo(width) << "</texture-width><texture-height>"
      << nextPowerOfTwo(height) << "</texture-height></texture>\n";
    return t.str();
}

// ---- the reward box -----------------------------------------------------------------

// One 64 x 64 cell of the item sheet on its own: the reward box shows a
// whole texture, not a cell of one.
Image itemCell(const Image& sheet, int cell)
{
    Image image(64, 64);
    const int ox = (cell % 4) * 64;
    const int oy = (cell / 4) * 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.at(x, y) = sheet.argb[static_cast<std::size_t>(oy + y) * sheet.width + ox + x];
    return image;
}

// A warm round glow behind the reward, fading out towards its rim.
Image makeRewardGlow()
{
    constexpr int kSize = 96;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float dy = (y + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float strength = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
            image.at(x, y) = argb(static_cast<std::uint8_t>(strength * 235.0f), 255, 248, 214);
        }
    return image;
}

// ---- the padlock and the objective list ---------------------------------------------

// A brass padlock of 96 by 96: a shackle arc over a body with a keyhole.
Image makePadlock()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const float dx = x + 0.5f - 48.0f;
            const float dy = y + 0.5f - 40.0f;
            const float ring = std::hypot(dx, dy);
            const bool shackle = y < 44 && ring > 16.0f && ring < 25.0f;
            const bool body = y >= 40 && y < 92 && x >= 14 && x < 82;
            const bool keyhole = std::hypot(x + 0.5f - 48.0f, y + 0.5f - 60.0f) < 6.0f ||
                                 (x >= 45 && x < 51 && y >= 60 && y < 78);
            if (body && !keyhole) {
                const bool rim = x == 14 || x == 81 || y == 40 || y == 91;
                image.at(x, y) = rim ? argb(255, 90, 64, 20) : argb(255, mix(230, 170, (y - 40) / 52.0f), 180, 70);
            } else if (shackle) {
                image.at(x, y) = argb(255, 160, 160, 170);
            }
        }
    }
    return image;
}

// A key slot of 40 by 40: a ring, dim while the key is missing, glowing
// once it is placed.
Image makeKeySlot(bool glowing)
{
    Image image(40, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const float d = std::hypot(x + 0.5f - 20.0f, y + 0.5f - 20.0f);
            if (glowing && d < 19.5f) {
                const float t = std::clamp(d / 19.5f, 0.0f, 1.0f);
                image.at(x, y) = argb(static_cast<std::uint8_t>(255 * (1.0f - t * t)), 255, 230, 120);
            } else if (!glowing && d > 14.0f && d < 18.0f) {
                image.at(x, y) = argb(220, 70, 70, 80);
            }
        }
    }
    return image;
}

// The objective list's bullet and its strike-through line.
// A list places an objective's picture centred where its text starts (its
// top left): the dot sits left of the first line, on a dark band behind
// the line as tall as the list's line spacing (30), so the bands of the
// objectives join into one backing that grows with the list and keeps its
// texts readable over any scene.
Image makeObjectiveMark()
{
    Image image(512, 64);
    for (int y = 25; y < 55; ++y)
        for (int x = 226; x < 482; ++x)
            image.at(x, y) = argb(215, 34, 28, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 512; ++x)
            if (std::hypot(x + 0.5f - 242.0f, y + 0.5f - 40.0f) < 4.0f)
                image.at(x, y) = argb(255, 255, 220, 120);
    return image;
}

// Laid centred where a completed objective's text starts (its top left):
// the line runs from the picture's middle to its right edge, through the
// middle of the first line, so stretching the picture to twice the text's
// width strikes exactly the text.
Image makeObjectiveStrike()
{
    Image image(512, 24);
    for (int y = 19; y < 22; ++y)
        for (int x = 256; x < 512; ++x)
            image.at(x, y) = argb(230, 200, 40, 30);
    return image;
}

// The HUD's dark box behind light text (the tooltip, the objective list):
// opaque, darkening towards the bottom; plain, so it stretches to any size.
Image makeHudBox()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float t = static_cast<float>(y) / 63.0f;
            image.at(x, y) = argb(255, mix(52, 30, t), mix(44, 25, t), mix(38, 22, t));
        }
    return image;
}

// ---- the notice's close-up -----------------------------------------------------------

// A node-rotation piece, two cells of 64 x 64 drawn white so the sprite's
// colour tells the pieces apart: a shaded disc with a dark rim (not on its
// node yet), then the same disc in a bright halo with a dark tick (on its node).
Image makeNodePiece()
{
    Image image(128, 64);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
                std::uint32_t c = 0;
                if (d < 23.0f) {
                    const auto shade = static_cast<std::uint8_t>(255 - std::min(d * 2.5f, 70.0f));
                    c = argb(255, shade, shade, shade);
                } else if (d < 26.0f) {
                    c = cell == 1 ? argb(255, 255, 255, 255) : argb(255, 40, 34, 30);
                } else if (cell == 1 && d < 31.0f) {
                    c = argb(static_cast<std::uint8_t>(220 - (d - 26.0f) * 40.0f), 255, 255, 255);
                }
                // The tick: a short and a long stroke.
                const float u = x - 32.0f;
                const float v = y - 32.0f;
                const bool shortStroke = u >= -10.0f && u <= -2.0f && std::fabs(v - (u + 4.0f)) < 2.5f;
                const bool longStroke = u >= -3.0f && u <= 12.0f && std::fabs(v - (2.0f - u)) < 2.5f;
                if (cell == 1 && (shortStroke || longStroke))
                    c = argb(255, 30, 30, 30);
                image.at(cell * 64 + x, y) = c;
            }
    return image;
}

// The notice pinned to the courtyard's board, seen close: a sheet of 440 by
// 420 with a ruled double border and two brass pins at its top; the scene
// writes the notice's words on it, so they stay the language file's.
// A lights-out tile, two cells of 48 x 48: a bevelled lamp of the colour,
// then the same lamp under the pointer with a pale rim.
Image makeLightTile(int r, int g, int b)
{
    Image image(96, 48);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const int inset = std::min({x, y, 47 - x, 47 - y});
                const float d = std::hypot(x + 0.5f - 24.0f, y + 0.5f - 24.0f);
                const float glow = std::clamp(1.0f - d / 22.0f, 0.0f, 1.0f);
                auto tone = [glow](int full) {
                    return mix(static_cast<std::uint8_t>(full / 3), static_cast<std::uint8_t>(full), glow);
                };
                std::uint32_t c = argb(255, tone(r), tone(g), tone(b));
                if (inset < 3)
                    c = cell == 1 ? argb(255, 255, 244, 200) : argb(255, 40, 30, 24);
                image.at(cell * 48 + x, y) = c;
            }
    return image;
}

// The magnet maze's pieces, 64 x 64 each: a shaded ball of the colour, a
// dark hole ringed in the colour of the balls it takes, a stone wall block.
enum class MagnetPiece { Ball, Hole, Wall };
Image makeMagnetPiece(MagnetPiece piece, int r, int g, int b)
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            std::uint32_t c = 0;
            if (piece == MagnetPiece::Wall) {
                const int inset = std::min({x, y, 63 - x, 63 - y});
                const bool joint = (y % 32) < 2 || ((x + (y / 32) * 16) % 32) < 2;
                c = inset < 3 ? argb(255, 50, 44, 40) : joint ? argb(255, 88, 80, 72) : argb(255, 140, 128, 112);
            } else if (piece == MagnetPiece::Ball && d < 26.0f) {
                const float light = std::clamp(1.0f - std::hypot(x - 24.0f, y - 22.0f) / 30.0f, 0.0f, 1.0f);
                c = argb(255, mix(static_cast<std::uint8_t>(r / 3), 255, light * light),
                         mix(static_cast<std::uint8_t>(g / 3), static_cast<std::uint8_t>(std::max(g, 200)), light * light),
                         mix(static_cast<std::uint8_t>(b / 3), static_cast<std::uint8_t>(std::max(b, 200)), light * light));
                if (d < 24.0f)
                    c = argb(255, mix(static_cast<std::uint8_t>(r / 3), static_cast<std::uint8_t>(r), light + 0.3f),
                             mix(static_cast<std::uint8_t>(g / 3), static_cast<std::uint8_t>(g), light + 0.3f),
                             mix(static_cast<std::uint8_t>(b / 3), static_cast<std::uint8_t>(b), light + 0.3f));
            } else if (piece == MagnetPiece::Hole && d < 29.0f) {
                c = d > 23.0f ? argb(255, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b))
                              : argb(255, 16, 12, 10);
            }
            image.at(x, y) = c;
        }
    return image;
}

Image makeNoticeSheet()
{
    Image image(440, 420);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float edge = std::min({x, y, image.width - 1 - x, image.height - 1 - y}) / 40.0f;
            const float grain = static_cast<float>((x * 13 + y * 7) % 17) / 17.0f;
            const float shade = 0.86f + 0.14f * std::clamp(edge, 0.0f, 1.0f) + grain * 0.02f;
            auto tone = [&](float c) { return static_cast<std::uint8_t>(std::clamp(c * shade, 0.0f, 255.0f)); };
            image.at(x, y) = argb(255, tone(244), tone(232), tone(200));
            const int inset = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
            if (inset < 2)
                image.at(x, y) = argb(255, 120, 96, 60);
            else if (inset == 16 || inset == 17 || inset == 21)
                image.at(x, y) = argb(255, 150, 100, 60);
        }
    }
    for (const int px : {44, image.width - 44}) {
        for (int y = 16; y < 44; ++y)
            for (int x = px - 14; x < px + 14; ++x) {
                const float d = std::hypot(x + 0.5f - px, y + 0.5f - 30.0f);
                if (d < 10.0f) {
                    const float light = std::clamp(1.0f - std::hypot(x + 0.5f - (px - 3), y + 0.5f - 27.0f) / 10.0f,
                                                   0.0f, 1.0f);
                    image.at(x, y) = d > 8.5f ? argb(255, 110, 76, 20)
                                              : argb(255, mix(196, 255, light), mix(150, 236, light), mix(50, 160, light));
                }
            }
    }
    return image;
}

// A close-up's close button in four states of 48 by 48 in a row (normal,
// hover, pressed, disabled): a red disc in a light rim, a white cross on it.
Image makeCloseButton()
{
    Image image(192, 48);
    const std::uint32_t colours[4] = {0xFFB83A2Eu, 0xFFE05A40u, 0xFF80241Cu, 0xFF707070u};
    for (int state = 0; state < 4; ++state) {
        const int ox = state * 48;
        const auto r = static_cast<std::uint8_t>(colours[state] >> 16);
        const auto g = static_cast<std::uint8_t>(colours[state] >> 8);
        const auto b = static_cast<std::uint8_t>(colours[state]);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const float dx = x + 0.5f - 24.0f;
                const float dy = y + 0.5f - 24.0f;
                const float d = std::hypot(dx, dy);
                const float cover = std::clamp(22.0f - d, 0.0f, 1.0f);
                if (cover <= 0.0f)
                    continue;
                // Distance from either diagonal, within the cross's reach.
                const float stroke = std::min(std::abs(dx - dy), std::abs(dx + dy)) / 1.4142f;
                const bool cross = stroke < 2.6f && std::abs(dx) < 10.0f && std::abs(dy) < 10.0f;
                const auto alpha = static_cast<std::uint8_t>(255 * cover);
                if (cross || d > 19.0f)
                    image.at(ox + x, y) = argb(alpha, 250, 244, 232);
                else
                    image.at(ox + x, y) = argb(alpha, r, g, b);
            }
    }
    return image;
}

// A close-up's sounds: a short soft sweep, rising as it opens and falling
// as it closes.
std::vector<char> makeSweep(double fromHz, double toHz)
{
    constexpr long kRate = 22050;
    constexpr long kFrames = kRate * 3 / 10;
    constexpr double kSeconds = static_cast<double>(kFrames) / kRate;
    return oggvorbis::encode(1, kRate, kFrames, [fromHz, toHz](int, long frame) {
        const double seconds = static_cast<double>(frame) / kRate;
        const double t = seconds / kSeconds;
        // The integral of the frequency gliding linearly from one to the other.
        const double phase = 2.0 * 3.14159265358979 *
                             (fromHz * seconds + (toHz - fromHz) * seconds * seconds / (2.0 * kSeconds));
        const double envelope = std::min(1.0, t * 20.0) * (1.0 - t) * (1.0 - t);
        const double noise = static_cast<double>((frame * 1103515245L + 12345L) % 2000L) / 1000.0 - 1.0;
        return static_cast<float>(envelope * (0.35 * std::sin(phase) + 0.05 * noise));
    });
}

// ---- the tower's calculating engine and its punched card -------------------------------

// The engine's punched card: 540 by 240, torn into three pieces along two
// ragged lines near its thirds. The whole card is the mended reward's
// picture; each piece's picture is its part of the card with a margin for
// the tear to wander into, so the pieces laid side by side 200 apart show
// the card with narrow gaps.
constexpr int kCardWidth = 540;
constexpr int kCardHeight = 240;
constexpr int kCardThird = kCardWidth / 3;
constexpr int kTearMargin = 12; // a tear strays at most 10 either side of its third

std::uint32_t shaded(std::uint8_t r, std::uint8_t g, std::uint8_t b, float shade)
{
    auto tone = [shade](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(c * shade, 0.0f, 255.0f)); };
    return argb(255, tone(r), tone(g), tone(b));
}

// Where the tear between pieces k - 1 and k (k = 1, 2) crosses row y.
float tearAt(int k, int y)
{
    const float fy = static_cast<float>(y);
    return static_cast<float>(k * kCardThird) + 6.0f * std::sin(fy * 0.21f + k * 1.7f) + 4.0f * std::sin(fy * 0.63f + k);
}

// Holes in 27 columns of 12 rows, one or two a column.
bool punched(int x, int y)
{
    if (x < 33 || y < 52)
        return false;
    const int column = (x - 33) / 18;
    const int row = (y - 52) / 15;
    const int cx = (x - 33) % 18;
    const int cy = (y - 52) % 15;
    if (column >= 27 || row >= 12 || cx < 5 || cx > 11 || cy < 3 || cy > 12)
        return false;
    return row == (column * 7 + 3) % 12 || (column % 3 == 1 && row == (column * 5 + 8) % 12);
}

Image makePunchedCard()
{
    Image card(kCardWidth, kCardHeight);
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x) {
            if (x + y < 34) // the cut corner
                continue;
            const int inset = std::min({x, y, kCardWidth - 1 - x, kCardHeight - 1 - y, (x + y - 34) / 2});
            const float grain = static_cast<float>((x * 13 + y * 7) % 17) / 17.0f;
            std::uint32_t c = shaded(242, 230, 196, 0.95f + 0.04f * grain);
            if (y >= 16 && y < 24 && x >= 40 && x < kCardWidth - 30)
                c = shaded(176, 82, 52, 1.0f); // the printed band
            else if (y >= 30 && y < 40 && x >= 33 && (x - 33) % 18 >= 7 && (x - 33) % 18 < 11 && x < 33 + 27 * 18)
                c = shaded(150, 120, 90, 1.0f); // a column's printed mark
            if (punched(x, y))
                c = argb(255, 46, 32, 22);
            if (inset < 2)
                c = argb(255, 150, 118, 76);
            card.at(x, y) = c;
        }
    return card;
}

// Piece `index` (0 to 2) of the card, torn out with a pale fibrous edge.
Image makeCardPiece(const Image& card, int index)
{
    Image piece(kCardThird + 2 * kTearMargin, kCardHeight);
    for (int y = 0; y < kCardHeight; ++y)
        for (int px = 0; px < piece.width; ++px) {
            const int x = index * kCardThird - kTearMargin + px;
            if (x < 0 || x >= kCardWidth)
                continue;
            const float left = index == 0 ? -1.0e9f : tearAt(index, y);
            const float right = index == 2 ? 1.0e9f : tearAt(index + 1, y);
            const float fx = static_cast<float>(x) + 0.5f;
            if (fx < left || fx >= right)
                continue;
            const std::uint32_t c = card.argb[static_cast<std::size_t>(y) * kCardWidth + x];
            if (c == 0)
                continue;
            const bool edge = fx - left < 2.0f || right - fx < 2.0f;
            piece.at(px, y) = edge ? argb(255, 252, 248, 236) : c;
        }
    return piece;
}

// `source` scaled down to fit a 64 x 64 cell with a small margin, centred;
// each pixel the alpha-weighted average of the ones it covers.
Image makeIcon(const Image& source)
{
    constexpr int kCell = 64;
    const float scale = std::min(60.0f / source.width, 60.0f / source.height);
    const int w = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(source.height * scale)));
    const int ox = (kCell - w) / 2;
    const int oy = (kCell - h) / 2;
    Image icon(kCell, kCell);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = x * source.width / w, x1 = std::max(x0 + 1, (x + 1) * source.width / w);
            const int y0 = y * source.height / h, y1 = std::max(y0 + 1, (y + 1) * source.height / h);
            float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t c = source.argb[static_cast<std::size_t>(sy) * source.width + sx];
                    const float alpha = static_cast<float>(c >> 24) / 255.0f;
                    a += alpha;
                    r += alpha * static_cast<float>((c >> 16) & 0xFFu);
                    g += alpha * static_cast<float>((c >> 8) & 0xFFu);
                    b += alpha * static_cast<float>(c & 0xFFu);
                }
            if (a <= 0.0f)
                continue;
            const float n = static_cast<float>((x1 - x0) * (y1 - y0));
            icon.at(ox + x, oy + y) = argb(static_cast<std::uint8_t>(std::lround(255.0f * a / n)),
                                           static_cast<std::uint8_t>(std::lround(r / a)),
                                           static_cast<std::uint8_t>(std::lround(g / a)),
                                           static_cast<std::uint8_t>(std::lround(b / a)));
        }
    return icon;
}

// The board the torn pieces are laid out on: green baize in a brass rim,
// 600 by 280.
Image makeCombineBoard()
{
    Image image(600, 280);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int inset = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
            const float grain = static_cast<float>((x * 31 + y * 17) % 23) / 23.0f;
            std::uint32_t c = shaded(44, 96, 62, 0.9f + 0.1f * grain - (inset < 20 ? (20 - inset) * 0.008f : 0.0f));
            if (inset < 8)
                c = shaded(196, 156, 64, inset < 2 || inset > 5 ? 0.6f : 1.0f);
            image.at(x, y) = c;
        }
    return image;
}

// Brass: `light` from 0 (shadow) to 1 (highlight).
std::uint32_t brass(float light)
{
    return argb(255, mix(120, 236, light), mix(88, 196, light), mix(30, 96, light));
}

// A cabinet of dark wood with a brass rim over w by h at (ox, oy).
void fillCabinet(Image& image, int ox, int oy, int w, int h, int rim)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int inset = std::min({x, y, w - 1 - x, h - 1 - y});
            const float grain = 0.85f + 0.15f * std::sin(static_cast<float>(x) * 0.37f + std::sin(y * 0.05f) * 3.0f);
            std::uint32_t c = shaded(98, 62, 36, grain * (1.0f - 0.25f * static_cast<float>(y) / static_cast<float>(h)));
            if (inset < rim)
                c = inset < 1 ? argb(255, 60, 40, 16) : brass(0.35f + 0.5f * static_cast<float>(inset) / rim);
            image.at(ox + x, oy + y) = c;
        }
}

// A brass-rimmed black screen over w by h at (ox, oy), its rim `rim` wide.
void fillScreenRecess(Image& image, int ox, int oy, int w, int h, int rim)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int inset = std::min({x, y, w - 1 - x, h - 1 - y});
            image.at(ox + x, oy + y) = inset < rim ? brass(inset == 0 ? 0.1f : 0.55f + 0.4f * (y < h / 2))
                                                   : argb(255, 6, 10, 7);
        }
}

// A round socket of radius r at (cx, cy): a brass ring round a dark red glass.
void fillLampSocket(Image& image, float cx, float cy, float r)
{
    for (int y = static_cast<int>(cy - r - 4); y <= static_cast<int>(cy + r + 4); ++y)
        for (int x = static_cast<int>(cx - r - 4); x <= static_cast<int>(cx + r + 4); ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d < r)
                image.at(x, y) = std::hypot(x + 0.5f - (cx - r * 0.35f), y + 0.5f - (cy - r * 0.35f)) < r * 0.25f
                                     ? argb(255, 150, 80, 70)
                                     : argb(255, 74, 20, 16);
            else if (d < r + 4.0f)
                image.at(x, y) = brass(d < r + 1.0f ? 0.2f : 0.8f);
        }
}

// A brass gear of `teeth` teeth round (cx, cy).
void fillGear(Image& image, float cx, float cy, float r, int teeth)
{
    for (int y = static_cast<int>(cy - r - 6); y <= static_cast<int>(cy + r + 6); ++y)
        for (int x = static_cast<int>(cx - r - 6); x <= static_cast<int>(cx + r + 6); ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::hypot(dx, dy);
            const float angle = std::atan2(dy, dx);
            const bool tooth = std::cos(angle * static_cast<float>(teeth)) > 0.2f && d < r + 6.0f;
            if ((d < r || tooth) && d > r * 0.3f)
                image.at(x, y) = brass(0.45f + 0.4f * std::clamp(-(dx + dy) / (2.0f * r), -0.5f, 0.5f) + 0.1f);
            else if (d <= r * 0.3f)
                image.at(x, y) = argb(255, 60, 40, 16);
        }
}

// The engine as it stands in the tower: 160 by 200, a cabinet with a small
// dark screen, three lamps on its cap, a card slot and a crank.
Image makeEngineSmall()
{
    Image image(160, 200);
    fillCabinet(image, 14, 24, 132, 166, 4);
    fillCabinet(image, 8, 10, 144, 22, 3);  // the cap
    fillCabinet(image, 20, 188, 18, 12, 2); // feet
    fillCabinet(image, 122, 188, 18, 12, 2);
    for (const float cx : {56.0f, 80.0f, 104.0f})
        fillLampSocket(image, cx, 21.0f, 4.0f);
    fillScreenRecess(image, 32, 44, 96, 64, 4);
    for (int y = 118; y < 130; ++y)
        for (int x = 44; x < 116; ++x)
            image.at(x, y) = brass(y < 124 ? 0.8f : 0.5f);
    for (int y = 142; y < 150; ++y)
        for (int x = 46; x < 114; ++x)
            image.at(x, y) = y == 142 || y == 149 ? brass(0.7f) : argb(255, 16, 10, 6);
    fillGear(image, 146.0f, 150.0f, 8.0f, 8);
    for (int y = 150; y < 176; ++y)
        for (int x = 144; x < 149; ++x)
            image.at(x, y) = brass(0.6f);
    return image;
}

// The engine seen close: a cabinet of 620 by 520 with three lamp sockets,
// the screen's black recess (its glass 420 by 210 with the middle at
// (310, 195)), a brass plate for its name, a dark recess for the card slot's
// plate and two gears.
Image makeEngineFront()
{
    Image image(620, 520);
    fillCabinet(image, 20, 20, 580, 490, 8);
    fillCabinet(image, 0, 4, 620, 26, 5); // the cornice
    for (const float cx : {250.0f, 310.0f, 370.0f})
        fillLampSocket(image, cx, 52.0f, 16.0f);
    fillScreenRecess(image, 90, 80, 440, 230, 10);
    for (int y = 326; y < 368; ++y)
        for (int x = 160; x < 460; ++x) {
            const int inset = std::min({x - 160, y - 326, 459 - x, 367 - y});
            image.at(x, y) = inset < 2 ? brass(0.15f) : brass(0.95f - 0.35f * static_cast<float>(y - 326) / 42.0f);
        }
    for (int y = 386; y < 442; ++y)
        for (int x = 190; x < 430; ++x)
            image.at(x, y) = shaded(58, 36, 20, 1.0f);
    fillGear(image, 84.0f, 430.0f, 34.0f, 12);
    fillGear(image, 130.0f, 470.0f, 18.0f, 8);
    fillGear(image, 536.0f, 436.0f, 30.0f, 10);
    return image;
}

// The screen's glass, 420 by 210: dark with a faint reflection, or lit
// green with scan lines.
Image makeEngineScreen(bool lit)
{
    Image image(420, 210);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float dx = (x + 0.5f - 210.0f) / 210.0f, dy = (y + 0.5f - 105.0f) / 105.0f;
            const float edge = std::clamp(1.0f - (dx * dx + dy * dy) * 0.5f, 0.0f, 1.0f);
            if (lit) {
                const float line = y % 4 == 0 ? 0.82f : 1.0f;
                image.at(x, y) = argb(255, mix(24, 150, edge * line), mix(96, 255, edge * line), mix(48, 170, edge * line));
            } else {
                const float band = std::fabs(static_cast<float>(x - y) - 80.0f) < 40.0f ? 1.0f : 0.0f;
                image.at(x, y) = argb(255, mix(4, 26, edge * 0.6f + band * 0.3f), mix(8, 34, edge * 0.6f + band * 0.3f),
                                      mix(6, 30, edge * 0.6f + band * 0.3f));
            }
        }
    return image;
}

// A lamp in two cells of 40 by 40: dark, then lit amber with a glow.
Image makeEngineLamp()
{
    Image image(80, 40);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const float d = std::hypot(x + 0.5f - 20.0f, y + 0.5f - 20.0f);
                std::uint32_t c = 0;
                if (cell == 0 && d < 16.0f)
                    c = argb(255, 74, 20, 16);
                else if (cell == 1 && d < 16.0f)
                    c = argb(255, 255, mix(244, 120, d / 16.0f), mix(180, 30, d / 16.0f));
                else if (cell == 1 && d < 20.0f)
                    c = argb(static_cast<std::uint8_t>(200.0f * (20.0f - d) / 4.0f), 255, 150, 60);
                image.at(cell * 40 + x, y) = c;
            }
    return image;
}

// The card slot's brass plate, 220 by 44, with its dark slot and two screws.
Image makeEngineSlot()
{
    Image image(220, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 220; ++x) {
            const int inset = std::min({x, y, 219 - x, 43 - y});
            std::uint32_t c = inset < 2 ? brass(0.15f) : brass(0.9f - 0.4f * static_cast<float>(y) / 44.0f);
            if (x >= 24 && x < 196 && y >= 17 && y < 27)
                c = argb(255, 12, 8, 6);
            for (const float sx : {12.0f, 208.0f})
                if (std::hypot(x + 0.5f - sx, y + 0.5f - 22.0f) < 5.0f)
                    c = std::fabs(static_cast<float>(y) + 0.5f - 22.0f) < 1.0f ? brass(0.1f) : brass(0.5f);
            image.at(x, y) = c;
        }
    return image;
}

// The top of the card as it stands in the slot: 160 by 34 of the card's
// first rows.
Image makeCardInSlot(const Image& card)
{
    Image image(160, 34);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 160; ++x) {
            const int sx = x * kCardWidth / 160;
            const int sy = y * kCardWidth / 160;
            image.at(x, y) = card.argb[static_cast<std::size_t>(sy) * kCardWidth + sx];
        }
    return image;
}

} // namespace

// A tile-swap picture: a night scene (sky, moon, hills, a tower) over a grid
// of `columns` x `lines` cells of `cell` pixels, laid out as the texture's
// cell grid so frame k is the picture's k-th piece. Each piece has a thin
// dark rim, so a misplaced one shows.
Image makeTilePicture(int columns, int lines, int cell)
{
    const int w = columns * cell;
    const int h = lines * cell;
    Image image(w, h);
    const float moonX = w * 0.72f, moonY = h * 0.28f, moonR = h * 0.16f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = static_cast<float>(y) / static_cast<float>(h);
            std::uint32_t c = argb(255, mix(20, 90, t), mix(30, 70, t), mix(90, 120, t));
            const float hill = h * (0.70f + 0.10f * std::sin(static_cast<float>(x) * 6.2832f / w * 1.5f));
            if (y > hill)
                c = argb(255, mix(40, 20, t), mix(110, 60, t), mix(50, 30, t));
            const float dx = x - moonX, dy = y - moonY;
            if (dx * dx + dy * dy < moonR * moonR)
                c = argb(255, 250, 236, 170);
            const int towerLeft = static_cast<int>(w * 0.18f), towerRight = static_cast<int>(w * 0.30f);
            if (x >= towerLeft && x < towerRight && y > h * 0.30f && y <= hill + 4)
                c = argb(255, 70, 60, 80);
            if (x >= towerLeft - 6 && x < towerRight + 6 && y > h * 0.24f && y <= h * 0.31f)
                c = argb(255, 120, 60, 60);
            const std::uint32_t hash = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
            if (hash % 331u == 0 && y < hill && c != argb(255, 250, 236, 170))
                c = argb(255, 255, 255, 255);
            const int cx = x % cell, cy = y % cell;
            if (cx < 2 || cy < 2 || cx >= cell - 2 || cy >= cell - 2)
                c = argb(255, 16, 12, 20);
            image.at(x, y) = c;
        }
    return image;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_assets <install folder> <rendered art folder> [<font.ttf>]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path art = argv[2];
    const char* fontPath = argc > 3 ? argv[3] : kDefaultFont;
    std::ifstream in(fontPath, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (ttf.empty()) {
        std::fprintf(stderr, "make_assets: cannot read %s (Debian package fonts-dejavu-core)\n", fontPath);
        return 1;
    }

    std::string textures = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<textures>\n";
    std::string sprites = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sprites>\n";
    const FontSpec fonts[] = {
        {"FNT_main", "font_main", 28.0f, 512, 256},
        {"FNT_info", "font_info", 15.0f, 256, 256},
    };
    for (const FontSpec& font : fonts)
        if (!makeFont(root, ttf, font, &textures, &sprites))
            return 1;

    if (!writePng(root / "data/textures/loading_background.png", makeBackground()) ||
        !writePng(root / "data/textures/loading_spinner.png", makeSpinner()) ||
        !writePng(root / "data/textures/cursor_normal.png", makeCursor()))
        return 1;
    // The particle libraries the game loads at start-up, one emitter each.
    const struct {
        const char* file;
        pyrotest::LibrarySpec spec;
    } libraries[] = {
        {"data/particles/particles.pyro", particleLibrary("Sparks", 0xFFE080, 40.0f, 1.5f, 30.0f, 10.0f)},
        {"data/particles/particles1.pyro", particleLibrary("Glow", 0x80C0FF, 10.0f, 3.0f, 8.0f, 24.0f)},
        {"data/particles/flower.pyro", flowerLibrary()},
        {"data/particles/trails.pyro", trailLibrary()},
    };
    for (const auto& library : libraries) {
        const std::vector<std::uint8_t> bytes = pyrotest::write(library.spec);
        if (!writeBytes(root / library.file, bytes.data(), bytes.size()))
            return 1;
    }
    const std::vector<char> clip = loadingClip();
    if (!writeBytes(root / "data/video/loading.ogv", clip.data(), clip.size()))
        return 1;
    const std::vector<char> towerWay = towerWayClip();
    if (!writeBytes(root / "data/video/tower_way.ogv", towerWay.data(), towerWay.size()))
        return 1;
    // The adventure scenes of the sample game and their items.
    if (!writePng(root / "data/textures/adv_courtyard.png", makeSceneBackground(0xFF6890C0u, 0xFF706050u)) ||
        !writePng(root / "data/textures/adv_cellar.png", makeSceneBackground(0xFF302838u, 0xFF4A3C30u)) ||
        !writePng(root / "data/textures/adv_tower.png", makeSceneBackground(0xFF203060u, 0xFF585868u)))
        return 1;
    Image items(256, 64 * kItemRows);
    if (!makeItemSheet(art, &items) || !writePng(root / "data/textures/adv_items.png", items))
        return 1;
    // The cellar crate's reward: the coin's picture and the glow behind it.
    if (!writePng(root / "data/textures/reward_coin.png", itemCell(items, 5)) ||
        !writePng(root / "data/textures/reward_glow.png", makeRewardGlow()))
        return 1;
    textures += textureRecord("TEX_reward_coin", "IMG_reward_coin", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("TEX_reward_glow", "IMG_reward_glow", 1, 1, 96, 96, 96, 96);
    sprites += "    <sprite><id>SPR_reward_coin</id><texture>TEX_reward_coin</texture></sprite>\n"
               "    <sprite><id>SPR_reward_glow</id><texture>TEX_reward_glow</texture></sprite>\n";
    textures += textureRecord("TEX_loading_background", "IMG_loading_background", 1, 1, 1024, 768, 1024, 768);
    textures += textureRecord("TEX_loading_spinner", "IMG_loading_spinner", 2, 4, 64, 64, 256, 128);
    textures += textureRecord("TEX_cursor_normal", "IMG_cursor_normal", 1, 1, 32, 32, 32, 32);
    for (const char* scene : {"courtyard", "cellar", "tower"}) {
        const std::string tex = std::string("TEX_adv_") + scene;
        textures += textureRecord(tex.c_str(), (std::string("IMG_adv_") + scene).c_str(), 1, 1, 1024, 768, 1024, 768);
        sprites += "    <sprite><id>SPR_adv_" + std::string(scene) + "</id><texture>" + tex + "</texture></sprite>\n";
    }
    textures += textureRecord("TEX_adv_items", "IMG_adv_items", kItemRows, 4, 64, 64, 256, 64 * kItemRows);
    sprites += "    <sprite><id>SPR_adv_items</id><texture>TEX_adv_items</texture></sprite>\n";
    // The tower's beacon: its two burning cells as a glow, started by a game action.
    sprites += "    <sprite><id>SPR_adv_beacon</id><texture>TEX_adv_items</texture><animation><id>glow</id><fps>6</fps>"
               "<loop>1</loop><cells>28 29</cells></animation></sprite>\n";
    // The HUD's sound wave beside a black-box hint: the same two cells, faster.
    sprites += "    <sprite><id>SPR_hud_soundwave</id><texture>TEX_adv_items</texture><animation><id>soundwaveAnimation"
               "</id><fps>10</fps><loop>1</loop><cells>28 29</cells></animation></sprite>\n";

    // The menu scene's widgets and the button sound.
    if (!writePng(root / "data/textures/menu_button.png", makeMenuButton()) ||
        !writePng(root / "data/textures/scroll_arrow.png", makeScrollArrow()) ||
        !writePng(root / "data/textures/scroll_handle.png", makeScrollHandle()) ||
        !writePng(root / "data/textures/scroll_track.png", makeScrollTrack()) ||
        !writePng(root / "data/textures/menu_panel.png", makePanel(240)) ||
        !writePng(root / "data/textures/frame_corner.png", makeFrameCorner()) ||
        !writePng(root / "data/textures/frame_side.png", makeFrameSide()) ||
        !writeBytes(root / "data/sounds/button_press.ogg", makeClickSound()))
        return 1;
    // The effects scene's orb, the mask its sweep moves and the tone it fades.
    if (!writePng(root / "data/textures/fx_orb.png", makeOrb()) ||
        !writePng(root / "data/textures/fx_mask.png", makeSweepMask()) ||
        !writeBytes(root / "data/sounds/fx_tone.ogg", makeTone()) ||
        !writePng(root / "data/textures/fx_sample.png", makeSample()) ||
        !writePng(root / "data/textures/kit_error.png", makeErrorMark()))
        return 1;
    textures += textureRecord("TEX_fx_orb", "IMG_fx_orb", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("TEX_fx_mask", "IMG_fx_mask", 1, 1, 64, 64, 64, 64);
    // The scene transitions: the black overlay and the scroll's mask, by the
    // texture id the scroll asks for.
    if (!writePng(root / "data/textures/fx_black.png", makeSolid(argb(255, 0, 0, 0))) ||
        !writePng(root / "data/textures/fx_wipe_mask.png", makeSolid(argb(255, 255, 255, 255))))
        return 1;
    textures += textureRecord("TEX_fx_black", "IMG_fx_black", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("dummy_placeholderImageMap", "IMG_fx_wipe_mask", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("TEX_fx_sample", "IMG_fx_sample", 1, 1, 96, 64, 96, 64);
    textures += textureRecord("TEX_kit_error", "IMG_kit_error", 1, 1, 48, 48, 48, 48);
    // The marker the mini-game's wrong-click effect shows, by the name it asks for.
    sprites += "    <sprite><id>kit_errorImageMap</id><texture>TEX_kit_error</texture></sprite>\n";
    // The options screen's slider and bars, the name box and the music.
    if (!writePng(root / "data/textures/slider_track.png", makeSliderTrack()) ||
        !writePng(root / "data/textures/slider_knob.png", makeSliderKnob()) ||
        !writePng(root / "data/textures/input_box.png", makeInputBox()) ||
        !writePng(root / "data/textures/progress_back.png", makeProgressBox(0xFF202838u, true)) ||
        !writePng(root / "data/textures/progress_fill.png", makeProgressBox(0xFF58A070u, false)) ||
        !writePng(root / "data/textures/dial_back.png", makeDisc(0xFF202838u, 0xFF101420u)) ||
        !writePng(root / "data/textures/dial_fill.png", makeDisc(0xFFD0A050u, 0xFF806020u)) ||
        !writeBytes(root / "data/sounds/menu_music.ogg", makeMenuMusic()) ||
        !writePng(root / "data/textures/console_background.png", makeConsoleBackground()) ||
        !writePng(root / "data/textures/console_input.png", makeConsoleInput()))
        return 1;
    textures += textureRecord("TEX_menu_button", "IMG_menu_button", 6, 1, 192, 40, 192, 240);
    textures += textureRecord("TEX_scroll_arrow", "IMG_scroll_arrow", 1, 4, 20, 20, 80, 20);
    textures += textureRecord("TEX_scroll_handle", "IMG_scroll_handle", 1, 4, 20, 20, 80, 20);
    textures += textureRecord("TEX_scroll_track", "IMG_scroll_track", 1, 1, 20, 20, 32, 32);
    textures += textureRecord("TEX_menu_panel", "IMG_menu_panel", 1, 1, 256, 256, 256, 256);
    textures += textureRecord("TEX_frame_corner", "IMG_frame_corner", 1, 1, 16, 16, 16, 16);
    textures += textureRecord("TEX_frame_side", "IMG_frame_side", 1, 1, 16, 16, 16, 16);
    textures += textureRecord("TEX_slider_track", "IMG_slider_track", 1, 1, 240, 24, 256, 32);
    textures += textureRecord("TEX_slider_knob", "IMG_slider_knob", 1, 3, 24, 32, 72, 32);
    textures += textureRecord("TEX_input_box", "IMG_input_box", 1, 1, 240, 44, 256, 64);
    textures += textureRecord("TEX_progress_back", "IMG_progress_back", 1, 1, 240, 24, 256, 32);
    textures += textureRecord("TEX_progress_fill", "IMG_progress_fill", 1, 1, 240, 24, 256, 32);
    textures += textureRecord("TEX_dial_back", "IMG_dial_back", 1, 1, 96, 96, 128, 128);
    textures += textureRecord("TEX_dial_fill", "IMG_dial_fill", 1, 1, 96, 96, 128, 128);
    textures += textureRecord("TEX_console_background", "IMG_console_background", 1, 1, 32, 32, 32, 32);
    textures += textureRecord("TEX_console_input", "IMG_console_input", 1, 1, 1024, 18, 1024, 32);
    // The padlock's lock, key slots and the objective list's bullet and line.
    if (!writePng(root / "data/textures/padlock.png", makePadlock()) ||
        !writePng(root / "data/textures/padlock_key.png", makeKeySlot(false)) ||
        !writePng(root / "data/textures/padlock_key_glow.png", makeKeySlot(true)) ||
        !writePng(root / "data/textures/objective_mark.png", makeObjectiveMark()) ||
        !writePng(root / "data/textures/objective_strike.png", makeObjectiveStrike()))
        return 1;
    textures += textureRecord("TEX_padlock", "IMG_padlock", 1, 1, 96, 96, 96, 96);
    textures += textureRecord("TEX_padlock_key", "IMG_padlock_key", 1, 1, 40, 40, 40, 40);
    textures += textureRecord("TEX_padlock_key_glow", "IMG_padlock_key_glow", 1, 1, 40, 40, 40, 40);
    textures += textureRecord("TEX_objective_mark", "IMG_objective_mark", 1, 1, 512, 64, 512, 64);
    textures += textureRecord("TEX_objective_strike", "IMG_objective_strike", 1, 1, 512, 24, 512, 24);
    // The inventory bar's slot tile.
    if (!writePng(root / "data/textures/inventory_tile.png", makeInventoryTile()))
        return 1;
    textures += textureRecord("TEX_inventory_tile", "IMG_inventory_tile", 1, 1, 64, 64, 64, 64);
    sprites += "    <sprite><id>SPR_inventory_tile</id><texture>TEX_inventory_tile</texture></sprite>\n";
    // The HUD's dark box and the message box's opaque panel.
    if (!writePng(root / "data/textures/hud_box.png", makeHudBox()) ||
        !writePng(root / "data/textures/msg_panel.png", makePanel(255)))
        return 1;
    textures += textureRecord("TEX_hud_box", "IMG_hud_box", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("TEX_msg_panel", "IMG_msg_panel", 1, 1, 256, 256, 256, 256);
    sprites += "    <sprite><id>SPR_hud_box</id><texture>TEX_hud_box</texture></sprite>\n"
               "    <sprite><id>SPR_msg_panel</id><texture>TEX_msg_panel</texture></sprite>\n";
    // The notice's close-up: its sheet, the close button and the two sounds.
    if (!writePng(root / "data/textures/closeup_notice.png", makeNoticeSheet()) ||
        !writePng(root / "data/textures/hud_close.png", makeCloseButton()) ||
        !writeBytes(root / "data/sounds/closeup_open.ogg", makeSweep(420.0, 880.0)) ||
        !writeBytes(root / "data/sounds/closeup_close.ogg", makeSweep(880.0, 420.0)))
        return 1;
    textures += textureRecord("TEX_closeup_notice", "IMG_closeup_notice", 1, 1, 440, 420, 440, 420);
    textures += textureRecord("TEX_hud_close", "IMG_hud_close", 1, 4, 48, 48, 192, 48);
    sprites += "    <sprite><id>SPR_closeup_notice</id><texture>TEX_closeup_notice</texture></sprite>\n"
               "    <sprite><id>SPR_hud_close</id><texture>TEX_hud_close</texture></sprite>\n";
    if (!writePng(root / "data/textures/splash_1.png", makeSplash(1)) ||
        !writePng(root / "data/textures/splash_2.png", makeSplash(2)) ||
        !writePng(root / "data/textures/tutorial_pointer.png", makeTutorialPointer()))
        return 1;
    textures += textureRecord("TEX_splash_1", "IMG_splash_1", 1, 1, 1024, 640, 1024, 640);
    textures += textureRecord("TEX_splash_2", "IMG_splash_2", 1, 1, 1024, 640, 1024, 640);
    textures += textureRecord("TEX_tutorial_pointer", "IMG_tutorial_pointer", 1, 1, 96, 96, 96, 96);
    sprites += "    <sprite><id>SPR_splash_1</id><texture>TEX_splash_1</texture></sprite>\n"
               "    <sprite><id>SPR_splash_2</id><texture>TEX_splash_2</texture></sprite>\n"
               "    <sprite><id>SPR_tutorial_pointer</id><texture>TEX_tutorial_pointer</texture></sprite>\n";
    // The lights-out boards' tiles: lit (green) and unlit (red) looks.
    if (!writePng(root / "data/textures/lights_out_green.png", makeLightTile(90, 230, 110)) ||
        !writePng(root / "data/textures/lights_out_red.png", makeLightTile(220, 70, 60)))
        return 1;
    textures += textureRecord("_17_MG_highlight_greenImageMap", "IMG_lights_out_green", 1, 2, 48, 48, 96, 48);
    textures += textureRecord("_17_MG_highlight_redImageMap", "IMG_lights_out_red", 1, 2, 48, 48, 96, 48);
    sprites += "    <sprite><id>SPR_lights_out_tile</id><texture>_17_MG_highlight_redImageMap</texture></sprite>\n";
    // The tile-swap pictures: the tower's of 3 x 2 pieces, the gallery's of 3 x 3.
    if (!writePng(root / "data/textures/tile_picture_tower.png", makeTilePicture(3, 2, 80)) ||
        !writePng(root / "data/textures/tile_picture_gallery.png", makeTilePicture(3, 3, 64)))
        return 1;
    textures += textureRecord("TEX_tile_picture_tower", "IMG_tile_picture_tower", 2, 3, 80, 80, 240, 160);
    textures += textureRecord("TEX_tile_picture_gallery", "IMG_tile_picture_gallery", 3, 3, 64, 64, 192, 192);
    sprites += "    <sprite><id>SPR_tile_picture_tower</id><texture>TEX_tile_picture_tower</texture></sprite>\n"
               "    <sprite><id>SPR_tile_picture_gallery</id><texture>TEX_tile_picture_gallery</texture></sprite>\n";
    // The magnet maze: red and blue balls and holes, and its walls.
    if (!writePng(root / "data/textures/magnet_ball_red.png", makeMagnetPiece(MagnetPiece::Ball, 230, 60, 50)) ||
        !writePng(root / "data/textures/magnet_ball_blue.png", makeMagnetPiece(MagnetPiece::Ball, 60, 110, 235)) ||
        !writePng(root / "data/textures/magnet_hole_red.png", makeMagnetPiece(MagnetPiece::Hole, 230, 60, 50)) ||
        !writePng(root / "data/textures/magnet_hole_blue.png", makeMagnetPiece(MagnetPiece::Hole, 60, 110, 235)) ||
        !writePng(root / "data/textures/magnet_wall.png", makeMagnetPiece(MagnetPiece::Wall, 0, 0, 0)))
        return 1;
    for (const char* name : {"magnet_ball_red", "magnet_ball_blue", "magnet_hole_red", "magnet_hole_blue",
                             "magnet_wall"}) {
        const std::string texture = std::string("TEX_") + name;
        const std::string image = std::string("IMG_") + name;
        textures += textureRecord(texture.c_str(), image.c_str(), 1, 1, 64, 64, 64, 64);
        sprites += "    <sprite><id>SPR_" + std::string(name) + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    // The node-rotation boards' pieces.
    if (!writePng(root / "data/textures/node_piece.png", makeNodePiece()))
        return 1;
    textures += textureRecord("TEX_node_piece", "IMG_node_piece", 1, 2, 64, 64, 128, 64);
    sprites += "    <sprite><id>SPR_node_piece</id><texture>TEX_node_piece</texture></sprite>\n";
    // The tower's calculating engine, its close-up, and the punched card it
    // reads, found torn in three. A piece's and the card's icons are their
    // pictures made small; each piece's picture in the mending frame and the
    // whole card's there are named after the icon's sprite, as the frame's
    // effects look them up.
    const Image card = makePunchedCard();
    if (!writePng(root / "data/textures/adv_engine.png", makeEngineSmall()) ||
        !writePng(root / "data/textures/engine_front.png", makeEngineFront()) ||
        !writePng(root / "data/textures/engine_screen_off.png", makeEngineScreen(false)) ||
        !writePng(root / "data/textures/engine_screen_on.png", makeEngineScreen(true)) ||
        !writePng(root / "data/textures/engine_lamp.png", makeEngineLamp()) ||
        !writePng(root / "data/textures/engine_slot.png", makeEngineSlot()) ||
        !writePng(root / "data/textures/engine_card_in.png", makeCardInSlot(card)) ||
        !writePng(root / "data/textures/combine_back.png", makeCombineBoard()) ||
        !writePng(root / "data/textures/card_whole.png", card) ||
        !writePng(root / "data/textures/card_icon.png", makeIcon(card)))
        return 1;
    textures += textureRecord("TEX_adv_engine", "IMG_adv_engine", 1, 1, 160, 200, 160, 200);
    textures += textureRecord("TEX_engine_front", "IMG_engine_front", 1, 1, 620, 520, 620, 520);
    textures += textureRecord("TEX_engine_screen_off", "IMG_engine_screen_off", 1, 1, 420, 210, 420, 210);
    textures += textureRecord("TEX_engine_screen_on", "IMG_engine_screen_on", 1, 1, 420, 210, 420, 210);
    textures += textureRecord("TEX_engine_lamp", "IMG_engine_lamp", 1, 2, 40, 40, 80, 40);
    textures += textureRecord("TEX_engine_slot", "IMG_engine_slot", 1, 1, 220, 44, 220, 44);
    textures += textureRecord("TEX_engine_card_in", "IMG_engine_card_in", 1, 1, 160, 34, 160, 34);
    textures += textureRecord("TEX_combine_back", "IMG_combine_back", 1, 1, 600, 280, 600, 280);
    textures += textureRecord("TEX_engine_card", "IMG_card_icon", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("SPR_engine_card_rewardImageMap", "IMG_card_whole", 1, 1, kCardWidth, kCardHeight,
                              kCardWidth, kCardHeight);
    for (const char* name : {"adv_engine", "engine_front", "engine_screen_off", "engine_screen_on", "engine_lamp",
                             "engine_slot", "engine_card_in", "combine_back", "engine_card"})
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    sprites += "    <sprite><id>SPR_engine_card_rewardImageMap</id><texture>SPR_engine_card_rewardImageMap"
               "</texture></sprite>\n";
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        const Image piece = makeCardPiece(card, i);
        if (!writePng(root / ("data/textures/card_piece_" + n + ".png"), piece) ||
            !writePng(root / ("data/textures/card_piece_icon_" + n + ".png"), makeIcon(piece)))
            return 1;
        const std::string merged = "SPR_card_piece_" + n + "_mergeImageMap";
        textures += textureRecord(("TEX_card_piece_" + n).c_str(), ("IMG_card_piece_icon_" + n).c_str(), 1, 1, 64, 64,
                                  64, 64);
        textures += textureRecord(merged.c_str(), ("IMG_card_piece_" + n).c_str(), 1, 1, piece.width, piece.height,
                                  piece.width, piece.height);
        sprites += "    <sprite><id>SPR_card_piece_" + n + "</id><texture>TEX_card_piece_" + n + "</texture></sprite>\n";
        sprites += "    <sprite><id>" + merged + "</id><texture>" + merged + "</texture></sprite>\n";
    }
    textures += "</textures>\n";
    sprites += "    <sprite><id>SPR_loading_background</id><texture>TEX_loading_background</texture></sprite>\n"
               "    <sprite><id>SPR_loading_spinner</id><texture>TEX_loading_spinner</texture>"
               "<animation><id>spin</id><fps>12</fps><loop>1</loop><cells>0 1 2 3 4 5 6 7</cells></animation>"
               "</sprite>\n"
               "    <sprite><id>SPR_cursor_normal</id><texture>TEX_cursor_normal</texture>"
               "<animation><id>idle</id><fps>1</fps><loop>1</loop><cells>0</cells></animation></sprite>\n";
    for (const char* name : {"menu_button", "scroll_arrow", "scroll_handle", "scroll_track", "menu_panel",
                             "frame_corner", "frame_side", "fx_orb", "fx_black", "fx_sample", "slider_track", "slider_knob",
                             "input_box",
                             "progress_back", "progress_fill", "dial_back", "dial_fill", "console_input"})
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    for (const char* name : {"padlock", "padlock_key", "padlock_key_glow", "objective_mark", "objective_strike"})
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    sprites += "</sprites>\n";

    // Every file of the install by resource id; urls as the original data
    // writes them, with backslashes.
    const std::pair<const char*, const char*> resources[] = {
        {"STR_english", "data\\strings\\english.xml"},
        {"CFG_cursor", "data\\config\\cursors.xml"},
        {"SCN_loading", "data\\scenes\\loading.xml"},
        {"PAS_loading", "data\\adventure\\loading.xml"},
        {"FNT_main_descriptor", "data\\fonts\\font_main.fnt"},
        {"FNT_info_descriptor", "data\\fonts\\font_info.fnt"},
        {"IMG_font_main", "data\\textures\\font_main.png"},
        {"IMG_font_info", "data\\textures\\font_info.png"},
        {"IMG_loading_background", "data\\textures\\loading_background.png"},
        {"IMG_loading_spinner", "data\\textures\\loading_spinner.png"},
        {"IMG_cursor_normal", "data\\textures\\cursor_normal.png"},
        {"SCN_effects", "data\\scenes\\effects.xml"},
        {"PAS_effects", "data\\adventure\\effects.xml"},
        {"IMG_fx_orb", "data\\textures\\fx_orb.png"},
        {"IMG_fx_mask", "data\\textures\\fx_mask.png"},
        {"IMG_fx_black", "data\\textures\\fx_black.png"},
        {"IMG_fx_wipe_mask", "data\\textures\\fx_wipe_mask.png"},
        {"SND_fx_tone", "data\\sounds\\fx_tone.ogg"},
        {"IMG_fx_sample", "data\\textures\\fx_sample.png"},
        {"IMG_kit_error", "data\\textures\\kit_error.png"},
        {"particles", "data\\particles\\particles.pyro"},
        {"particles1", "data\\particles\\particles1.pyro"},
        {"flower", "data\\particles\\flower.pyro"},
        {"trails", "data\\particles\\trails.pyro"},
        {"VID_loading", "data\\video\\loading.ogv"},
        {"VID_tower_way", "data\\video\\tower_way.ogv"},
        {"CFG_game_scenes", "data\\adventure\\game_scenes.xml"},
        {"CFG_XQ_game_scenes", "data\\adventure\\game_scenes_xq.xml"},
        {"CFG_game_steps", "data\\adventure\\game_steps.xml"},
        {"CFG_game_rules", "data\\adventure\\game_rules.xml"},
        {"PAS_courtyard", "data\\adventure\\courtyard.xml"},
        {"PAS_cellar", "data\\adventure\\cellar.xml"},
        {"PAS_tower", "data\\adventure\\tower.xml"},
        {"SCN_adv_courtyard", "data\\scenes\\adv_courtyard.xml"},
        {"SCN_adv_cellar", "data\\scenes\\adv_cellar.xml"},
        {"SCN_adv_tower", "data\\scenes\\adv_tower.xml"},
        {"IMG_adv_courtyard", "data\\textures\\adv_courtyard.png"},
        {"IMG_adv_cellar", "data\\textures\\adv_cellar.png"},
        {"IMG_adv_tower", "data\\textures\\adv_tower.png"},
        {"IMG_adv_items", "data\\textures\\adv_items.png"},
        {"IMG_reward_coin", "data\\textures\\reward_coin.png"},
        {"IMG_reward_glow", "data\\textures\\reward_glow.png"},
        {"SCN_menu", "data\\scenes\\menu.xml"},
        {"IMG_menu_button", "data\\textures\\menu_button.png"},
        {"IMG_scroll_arrow", "data\\textures\\scroll_arrow.png"},
        {"IMG_scroll_handle", "data\\textures\\scroll_handle.png"},
        {"IMG_scroll_track", "data\\textures\\scroll_track.png"},
        {"IMG_menu_panel", "data\\textures\\menu_panel.png"},
        {"IMG_frame_corner", "data\\textures\\frame_corner.png"},
        {"IMG_frame_side", "data\\textures\\frame_side.png"},
        {"SND_button_press_ogg", "data\\sounds\\button_press.ogg"},
        {"IMG_slider_track", "data\\textures\\slider_track.png"},
        {"IMG_slider_knob", "data\\textures\\slider_knob.png"},
        {"IMG_input_box", "data\\textures\\input_box.png"},
        {"IMG_progress_back", "data\\textures\\progress_back.png"},
        {"IMG_progress_fill", "data\\textures\\progress_fill.png"},
        {"IMG_dial_back", "data\\textures\\dial_back.png"},
        {"IMG_dial_fill", "data\\textures\\dial_fill.png"},
        {"SND_menu_music_ogg", "data\\sounds\\menu_music.ogg"},
        {"IMG_console_background", "data\\textures\\console_background.png"},
        {"IMG_console_input", "data\\textures\\console_input.png"},
        {"PAS_hud", "data\\adventure\\hud.xml"},
        {"SCN_adv_hud", "data\\scenes\\adv_hud.xml"},
        {"IMG_padlock", "data\\textures\\padlock.png"},
        {"IMG_padlock_key", "data\\textures\\padlock_key.png"},
        {"IMG_padlock_key_glow", "data\\textures\\padlock_key_glow.png"},
        {"IMG_objective_mark", "data\\textures\\objective_mark.png"},
        {"IMG_objective_strike", "data\\textures\\objective_strike.png"},
        {"SCN_inventory", "data\\scenes\\inventory.xml"},
        {"SCN_hold_item", "data\\scenes\\hold_item.xml"},
        {"IMG_inventory_tile", "data\\textures\\inventory_tile.png"},
        {"IMG_hud_box", "data\\textures\\hud_box.png"},
        {"IMG_msg_panel", "data\\textures\\msg_panel.png"},
        {"PAS_profiles", "data\\adventure\\profiles.xml"},
        {"SCN_profiles", "data\\scenes\\profiles.xml"},
        {"PAS_menu_options", "data\\adventure\\menu_options.xml"},
        {"SCN_menu_options", "data\\scenes\\menu_options.xml"},
        {"PAS_menu_main", "data\\adventure\\menu_main.xml"},
        {"PAS_menu_ingame", "data\\adventure\\menu_ingame.xml"},
        {"SCN_menu_ingame", "data\\scenes\\menu_ingame.xml"},
        {"PAS_menu_exit", "data\\adventure\\menu_exit.xml"},
        {"PAS_splash", "data\\adventure\\splash.xml"},
        {"SCN_splash", "data\\scenes\\splash.xml"},
        {"IMG_splash_1", "data\\textures\\splash_1.png"},
        {"IMG_splash_2", "data\\textures\\splash_2.png"},
        {"IMG_tutorial_pointer", "data\\textures\\tutorial_pointer.png"},
        {"SCN_menu_exit", "data\\scenes\\menu_exit.xml"},
        {"PAS_cursor_while_paused", "data\\adventure\\cursor_paused.xml"},
        {"SCN_cursor_while_paused", "data\\scenes\\cursor_paused.xml"},
        {"PAS_closeup_notice", "data\\adventure\\closeup_notice.xml"},
        {"SCN_adv_closeup_notice", "data\\scenes\\adv_closeup_notice.xml"},
        {"IMG_closeup_notice", "data\\textures\\closeup_notice.png"},
        {"IMG_hud_close", "data\\textures\\hud_close.png"},
        {"SND_closeup_open", "data\\sounds\\closeup_open.ogg"},
        {"SND_closeup_close", "data\\sounds\\closeup_close.ogg"},
        {"PAS_puzzles", "data\\adventure\\puzzles.xml"},
        {"IMG_lights_out_green", "data\\textures\\lights_out_green.png"},
        {"IMG_lights_out_red", "data\\textures\\lights_out_red.png"},
        {"IMG_tile_picture_tower", "data\\textures\\tile_picture_tower.png"},
        {"IMG_tile_picture_gallery", "data\\textures\\tile_picture_gallery.png"},
        {"SCN_adv_puzzles", "data\\scenes\\adv_puzzles.xml"},
        {"IMG_magnet_ball_red", "data\\textures\\magnet_ball_red.png"},
        {"IMG_magnet_ball_blue", "data\\textures\\magnet_ball_blue.png"},
        {"IMG_magnet_hole_red", "data\\textures\\magnet_hole_red.png"},
        {"IMG_magnet_hole_blue", "data\\textures\\magnet_hole_blue.png"},
        {"IMG_magnet_wall", "data\\textures\\magnet_wall.png"},
        {"PAS_journal", "data\\adventure\\journal.xml"},
        {"SCN_adv_journal", "data\\scenes\\adv_journal.xml"},
        {"PAS_guide", "data\\adventure\\guide.xml"},
        {"SCN_guide", "data\\scenes\\guide.xml"},
        {"IMG_node_piece", "data\\textures\\node_piece.png"},
        {"PAS_combine_card", "data\\adventure\\combine_card.xml"},
        {"SCN_adv_combine_card", "data\\scenes\\adv_combine_card.xml"},
        {"PAS_closeup_engine", "data\\adventure\\closeup_engine.xml"},
        {"SCN_adv_closeup_engine", "data\\scenes\\adv_closeup_engine.xml"},
        {"IMG_adv_engine", "data\\textures\\adv_engine.png"},
        {"IMG_engine_front", "data\\textures\\engine_front.png"},
        {"IMG_engine_screen_off", "data\\textures\\engine_screen_off.png"},
        {"IMG_engine_screen_on", "data\\textures\\engine_screen_on.png"},
        {"IMG_engine_lamp", "data\\textures\\engine_lamp.png"},
        {"IMG_engine_slot", "data\\textures\\engine_slot.png"},
        {"IMG_engine_card_in", "data\\textures\\engine_card_in.png"},
        {"IMG_combine_back", "data\\textures\\combine_back.png"},
        {"IMG_card_whole", "data\\textures\\card_whole.png"},
        {"IMG_card_icon", "data\\textures\\card_icon.png"},
        {"IMG_card_piece_1", "data\\textures\\card_piece_1.png"},
        {"IMG_card_piece_2", "data\\textures\\card_piece_2.png"},
        {"IMG_card_piece_3", "data\\textures\\card_piece_3.png"},
        {"IMG_card_piece_icon_1", "data\\textures\\card_piece_icon_1.png"},
        {"IMG_card_piece_icon_2", "data\\textures\\card_piece_icon_2.png"},
        {"IMG_card_piece_icon_3", "data\\textures\\card_piece_icon_3.png"},
    };
    std::string list = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (const auto& [id, url] : resources)
        list += std::string("    <resource>\n        <id>") + id + "</id>\n        <url>" + url +
                "</url>\n    </resource>\n";
    list += "</resources>\n";

    if (!writeText(root / "data/autogen/textures.xml", textures) ||
        !writeText(root / "data/autogen/sprites.xml", sprites) ||
        !writeText(root / "data/autogen/resources.xml", list))
        return 1;
    std::printf("make_assets: wrote the generated assets under %s/data\n", root.string().c_str());
    return 0;
}
