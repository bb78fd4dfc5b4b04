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
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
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

// Paints each pixel of the `size` x `size` square at (ox, oy) with what
// shade(x, y, d) gives: x and y within the square, d the pixel centre's
// distance from the square's centre. The round pictures (discs, rings,
// knobs) are drawn this way.
template <class Shade>
void paintRadial(Image& image, int ox, int oy, int size, Shade shade)
{
    const float centre = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.at(ox + x, oy + y) = shade(x, y, std::hypot(x + 0.5f - centre, y + 0.5f - centre));
}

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
    {32, "candle_unlit"},  {33, "signet_ring"},    {34, "sealed_letter"},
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

// ---- the packing crate ---------------------------------------------------------------

// The packing page's crate: seven by five cells of 64 on plank wood inside a
// dark frame, the stones of the fixed cells (column, row) sitting in theirs;
// each piece a block of its own colour per cell, bevelled, with nothing
// between the cells it does not cover. Written with their texture and
// sprite records (the pieces' sprites are also their held icons).
constexpr int kPackingCell = 64;

float stoneGrain(int x, int y);

struct PackingPiece {
    const char* name;
    int columns;
    int rows;
    const char* cells; // row after row, '1' for a covered cell
    std::uint8_t r, g, b;
};

std::uint32_t packingBlock(int cx, int cy, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const int edge = std::min(std::min(cx, cy), std::min(kPackingCell - 1 - cx, kPackingCell - 1 - cy));
    const auto scale = [](std::uint8_t v, float f) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
    };
    if (edge < 2)
        return argb(255, scale(r, 0.35f), scale(g, 0.35f), scale(b, 0.35f));
    if (edge < 7) // lit from the top left
        return cx + cy < kPackingCell ? argb(255, scale(r, 1.3f), scale(g, 1.3f), scale(b, 1.3f))
                                      : argb(255, scale(r, 0.7f), scale(g, 0.7f), scale(b, 0.7f));
    const float grain = 1.0f + 0.06f * stoneGrain(cx / 3, cy);
    return argb(255, scale(r, grain), scale(g, grain), scale(b, grain));
}

bool writePackingArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    const int columns = 7;
    const int rows = 5;
    const std::pair<int, int> stones[] = {{1, 1}, {4, 2}, {0, 4}};
    Image crate(columns * kPackingCell, rows * kPackingCell);
    for (int y = 0; y < crate.height; ++y)
        for (int x = 0; x < crate.width; ++x) {
            const int cx = x % kPackingCell;
            const int cy = y % kPackingCell;
            const float grain = 1.0f + 0.1f * stoneGrain(x / 6, y);
            const auto wood = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * grain, 0.0f, 255.0f)); };
            std::uint32_t c = argb(255, wood(176.0f), wood(132.0f), wood(84.0f));
            if (cy % 32 == 0) // the planks' seams
                c = argb(255, 120, 86, 52);
            if (cx < 2 || cy < 2 || cx >= kPackingCell - 2 || cy >= kPackingCell - 2)
                c = argb(255, 96, 66, 38);
            for (const auto& [sc, sr] : stones)
                if (x / kPackingCell == sc && y / kPackingCell == sr) {
                    const float d = std::hypot(static_cast<float>(cx) - 31.5f, static_cast<float>(cy) - 31.5f);
                    if (d < 26.0f) {
                        const float shade = 1.0f + 0.12f * stoneGrain(x, y) - d / 120.0f;
                        const auto v = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * shade, 0.0f, 255.0f)); };
                        c = argb(255, v(130.0f), v(126.0f), v(120.0f));
                    }
                }
            if (x < 5 || y < 5 || x >= crate.width - 5 || y >= crate.height - 5)
                c = argb(255, 58, 38, 22);
            crate.at(x, y) = c;
        }
    if (!writePng(root / "data/textures/packing_crate.png", crate))
        return false;
    *textures += textureRecord("TEX_packing_crate", "IMG_packing_crate", 1, 1, crate.width, crate.height, crate.width,
                               crate.height);
    *sprites += "    <sprite><id>SPR_packing_crate</id><texture>TEX_packing_crate</texture></sprite>\n";
    const PackingPiece pieces[] = {
        {"a", 2, 4, "11101010", 200, 70, 60},   {"b", 3, 2, "111100", 70, 120, 200},
        {"c", 3, 2, "001111", 80, 170, 90},     {"d", 3, 3, "010111010", 220, 180, 60},
        {"e", 2, 3, "010111", 160, 90, 190},    {"f", 2, 3, "010111", 60, 170, 170},
        {"g", 2, 2, "1111", 230, 130, 50},      {"h", 1, 2, "11", 200, 200, 210},
    };
    for (const PackingPiece& piece : pieces) {
        Image image(piece.columns * kPackingCell, piece.rows * kPackingCell);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (piece.cells[(y / kPackingCell) * piece.columns + x / kPackingCell] == '1')
                    image.at(x, y) = packingBlock(x % kPackingCell, y % kPackingCell, piece.r, piece.g, piece.b);
        const std::string name = std::string("packing_") + piece.name;
        if (!writePng(root / ("data/textures/" + name + ".png"), image))
            return false;
        *textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 1, image.width, image.height,
                                   image.width, image.height);
        *sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    return true;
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

// A gear-pattern tile, four frames of 64 x 64 in a row, frame r turned r
// quarter turns clockwise: a bevelled walnut plate, toothed arms toward the
// sides the teeth bits name (north 0x01, east 0x04, south 0x10, west 0x40)
// and a cog round the hub, where the lamp sits. Brass turns; iron is a
// fixed gear, riveted; no teeth at all is an empty socket.
Image makeGearTile(int teeth, bool iron)
{
    constexpr float kPi = 3.14159265f;
    Image image(256, 64);
    const int metal[3] = {iron ? 128 : 214, iron ? 134 : 168, iron ? 146 : 62};
    auto shaded = [&](float light) {
        return argb(255, mix(static_cast<std::uint8_t>(metal[0] / 3), static_cast<std::uint8_t>(metal[0]), light),
                    mix(static_cast<std::uint8_t>(metal[1] / 3), static_cast<std::uint8_t>(metal[1]), light),
                    mix(static_cast<std::uint8_t>(metal[2] / 3), static_cast<std::uint8_t>(metal[2]), light));
    };
    for (int frame = 0; frame < 4; ++frame) {
        // The teeth of this frame: each quarter turn moves a bit two places.
        int bits = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((teeth >> bit) & 1)
                bits |= 1 << ((bit + 2 * frame) % 8);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float u = x + 0.5f - 32.0f;
                const float v = y + 0.5f - 32.0f;
                const float d = std::hypot(u, v);
                const int inset = std::min({x, y, 63 - x, 63 - y});
                std::uint32_t c = inset < 2 ? argb(255, 30, 20, 14)
                                  : inset < 4 ? argb(255, 96, 70, 46)
                                              : argb(255, 62, 44, 30);
                if (teeth == 0) {
                    // An empty socket: a dark recess with a worn rim.
                    if (d < 17.0f)
                        c = d > 14.5f ? argb(255, 100, 80, 60) : argb(255, 24, 16, 12);
                    image.at(frame * 64 + x, y) = c;
                    continue;
                }
                // The arms, each a toothed rack from the hub to the edge.
                const float along[4] = {-v, u, v, -u}; // north, east, south, west
                const float across[4] = {u, v, u, v};
                for (int side = 0; side < 4; ++side) {
                    if ((bits & (1 << (2 * side))) == 0 || along[side] < 0.0f)
                        continue;
                    const float a = along[side];
                    const float w = std::fabs(across[side]);
                    const bool tooth = a > 18.0f && static_cast<int>(a) % 6 < 3 && w < 10.0f;
                    if (w < 6.0f || tooth)
                        c = shaded(0.55f + 0.45f * (1.0f - w / 10.0f));
                }
                // The cog round the hub, its teeth turned with the frame.
                const float angle = std::atan2(v, u) - frame * (kPi / 2.0f + 0.3f);
                const float phase = angle * 10.0f / (2.0f * kPi);
                const bool cogTooth = phase - std::floor(phase) < 0.5f;
                if (d < 15.0f || (d < 19.5f && cogTooth))
                    c = shaded(0.5f + 0.5f * std::clamp(1.0f - std::hypot(u + 6.0f, v + 6.0f) / 26.0f, 0.0f, 1.0f));
                if (d < 12.5f)
                    c = argb(255, 40, 30, 22); // the hub's socket, under the lamp
                if (iron)
                    for (const auto& [rx, ry] : {std::pair{10.0f, 10.0f}, std::pair{54.0f, 54.0f},
                                                 std::pair{54.0f, 10.0f}, std::pair{10.0f, 54.0f}})
                        if (std::hypot(x + 0.5f - rx, y + 0.5f - ry) < 3.0f)
                            c = argb(255, 170, 172, 180); // rivets: this one doesn't turn
                image.at(frame * 64 + x, y) = c;
            }
    }
    return image;
}

// A gear's lamp, two frames of 24 x 24: dark glass in a brass rim, then the
// same lamp glowing.
Image makeGearLamp()
{
    Image image(48, 24);
    for (int frame = 0; frame < 2; ++frame)
        paintRadial(image, frame * 24, 0, 24, [frame](int x, int y, float d) {
            std::uint32_t c = 0;
            if (d < 11.5f)
                c = argb(255, 150, 112, 40); // the rim
            if (d < 9.5f) {
                const float shine = std::clamp(1.0f - std::hypot(x - 9.0f, y - 8.0f) / 6.0f, 0.0f, 1.0f);
                c = frame == 0 ? argb(255, mix(48, 120, shine), mix(44, 116, shine), mix(40, 110, shine))
                               : argb(255, 255, mix(196, 250, 1.0f - d / 9.5f), mix(60, 210, 1.0f - d / 9.5f));
            }
            return c;
        });
    return image;
}

// The cellar's stone ring, two cells of 400 x 400: a round slab carved with
// the ring's groove through five node sockets (node 1 at the top, then
// clockwise), chevrons on the groove showing which way "Turn" moves the
// stones, the stretch between nodes 1 and 2 inlaid in brass (the pair "Swap"
// exchanges), and the niche in the middle: shut by a carved plug in the first
// cell, open and dark in the second. The sockets are where the close-up puts
// its node items; the small ring on the cellar wall is the same picture.
constexpr int kRingCell = 400;
constexpr float kRingRadius = 140.0f; // the nodes' circle
constexpr int kRingNodes = 5;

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
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

Image makeNodeRing()
{
    constexpr float kPi = 3.14159265f;
    const float c = kRingCell / 2.0f;
    Image image(2 * kRingCell, kRingCell);
    auto nodeAngle = [&](int k) { return -kPi / 2.0f + 2.0f * kPi * static_cast<float>(k) / kRingNodes; };
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < kRingCell; ++y)
            for (int x = 0; x < kRingCell; ++x) {
                const float dx = x + 0.5f - c;
                const float dy = y + 0.5f - c;
                const float d = std::hypot(dx, dy);
                const float cover = std::clamp(196.0f - d, 0.0f, 1.0f);
                if (cover <= 0.0f)
                    continue;
                // Stone: grain, and a bevel lit from the top left at the rim.
                float light = 1.0f + 0.16f * stoneGrain(x, y) + 0.08f * stoneGrain(x / 6, y / 6);
                if (d > 184.0f)
                    light += (-(dx + dy) / d) * 0.28f;
                float r = 118.0f * light, g = 108.0f * light, b = 98.0f * light;
                auto paint = [&](float pr, float pg, float pb) {
                    r = pr;
                    g = pg;
                    b = pb;
                };
                // The groove along the nodes' circle; brass from node 1 to node 2.
                const float angle = std::atan2(dy, dx);
                float along = angle - nodeAngle(0);
                while (along < 0.0f)
                    along += 2.0f * kPi;
                const bool brass = along < 2.0f * kPi / kRingNodes;
                const float off = std::fabs(d - kRingRadius);
                if (brass && off < 6.0f)
                    paint(off < 4.5f ? 214.0f : 120.0f, off < 4.5f ? 168.0f : 88.0f, off < 4.5f ? 70.0f : 40.0f);
                else if (!brass && off < 4.0f)
                    paint(52.0f * light, 46.0f * light, 42.0f * light);
                // A chevron midway along every other stretch, pointing the way
                // a turn moves the stones (clockwise).
                for (int k = 1; k < kRingNodes; ++k) {
                    const float mid = nodeAngle(k) + kPi / kRingNodes;
                    const float px = kRingRadius * std::cos(mid), py = kRingRadius * std::sin(mid);
                    const float tx = -std::sin(mid), ty = std::cos(mid); // clockwise on screen
                    const float nx = std::cos(mid), ny = std::sin(mid);
                    const float tipX = px + tx * 9.0f, tipY = py + ty * 9.0f;
                    const float stroke =
                        std::min(segmentDistance(dx, dy, tipX, tipY, px - tx * 5.0f + nx * 11.0f, py - ty * 5.0f + ny * 11.0f),
                                 segmentDistance(dx, dy, tipX, tipY, px - tx * 5.0f - nx * 11.0f, py - ty * 5.0f - ny * 11.0f));
                    if (stroke < 2.5f)
                        paint(232.0f, 220.0f, 196.0f);
                }
                // The node sockets: a dark cup in a bronze rim.
                for (int k = 0; k < kRingNodes; ++k) {
                    const float sd = std::hypot(dx - kRingRadius * std::cos(nodeAngle(k)),
                                                dy - kRingRadius * std::sin(nodeAngle(k)));
                    if (sd < 36.0f)
                        paint(26.0f + sd * 0.6f, 22.0f + sd * 0.5f, 20.0f + sd * 0.4f);
                    else if (sd < 42.0f)
                        paint(168.0f, 118.0f, 58.0f);
                }
                // The niche: a frame of dressed stone round a plug (shut) or
                // a dark hollow (open).
                if (d < 66.0f) {
                    if (d >= 58.0f)
                        paint(150.0f * light, 140.0f * light, 126.0f * light);
                    else if (cell == 0) {
                        const bool seam = std::fabs(dx) < 1.5f || std::fabs(dy) < 1.5f;
                        const bool carving = std::fabs(d - 30.0f) < 2.0f;
                        const float plug = 1.0f + 0.1f * stoneGrain(x, y) - dy / 400.0f;
                        if (seam || carving)
                            paint(60.0f, 54.0f, 48.0f);
                        else
                            paint(134.0f * plug, 124.0f * plug, 112.0f * plug);
                    } else {
                        const float depth = std::clamp((58.0f - d) / 58.0f, 0.0f, 1.0f);
                        const float warm = std::clamp(dy / 58.0f, 0.0f, 1.0f) * 18.0f;
                        paint(14.0f + warm + depth * 12.0f, 10.0f + warm * 0.7f + depth * 8.0f, 8.0f + depth * 6.0f);
                    }
                }
                auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
                image.at(cell * kRingCell + x, y) = argb(static_cast<std::uint8_t>(255 * cover), byte(r), byte(g), byte(b));
            }
    return image;
}

// A node of the stone ring, 96 x 96: a dark cup in a bronze rim, the seat a
// stone of the ring sits in.
Image makeNodeSocket()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float dx = x + 0.5f - 48.0f;
            const float dy = y + 0.5f - 48.0f;
            const float d = std::hypot(dx, dy);
            const float cover = std::clamp(46.0f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                continue;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            if (d >= 38.0f) {
                const float lit = 1.0f - (dx + dy) / (2.0f * d) * 0.35f;
                image.at(x, y) = argb(alpha, static_cast<std::uint8_t>(std::min(255.0f, 176.0f * lit)),
                                      static_cast<std::uint8_t>(std::min(255.0f, 124.0f * lit)),
                                      static_cast<std::uint8_t>(std::min(255.0f, 60.0f * lit)));
            } else {
                const auto shade = static_cast<std::uint8_t>(24.0f + d * 0.8f);
                image.at(x, y) = argb(alpha, shade, static_cast<std::uint8_t>(shade * 0.86f),
                                      static_cast<std::uint8_t>(shade * 0.78f));
            }
        }
    return image;
}

// A bridges island, two cells of 64 x 64: a sandy disc ringed by surf with
// its goal number in dark seven-segment strokes; the second cell, shown when
// the island has its bridges, is grassed green.
Image makeBridgesIsland(int number)
{
    // Segments a..g of the digits 0 to 9.
    static const char* const kSegments[] = {"abcdef", "bc", "abged", "abgcd", "fgbc",
                                            "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    Image image(128, 64);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 64, 0, 64, [cell, number](int x, int y, float d) {
            std::uint32_t c = 0;
            if (d < 24.0f) {
                const auto shade = static_cast<std::uint8_t>(std::min(d * 1.5f, 30.0f));
                c = cell == 1 ? argb(255, 110 - shade, 190 - shade, 90 - shade)
                              : argb(255, 235 - shade, 210 - shade, 150 - shade);
            } else if (d < 27.0f) {
                c = cell == 1 ? argb(255, 60, 120, 50) : argb(255, 170, 140, 90);
            } else if (d < 31.0f) {
                c = argb(static_cast<std::uint8_t>(230 - (d - 27.0f) * 50.0f), 235, 245, 255);
            }
            // The digit: a 16 x 26 box centred, strokes 4 thick; the middle stroke
            // starts off the left one, so a 3 reads as one.
            const int u = x - 24;
            const int v = y - 19;
            const char* segments = kSegments[number % 10];
            const auto on = [&](char s) { return std::strchr(segments, s) != nullptr; };
            const bool top = v >= 0 && v < 4 && u >= 0 && u < 16;
            const bool middle = v >= 11 && v < 15 && u >= 4 && u < 16;
            const bool bottom = v >= 22 && v < 26 && u >= 0 && u < 16;
            const bool left = u >= 0 && u < 4;
            const bool right = u >= 12 && u < 16;
            const bool upper = v >= 0 && v < 15;
            const bool lower = v >= 11 && v < 26;
            if ((on('a') && top) || (on('g') && middle) || (on('d') && bottom) || (on('f') && left && upper) ||
                (on('b') && right && upper) || (on('e') && left && lower) || (on('c') && right && lower))
                c = argb(255, 40, 30, 20);
            return c;
        });
    return image;
}

// The letters board, each of two cells side by side where it has a lit look
// (cell 1, gold): a letter's tile, a parchment disc under its dark glyph;
// a ring, a thin circle at the edge of its square; a line, a plain band
// stretched along its spoke; a word slot, an empty socket that fills. The
// face is the dark stone disc they lie on.
Image makeLettersTile()
{
    Image image(128, 64);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 64, 0, 64, [cell](int, int, float d) -> std::uint32_t {
            const float cover = std::clamp(31.0f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                return 0;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            const auto shade = static_cast<std::uint8_t>(std::min(d * 0.8f, 20.0f));
            if (d >= 27.0f)
                return cell == 1 ? argb(alpha, 170, 110, 30) : argb(alpha, 120, 96, 64);
            return cell == 1 ? argb(alpha, 250 - shade, 205 - shade, 90 - shade)
                             : argb(alpha, 236 - shade, 222 - shade, 188 - shade);
        });
    return image;
}

Image makeLettersRing()
{
    Image image(512, 256);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 256, 0, 256, [cell](int, int, float d) -> std::uint32_t {
            const float cover = std::clamp(std::min(d - 120.0f, 127.0f - d), 0.0f, 1.0f);
            if (cover <= 0.0f)
                return 0;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            return cell == 1 ? argb(alpha, 255, 210, 80) : argb(alpha, 120, 100, 80);
        });
    return image;
}

Image makeLettersLine()
{
    Image image(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.at(x, y) = x < 16 ? argb(255, 120, 100, 80) : argb(255, 255, 210, 80);
    return image;
}

Image makeLettersSlot()
{
    Image image(64, 32);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 32, 0, 32, [cell](int, int, float d) -> std::uint32_t {
            const float cover = std::clamp(15.0f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                return 0;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            if (d >= 12.0f)
                return argb(alpha, 200, 170, 110);
            return cell == 1 ? argb(alpha, 250, 205, 90) : argb(alpha, 30, 24, 20);
        });
    return image;
}

Image makeLettersFace()
{
    Image image(256, 256);
    paintRadial(image, 0, 0, 256, [](int x, int y, float d) -> std::uint32_t {
        const float cover = std::clamp(127.0f - d, 0.0f, 1.0f);
        if (cover <= 0.0f)
            return 0;
        const float grain = 1.0f + 0.08f * stoneGrain(x, y);
        const auto v = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * grain, 0.0f, 255.0f)); };
        return argb(static_cast<std::uint8_t>(255 * cover), v(58.0f), v(52.0f), v(48.0f));
    });
    return image;
}

// A bridge plank, 32 x 16, repeated along a bridge: boards across it with
// dark gaps, between two rope rails.
Image makeBridgesPlank()
{
    Image image(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint32_t c = argb(255, 150, 100, 55);
            if (y < 2 || y >= 14)
                c = argb(255, 80, 55, 30);
            else if (x % 8 == 7)
                c = argb(255, 70, 45, 25);
            else if ((x + y) % 5 == 0)
                c = argb(255, 135, 90, 48);
            image.at(x, y) = c;
        }
    return image;
}

// The bridges board's water, 64 x 64: deep blue with pale wave strokes.
Image makeBridgesSea()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float wave = std::sin((x + 0.5f) * 0.2f) * 2.0f;
            const bool crest = ((y + 8) % 16) == static_cast<int>(8.0f + wave) && (x / 16 + y / 16) % 2 == 0;
            image.at(x, y) = crest ? argb(255, 120, 170, 220) : argb(255, 30, 80, 140);
        }
    return image;
}

// A ring marking an island, 96 x 96; tinted by its sprite.
Image makeBridgesRing()
{
    Image image(96, 96);
    paintRadial(image, 0, 0, 96, [](int, int, float d) -> std::uint32_t {
        if (d <= 38.0f || d >= 46.0f)
            return 0;
        return argb(static_cast<std::uint8_t>(255 - std::fabs(d - 42.0f) * 40.0f), 255, 255, 255);
    });
    return image;
}

// An untangle peg, 64 x 64: a brass knob with a dark rim, a bright crown
// and a shadowed hole where its cords tie on.
Image makeUntanglePeg()
{
    Image image(64, 64);
    paintRadial(image, 0, 0, 64, [](int x, int y, float d) -> std::uint32_t {
        if (d < 7.0f)
            return argb(255, 70, 50, 20);
        if (d < 27.0f) {
            const float lit = std::hypot(x + 0.5f - 26.0f, y + 0.5f - 24.0f);
            const auto glow = static_cast<std::uint8_t>(std::max(0.0f, 60.0f - lit * 2.5f));
            return argb(255, static_cast<std::uint8_t>(190 + glow / 2), static_cast<std::uint8_t>(150 + glow / 2),
                        static_cast<std::uint8_t>(60 + glow));
        }
        if (d < 30.0f)
            return argb(255, 90, 65, 25);
        if (d < 32.0f)
            return argb(static_cast<std::uint8_t>(160 - (d - 30.0f) * 70.0f), 20, 15, 5);
        return 0;
    });
    return image;
}

// The ring a peg must cover, 96 x 96: a pale dashed circle round a faint
// glow, so it reads as a place to put something.
Image makeUntangleSlot()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float dx = x + 0.5f - 48.0f;
            const float dy = y + 0.5f - 48.0f;
            const float d = std::hypot(dx, dy);
            const float angle = std::atan2(dy, dx);
            const bool dash = static_cast<int>((angle + 3.1416f) / 0.2618f) % 2 == 0;
            std::uint32_t c = 0;
            if (d > 40.0f && d < 46.0f && dash)
                c = argb(255, 250, 235, 170);
            else if (d <= 40.0f)
                c = argb(static_cast<std::uint8_t>(70 - d), 250, 235, 170);
            image.at(x, y) = c;
        }
    return image;
}

// An untangle cord, 32 x 12, repeated along a connection: white twisted
// strands with soft edges, tinted by the board (one colour while the cord
// crosses another, another while it is free).
Image makeUntangleCord()
{
    Image image(32, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 32; ++x) {
            const float edge = std::fabs(y + 0.5f - 6.0f);
            const bool twist = (x + y * 2) % 8 < 2;
            const float fade = std::max(0.0f, 255.0f - (edge - 4.0f) * 200.0f);
            const auto a = static_cast<std::uint8_t>(edge < 4.0f ? 255.0f : fade);
            const std::uint8_t v = twist ? 190 : 255;
            image.at(x, y) = argb(a, v, v, v);
        }
    return image;
}

// The untangle board's cloth, 64 x 64: dark green baize with a faint weave.
Image makeUntangleCloth()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool weave = (x % 4 == 0) != (y % 4 == 0);
            image.at(x, y) = weave ? argb(255, 34, 62, 44) : argb(255, 28, 54, 38);
        }
    return image;
}

// The notice pinned to the courtyard's board, seen close: a sheet of 440 by
// 420 with a ruled double border and two brass pins at its top; the scene
// writes the notice's words on it, so they stay the language file's.
// A ring of the rotating-rings board, two cells of `cell` x `cell`: a
// bevelled band of the colour between the two radii, with a pale arrow on
// its top (the ring stands upright when the arrow points up) and dark
// notches a quarter turn apart; then the same ring under the pointer,
// brighter with a pale rim. Clear inside and outside, so clicks go by the
// band's pixels.
Image makeRing(int cell, float outer, float inner, int r, int g, int b)
{
    Image image(cell * 2, cell);
    const float centre = cell / 2.0f;
    const float band = outer - inner;
    for (int lit = 0; lit < 2; ++lit)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const float dx = x + 0.5f - centre;
                const float dy = y + 0.5f - centre;
                const float d = std::hypot(dx, dy);
                if (d < inner || d > outer)
                    continue;
                const float t = (d - inner) / band; // 0 at the inner edge, 1 at the outer
                const float bevel = 1.0f - std::fabs(t - 0.5f) * 2.0f;
                const float light = (lit == 1 ? 0.75f : 0.45f) + 0.4f * bevel;
                std::uint32_t c = argb(255, mix(static_cast<std::uint8_t>(r / 4), static_cast<std::uint8_t>(r), light),
                                       mix(static_cast<std::uint8_t>(g / 4), static_cast<std::uint8_t>(g), light),
                                       mix(static_cast<std::uint8_t>(b / 4), static_cast<std::uint8_t>(b), light));
                const bool edge = d < inner + 2.0f || d > outer - 2.0f;
                if (edge)
                    c = lit == 1 ? argb(255, 255, 246, 214) : argb(255, 34, 28, 24);
                // The notches: radial strokes right, down and left.
                const bool notch = d > inner + 5.0f && d < outer - 5.0f &&
                                   ((dx > 0.0f && std::fabs(dy) < 2.0f) || (dy > 0.0f && std::fabs(dx) < 2.0f) ||
                                    (dx < 0.0f && std::fabs(dy) < 2.0f));
                if (notch)
                    c = argb(255, 30, 24, 20);
                // The arrow: its point at the band's outer side, its foot
                // across the inner side.
                const float along = (-dy - inner - 4.0f) / (band - 8.0f);
                if (dy < 0.0f && along >= 0.0f && along <= 1.0f && std::fabs(dx) <= band * 0.42f * (1.0f - along))
                    c = argb(255, 252, 242, 214);
                image.at(lit * cell + x, y) = c;
            }
    return image;
}

// The rotating-rings board's mark of "up": a gold wedge pointing down at
// the rings, 32 x 32.
Image makeRingsPointer()
{
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float half = 14.0f * (1.0f - (y + 0.5f) / 30.0f);
            if (y < 30 && std::fabs(x + 0.5f - 16.0f) <= half)
                image.at(x, y) = std::fabs(x + 0.5f - 16.0f) > half - 2.0f || y < 2 ? argb(255, 90, 60, 20)
                                                                                   : argb(255, 236, 190, 80);
        }
    return image;
}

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

// A pipes-board tile, three cells of 64 x 64 (at rest, under the pointer,
// picked): a slate floor slab with a copper pipe running from its middle to
// every side its name opens (N, S, E, W), a brass collar where the pipes
// meet and a flange at each side's mouth. The pointer's cell has a pale rim,
// the picked one a gold rim on a lighter slab.
Image makePipeTile(const std::string& name)
{
    constexpr int kSide = 64;
    constexpr float kHalf = 9.5f; // the pipe's half width
    const bool north = name.find('N') != std::string::npos;
    const bool south = name.find('S') != std::string::npos;
    const bool east = name.find('E') != std::string::npos;
    const bool west = name.find('W') != std::string::npos;
    const int openings = (north ? 1 : 0) + (south ? 1 : 0) + (east ? 1 : 0) + (west ? 1 : 0);
    Image image(kSide * 3, kSide);
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int inset = std::min({x, y, kSide - 1 - x, kSide - 1 - y});
                const float grain = static_cast<float>((x * 7 + y * 13) % 11) / 11.0f;
                const float lift = cell == 2 ? 30.0f : cell == 1 ? 12.0f : 0.0f;
                auto slab = [&](float c) {
                    return static_cast<std::uint8_t>(std::clamp(c + lift + grain * 10.0f, 0.0f, 255.0f));
                };
                std::uint32_t c = argb(255, slab(62), slab(70), slab(76));
                // A chiselled groove a little inside the slab's edge.
                if (inset == 5)
                    c = argb(255, slab(44), slab(50), slab(56));
                const float cx = x + 0.5f - 32.0f;
                const float cy = y + 0.5f - 32.0f;
                // Distance across the pipe (t) where a run covers the point.
                float across = 2.0f;
                if (north && cy <= 0.0f && std::fabs(cx) <= kHalf)
                    across = std::min(across, std::fabs(cx) / kHalf);
                if (south && cy >= 0.0f && std::fabs(cx) <= kHalf)
                    across = std::min(across, std::fabs(cx) / kHalf);
                if (east && cx >= 0.0f && std::fabs(cy) <= kHalf)
                    across = std::min(across, std::fabs(cy) / kHalf);
                if (west && cx <= 0.0f && std::fabs(cy) <= kHalf)
                    across = std::min(across, std::fabs(cy) / kHalf);
                const float hub = std::hypot(cx, cy);
                const bool collar = openings > 0 && hub <= kHalf + 4.0f;
                // A flange at each open side's mouth, a little wider than the pipe.
                const bool flangeN = north && y < 6 && std::fabs(cx) <= kHalf + 3.0f;
                const bool flangeS = south && y >= kSide - 6 && std::fabs(cx) <= kHalf + 3.0f;
                const bool flangeE = east && x >= kSide - 6 && std::fabs(cy) <= kHalf + 3.0f;
                const bool flangeW = west && x < 6 && std::fabs(cy) <= kHalf + 3.0f;
                if (collar || flangeN || flangeS || flangeE || flangeW) {
                    const float light = collar ? std::clamp(1.0f - std::hypot(cx + 4.0f, cy + 4.0f) / 16.0f, 0.0f, 1.0f)
                                               : 0.5f;
                    c = argb(255, mix(120, 236, light), mix(92, 196, light), mix(36, 110, light));
                    if ((collar && hub > kHalf + 2.5f) || (!collar && inset == 0))
                        c = argb(255, 70, 52, 24);
                } else if (across <= 1.0f) {
                    // Lit from the upper left: bright a third of the way across.
                    const float shade = std::clamp(1.0f - std::fabs(across - 0.35f) * 1.3f, 0.0f, 1.0f);
                    c = argb(255, mix(104, 240, shade), mix(52, 150, shade), mix(26, 90, shade));
                    if (across > 0.85f)
                        c = argb(255, 66, 34, 18);
                }
                // The rim: dark at rest, pale under the pointer, gold when picked.
                if (cell == 0 && inset < 2)
                    c = argb(255, 28, 30, 34);
                else if (cell == 1 && inset < 3)
                    c = argb(255, 236, 232, 206);
                else if (cell == 2 && inset < 4)
                    c = argb(255, 246, 196, 58);
                image.at(cell * kSide + x, y) = c;
            }
    return image;
}

// Where a pipes board's water comes from and where it must go, 64 x 64: a
// tap (a blue cistern with a brass wheel) whose copper stub leaves by the
// left side, and a drain (an iron grate in a stone ring) whose stub leaves
// by the right side, so each meets the board's edge.
Image makePipeEnd(bool tap)
{
    constexpr int kSide = 64;
    constexpr float kHalf = 9.5f;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float cx = x + 0.5f - 32.0f;
            const float cy = y + 0.5f - 32.0f;
            const float d = std::hypot(cx, cy);
            std::uint32_t c = 0;
            const bool stub = std::fabs(cy) <= kHalf && (tap ? cx <= 0.0f : cx >= 0.0f);
            if (stub) {
                const float across = std::fabs(cy) / kHalf;
                const float shade = std::clamp(1.0f - std::fabs(across - 0.35f) * 1.3f, 0.0f, 1.0f);
                c = across > 0.85f ? argb(255, 66, 34, 18)
                                   : argb(255, mix(104, 240, shade), mix(52, 150, shade), mix(26, 90, shade));
            }
            if (tap && d < 24.0f) {
                const float light = std::clamp(1.0f - std::hypot(cx + 8.0f, cy + 8.0f) / 30.0f, 0.0f, 1.0f);
                c = d > 21.5f ? argb(255, 30, 50, 90)
                              : argb(255, mix(30, 140, light), mix(90, 200, light), mix(170, 255, light));
                // The brass wheel: a ring and a cross.
                const bool ring = d > 10.0f && d < 13.0f;
                const bool spoke = d < 12.0f && (std::fabs(cx) < 1.6f || std::fabs(cy) < 1.6f);
                if (ring || spoke || d < 3.0f)
                    c = argb(255, 222, 182, 90);
            }
            if (!tap && d < 22.0f) {
                c = d > 18.5f ? argb(255, 120, 112, 100) : argb(255, 14, 12, 12);
                const bool bar = d < 18.5f && static_cast<int>(std::floor(cx + 64.0f)) % 7 < 3;
                if (bar)
                    c = argb(255, 84, 86, 92);
            }
            image.at(x, y) = c;
        }
    return image;
}

// The water that leaks out of the pipes: one row of two cells of 64 x 64
// per way the water flows (right, down, left, up), animated by the cells: a
// jet bursts from the side the water comes from and sprays into drops that
// flicker between the two cells.
Image makePipeWater()
{
    constexpr int kSide = 64;
    Image image(kSide * 2, kSide * 4);
    for (int way = 0; way < 4; ++way)
        for (int cell = 0; cell < 2; ++cell)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // u runs with the flow from the entry side, v across it.
                    float u = 0.0f;
                    float v = 0.0f;
                    switch (way) {
                    case 0: u = x + 0.5f; v = y + 0.5f - 32.0f; break;           // right
                    case 1: u = y + 0.5f; v = x + 0.5f - 32.0f; break;           // down
                    case 2: u = kSide - x - 0.5f; v = y + 0.5f - 32.0f; break;   // left
                    default: u = kSide - y - 0.5f; v = x + 0.5f - 32.0f; break;  // up
                    }
                    std::uint32_t c = 0;
                    // The stream: narrow where it bursts out, soft at its
                    // edges, with a bright streak and a ripple that moves
                    // from cell to cell.
                    const float width = 6.0f + u * 0.3f;
                    if (u < 30.0f && std::fabs(v) < width) {
                        const float edge = std::fabs(v) / width;
                        const float ripple = 0.88f + 0.12f * std::sin((u - cell * 5.0f) * 0.7f);
                        const float core = (1.0f - edge) * ripple;
                        const bool streak = std::fabs(v + width * 0.4f) < 1.4f && u > 2.0f;
                        c = streak ? argb(240, 235, 248, 255)
                                   : argb(static_cast<std::uint8_t>(std::clamp(255.0f * (1.4f - edge), 0.0f, 235.0f)),
                                          mix(30, 170, core), mix(100, 220, core), mix(200, 255, core));
                    }
                    // Drops spraying on from the stream's end, fanning out; the
                    // two cells put them apart.
                    for (std::uint32_t d = 0; d < 18; ++d) {
                        const std::uint32_t h = (d + 1) * 2654435761u ^ (static_cast<std::uint32_t>(cell) + 7u) * 40503u;
                        const float du = 26.0f + static_cast<float>(h % 34u);
                        const float across = static_cast<float>((h >> 8) % 1000u) / 500.0f - 1.0f;
                        const float dv = across * (8.0f + (du - 26.0f) * 0.55f);
                        const float r = 4.2f - (du - 26.0f) / 14.0f;
                        const float dist = std::hypot(u - du, v - dv);
                        if (dist < r)
                            c = std::hypot(u - du + r * 0.3f, v - dv + r * 0.3f) < r * 0.45f ? argb(250, 230, 245, 255)
                                                                                           : argb(235, 70, 150, 240);
                    }
                    image.at(cell * kSide + x, way * kSide + y) = c;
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

// ---- the boiler room's steam pipes ----------------------------------------------------

// A copper tube seen from the side at `t` across its width (-1 .. 1): dark
// at the rims, lit a little above the middle.
std::uint32_t copper(float t, bool flange)
{
    const float light = std::clamp(1.0f - (t + 0.35f) * (t + 0.35f), 0.0f, 1.0f);
    const float shade = 0.25f + 0.75f * light;
    const float r = flange ? 150.0f : 196.0f;
    const float g = flange ? 96.0f : 118.0f;
    const float b = flange ? 60.0f : 62.0f;
    const float spec = std::clamp((light - 0.85f) * 4.0f, 0.0f, 1.0f);
    return argb(255, mix(static_cast<std::uint8_t>(r * shade), 255, spec * 0.6f),
                mix(static_cast<std::uint8_t>(g * shade), 230, spec * 0.6f),
                mix(static_cast<std::uint8_t>(b * shade), 190, spec * 0.6f));
}

// One piece of pipe on cells of 64 pixels: a straight run between the left
// and right edges, or an elbow between two neighbouring edges, with a flange
// where it meets each edge. Edges: 'W', 'E', 'N', 'S'. The long piece is two
// cells of straight pipe with a valve wheel at its joint.
// `cell` is the picture's cell size in pixels: the long piece is drawn on
// cells of 48, so its icon fits an inventory slot (the board scales every
// piece to the cells it covers).
enum class PipeShape { Horizontal, Elbow, Long };
Image makePipe(PipeShape shape, char from = 'W', char to = 'N', int cell = 64)
{
    constexpr float kHalf = 12.0f;       // the tube's half width
    constexpr float kFlangeHalf = 16.0f; // the flange's
    constexpr float kFlange = 7.0f;      // its length along the tube
    const float scale = static_cast<float>(cell) / 64.0f;
    const int w = shape == PipeShape::Long ? 2 * cell : cell;
    Image image(w, cell);
    // The elbow turns about the corner its two edges share.
    const float cornerX = (from == 'E' || to == 'E') ? 64.0f : 0.0f;
    const float cornerY = (from == 'S' || to == 'S') ? 64.0f : 0.0f;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < w; ++x) {
            // Drawn in the coordinates of a 64-pixel cell.
            const float px = (x + 0.5f) / scale;
            const float py = (y + 0.5f) / scale;
            float across = 0.0f; // from the tube's axis
            float along = 0.0f;  // distance to the nearer end
            if (shape == PipeShape::Horizontal || shape == PipeShape::Long) {
                across = py - 32.0f;
                along = std::min(px, static_cast<float>(w) / scale - px);
            } else {
                const float dx = px - cornerX;
                const float dy = py - cornerY;
                across = std::hypot(dx, dy) - 32.0f;
                // Along the arc, measured from each edge it meets.
                along = std::min(std::fabs(dx), std::fabs(dy));
            }
            const bool flange = along < kFlange;
            const float half = flange ? kFlangeHalf : kHalf;
            if (std::fabs(across) >= half)
                continue;
            std::uint32_t c = copper(across / half, flange);
            // A dark seam where a flange meets the tube.
            if (std::fabs(along - kFlange) < 1.0f)
                c = argb(255, 70, 40, 24);
            image.at(x, y) = c;
        }
    if (shape == PipeShape::Long) {
        // The valve wheel over the joint: a dark iron ring with four spokes.
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f) / scale - 64.0f;
                const float dy = (y + 0.5f) / scale - 32.0f;
                const float d = std::hypot(dx, dy);
                const bool ring = d > 14.0f && d < 19.0f;
                const bool spoke = d < 15.0f && (std::fabs(dx) < 2.0f || std::fabs(dy) < 2.0f);
                const bool hub = d < 4.5f;
                if (ring || spoke || hub)
                    image.at(x, y) = hub ? argb(255, 200, 60, 40) : argb(255, 60, 60, 68);
            }
    }
    return image;
}

// The grid the pipes are laid on: a riveted iron plate of `columns` x
// `rows` cells of 64 pixels with lighter seams; blocked cells carry a bolted
// cover with a cross.
Image makeSteamGrid(int columns, int rows, const std::vector<int>& blocked)
{
    const int w = columns * 64;
    const int h = rows * 64;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = x % 64;
            const int cy = y % 64;
            const int cell = (y / 64) * columns + x / 64;
            const bool isBlocked = std::find(blocked.begin(), blocked.end(), cell) != blocked.end();
            const std::uint32_t hash = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
            const std::uint8_t grain = static_cast<std::uint8_t>(hash % 9u);
            std::uint32_t c = argb(255, static_cast<std::uint8_t>(52 + grain), static_cast<std::uint8_t>(56 + grain),
                                   static_cast<std::uint8_t>(62 + grain));
            if (cx < 2 || cy < 2 || cx >= 62 || cy >= 62)
                c = argb(255, 120, 124, 132);
            const float rx = static_cast<float>(std::min(cx, 63 - cx));
            const float ry = static_cast<float>(std::min(cy, 63 - cy));
            if (std::hypot(rx - 6.0f, ry - 6.0f) < 2.5f)
                c = argb(255, 150, 150, 158);
            if (isBlocked && cx >= 6 && cy >= 6 && cx < 58 && cy < 58) {
                const bool cross = std::abs(cx - cy) < 4 || std::abs(cx + cy - 63) < 4;
                const bool rim = cx < 9 || cy < 9 || cx >= 55 || cy >= 55;
                c = cross ? argb(255, 150, 40, 30) : rim ? argb(255, 70, 64, 58) : argb(255, 104, 96, 86);
            }
            image.at(x, y) = c;
        }
    // A frame of dark iron around the whole plate.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4)
                image.at(x, y) = argb(255, 30, 30, 34);
    return image;
}

// The boiler room: brick walls over a stone floor, the boiler on the left
// with its glowing firebox and gauge, its pipe running to the grid's inlet
// at (grid left, inlet y), and from the grid's outlet (grid right, outlet y)
// a pipe to the whistle on the right.
Image makeBoilerRoom(int gridLeft, int gridRight, int inletY, int outletY)
{
    Image image(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            std::uint32_t c;
            if (y >= 560) {
                const bool joint = (y - 560) % 52 < 2 || (x + ((y - 560) / 52) * 40) % 96 < 2;
                c = joint ? argb(255, 40, 36, 34) : argb(255, 86, 80, 74);
            } else {
                const int row = y / 24;
                const bool mortar = y % 24 < 3 || (x + (row % 2) * 28) % 56 < 3;
                const std::uint32_t hash = (static_cast<std::uint32_t>(x / 56 + row * 31) * 2654435761u) >> 28;
                const float dark = static_cast<float>(y) / 560.0f * 0.25f;
                c = mortar ? argb(255, 58, 50, 46)
                           : argb(255, mix(static_cast<std::uint8_t>(120 + hash * 3), 0, dark),
                                  mix(static_cast<std::uint8_t>(58 + hash), 0, dark), mix(44, 0, dark));
            }
            image.at(x, y) = c;
        }
    auto pipe = [&image](int x0, int x1, int y0, int y1, bool vertical) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float t = vertical ? (x + 0.5f - (x0 + x1) / 2.0f) / ((x1 - x0) / 2.0f)
                                         : (y + 0.5f - (y0 + y1) / 2.0f) / ((y1 - y0) / 2.0f);
                image.at(x, y) = copper(t, false);
            }
    };
    // The boiler: a riveted drum standing on the floor.
    for (int y = 180; y < 600; ++y)
        for (int x = 40; x < 280; ++x) {
            const float t = (x + 0.5f - 160.0f) / 120.0f;
            const float light = std::clamp(1.0f - (t + 0.3f) * (t + 0.3f), 0.0f, 1.0f);
            std::uint32_t c = argb(255, static_cast<std::uint8_t>(40 + 70 * light), static_cast<std::uint8_t>(44 + 70 * light),
                                   static_cast<std::uint8_t>(50 + 76 * light));
            if ((y - 180) % 70 < 3 || (((y - 180) % 70 == 8) && x % 16 < 4))
                c = argb(255, 24, 24, 28);
            // The firebox, glowing.
            if (y > 470 && y < 560 && x > 100 && x < 220) {
                const float glow = 1.0f - std::hypot(x - 160.0f, y - 540.0f) / 90.0f;
                c = argb(255, static_cast<std::uint8_t>(120 + 135 * std::clamp(glow, 0.0f, 1.0f)),
                         static_cast<std::uint8_t>(40 + 120 * std::clamp(glow, 0.0f, 1.0f)), 20);
            }
            image.at(x, y) = c;
        }
    // The gauge on the boiler.
    for (int y = 230; y < 290; ++y)
        for (int x = 130; x < 190; ++x) {
            const float d = std::hypot(x + 0.5f - 160.0f, y + 0.5f - 260.0f);
            if (d < 28.0f)
                image.at(x, y) = d > 24.0f ? argb(255, 180, 140, 60) : argb(255, 236, 230, 210);
            const float nx = x + 0.5f - 160.0f;
            const float ny = y + 0.5f - 260.0f;
            if (d < 20.0f && std::fabs(nx + ny) < 1.6f && nx < 0.0f)
                image.at(x, y) = argb(255, 160, 20, 20);
        }
    // Boiler to inlet, outlet to the whistle's riser, and the riser itself.
    pipe(280, gridLeft, inletY - 12, inletY + 12, false);
    pipe(gridRight, 832, outletY - 12, outletY + 12, false);
    pipe(808, 832, 200, outletY + 12, true);
    // The whistle: a brass bell on top of the riser.
    for (int y = 160; y < 200; ++y)
        for (int x = 796; x < 844; ++x) {
            const float t = (x + 0.5f - 820.0f) / 24.0f;
            if (std::fabs(t) < 1.0f)
                image.at(x, y) = argb(255, static_cast<std::uint8_t>(200 - 80 * t * t), static_cast<std::uint8_t>(170 - 70 * t * t), 60);
        }
    return image;
}

// The steam over the whistle: soft white puffs fading out at their rims.
Image makeSteamCloud()
{
    Image image(128, 128);
    const float puffs[][3] = {{64, 84, 30}, {44, 60, 24}, {84, 56, 26}, {64, 36, 22}, {36, 32, 14}, {96, 28, 16}};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float a = 0.0f;
            for (const auto& p : puffs) {
                const float d = std::hypot(x + 0.5f - p[0], y + 0.5f - p[1]) / p[2];
                a = std::max(a, std::clamp(1.0f - d * d, 0.0f, 1.0f));
            }
            if (a > 0.0f)
                image.at(x, y) = argb(static_cast<std::uint8_t>(230 * a), 245, 245, 250);
        }
    return image;
}

// The courtyard's door to the boiler room: an iron door with a copper pipe
// and its valve wheel across it, so it reads as the way to the pipes.
Image makeBoilerDoor()
{
    Image image(96, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool rim = x < 6 || x >= 90 || y < 6;
            const bool rivet = (x % 28 == 14 && y % 24 == 12);
            std::uint32_t c = rim ? argb(255, 34, 34, 40) : rivet ? argb(255, 150, 150, 160) : argb(255, 70, 76, 86);
            if (y >= 40 && y < 64)
                c = copper((y + 0.5f - 52.0f) / 12.0f, x < 10 || x >= 86);
            const float d = std::hypot(x + 0.5f - 48.0f, y + 0.5f - 52.0f);
            if ((d > 15.0f && d < 20.0f) || (d < 16.0f && (std::fabs(x + 0.5f - 48.0f) < 2.0f || std::fabs(y + 0.5f - 52.0f) < 2.0f)))
                c = argb(255, 190, 40, 30);
            // Hinges on the left, a brass handle on the right.
            if (x >= 6 && x < 18 && ((y >= 16 && y < 24) || (y >= 100 && y < 108)))
                c = argb(255, 24, 24, 28);
            if (std::hypot(x + 0.5f - 78.0f, y + 0.5f - 88.0f) < 5.0f)
                c = argb(255, 210, 170, 70);
            image.at(x, y) = c;
        }
    return image;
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
        paintRadial(image, cell * 40, 0, 40, [cell](int, int, float d) -> std::uint32_t {
            if (cell == 0)
                return d < 16.0f ? argb(255, 74, 20, 16) : 0;
            if (d < 16.0f)
                return argb(255, 255, mix(244, 120, d / 16.0f), mix(180, 30, d / 16.0f));
            if (d < 20.0f)
                return argb(static_cast<std::uint8_t>(200.0f * (20.0f - d) / 4.0f), 255, 150, 60);
            return 0;
        });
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

// ---- the glasses page ---------------------------------------------------------------

// The glasses puzzle: a glass (two cells side by side: plain, and the
// gold rim of the glass chosen to pour from), the amber liquid seen
// through it (its top a lighter surface line), the shelf whose front hides
// the liquid below the glasses' bottoms, the brass pump (four cells, its
// handle going down and up), and the mark of the level a glass must reach.
bool addGlassArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    Image glass(128, 128);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool rim = x < 4 || x >= 60 || y >= 122 || y < 3;
                if (rim)
                    glass.at(cell * 64 + x, y) = cell == 1 ? argb(255, 255, 205, 70) : argb(230, 215, 235, 245);
                else
                    glass.at(cell * 64 + x, y) = x < 12 ? argb(70, 255, 255, 255) : argb(28, 200, 225, 240);
            }
    Image liquid(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            liquid.at(x, y) = y < 2 ? argb(255, 255, 214, 120) : argb(255, 205, 130, 30);
    Image shelf(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const int grain = static_cast<int>(8.0f * std::sin(x * 0.05f + y * 0.9f));
            shelf.at(x, y) = y < 4 ? argb(255, 150, 100, 60) : argb(255, 96 + grain, 60 + grain / 2, 34);
        }
    Image pump(256, 64);
    for (int cell = 0; cell < 4; ++cell) {
        const int handle = 8 + (cell == 3 ? 1 : cell) * 8; // down and back up
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint32_t c = 0;
                if (x >= 22 && x < 42 && y >= 24)
                    c = argb(255, 190, 150, 60); // the barrel
                else if (x >= 30 && x < 34 && y >= handle && y < 24)
                    c = argb(255, 120, 90, 40); // the rod
                else if (x >= 12 && x < 52 && y >= handle - 4 && y < handle)
                    c = argb(255, 230, 190, 90); // the handle
                else if (x >= 42 && x < 60 && y >= 30 && y < 36)
                    c = argb(255, 170, 130, 50); // the spout
                pump.at(cell * 64 + x, y) = c;
            }
    }
    Image mark(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (std::abs(y - 16) <= x / 2 && x < 28)
                mark.at(x, y) = argb(255, 120, 220, 120);
    if (!writePng(root / "data/textures/glass_glass.png", glass) ||
        !writePng(root / "data/textures/glass_liquid.png", liquid) ||
        !writePng(root / "data/textures/glass_shelf.png", shelf) ||
        !writePng(root / "data/textures/glass_pump.png", pump) ||
        !writePng(root / "data/textures/glass_mark.png", mark))
        return false;
    *textures += textureRecord("TEX_glass_glass", "IMG_glass_glass", 1, 2, 64, 128, 128, 128);
    *textures += textureRecord("TEX_glass_liquid", "IMG_glass_liquid", 1, 1, 32, 32, 32, 32);
    *textures += textureRecord("TEX_glass_shelf", "IMG_glass_shelf", 1, 1, 256, 64, 256, 64);
    *textures += textureRecord("TEX_glass_pump", "IMG_glass_pump", 1, 4, 64, 64, 256, 64);
    *textures += textureRecord("TEX_glass_mark", "IMG_glass_mark", 1, 1, 32, 32, 32, 32);
    for (const char* name : {"glass_glass", "glass_liquid", "glass_shelf", "glass_mark"})
        *sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    *sprites += "    <sprite><id>SPR_glass_pump</id><texture>TEX_glass_pump</texture><animation><id>pumpAnimation</id>"
                "<fps>8</fps><loop>0</loop><cells>0 1 2 3 0</cells></animation></sprite>\n";
    return true;
}


// ---- the tangram -------------------------------------------------------------------

// The seven tangram pieces of the gallery's figure, cut from one square of
// side 160: each in a picture just its size, whose middle is the point the
// cursor holds and the tables place (so the held copy covers the laid piece).
// Unturned, the triangles lie with their long side level (the large ones
// point down, the small ones up), the square stands on a corner, the
// parallelogram's top sits left of its base and the medium triangle's right
// angle is at the bottom left: the turns of the level tables then join them
// edge to edge.
struct TangramPiece {
    int size[2];                 // the picture's cell
    std::vector<float> corners;  // x y pairs, pixels within the cell
    std::uint32_t rgb;
};

std::vector<TangramPiece> tangramPieces()
{
    // Large, small, square, large, small, parallelogram, medium: the
    // pieces 1 to 7, twins 1 and 4 and 2 and 5 alike in shape.
    const TangramPiece large{{160, 80}, {80.0f, 80.0f, 0.0f, 0.0f, 160.0f, 0.0f}, 0};
    const TangramPiece small{{80, 40}, {40.0f, 0.0f, 80.0f, 40.0f, 0.0f, 40.0f}, 0};
    const TangramPiece square{{80, 80}, {0.0f, 40.0f, 40.0f, 0.0f, 80.0f, 40.0f, 40.0f, 80.0f}, 0};
    const TangramPiece parallelogram{{120, 40}, {120.0f, 40.0f, 80.0f, 0.0f, 0.0f, 0.0f, 40.0f, 40.0f}, 0};
    const TangramPiece medium{{80, 80}, {0.0f, 80.0f, 0.0f, 0.0f, 80.0f, 80.0f}, 0};
    std::vector<TangramPiece> pieces{large, small, square, large, small, parallelogram, medium};
    const std::uint32_t colours[] = {0xd23c3c, 0xf08c28, 0xf0d232, 0x3caa50, 0x28aab4, 0x3c64d2, 0x9650c8};
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces[i].rgb = colours[i];
    return pieces;
}

// Whether (x, y) lies inside the polygon of x y pairs (even-odd).
bool insideCorners(const std::vector<float>& c, float x, float y)
{
    bool inside = false;
    const std::size_t n = c.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = c[2 * i], yi = c[2 * i + 1], xj = c[2 * j], yj = c[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = true != inside;
    }
    return inside;
}

// Distance from (x, y) to the polygon's outline.
float outlineDistance(const std::vector<float>& c, float x, float y)
{
    float best = 1e9f;
    const std::size_t n = c.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        best = std::min(best, segmentDistance(x, y, c[2 * j], c[2 * j + 1], c[2 * i], c[2 * i + 1]));
    return best;
}

// A piece: its colour, lit towards the top left, a darker rim, smooth edges
// (four samples a pixel).
Image makeTangramPiece(const TangramPiece& piece)
{
    Image image(nextPowerOfTwo(piece.size[0]), nextPowerOfTwo(piece.size[1]));
    const auto r = static_cast<std::uint8_t>(piece.rgb >> 16), g = static_cast<std::uint8_t>(piece.rgb >> 8),
               b = static_cast<std::uint8_t>(piece.rgb);
    for (int y = 0; y < piece.size[1]; ++y)
        for (int x = 0; x < piece.size[0]; ++x) {
            int cover = 0;
            for (int s = 0; s < 4; ++s)
                cover += insideCorners(piece.corners, x + 0.25f + 0.5f * (s % 2), y + 0.25f + 0.5f * (s / 2)) ? 1 : 0;
            if (cover == 0)
                continue;
            const float cx = x + 0.5f, cy = y + 0.5f;
            const bool rim = outlineDistance(piece.corners, cx, cy) < 2.5f;
            const float light = rim ? 0.6f : 1.0f - 0.18f * (cx + cy) / static_cast<float>(piece.size[0] + piece.size[1]);
            image.at(x, y) = argb(static_cast<std::uint8_t>(255 * cover / 4), static_cast<std::uint8_t>(r * light),
                                  static_cast<std::uint8_t>(g * light), static_cast<std::uint8_t>(b * light));
        }
    return image;
}

// The figure to fill: the pieces laid at their places on the play area
// (the level's targets and turns below) make one dark silhouette, with no
// line between the places, so the player sees the shape and not its
// solution; a pale rim round its outside. The picture covers the area from
// (396, 200), a few pixels round the figure.
constexpr int kTangramFigureOrigin[2] = {396, 200};
constexpr int kTangramFigureSize[2] = {324, 210};

Image makeTangramFigure(const std::vector<TangramPiece>& pieces)
{
    constexpr float kTargets[7][3] = {{486.0f, 331.0f, 7}, {534.284f, 319.284f, 2}, {674.284f, 319.284f, 0},
                                      {594.284f, 319.284f, 0}, {634.284f, 339.284f, 0}, {686.0f, 262.716f, 1},
                                      {554.284f, 375.853f, 3}};
    std::vector<std::vector<float>> places;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const float turn = kTargets[i][2] * 0.78539816f;
        const float c = std::cos(turn), s = std::sin(turn);
        std::vector<float> corners;
        for (std::size_t k = 0; k + 1 < pieces[i].corners.size(); k += 2) {
            const float x = pieces[i].corners[k] - pieces[i].size[0] / 2.0f;
            const float y = pieces[i].corners[k + 1] - pieces[i].size[1] / 2.0f;
            corners.push_back(kTargets[i][0] + c * x - s * y - kTangramFigureOrigin[0]);
            corners.push_back(kTargets[i][1] + s * x + c * y - kTangramFigureOrigin[1]);
        }
        places.push_back(corners);
    }
    // A sample on a seam between two places counts as inside: the places
    // meet along slanted edges a sample could fall between.
    const auto inFigure = [&places](float x, float y) {
        for (const std::vector<float>& place : places)
            if (insideCorners(place, x, y) || outlineDistance(place, x, y) < 0.3f)
                return true;
        return false;
    };
    const int w = kTangramFigureSize[0], h = kTangramFigureSize[1];
    std::vector<int> cover(static_cast<std::size_t>(w * h), 0); // of sixteen samples
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < 16; ++s)
                cover[static_cast<std::size_t>(y * w + x)] +=
                    inFigure(x + 0.125f + 0.25f * (s % 4), y + 0.125f + 0.25f * (s / 4)) ? 1 : 0;
    const auto covered = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && cover[static_cast<std::size_t>(y * w + x)] == 16;
    };
    Image image(nextPowerOfTwo(w), nextPowerOfTwo(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = cover[static_cast<std::size_t>(y * w + x)];
            if (c == 0)
                continue;
            bool rim = false;
            for (int dy = -2; dy <= 2 && !rim; ++dy)
                for (int dx = -2; dx <= 2 && !rim; ++dx)
                    rim = !covered(x + dx, y + dy);
            image.at(x, y) = rim ? argb(static_cast<std::uint8_t>(230 * c / 16), 214, 196, 150)
                                 : argb(235, 34, 30, 42);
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

// The physics page: a plank table, an iron weight and a gold mark on the
// table where the weight belongs (a dashed frame round a pale square).
bool writePhysicsArt(const fs::path& root, std::string& textures, std::string& sprites)
{
    Image table(512, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const int plank = y / 32;
            const float grain = 1.0f + 0.06f * std::sin(x * 0.05f + plank * 1.7f) + 0.04f * stoneGrain(x, y);
            float base = 0.75f + 0.08f * static_cast<float>(plank % 3);
            if (y % 32 < 2)
                base = 0.45f; // the gap between planks
            if (x < 6 || x >= 506 || y < 6 || y >= 250)
                base = 0.5f; // the table's rim
            const auto v = [&](float c) { return static_cast<std::uint8_t>(std::clamp(c * base * grain, 0.0f, 255.0f)); };
            table.at(x, y) = argb(255, v(150.0f), v(104.0f), v(62.0f));
        }
    // An iron weight: a dark block narrowing upwards, lit on its left, with
    // a ring to lift it by.
    Image weight(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float inset = y >= 22 ? (63 - y) * 0.22f : 0.0f;
            const bool body = y >= 22 && x >= 2 + inset && x <= 61 - inset;
            const float ring = std::hypot(x - 31.5f, y - 14.0f);
            std::uint32_t c = 0;
            if (ring >= 7.0f && ring <= 12.0f && y < 24)
                c = argb(255, 70, 72, 78);
            if (body) {
                const float light = 1.0f - 0.5f * (x - 2 - inset) / std::max(1.0f, 59.0f - 2.0f * inset);
                const auto v = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * light, 0.0f, 255.0f)); };
                c = argb(255, v(120.0f), v(124.0f), v(134.0f));
                if (y < 25 || y > 60)
                    c = argb(255, 40, 42, 48);
            }
            weight.at(x, y) = c;
        }
    Image mark(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int edge = std::min(std::min(x, y), std::min(127 - x, 127 - y));
            const bool dash = ((x + y) / 12) % 2 == 0;
            if (edge < 8 && dash)
                mark.at(x, y) = argb(255, 250, 205, 90);
            else if (edge >= 8)
                mark.at(x, y) = argb(70, 255, 236, 170);
        }
    if (!writePng(root / "data/textures/physics_table.png", table) ||
        !writePng(root / "data/textures/physics_weight.png", weight) ||
        !writePng(root / "data/textures/physics_mark.png", mark))
        return false;
    for (const auto& [name, w, h] : {std::tuple{"physics_table", 512, 256}, std::tuple{"physics_weight", 64, 64},
                                     std::tuple{"physics_mark", 128, 128}}) {
        textures += textureRecord((std::string("TEX_") + name).c_str(), (std::string("IMG_") + name).c_str(), 1, 1, w,
                                  h, w, h);
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    return true;
}

// ---- the match-two table, the moles' field and the skip gauge ---------------------------

// Antialiased cover of a shape given by a signed distance (negative inside).
float coverOf(float distance)
{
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
        return static_cast<std::uint8_t>(out > 0.0f ? std::clamp((c * a + u * ua * (1.0f - a)) / out, 0.0f, 255.0f) : 0.0f);
    };
    image.at(x, y) = argb(static_cast<std::uint8_t>(out * 255.0f), channel(16), channel(8), channel(0));
}

// Distance to a rounded rectangle centred in a cell of w x h, `inset` from its edges.
float roundedBox(float px, float py, float w, float h, float inset, float radius)
{
    const float qx = std::fabs(px - w / 2.0f) - (w / 2.0f - inset - radius);
    const float qy = std::fabs(py - h / 2.0f) - (h / 2.0f - inset - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A playing card of 96 x 128 in two cells: the back (cell 0, a navy lattice
// in a gold rim) and the face (cell 1, cream with its picture: a sun, a
// crescent moon, a star or a heart, each in a colour of its own).
Image makeMatchCard(int picture)
{
    constexpr int kW = 96;
    constexpr int kH = 128;
    Image image(2 * kW, kH);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float px = x + 0.5f;
                const float py = y + 0.5f;
                const float outer = roundedBox(px, py, kW, kH, 1.0f, 9.0f);
                if (outer > 0.5f)
                    continue;
                const float inner = roundedBox(px, py, kW, kH, 6.0f, 6.0f);
                std::uint32_t colour;
                if (inner > 0.0f)
                    colour = cell == 0 ? argb(255, 210, 170, 70) : argb(255, 120, 90, 60);
                else if (cell == 0)
                    colour = ((x / 8 + y / 8) % 2 == 0) ? argb(255, 30, 50, 120) : argb(255, 44, 70, 150);
                else
                    colour = argb(255, 250, 244, 226);
                blend(image, cell * kW + x, y, colour, coverOf(outer));
                if (cell == 0)
                    continue;
                // The picture, about the card's middle.
                const float cx = px - kW / 2.0f;
                const float cy = py - kH / 2.0f;
                float d = 1.0f;
                std::uint32_t ink = 0;
                switch (picture) {
                case 0: { // a sun: a disc and twelve rays
                    const float r = std::hypot(cx, cy);
                    const float angle = std::atan2(cy, cx);
                    const float ray = 30.0f + 6.0f * std::cos(angle * 12.0f);
                    d = std::min(r - 20.0f, r - ray);
                    ink = argb(255, 240, 160, 30);
                    break;
                }
                case 1: { // a crescent moon
                    const float a = std::hypot(cx, cy) - 28.0f;
                    const float b = 26.0f - std::hypot(cx - 14.0f, cy - 8.0f);
                    d = std::max(a, b);
                    ink = argb(255, 70, 100, 190);
                    break;
                }
                case 2: { // a five-pointed star
                    const float r = std::hypot(cx, cy);
                    const float angle = std::atan2(cy, cx) + 3.14159265f / 2.0f;
                    const float k = std::fmod(angle + 20.0f * 3.14159265f, 2.0f * 3.14159265f / 5.0f) -
                                    3.14159265f / 5.0f;
                    const float t = 1.0f - std::fabs(k) / (3.14159265f / 5.0f);
                    const float edge = 13.0f + 25.0f * t * t;
                    d = r - edge;
                    ink = argb(255, 210, 160, 20);
                    break;
                }
                default: { // a heart
                    const float hx = cx / 28.0f;
                    const float hy = -(cy + 4.0f) / 28.0f;
                    const float f = std::pow(hx * hx + hy * hy - 1.0f, 3.0f) - hx * hx * hy * hy * hy;
                    d = f * 28.0f;
                    ink = argb(255, 210, 40, 60);
                    break;
                }
                }
                blend(image, cell * kW + x, y, ink, coverOf(d));
            }
    return image;
}

// The table the cards lie on: green baize in a wooden frame.
Image makeMatchTable()
{
    Image image(256, 176);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int edge = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
            const float grain = stoneGrain(x, y);
            if (edge < 8)
                image.at(x, y) = argb(255, static_cast<std::uint8_t>(110 + 20 * grain), 70, 36);
            else
                image.at(x, y) = argb(255, 30, static_cast<std::uint8_t>(104 + 10 * grain), 58);
        }
    return image;
}

// A mole of 96 x 112 looking out: a brown body, a pink nose, two black
// eyes, white front teeth and pink paws at its sides.
Image makeMole()
{
    Image image(96, 112);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float px = x + 0.5f - 48.0f;
            const float py = y + 0.5f;
            // The body: a tall rounded blob, widest low down.
            const float body = std::hypot(px / 40.0f, (py - 62.0f) / 52.0f) * 40.0f - 40.0f;
            blend(image, x, y, argb(255, 112, 78, 52), coverOf(body));
            const float belly = std::hypot(px / 24.0f, (py - 80.0f) / 30.0f) * 24.0f - 24.0f;
            blend(image, x, y, argb(255, 160, 122, 90), coverOf(belly));
            for (float side : {-1.0f, 1.0f}) {
                blend(image, x, y, argb(255, 20, 16, 14), coverOf(std::hypot(px - side * 13.0f, py - 30.0f) - 5.0f));
                blend(image, x, y, argb(255, 255, 255, 255),
                      coverOf(std::hypot(px - side * 12.0f, py - 28.5f) - 1.6f));
                blend(image, x, y, argb(255, 236, 150, 160),
                      coverOf(std::hypot((px - side * 30.0f) / 12.0f, (py - 74.0f) / 8.0f) * 8.0f - 8.0f));
            }
            blend(image, x, y, argb(255, 236, 120, 140), coverOf(std::hypot(px / 10.0f, (py - 44.0f) / 7.0f) * 7.0f - 7.0f));
            if (std::fabs(px) < 5.0f && std::fabs(px) > 0.6f && py > 52.0f && py < 60.0f)
                blend(image, x, y, argb(255, 250, 250, 240), 1.0f);
        }
    return image;
}

// The mound in front of a mole's hole (150 x 110): earth, its top corners rounded,
// with a fringe of grass; and the dark hole behind it (112 x 40).
Image makeMoleMound()
{
    Image image(150, 110);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float px = x + 0.5f - 75.0f;
            const float py = y + 0.5f;
            // Flat on top, so a mole at rest behind it is wholly hidden.
            const float dome = roundedBox(px + 75.0f, py + 20.0f, 150.0f, 150.0f, 0.5f, 28.0f);
            const float grain = stoneGrain(x, y);
            blend(image, x, y, argb(255, static_cast<std::uint8_t>(128 + 18 * grain), 88, 50), coverOf(dome));
            if (py < 14.0f && dome > -7.0f && dome < 0.5f && (x % 5) < 3)
                blend(image, x, y, argb(255, 70, 150, 60), coverOf(dome));
        }
    return image;
}

Image makeMoleHole()
{
    Image image(112, 40);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float d = std::hypot((x + 0.5f - 56.0f) / 56.0f, (y + 0.5f - 20.0f) / 20.0f) * 20.0f - 20.0f;
            blend(image, x, y, argb(255, 40, 26, 18), coverOf(d));
        }
    return image;
}

Image makeMoleField()
{
    Image image(256, 192);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float grain = stoneGrain(x, y);
            const bool stripe = (x / 32) % 2 == 0;
            image.at(x, y) = argb(255, 60, static_cast<std::uint8_t>((stripe ? 140 : 126) + 12 * grain), 58);
        }
    return image;
}

// The skip gauge: a dial face (160 x 160), its amber fill, the mask that
// uncovers the fill as it turns (the left half of its square) and the
// needle (16 x 80, pointing up from its foot).
Image makeSkipDial()
{
    Image image(160, 160);
    paintRadial(image, 0, 0, 160, [](int x, int y, float d) -> std::uint32_t {
        if (d > 79.5f)
            return 0;
        if (d > 72.0f)
            return argb(255, 200, 160, 70);
        const float angle = std::atan2(y + 0.5f - 80.0f, x + 0.5f - 80.0f);
        const bool tick = d > 60.0f && std::fmod(std::fabs(angle) + 0.05f, 0.39269908f) < 0.1f;
        return tick ? argb(255, 240, 230, 200) : argb(255, 34, 30, 44);
    });
    return image;
}

Image makeSkipFill()
{
    Image image(128, 128);
    paintRadial(image, 0, 0, 128, [](int, int, float d) -> std::uint32_t {
        return d < 60.0f ? argb(200, 240, 170, 50) : 0u;
    });
    return image;
}

Image makeSkipMask()
{
    Image image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            image.at(x, y) = argb(255, 255, 255, 255);
    return image;
}

Image makeSkipNeedle()
{
    Image image(16, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 16; ++x) {
            const float half = 1.0f + 5.0f * static_cast<float>(y) / 80.0f;
            const float d = std::fabs(x + 0.5f - 8.0f) - half;
            blend(image, x, y, argb(255, 220, 50, 40), coverOf(d));
        }
    return image;
}

// The match-two and moles pages' art, their records and sounds.
bool makeMiniGameArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    const char* const faces[] = {"sun", "moon", "star", "heart"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::string("match2_") + faces[i];
        if (!writePng(root / ("data/textures/" + name + ".png"), makeMatchCard(i)))
            return false;
        *textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 2, 96, 128, 192, 128);
        *sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    struct Picture {
        const char* name;
        Image image;
    };
    const Picture pictures[] = {{"match2_table", makeMatchTable()}, {"moles_mole", makeMole()},
                                {"moles_mound", makeMoleMound()},   {"moles_hole", makeMoleHole()},
                                {"moles_field", makeMoleField()},   {"skip_dial", makeSkipDial()},
                                {"skip_fill", makeSkipFill()},      {"skip_mask", makeSkipMask()},
                                {"skip_needle", makeSkipNeedle()}};
    for (const Picture& picture : pictures) {
        const std::string name = picture.name;
        if (!writePng(root / ("data/textures/" + name + ".png"), picture.image))
            return false;
        *textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 1, picture.image.width,
                                   picture.image.height, picture.image.width, picture.image.height);
        *sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    return writeBytes(root / "data/sounds/match2_pair.ogg", makeSweep(660.0, 990.0)) &&
           writeBytes(root / "data/sounds/moles_whack.ogg", makeSweep(260.0, 110.0));
}

// ---- the orbits board ----------------------------------------------------------------

// The orbits board's art. The sky is a 512 x 512 star tile that repeats
// without a seam (stars and glows wrap round its edges), so the board's jump
// by eight 512-wide columns is never seen. Planets of kinds 1 to 5 are two
// 48 x 48 cells each (cell 1 with a halo, as held). Each circle is the
// orbit a frame shows at 1:1 (280 x 280): a sun, the orbit ring and a marker
// per slot in the colour of the planet that belongs there (a grey cross for
// a slot that stays empty). The bezel covers the board but for the window
// on the sky; the arrow has normal, hover, pressed and disabled cells; the
// dial turns with the sky; the tray holds the planets.
constexpr std::uint32_t kOrbitsPlanetColours[] = {0, 0xffd0553a, 0xff3f7fe0, 0xff4cc46a, 0xffe0b040, 0xffa55ad8};
constexpr float kOrbitsSlotRadius = 100.0f;

Image makeOrbitsSky()
{
    constexpr int kSize = 512;
    Image image(kSize, kSize, argb(255, 8, 10, 28));
    const auto wrapped = [](float d) { return std::min(std::fabs(d), kSize - std::fabs(d)); };
    const struct Glow {
        float x, y, r;
        std::uint8_t cr, cg, cb;
    } glows[] = {{90, 120, 110, 60, 30, 90}, {380, 330, 140, 20, 50, 100}, {250, 470, 90, 70, 30, 60}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float r = 8, g = 10, b = 28;
            for (const Glow& glow : glows) {
                const float d = std::hypot(wrapped(x - glow.x), wrapped(y - glow.y));
                const float t = std::max(0.0f, 1.0f - d / glow.r);
                r += glow.cr * t * t;
                g += glow.cg * t * t;
                b += glow.cb * t * t;
            }
            image.at(x, y) = argb(255, static_cast<std::uint8_t>(std::min(r, 255.0f)),
                                  static_cast<std::uint8_t>(std::min(g, 255.0f)),
                                  static_cast<std::uint8_t>(std::min(b, 255.0f)));
        }
    std::uint32_t seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 420; ++i) {
        const int sx = static_cast<int>(next() % kSize);
        const int sy = static_cast<int>(next() % kSize);
        const bool big = next() % 9 == 0;
        const std::uint8_t v = static_cast<std::uint8_t>(150 + next() % 106);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!big && (dx != 0 || dy != 0))
                    continue;
                const bool centre = dx == 0 && dy == 0;
                if (big && !centre && dx != 0 && dy != 0)
                    continue;
                std::uint32_t& c = image.at((sx + dx + kSize) % kSize, (sy + dy + kSize) % kSize);
                c = centre ? argb(255, v, v, 255) : argb(255, v / 2, v / 2, 160);
            }
    }
    return image;
}

Image makeOrbitsPlanet(int kind)
{
    Image image(96, 48);
    const std::uint32_t base = kOrbitsPlanetColours[kind];
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<float>((c >> shift) & 0xff); };
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 48, 0, 48, [&](int x, int y, float d) -> std::uint32_t {
            const float radius = kind == 4 ? 15.0f : 18.0f;
            // Kind 4 wears a ring: a flat band across its middle.
            if (kind == 4) {
                const float u = (x + 0.5f - 24.0f) / 23.0f;
                const float v = (y + 0.5f - 24.0f) / 7.0f;
                const float e = u * u + v * v;
                if (e <= 1.0f && e >= 0.55f && (d > radius || y > 24))
                    return argb(255, 240, 220, 150);
            }
            if (d > radius) {
                if (cell == 0 || d > 23.0f)
                    return 0;
                const float t = 1.0f - (d - radius) / (23.0f - radius);
                return argb(static_cast<std::uint8_t>(200 * t), 255, 250, 200); // the held planet's halo
            }
            // Lit from the upper left, with bands.
            const float light = std::clamp(1.15f - (x + y - 30.0f) / 40.0f, 0.45f, 1.25f);
            const float band = 1.0f + 0.10f * std::sin(static_cast<float>(y) * (0.6f + 0.1f * kind));
            const float cover = std::clamp(radius - d, 0.0f, 1.0f);
            const auto v = [&](int shift) {
                return static_cast<std::uint8_t>(std::clamp(channel(base, shift) * light * band, 0.0f, 255.0f));
            };
            return argb(static_cast<std::uint8_t>(255 * cover), v(16), v(8), v(0));
        });
    return image;
}

Image makeOrbitsCircle(const std::vector<int>& targets, std::uint32_t sun)
{
    constexpr int kSize = 280;
    Image image(kSize, kSize);
    const float c = kSize / 2.0f;
    std::vector<std::pair<float, float>> slots;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const float a = (45.0f + 90.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
        slots.emplace_back(c + kOrbitsSlotRadius * std::cos(a), c - kOrbitsSlotRadius * std::sin(a));
    }
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = std::hypot(px - c, py - c);
            std::uint32_t out = 0;
            if (std::fabs(d - kOrbitsSlotRadius) < 1.5f)
                out = argb(200, 170, 190, 230);
            if (d < 30.0f) {
                const float t = d / 30.0f;
                out = argb(255, static_cast<std::uint8_t>(((sun >> 16) & 0xff) * (1.0f - 0.3f * t)),
                           static_cast<std::uint8_t>(((sun >> 8) & 0xff) * (1.0f - 0.3f * t)),
                           static_cast<std::uint8_t>((sun & 0xff) * (1.0f - 0.3f * t)));
            } else if (d < 40.0f) {
                out = argb(static_cast<std::uint8_t>(120 * (40.0f - d) / 10.0f), 255, 230, 150);
            }
            for (std::size_t k = 0; k < slots.size(); ++k) {
                const float sd = std::hypot(px - slots[k].first, py - slots[k].second);
                if (targets[k] == 0) {
                    const float dx = px - slots[k].first, dy = py - slots[k].second;
                    if (sd < 14.0f && (std::fabs(dx - dy) < 2.0f || std::fabs(dx + dy) < 2.0f))
                        out = argb(255, 150, 150, 160);
                    if (std::fabs(sd - 24.0f) < 1.0f)
                        out = argb(160, 150, 150, 160);
                } else if (std::fabs(sd - 24.0f) < 2.5f) {
                    out = kOrbitsPlanetColours[targets[k]];
                } else if (sd < 22.0f) {
                    out = argb(90, 0, 0, 0);
                }
            }
            image.at(x, y) = out;
        }
    return image;
}

// The window on the sky lies at (120, 30) inside the bezel, 400 x 300.
Image makeOrbitsBezel()
{
    Image image(700, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) {
            const int wx = x - 120, wy = y - 30;
            const bool inside = wx >= 0 && wx < 400 && wy >= 0 && wy < 300;
            if (inside) {
                image.at(x, y) = 0;
                continue;
            }
            const int edge = std::min({std::abs(wx), std::abs(wx - 399), std::abs(wy), std::abs(wy - 299)});
            const bool nearWindow = wx >= -8 && wx < 408 && wy >= -8 && wy < 308;
            const float grain = 1.0f + 0.06f * stoneGrain(x, y);
            std::uint32_t c = argb(255, static_cast<std::uint8_t>(34 * grain), static_cast<std::uint8_t>(38 * grain),
                                   static_cast<std::uint8_t>(56 * grain));
            if (nearWindow && edge <= 8)
                c = argb(255, 150, 130, 80); // the brass rim round the window
            if (x < 3 || y < 3 || x >= 697 || y >= 497)
                c = argb(255, 150, 130, 80);
            image.at(x, y) = c;
        }
    return image;
}

Image makeOrbitsArrow()
{
    Image image(192, 48);
    const std::uint32_t fills[] = {argb(255, 200, 170, 100), argb(255, 250, 215, 130), argb(255, 160, 130, 70),
                                   argb(255, 80, 80, 90)};
    for (int cell = 0; cell < 4; ++cell)
        paintRadial(image, cell * 48, 0, 48, [&](int x, int y, float d) -> std::uint32_t {
            if (d > 23.0f)
                return 0;
            // An upward triangle on a dark knob.
            const float fx = x + 0.5f - 24.0f, fy = y + 0.5f - 24.0f;
            const bool arrow = fy > -13.0f && fy < 11.0f && std::fabs(fx) < (fy + 13.0f) * 0.6f;
            if (arrow)
                return fills[cell];
            return d > 21.0f ? argb(255, 150, 130, 80) : argb(255, 30, 32, 48);
        });
    return image;
}

Image makeOrbitsDial()
{
    Image image(64, 64);
    paintRadial(image, 0, 0, 64, [](int x, int y, float d) -> std::uint32_t {
        if (d > 31.0f)
            return 0;
        if (d > 28.0f)
            return argb(255, 150, 130, 80);
        const float fx = x + 0.5f - 32.0f, fy = y + 0.5f - 32.0f;
        // A needle pointing up, red at its tip.
        if (std::fabs(fx) < 3.0f - (fy < 0 ? -fy / 10.0f : fy / 10.0f) && std::fabs(fy) < 24.0f)
            return fy < 0 ? argb(255, 220, 60, 50) : argb(255, 220, 220, 230);
        return argb(255, 20, 24, 40);
    });
    return image;
}

Image makeOrbitsTray()
{
    Image image(620, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 620; ++x) {
            const bool rim = x < 3 || y < 3 || x >= 617 || y >= 67;
            image.at(x, y) = rim ? argb(255, 150, 130, 80) : argb(255, 24, 26, 40);
        }
    return image;
}

bool makeOrbitsArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    const std::vector<int> targets[] = {{1, 3, 0, 2}, {4, 0, 2, 5}, {3, 5, 1, 0}};
    const std::uint32_t suns[] = {argb(255, 255, 150, 70), argb(255, 255, 220, 90), argb(255, 180, 220, 255)};
    const char* names[] = {"bottom", "center", "top"};
    bool good = writePng(root / "data/textures/orbits_sky.png", makeOrbitsSky()) &&
                writePng(root / "data/textures/orbits_bezel.png", makeOrbitsBezel()) &&
                writePng(root / "data/textures/orbits_arrow.png", makeOrbitsArrow()) &&
                writePng(root / "data/textures/orbits_dial.png", makeOrbitsDial()) &&
                writePng(root / "data/textures/orbits_tray.png", makeOrbitsTray());
    for (int c = 0; c < 3 && good; ++c)
        good = writePng(root / (std::string("data/textures/orbits_circle_") + names[c] + ".png"),
                        makeOrbitsCircle(targets[c], suns[c]));
    for (int kind = 1; kind <= 5 && good; ++kind)
        good = writePng(root / ("data/textures/orbits_planet_" + std::to_string(kind) + ".png"),
                        makeOrbitsPlanet(kind));
    if (!good)
        return false;
    *textures += textureRecord("TEX_orbits_sky", "IMG_orbits_sky", 1, 1, 512, 512, 512, 512);
    *textures += textureRecord("TEX_orbits_bezel", "IMG_orbits_bezel", 1, 1, 700, 500, 700, 500);
    *textures += textureRecord("TEX_orbits_arrow", "IMG_orbits_arrow", 1, 4, 48, 48, 192, 48);
    *textures += textureRecord("TEX_orbits_dial", "IMG_orbits_dial", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_orbits_tray", "IMG_orbits_tray", 1, 1, 620, 70, 620, 70);
    // A slot shows no planet through a texture of this name.
    *textures += textureRecord("invisibleImageMap", "IMG_invisible", 1, 1, 4, 4, 4, 4);
    for (const char* name : {"sky", "bezel", "arrow", "dial", "tray"})
        *sprites += std::string("    <sprite><id>SPR_orbits_") + name + "</id><texture>TEX_orbits_" + name +
                    "</texture></sprite>\n";
    *sprites += "    <sprite><id>SPR_orbits_empty</id><texture>invisibleImageMap</texture></sprite>\n";
    for (const char* name : names) {
        const std::string id = std::string("orbits_circle_") + name;
        *textures += textureRecord(("TEX_" + id).c_str(), ("IMG_" + id).c_str(), 1, 1, 280, 280, 280, 280);
        *sprites += "    <sprite><id>SPR_" + id + "</id><texture>TEX_" + id + "</texture></sprite>\n";
    }
    // The board names a kind's texture by its prefix: "puzzles_orbits_vertical_<kind>ImageMap".
    for (int kind = 1; kind <= 5; ++kind) {
        const std::string k = std::to_string(kind);
        const std::string texture = "puzzles_orbits_vertical_" + k + "ImageMap";
        *textures += textureRecord(texture.c_str(), ("IMG_orbits_planet_" + k).c_str(), 1, 2, 48, 48, 96, 48);
        *sprites += "    <sprite><id>SPR_orbits_planet_" + k + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    return true;
}

// ---- the mail slide -------------------------------------------------------------------

// The mail-slide board: a brass tube stood on end (stretched to the board's
// height); the letter, a cream envelope with its red seal; a connection
// pipe, its brass body drawn under the letter and its two rims over it; the
// piece the player carries, a whole pipe; a place for a pipe, a faint
// dashed band; a letter box, closed (cell 0) or lit gold once reached
// (cell 1).
bool makeMailSlideArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    Image tube(24, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 24; ++x) {
            const int edge = std::min(x, 23 - x);
            tube.at(x, y) = edge < 3 ? argb(255, 110, 80, 30) : argb(255, 200 - 6 * std::abs(x - 9), 160, 70);
        }
    Image letter(32, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool rim = x < 2 || x >= 30 || y < 2 || y >= 22;
            const bool flap = std::abs(y - x * 12 / 16) <= 1 || std::abs(y - (31 - x) * 12 / 16) <= 1;
            const bool seal = std::hypot(x - 15.5f, y - 11.5f) < 4.5f;
            letter.at(x, y) = seal ? argb(255, 180, 30, 30)
                              : rim || (flap && y <= 12) ? argb(255, 140, 110, 70)
                                                         : argb(255, 246, 236, 210);
        }
    const auto pipe = [](bool body, bool rims) {
        Image image(64, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool rim = y < 3 || y >= 13;
                if (rim && rims)
                    image.at(x, y) = argb(255, 110, 80, 30);
                else if (!rim && body)
                    image.at(x, y) = argb(255, 210 - 8 * std::abs(y - 6), 170, 80);
            }
        return image;
    };
    Image place(64, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            if ((y < 2 || y >= 14) && (x / 6) % 2 == 0)
                place.at(x, y) = argb(200, 240, 220, 160);
    Image box(128, 48);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool rim = x < 4 || x >= 60 || y >= 44 || (y < 4 && (x < 22 || x >= 42));
                box.at(cell * 64 + x, y) = rim ? (cell == 1 ? argb(255, 240, 190, 60) : argb(255, 70, 45, 25))
                                               : (cell == 1 ? argb(255, 150, 110, 40) : argb(255, 110, 75, 40));
            }
    const std::pair<const char*, Image> images[] = {
        {"mail_tube", tube},      {"mail_letter", letter}, {"mail_pipe_under", pipe(true, false)},
        {"mail_pipe_over", pipe(false, true)}, {"mail_pipe_loose", pipe(true, true)}, {"mail_place", place},
    };
    for (const auto& [name, image] : images) {
        if (!writePng(root / ("data/textures/" + std::string(name) + ".png"), image))
            return false;
        *textures += textureRecord(("TEX_" + std::string(name)).c_str(), ("IMG_" + std::string(name)).c_str(), 1, 1,
                                   image.width, image.height, image.width, image.height);
        *sprites += "    <sprite><id>SPR_" + std::string(name) + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/mail_box.png", box))
        return false;
    *textures += textureRecord("TEX_mail_box", "IMG_mail_box", 1, 2, 64, 48, 128, 48);
    *sprites += "    <sprite><id>SPR_mail_box</id><texture>TEX_mail_box</texture></sprite>\n";
    return true;
}

// ---- the painter's corner -----------------------------------------------------------

// One colour scheme of the painter's still life: the berry, the wash behind
// it, the leaves and the basket, all in tones of the paint.
struct PaintScheme {
    const char* name;
    std::uint8_t berry[3];
    std::uint8_t wash[3];
    std::uint8_t leaf[3];
    std::uint8_t basket[3];
};

constexpr PaintScheme kPaintSchemes[] = {
    {"red", {205, 30, 42}, {248, 214, 206}, {150, 52, 48}, {150, 72, 50}},
    {"blue", {40, 72, 200}, {206, 220, 248}, {52, 98, 150}, {70, 82, 140}},
    {"yellow", {240, 196, 30}, {252, 240, 196}, {150, 160, 40}, {176, 132, 48}},
};

std::uint32_t tone(const std::uint8_t rgb[3], float light, std::uint8_t alpha = 255)
{
    auto c = [&](int i) { return static_cast<std::uint8_t>(std::clamp(rgb[i] * light, 0.0f, 255.0f)); };
    return argb(alpha, c(0), c(1), c(2));
}

// The basket's bowl: its rim an ellipse about (128, 60), narrowing below.
constexpr float kRimX = 128.0f, kRimY = 60.0f, kRimA = 110.0f, kRimB = 28.0f;

bool inBowl(float x, float y)
{
    const float half = kRimA - (y - kRimY) * 0.35f;
    return y >= kRimY && y < 180.0f && std::fabs(x - kRimX) < half;
}

// Each part of the still life in one scheme: "berry", "background",
// "leaf1".."leaf5", "jar" (the basket's back and inside) or "jar_front".
Image makeStillLifePart(const PaintScheme& s, const std::string& part)
{
    if (part == "berry") {
        Image image(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const float dx = x + 0.5f - 64.0f, dy = y + 0.5f - 70.0f;
                const float d = std::hypot(dx, dy);
                const float light = 1.15f - 0.45f * (dx + dy + 60.0f) / 150.0f;
                blend(image, x, y, tone(s.berry, light), coverOf(d - 52.0f));
                if (std::hypot(dx + 20.0f, dy + 20.0f) < 10.0f)
                    blend(image, x, y, argb(200, 255, 255, 255), 0.8f); // the shine
                if (d < 50.0f && (static_cast<int>(x / 14 + y / 14) % 3 == 0) && (x % 14 == 7) && (y % 14 == 7))
                    blend(image, x, y, tone(s.berry, 0.45f), 1.0f); // the seeds
                if (std::fabs(dx) < 4.0f && y < 20 && y >= 4)
                    blend(image, x, y, tone(s.leaf, 0.7f), 1.0f); // the stalk
            }
        return image;
    }
    if (part == "background") {
        Image image(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool edge = x < 6 || x >= 250 || y < 6 || y >= 250;
                const float stroke = 0.04f * std::sin(x * 0.21f + std::sin(y * 0.05f) * 3.0f);
                const bool table = y > 176;
                image.at(x, y) = edge ? argb(255, 246, 240, 226)
                                      : tone(s.wash, (table ? 0.78f : 1.0f - 0.1f * y / 256.0f) + stroke);
            }
        return image;
    }
    if (part.starts_with("leaf")) {
        const int k = part.back() - '1';
        const float turn = 0.6f + 1.25f * static_cast<float>(k);
        const float c = std::cos(turn), sn = std::sin(turn);
        Image image(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float px = x + 0.5f - 32.0f, py = y + 0.5f - 32.0f;
                const float u = px * c + py * sn, v = -px * sn + py * c; // along and across the leaf
                const float width = 12.0f * std::sqrt(std::max(0.0f, 1.0f - u * u / (28.0f * 28.0f)));
                const float cover = coverOf(std::fabs(v) - width);
                const float light = 0.85f + 0.35f * (v > 0.0f ? 1.0f : 0.6f);
                blend(image, x, y, tone(s.leaf, light), cover);
                if (std::fabs(v) < 1.0f && width > 3.0f)
                    blend(image, x, y, tone(s.leaf, 0.55f), 1.0f); // the midrib
            }
        return image;
    }
    Image image(256, 192);
    const bool front = part == "jar_front";
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float e = ((px - kRimX) / kRimA) * ((px - kRimX) / kRimA);
            const float rimFront = kRimY + kRimB * std::sqrt(std::max(0.0f, 1.0f - e));
            const float rimBack = kRimY - kRimB * std::sqrt(std::max(0.0f, 1.0f - e));
            const bool weave = ((x / 16) + (y / 10)) % 2 == 0;
            if (front) {
                if (inBowl(px, py) && py >= rimFront - 8.0f)
                    image.at(x, y) = py < rimFront ? tone(s.basket, 1.35f) : tone(s.basket, weave ? 1.0f : 0.82f);
            } else if (e <= 1.0f && py >= rimBack - 8.0f && py < rimFront) {
                image.at(x, y) = py < rimBack ? tone(s.basket, 1.35f) : tone(s.basket, 0.45f);
            } else if (inBowl(px, py)) {
                image.at(x, y) = tone(s.basket, 0.6f); // the bowl behind its front
            }
        }
    return image;
}

// The brush: a wooden handle, a brass ferrule, and bristles whose tip shows
// the paint it was dipped in (none: clean).
Image makePaintBrush(const std::uint8_t* paint)
{
    Image image(32, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = std::fabs(x + 0.5f - 16.0f);
            if (y < 70 && dx < 5.0f - y / 40.0f)
                image.at(x, y) = argb(255, 150, 96, 50);
            else if (y >= 70 && y < 86 && dx < 6.0f)
                image.at(x, y) = argb(255, 200, 190, 160);
            else if (y >= 86 && dx < 6.5f * (1.0f - (y - 86) / 46.0f)) {
                const bool tip = y >= 102 && paint != nullptr;
                const std::uint8_t bristle[3] = {232, 214, 170};
                image.at(x, y) = tip ? tone(paint, 1.0f) : tone(bristle, 1.0f - 0.1f * (x % 3));
            }
        }
    return image;
}

// Three paint pots of 96 x 96 side by side, each holding its paint.
Image makePaintPots()
{
    Image image(288, 96);
    for (int cell = 0; cell < 3; ++cell) {
        const std::uint8_t* paint = kPaintSchemes[cell].berry;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const float px = x + 0.5f - 48.0f, py = y + 0.5f;
                const float mouth = (px / 38.0f) * (px / 38.0f) + ((py - 30.0f) / 10.0f) * ((py - 30.0f) / 10.0f);
                const bool body = py > 30.0f && py < 90.0f && std::fabs(px) < 38.0f - (py - 30.0f) * 0.1f;
                std::uint32_t c = 0;
                if (mouth <= 0.72f)
                    c = tone(paint, 1.0f); // the paint
                else if (mouth <= 1.0f)
                    c = argb(255, 230, 226, 214); // the rim
                else if (body)
                    c = std::fabs(py - 60.0f) < 10.0f ? tone(paint, 0.85f) : argb(255, 196, 190, 176);
                image.at(cell * 96 + x, y) = c;
            }
    }
    return image;
}

// The framed picture: a hill sloping down to the right under a sky, in a
// gilt border, and what stands in it: the sun, a house and a tree.
Image makePaintLandscape()
{
    // Drawn at the frame's own size, 320 x 200: the frame shows its
    // background unscrolled only at that size.
    Image image(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool border = x < 10 || x >= 310 || y < 10 || y >= 190;
            const float hill = 88.0f + x * 0.25f + 10.0f * std::sin(x * 0.024f);
            const auto sky = [&](int base, int rise) {
                return static_cast<std::uint8_t>(std::min(255, base + y * rise / 4));
            };
            if (border)
                image.at(x, y) = argb(255, 200 + (x + y) % 3 * 10, 160, 60);
            else if (y > hill)
                image.at(x, y) = argb(255, 70, static_cast<std::uint8_t>(150 - (y - 88) / 3), 60);
            else
                image.at(x, y) = argb(255, sky(140, 3), sky(190, 1), 240);
        }
    return image;
}

Image makePaintSun()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 32.0f;
            const float d = std::hypot(dx, dy);
            const float ray = std::fabs(std::sin(std::atan2(dy, dx) * 4.0f));
            blend(image, x, y, argb(255, 255, 214, 60), coverOf(d - 16.0f));
            if (d >= 18.0f && d < 30.0f && ray > 0.85f)
                blend(image, x, y, argb(255, 255, 190, 40), 1.0f);
        }
    return image;
}

// A house whose door stands left of its middle and whose chimney stands on
// the right: mirrored, each changes side.
Image makePaintHouse()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint32_t c = 0;
            if (y >= 30 && y < 62 && x >= 8 && x < 56)
                c = (x >= 16 && x < 26 && y >= 42) ? argb(255, 110, 60, 30) : argb(255, 236, 226, 200);
            else if (y >= 6 && y < 30 && std::abs(x - 32) < (y - 6) * 28 / 24)
                c = argb(255, 180, 50, 40);
            else if (x >= 44 && x < 52 && y >= 4 && y < 24)
                c = argb(255, 120, 70, 50);
            if (y >= 38 && y < 48 && x >= 36 && x < 48)
                c = argb(255, 120, 170, 220);
            image.at(x, y) = c;
        }
    return image;
}

Image makePaintTree()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 24.0f;
            if (std::fabs(dx) < 4.0f && y >= 36)
                image.at(x, y) = argb(255, 110, 70, 40);
            blend(image, x, y, argb(255, 40, 120 + y, 50), coverOf(std::hypot(dx, dy) - 20.0f));
        }
    return image;
}

// The painter's corner of the gallery: the still life's 27 pictures
// ("_08_MG_" + scheme + "_" + part + "ImageMap", what the colour callback
// asks for), its sprites drawn in yellow, the brush clean and dipped in
// each paint, the pots and the framed picture with its pieces. The images'
// resource lines go to `resources`.
bool addPaintArt(const fs::path& root, std::string* textures, std::string* sprites,
                 std::vector<std::pair<std::string, std::string>>* resources)
{
    auto add = [&](const std::string& texture, const std::string& file, const Image& image, int columns = 1) {
        if (!writePng(root / ("data/textures/" + file + ".png"), image))
            return false;
        const std::string resource = "IMG_" + file;
        *textures += textureRecord(texture.c_str(), resource.c_str(), 1, columns, image.width / columns, image.height,
                                   image.width, image.height);
        resources->emplace_back(resource, "data\\textures\\" + file + ".png");
        return true;
    };
    const char* parts[] = {"berry", "background", "leaf1", "leaf2", "leaf3", "leaf4", "leaf5", "jar", "jar_front"};
    for (const PaintScheme& scheme : kPaintSchemes)
        for (const char* part : parts) {
            const std::string name = std::string("paint_") + scheme.name + "_" + part;
            if (!add(std::string("_08_MG_") + scheme.name + "_" + part + "ImageMap", name,
                     makeStillLifePart(scheme, part)))
                return false;
        }
    for (const char* part : parts)
        *sprites += std::string("    <sprite><id>SPR_paint_") + part + "</id><texture>_08_MG_yellow_" + part +
                    "ImageMap</texture></sprite>\n";
    if (!add("TEX_paint_brush_clean", "paint_brush_clean", makePaintBrush(nullptr)))
        return false;
    for (const PaintScheme& scheme : kPaintSchemes)
        if (!add(std::string("TEX_paint_brush_") + scheme.name, std::string("paint_brush_") + scheme.name,
                 makePaintBrush(scheme.berry)))
            return false;
    if (!add("TEX_paint_pots", "paint_pots", makePaintPots(), 3) ||
        !add("TEX_paint_landscape", "paint_landscape", makePaintLandscape()) ||
        !add("TEX_paint_sun", "paint_sun", makePaintSun()) || !add("TEX_paint_house", "paint_house", makePaintHouse()) ||
        !add("TEX_paint_tree", "paint_tree", makePaintTree()))
        return false;
    *sprites += "    <sprite><id>SPR_paint_brush</id><texture>TEX_paint_brush_clean</texture></sprite>\n";
    for (const char* name : {"pots", "landscape", "sun", "house", "tree"})
        *sprites += std::string("    <sprite><id>SPR_paint_") + name + "</id><texture>TEX_paint_" + name +
                    "</texture></sprite>\n";
    return true;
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
    // The pipes board: a tile per pipe shape, and the water of its leaks by
    // the names its notify effect asks for.
    for (const char* shape : {"EW", "NS", "ES", "NW", "NE", "SW", "X"}) {
        const std::string file = std::string("data/textures/pipe_") + shape + ".png";
        if (!writePng(root / file, makePipeTile(shape)))
            return 1;
        const std::string texture = std::string("TEX_pipe_") + shape;
        textures += textureRecord(texture.c_str(), (std::string("IMG_pipe_") + shape).c_str(), 1, 3, 64, 64, 192, 64);
        sprites += "    <sprite><id>SPR_pipe_" + std::string(shape) + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/pipe_water.png", makePipeWater()) ||
        !writePng(root / "data/textures/pipe_tap.png", makePipeEnd(true)) ||
        !writePng(root / "data/textures/pipe_drain.png", makePipeEnd(false)))
        return 1;
    for (const char* end : {"tap", "drain"}) {
        const std::string texture = std::string("TEX_pipe_") + end;
        textures += textureRecord(texture.c_str(), (std::string("IMG_pipe_") + end).c_str(), 1, 1, 64, 64, 64, 64);
        sprites += "    <sprite><id>SPR_pipe_" + std::string(end) + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    textures += textureRecord("TEX_pipe_water", "IMG_pipe_water", 4, 2, 64, 64, 128, 256);
    {
        const char* const water[] = {"_98_MG_waterRightImageMap__1", "_98_MG_waterDownImageMap__1",
                                     "_98_MG_waterLeftImageMap__1", "_98_MG_waterUpImageMap__1"};
        for (int way = 0; way < 4; ++way)
            sprites += std::string("    <sprite><id>") + water[way] +
                       "</id><texture>TEX_pipe_water</texture><animation><id>waterTubeAnimation</id><fps>8</fps>"
                       "<loop>1</loop><cells>" + std::to_string(2 * way) + " " + std::to_string(2 * way + 1) +
                       "</cells></animation></sprite>\n";
    }
    // The node-rotation boards' pieces.
    if (!writePng(root / "data/textures/node_piece.png", makeNodePiece()))
        return 1;
    textures += textureRecord("TEX_node_piece", "IMG_node_piece", 1, 2, 64, 64, 128, 64);
    sprites += "    <sprite><id>SPR_node_piece</id><texture>TEX_node_piece</texture></sprite>\n";
    // The rotating rings: three rings that nest, and the mark of "up".
    if (!writePng(root / "data/textures/rings_outer.png", makeRing(320, 158.0f, 114.0f, 200, 140, 70)) ||
        !writePng(root / "data/textures/rings_middle.png", makeRing(224, 110.0f, 68.0f, 70, 160, 150)) ||
        !writePng(root / "data/textures/rings_inner.png", makeRing(144, 64.0f, 24.0f, 150, 100, 200)) ||
        !writePng(root / "data/textures/rings_pointer.png", makeRingsPointer()))
        return 1;
    textures += textureRecord("TEX_rings_outer", "IMG_rings_outer", 1, 2, 320, 320, 640, 320);
    textures += textureRecord("TEX_rings_middle", "IMG_rings_middle", 1, 2, 224, 224, 448, 224);
    textures += textureRecord("TEX_rings_inner", "IMG_rings_inner", 1, 2, 144, 144, 288, 144);
    textures += textureRecord("TEX_rings_pointer", "IMG_rings_pointer", 1, 1, 32, 32, 32, 32);
    for (const char* name : {"rings_outer", "rings_middle", "rings_inner", "rings_pointer"})
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    // The gear-pattern board: brass gears of a corner, a line, a tee and a
    // cross, an iron corner and line that don't turn, an empty
    // socket and the lamp. Texture ids end in "ImageMap", as colour mode
    // wants of its gears.
    {
        struct Gear {
            const char* name;
            int teeth;
            bool iron;
        };
        const Gear gears[] = {{"gear_corner", 0x05, false},      {"gear_line", 0x11, false},
                              {"gear_tee", 0x15, false},         {"gear_cross", 0x55, false},
                              {"gear_fixed_corner", 0x05, true}, {"gear_fixed_line", 0x11, true},
                              {"gear_socket", 0x00, false}};
        for (const Gear& gear : gears) {
            if (!writePng(root / ("data/textures/" + std::string(gear.name) + ".png"),
                          makeGearTile(gear.teeth, gear.iron)))
                return 1;
            const std::string texture = std::string("TEX_") + gear.name + "ImageMap";
            const std::string image = std::string("IMG_") + gear.name;
            textures += textureRecord(texture.c_str(), image.c_str(), 1, 4, 64, 64, 256, 64);
            sprites += "    <sprite><id>SPR_" + std::string(gear.name) + "</id><texture>" + texture +
                       "</texture></sprite>\n";
        }
        if (!writePng(root / "data/textures/gear_lamp.png", makeGearLamp()))
            return 1;
        textures += textureRecord("TEX_gear_lamp", "IMG_gear_lamp", 1, 2, 24, 24, 48, 24);
        sprites += "    <sprite><id>SPR_gear_lamp</id><texture>TEX_gear_lamp</texture></sprite>\n";
    }
    // The cellar's stone ring (its niche shut, then open) and its sockets.
    if (!writePng(root / "data/textures/node_ring.png", makeNodeRing()) ||
        !writePng(root / "data/textures/node_socket.png", makeNodeSocket()))
        return 1;
    textures += textureRecord("TEX_node_ring", "IMG_node_ring", 1, 2, kRingCell, kRingCell, 2 * kRingCell, kRingCell);
    textures += textureRecord("TEX_node_socket", "IMG_node_socket", 1, 1, 96, 96, 96, 96);
    sprites += "    <sprite><id>SPR_node_ring</id><texture>TEX_node_ring</texture></sprite>\n"
               "    <sprite><id>SPR_node_socket</id><texture>TEX_node_socket</texture></sprite>\n";
    // The bridges board: islands by their number, planks, water and rings.
    for (int number = 1; number <= 4; ++number) {
        const std::string name = "bridges_island_" + std::to_string(number);
        if (!writePng(root / ("data/textures/" + name + ".png"), makeBridgesIsland(number)))
            return 1;
        textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 2, 64, 64, 128, 64);
        sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/bridges_plank.png", makeBridgesPlank()) ||
        !writePng(root / "data/textures/bridges_sea.png", makeBridgesSea()) ||
        !writePng(root / "data/textures/bridges_ring.png", makeBridgesRing()))
        return 1;
    textures += textureRecord("TEX_bridges_plank", "IMG_bridges_plank", 1, 1, 32, 16, 32, 16);
    textures += textureRecord("TEX_bridges_sea", "IMG_bridges_sea", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("TEX_bridges_ring", "IMG_bridges_ring", 1, 1, 96, 96, 96, 96);
    sprites += "    <sprite><id>SPR_bridges_sea</id><texture>TEX_bridges_sea</texture></sprite>\n"
               "    <sprite><id>SPR_bridges_ring</id><texture>TEX_bridges_ring</texture></sprite>\n";
    // The untangle board: pegs, the ring to cover, cords and the cloth.
    if (!writePng(root / "data/textures/untangle_peg.png", makeUntanglePeg()) ||
        !writePng(root / "data/textures/untangle_slot.png", makeUntangleSlot()) ||
        !writePng(root / "data/textures/untangle_cord.png", makeUntangleCord()) ||
        !writePng(root / "data/textures/untangle_cloth.png", makeUntangleCloth()))
        return 1;
    textures += textureRecord("TEX_untangle_peg", "IMG_untangle_peg", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("TEX_untangle_slot", "IMG_untangle_slot", 1, 1, 96, 96, 96, 96);
    textures += textureRecord("TEX_untangle_cord", "IMG_untangle_cord", 1, 1, 32, 12, 32, 12);
    textures += textureRecord("TEX_untangle_cloth", "IMG_untangle_cloth", 1, 1, 64, 64, 64, 64);
    sprites += "    <sprite><id>SPR_untangle_peg</id><texture>TEX_untangle_peg</texture></sprite>\n"
               "    <sprite><id>SPR_untangle_slot</id><texture>TEX_untangle_slot</texture></sprite>\n"
               "    <sprite><id>SPR_untangle_cloth</id><texture>TEX_untangle_cloth</texture></sprite>\n";
    // The letters board: tiles, rings, lines, word slots, its stone face,
    // and the see-through look a board shows when its data names none.
    if (!writePng(root / "data/textures/letters_tile.png", makeLettersTile()) ||
        !writePng(root / "data/textures/letters_ring.png", makeLettersRing()) ||
        !writePng(root / "data/textures/letters_line.png", makeLettersLine()) ||
        !writePng(root / "data/textures/letters_slot.png", makeLettersSlot()) ||
        !writePng(root / "data/textures/letters_face.png", makeLettersFace()) ||
        !writePng(root / "data/textures/invisible.png", Image(4, 4)))
        return 1;
    textures += textureRecord("TEX_letters_tile", "IMG_letters_tile", 1, 2, 64, 64, 128, 64);
    textures += textureRecord("TEX_letters_ring", "IMG_letters_ring", 1, 2, 256, 256, 512, 256);
    textures += textureRecord("TEX_letters_line", "IMG_letters_line", 1, 2, 16, 16, 32, 16);
    textures += textureRecord("TEX_letters_slot", "IMG_letters_slot", 1, 2, 32, 32, 64, 32);
    textures += textureRecord("TEX_letters_face", "IMG_letters_face", 1, 1, 256, 256, 256, 256);
    textures += textureRecord("TEX_invisible", "IMG_invisible", 1, 1, 4, 4, 4, 4);
    if (!makeMailSlideArt(root, &textures, &sprites))
        return 1;
    for (const char* name : {"letters_tile", "letters_ring", "letters_line", "letters_slot", "letters_face"})
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    sprites += "    <sprite><id>invisibleImageMap</id><texture>TEX_invisible</texture></sprite>\n";
    if (!writePhysicsArt(root, textures, sprites))
        return 1;
    // The orbits board: its sky, circles, planets, bezel, arrows, dial and tray.
    if (!makeOrbitsArt(root, &textures, &sprites))
        return 1;
    // The tangram: its seven pieces and the dark figure they fill.
    {
        const std::vector<TangramPiece> pieces = tangramPieces();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string stem = "tangram_tan_" + std::to_string(i + 1);
            if (!writePng(root / ("data/textures/" + stem + ".png"), makeTangramPiece(pieces[i])))
                return 1;
            textures += textureRecord(("TEX_" + stem).c_str(), ("IMG_" + stem).c_str(), 1, 1, pieces[i].size[0],
                                      pieces[i].size[1], pieces[i].size[0], pieces[i].size[1]);
            sprites += "    <sprite><id>SPR_" + stem + "</id><texture>TEX_" + stem + "</texture></sprite>\n";
        }
        if (!writePng(root / "data/textures/tangram_figure.png", makeTangramFigure(pieces)))
            return 1;
        textures += textureRecord("TEX_tangram_figure", "IMG_tangram_figure", 1, 1, kTangramFigureSize[0],
                                  kTangramFigureSize[1], kTangramFigureSize[0], kTangramFigureSize[1]);
        sprites += "    <sprite><id>SPR_tangram_figure</id><texture>TEX_tangram_figure</texture></sprite>\n";
    }
    // The boiler room: its backdrop, the steam-pipe grid (4 x 3 cells, two
    // blocked), the pipe pieces named by their codes (the icons' ids carry
    // the code from their twelfth character), the steam that shows once the
    // pipe is whole, and the courtyard's door to the room.
    if (!writePng(root / "data/textures/adv_boiler.png", makeBoilerRoom(384, 640, 330, 266)) ||
        !writePng(root / "data/textures/steam_grid.png", makeSteamGrid(4, 3, {1, 11})) ||
        !writePng(root / "data/textures/steam_cloud.png", makeSteamCloud()) ||
        !writePng(root / "data/textures/boiler_door.png", makeBoilerDoor()) ||
        !writeBytes(root / "data/sounds/pipe_place.ogg", makeSweep(300.0, 140.0)) ||
        !writeBytes(root / "data/sounds/pipe_pick.ogg", makeSweep(260.0, 520.0)) ||
        !writeBytes(root / "data/sounds/pipe_whistle.ogg", makeSweep(1400.0, 1500.0)))
        return 1;
    textures += textureRecord("TEX_adv_boiler", "IMG_adv_boiler", 1, 1, 1024, 768, 1024, 768);
    sprites += "    <sprite><id>SPR_adv_boiler</id><texture>TEX_adv_boiler</texture></sprite>\n";
    for (const auto& [name, w, h] : {std::tuple{"steam_grid", 256, 192}, std::tuple{"steam_cloud", 128, 128},
                                     std::tuple{"boiler_door", 96, 128}}) {
        textures += textureRecord((std::string("TEX_") + name).c_str(), (std::string("IMG_") + name).c_str(), 1, 1, w,
                                  h, w, h);
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    struct PipePiece {
        const char* code;
        PipeShape shape;
        char from;
        char to;
    };
    const PipePiece pipes[] = {{"STRH", PipeShape::Horizontal, 'W', 'E'}, {"ELWN", PipeShape::Elbow, 'W', 'N'},
                               {"ELSE", PipeShape::Elbow, 'S', 'E'}, {"LONG", PipeShape::Long, 'W', 'E'}};
    for (const PipePiece& piece : pipes) {
        std::string lower = piece.code;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const Image image = makePipe(piece.shape, piece.from, piece.to, piece.shape == PipeShape::Long ? 48 : 64);
        if (!writePng(root / ("data/textures/steam_pipe_" + lower + ".png"), image))
            return 1;
        textures += textureRecord(("TEX_steam_pipe_" + lower).c_str(), ("IMG_steam_pipe_" + lower).c_str(), 1, 1,
                                  image.width, image.height, image.width, image.height);
        sprites += "    <sprite><id>SPR_steam__" + std::string(piece.code) + "</id><texture>TEX_steam_pipe_" + lower +
                   "</texture></sprite>\n";
    }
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
        if (!writePng(root / ("data/textures/card_shred_" + n + ".png"), piece) ||
            !writePng(root / ("data/textures/card_shred_icon_" + n + ".png"), makeIcon(piece)))
            return 1;
        const std::string merged = "SPR_card_shred_" + n + "_mergeImageMap";
        textures += textureRecord(("TEX_card_shred_" + n).c_str(), ("IMG_card_shred_icon_" + n).c_str(), 1, 1, 64, 64,
                                  64, 64);
        textures += textureRecord(merged.c_str(), ("IMG_card_shred_" + n).c_str(), 1, 1, piece.width, piece.height,
                                  piece.width, piece.height);
        sprites += "    <sprite><id>SPR_card_shred_" + n + "</id><texture>TEX_card_shred_" + n + "</texture></sprite>\n";
        sprites += "    <sprite><id>" + merged + "</id><texture>" + merged + "</texture></sprite>\n";
    }
    if (!makeMiniGameArt(root, &textures, &sprites))
        return 1;
    // The packing page's crate and its pieces.
    if (!writePackingArt(root, &textures, &sprites))
        return 1;
    if (!addGlassArt(root, &textures, &sprites))
        return 1;
    std::vector<std::pair<std::string, std::string>> paintResources;
    if (!addPaintArt(root, &textures, &sprites, &paintResources))
        return 1;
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
        {"PAS_puzzles_gear", "data\\adventure\\puzzles_gear.xml"},
        {"PAS_puzzles_rings", "data\\adventure\\puzzles_rings.xml"},
        {"PAS_puzzles_pipes", "data\\adventure\\puzzles_pipes.xml"},
        {"PAS_puzzles_bridges", "data\\adventure\\puzzles_bridges.xml"},
        {"PAS_puzzles_untangle", "data\\adventure\\puzzles_untangle.xml"},
        {"PAS_puzzles_letters", "data\\adventure\\puzzles_letters.xml"},
        {"PAS_puzzles_mail", "data\\adventure\\puzzles_mail.xml"},
        {"PAS_puzzles_orbits", "data\\adventure\\puzzles_orbits.xml"},
        {"PAS_puzzles_packing", "data\\adventure\\puzzles_packing.xml"},
        {"PAS_puzzles_physics", "data\\adventure\\puzzles_physics.xml"},
        {"PAS_puzzles_tangram", "data\\adventure\\puzzles_tangram.xml"},
        {"PAS_puzzles_match2", "data\\adventure\\puzzles_match2.xml"},
        {"PAS_puzzles_moles", "data\\adventure\\puzzles_moles.xml"},
        {"PAS_puzzles_glass", "data\\adventure\\puzzles_glass.xml"},
        {"PAS_puzzles_collapse", "data\\adventure\\puzzles_collapse.xml"},
        {"PAS_puzzles_paint", "data\\adventure\\puzzles_paint.xml"},
        {"IMG_lights_out_green", "data\\textures\\lights_out_green.png"},
        {"IMG_lights_out_red", "data\\textures\\lights_out_red.png"},
        {"IMG_tile_picture_tower", "data\\textures\\tile_picture_tower.png"},
        {"IMG_tile_picture_gallery", "data\\textures\\tile_picture_gallery.png"},
        {"SCN_adv_puzzles", "data\\scenes\\adv_puzzles.xml"},
        {"SCN_adv_puzzles_gear", "data\\scenes\\adv_puzzles_gear.xml"},
        {"SCN_adv_puzzles_rings", "data\\scenes\\adv_puzzles_rings.xml"},
        {"SCN_adv_puzzles_pipes", "data\\scenes\\adv_puzzles_pipes.xml"},
        {"SCN_adv_puzzles_bridges", "data\\scenes\\adv_puzzles_bridges.xml"},
        {"SCN_adv_puzzles_untangle", "data\\scenes\\adv_puzzles_untangle.xml"},
        {"SCN_adv_puzzles_letters", "data\\scenes\\adv_puzzles_letters.xml"},
        {"SCN_adv_puzzles_mail", "data\\scenes\\adv_puzzles_mail.xml"},
        {"SCN_adv_puzzles_orbits", "data\\scenes\\adv_puzzles_orbits.xml"},
        {"SCN_adv_puzzles_packing", "data\\scenes\\adv_puzzles_packing.xml"},
        {"SCN_adv_puzzles_physics", "data\\scenes\\adv_puzzles_physics.xml"},
        {"SCN_adv_puzzles_tangram", "data\\scenes\\adv_puzzles_tangram.xml"},
        {"SCN_adv_puzzles_match2", "data\\scenes\\adv_puzzles_match2.xml"},
        {"SCN_adv_puzzles_moles", "data\\scenes\\adv_puzzles_moles.xml"},
        {"SCN_adv_puzzles_glass", "data\\scenes\\adv_puzzles_glass.xml"},
        {"SCN_adv_puzzles_collapse", "data\\scenes\\adv_puzzles_collapse.xml"},
        {"SCN_adv_puzzles_paint", "data\\scenes\\adv_puzzles_paint.xml"},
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
        {"IMG_rings_outer", "data\\textures\\rings_outer.png"},
        {"IMG_rings_middle", "data\\textures\\rings_middle.png"},
        {"IMG_rings_inner", "data\\textures\\rings_inner.png"},
        {"IMG_rings_pointer", "data\\textures\\rings_pointer.png"},
        {"IMG_gear_corner", "data\\textures\\gear_corner.png"},
        {"IMG_gear_line", "data\\textures\\gear_line.png"},
        {"IMG_gear_tee", "data\\textures\\gear_tee.png"},
        {"IMG_gear_cross", "data\\textures\\gear_cross.png"},
        {"IMG_gear_fixed_corner", "data\\textures\\gear_fixed_corner.png"},
        {"IMG_gear_fixed_line", "data\\textures\\gear_fixed_line.png"},
        {"IMG_gear_socket", "data\\textures\\gear_socket.png"},
        {"IMG_gear_lamp", "data\\textures\\gear_lamp.png"},
        {"IMG_pipe_EW", "data\\textures\\pipe_EW.png"},
        {"IMG_pipe_NS", "data\\textures\\pipe_NS.png"},
        {"IMG_pipe_ES", "data\\textures\\pipe_ES.png"},
        {"IMG_pipe_NW", "data\\textures\\pipe_NW.png"},
        {"IMG_pipe_NE", "data\\textures\\pipe_NE.png"},
        {"IMG_pipe_SW", "data\\textures\\pipe_SW.png"},
        {"IMG_pipe_X", "data\\textures\\pipe_X.png"},
        {"IMG_pipe_water", "data\\textures\\pipe_water.png"},
        {"IMG_pipe_tap", "data\\textures\\pipe_tap.png"},
        {"IMG_pipe_drain", "data\\textures\\pipe_drain.png"},
        {"PAS_cellar_ring", "data\\adventure\\cellar_ring.xml"},
        {"SCN_adv_cellar_ring", "data\\scenes\\adv_cellar_ring.xml"},
        {"IMG_node_ring", "data\\textures\\node_ring.png"},
        {"IMG_node_socket", "data\\textures\\node_socket.png"},
        {"IMG_bridges_island_1", "data\\textures\\bridges_island_1.png"},
        {"IMG_bridges_island_2", "data\\textures\\bridges_island_2.png"},
        {"IMG_bridges_island_3", "data\\textures\\bridges_island_3.png"},
        {"IMG_bridges_island_4", "data\\textures\\bridges_island_4.png"},
        {"IMG_bridges_plank", "data\\textures\\bridges_plank.png"},
        {"IMG_bridges_sea", "data\\textures\\bridges_sea.png"},
        {"IMG_bridges_ring", "data\\textures\\bridges_ring.png"},
        {"IMG_untangle_peg", "data\\textures\\untangle_peg.png"},
        {"IMG_untangle_slot", "data\\textures\\untangle_slot.png"},
        {"IMG_untangle_cord", "data\\textures\\untangle_cord.png"},
        {"IMG_untangle_cloth", "data\\textures\\untangle_cloth.png"},
        {"IMG_letters_tile", "data\\textures\\letters_tile.png"},
        {"IMG_letters_ring", "data\\textures\\letters_ring.png"},
        {"IMG_letters_line", "data\\textures\\letters_line.png"},
        {"IMG_letters_slot", "data\\textures\\letters_slot.png"},
        {"IMG_letters_face", "data\\textures\\letters_face.png"},
        {"IMG_orbits_sky", "data\\textures\\orbits_sky.png"},
        {"IMG_orbits_bezel", "data\\textures\\orbits_bezel.png"},
        {"IMG_orbits_arrow", "data\\textures\\orbits_arrow.png"},
        {"IMG_orbits_dial", "data\\textures\\orbits_dial.png"},
        {"IMG_orbits_tray", "data\\textures\\orbits_tray.png"},
        {"IMG_orbits_circle_bottom", "data\\textures\\orbits_circle_bottom.png"},
        {"IMG_orbits_circle_center", "data\\textures\\orbits_circle_center.png"},
        {"IMG_orbits_circle_top", "data\\textures\\orbits_circle_top.png"},
        {"IMG_orbits_planet_1", "data\\textures\\orbits_planet_1.png"},
        {"IMG_orbits_planet_2", "data\\textures\\orbits_planet_2.png"},
        {"IMG_orbits_planet_3", "data\\textures\\orbits_planet_3.png"},
        {"IMG_orbits_planet_4", "data\\textures\\orbits_planet_4.png"},
        {"IMG_orbits_planet_5", "data\\textures\\orbits_planet_5.png"},
        {"IMG_invisible", "data\\textures\\invisible.png"},
        {"IMG_physics_table", "data\\textures\\physics_table.png"},
        {"IMG_physics_weight", "data\\textures\\physics_weight.png"},
        {"IMG_physics_mark", "data\\textures\\physics_mark.png"},
        {"IMG_mail_tube", "data\\textures\\mail_tube.png"},
        {"IMG_mail_letter", "data\\textures\\mail_letter.png"},
        {"IMG_mail_pipe_under", "data\\textures\\mail_pipe_under.png"},
        {"IMG_mail_pipe_over", "data\\textures\\mail_pipe_over.png"},
        {"IMG_mail_pipe_loose", "data\\textures\\mail_pipe_loose.png"},
        {"IMG_mail_place", "data\\textures\\mail_place.png"},
        {"IMG_mail_box", "data\\textures\\mail_box.png"},
        {"IMG_tangram_tan_1", "data\\textures\\tangram_tan_1.png"},
        {"IMG_tangram_tan_2", "data\\textures\\tangram_tan_2.png"},
        {"IMG_tangram_tan_3", "data\\textures\\tangram_tan_3.png"},
        {"IMG_tangram_tan_4", "data\\textures\\tangram_tan_4.png"},
        {"IMG_tangram_tan_5", "data\\textures\\tangram_tan_5.png"},
        {"IMG_tangram_tan_6", "data\\textures\\tangram_tan_6.png"},
        {"IMG_tangram_tan_7", "data\\textures\\tangram_tan_7.png"},
        {"IMG_tangram_figure", "data\\textures\\tangram_figure.png"},
        {"PAS_boiler", "data\\adventure\\boiler.xml"},
        {"SCN_adv_boiler", "data\\scenes\\adv_boiler.xml"},
        {"IMG_adv_boiler", "data\\textures\\adv_boiler.png"},
        {"IMG_steam_grid", "data\\textures\\steam_grid.png"},
        {"IMG_steam_cloud", "data\\textures\\steam_cloud.png"},
        {"IMG_boiler_door", "data\\textures\\boiler_door.png"},
        {"IMG_steam_pipe_strh", "data\\textures\\steam_pipe_strh.png"},
        {"IMG_steam_pipe_elwn", "data\\textures\\steam_pipe_elwn.png"},
        {"IMG_steam_pipe_else", "data\\textures\\steam_pipe_else.png"},
        {"IMG_steam_pipe_long", "data\\textures\\steam_pipe_long.png"},
        {"SND_pipe_place", "data\\sounds\\pipe_place.ogg"},
        {"SND_pipe_pick", "data\\sounds\\pipe_pick.ogg"},
        {"SND_pipe_whistle", "data\\sounds\\pipe_whistle.ogg"},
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
        {"IMG_card_shred_1", "data\\textures\\card_shred_1.png"},
        {"IMG_card_shred_2", "data\\textures\\card_shred_2.png"},
        {"IMG_card_shred_3", "data\\textures\\card_shred_3.png"},
        {"IMG_card_shred_icon_1", "data\\textures\\card_shred_icon_1.png"},
        {"IMG_card_shred_icon_2", "data\\textures\\card_shred_icon_2.png"},
        {"IMG_card_shred_icon_3", "data\\textures\\card_shred_icon_3.png"},
        {"IMG_match2_sun", "data\\textures\\match2_sun.png"},
        {"IMG_match2_moon", "data\\textures\\match2_moon.png"},
        {"IMG_match2_star", "data\\textures\\match2_star.png"},
        {"IMG_match2_heart", "data\\textures\\match2_heart.png"},
        {"IMG_match2_table", "data\\textures\\match2_table.png"},
        {"IMG_moles_mole", "data\\textures\\moles_mole.png"},
        {"IMG_moles_mound", "data\\textures\\moles_mound.png"},
        {"IMG_moles_hole", "data\\textures\\moles_hole.png"},
        {"IMG_moles_field", "data\\textures\\moles_field.png"},
        {"IMG_skip_dial", "data\\textures\\skip_dial.png"},
        {"IMG_skip_fill", "data\\textures\\skip_fill.png"},
        {"IMG_skip_mask", "data\\textures\\skip_mask.png"},
        {"IMG_skip_needle", "data\\textures\\skip_needle.png"},
        {"SND_match2_pair", "data\\sounds\\match2_pair.ogg"},
        {"SND_moles_whack", "data\\sounds\\moles_whack.ogg"},
        {"IMG_packing_crate", "data\\textures\\packing_crate.png"},
        {"IMG_packing_a", "data\\textures\\packing_a.png"},
        {"IMG_packing_b", "data\\textures\\packing_b.png"},
        {"IMG_packing_c", "data\\textures\\packing_c.png"},
        {"IMG_packing_d", "data\\textures\\packing_d.png"},
        {"IMG_packing_e", "data\\textures\\packing_e.png"},
        {"IMG_packing_f", "data\\textures\\packing_f.png"},
        {"IMG_packing_g", "data\\textures\\packing_g.png"},
        {"IMG_packing_h", "data\\textures\\packing_h.png"},
        {"IMG_glass_glass", "data\\textures\\glass_glass.png"},
        {"IMG_glass_liquid", "data\\textures\\glass_liquid.png"},
        {"IMG_glass_shelf", "data\\textures\\glass_shelf.png"},
        {"IMG_glass_pump", "data\\textures\\glass_pump.png"},
        {"IMG_glass_mark", "data\\textures\\glass_mark.png"},
    };
    std::string list = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (const auto& [id, url] : resources)
        list += std::string("    <resource>\n        <id>") + id + "</id>\n        <url>" + url +
                "</url>\n    </resource>\n";
    for (const auto& [id, url] : paintResources)
        list += "    <resource>\n        <id>" + id + "</id>\n        <url>" + url + "</url>\n    </resource>\n";
    list += "</resources>\n";

    if (!writeText(root / "data/autogen/textures.xml", textures) ||
        !writeText(root / "data/autogen/sprites.xml", sprites) ||
        !writeText(root / "data/autogen/resources.xml", list))
        return 1;
    std::printf("make_assets: wrote the generated assets under %s/data\n", root.string().c_str());
    return 0;
}
