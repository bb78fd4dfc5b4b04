// Rebuilds every generated asset of the bundled install folder: the font
// sheets and their descriptors (rendered from a Debian TrueType font with
// stb_truetype), the images of the loading scene, the cursor and the effects
// scene, the effects scene's tone (Ogg Vorbis), and the generated registries data/autogen/{resources,textures,sprites}.xml.
//
//     make_assets <install folder> [<font.ttf>]
//
// The output depends only on the font file, so a rebuild gives the same bytes.

#include "SoundFixtures.h"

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

bool writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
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

// A tone of 1.5 s that dies away, for the sound fade of the effects scene.
std::vector<char> makeTone()
{
    constexpr long kRate = 22050;
    return soundtest::encodeOgg(1, kRate, kRate * 3 / 2, [](int, long frame) {
        const double t = static_cast<double>(frame) / kRate;
        return static_cast<float>(0.4 * std::sin(2.0 * 3.14159265358979 * 523.25 * t) * (1.0 - t / 1.6));
    });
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_assets <install folder> [<font.ttf>]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const char* fontPath = argc > 2 ? argv[2] : kDefaultFont;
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
        !writePng(root / "data/textures/cursor_normal.png", makeCursor()) ||
        !writePng(root / "data/textures/fx_orb.png", makeOrb()) ||
        !writePng(root / "data/textures/fx_mask.png", makeSweepMask()))
        return 1;
    const std::vector<char> tone = makeTone();
    fs::create_directories(root / "data/sounds");
    if (tone.empty() || !writeText(root / "data/sounds/fx_tone.ogg", std::string(tone.begin(), tone.end())))
        return 1;
    textures += textureRecord("TEX_loading_background", "IMG_loading_background", 1, 1, 1024, 768, 1024, 768);
    textures += textureRecord("TEX_loading_spinner", "IMG_loading_spinner", 2, 4, 64, 64, 256, 128);
    textures += textureRecord("TEX_cursor_normal", "IMG_cursor_normal", 1, 1, 32, 32, 32, 32);
    textures += textureRecord("TEX_fx_orb", "IMG_fx_orb", 1, 1, 64, 64, 64, 64);
    textures += textureRecord("TEX_fx_mask", "IMG_fx_mask", 1, 1, 64, 64, 64, 64);
    textures += "</textures>\n";
    sprites += "    <sprite><id>SPR_loading_background</id><texture>TEX_loading_background</texture></sprite>\n"
               "    <sprite><id>SPR_loading_spinner</id><texture>TEX_loading_spinner</texture>"
               "<animation><id>spin</id><fps>12</fps><loop>1</loop><cells>0 1 2 3 4 5 6 7</cells></animation>"
               "</sprite>\n"
               "    <sprite><id>SPR_cursor_normal</id><texture>TEX_cursor_normal</texture>"
               "<animation><id>idle</id><fps>1</fps><loop>1</loop><cells>0</cells></animation></sprite>\n"
               "    <sprite><id>SPR_fx_orb</id><texture>TEX_fx_orb</texture></sprite>\n"
               "</sprites>\n";

    // Every file of the install by resource id; urls as the original data
    // writes them, with backslashes.
    const std::pair<const char*, const char*> resources[] = {
        {"STR_english", "data\\strings\\english.xml"},
        {"CFG_cursor", "data\\config\\cursors.xml"},
        {"SCN_loading", "data\\scenes\\loading.xml"},
        {"FNT_main_descriptor", "data\\fonts\\font_main.fnt"},
        {"FNT_info_descriptor", "data\\fonts\\font_info.fnt"},
        {"IMG_font_main", "data\\textures\\font_main.png"},
        {"IMG_font_info", "data\\textures\\font_info.png"},
        {"IMG_loading_background", "data\\textures\\loading_background.png"},
        {"IMG_loading_spinner", "data\\textures\\loading_spinner.png"},
        {"IMG_cursor_normal", "data\\textures\\cursor_normal.png"},
        {"SCN_effects", "data\\scenes\\effects.xml"},
        {"IMG_fx_orb", "data\\textures\\fx_orb.png"},
        {"IMG_fx_mask", "data\\textures\\fx_mask.png"},
        {"SND_fx_tone", "data\\sounds\\fx_tone.ogg"},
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
