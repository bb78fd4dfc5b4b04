// The font sheets and their descriptors, rendered from a TrueType font with
// stb_truetype.

#include "Assets.h"

#include <stb/stb_truetype.h>

#include <cstdio>
#include <iterator>
#include <sstream>

namespace assets {

namespace {

// Renders each listed font size into one glyph sheet and a matching descriptor, then adds the
// sheet's texture and sprite entries to the caller's strings. Packing fills a coverage map and a
// table of glyph boxes; the map becomes the PNG, and the table, with the font's metrics and
// kerning, becomes the XML descriptor. Both rest on the same pixel height, so glyph boxes and line
// metrics agree. The first failure stops the run, and entries added for earlier fonts stay in the
// strings.
struct FontSpec {
    const char* id;         // texture and sprite ids derive from it
    // The texture, sprite and resource ids are built from this stem too: font_main gives
    // TEX_font_main, SPR_font_main and IMG_font_main.
    const char* fileStem;   // data/fonts/<stem>.fnt, data/textures/<stem>.png
    float pixelHeight;
    int sheetWidth;
    int sheetHeight;
};

// Consecutive code points from first to first + count - 1: {32, 95} covers 32 to 126.
struct Range {
    int first;
    int count;
};

// ASCII and the printable Latin-1 letters: every text of the data set.
constexpr Range kRanges[] = {{32, 95}, {160, 96}};

bool makeFont(const fs::path& root, const std::vector<unsigned char>& ttf, const FontSpec& spec, std::string* textures,
              std::string* sprites)
{
    // The font info keeps a pointer into the file's bytes, so ttf must stay alive and unchanged
    // until the kerning has been read.
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        std::fprintf(stderr, "make_assets: the font file does not load\n");
        return false;
    }
    std::vector<unsigned char> coverage(static_cast<std::size_t>(spec.sheetWidth) * spec.sheetHeight);
    stbtt_pack_context pack;
    // Rows are tightly packed (stride 0), with one pixel of padding between glyphs so that
    // filtering does not pick up a neighbour.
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
        // The packer writes each glyph's box and offsets through this pointer, so the tables in
        // packed must not be resized before it has run.
        range.chardata_for_range = packed[i].data();
        ranges.push_back(range);
    }
    const int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    // The result is 0 if any glyph finds no room, so raising a font's pixelHeight may call for a
    // larger sheet.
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
    // The descent is negative below the baseline, so subtracting it adds its depth to the line
    // height.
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
            // The packer's yoff counts from the baseline and is negative above it; adding the
            // baseline turns it into a distance from the line's top, so -20 with a baseline of 26
            // gives 6.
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
            // Amounts that round to zero are left out: -0.4 of a pixel yields no entry, -0.6
            // yields -1.
            const long amount = std::lround(stbtt_GetCodepointKernAdvance(&info, a, b) * scale);
            if (amount != 0)
                fnt << "        <kerning first=\"" << a << "\" second=\"" << b << "\" amount=\"" << amount
                    << "\"/>\n";
        }
    }
    fnt << "    </kernings>\n</font>\n";

    const std::string stem = spec.fileStem;
    // The texture and sprite entries are added only once both files are written.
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

} // namespace

bool writeFonts(const fs::path& root, const std::vector<unsigned char>& ttf, std::string* textures,
                std::string* sprites)
{
    const FontSpec fonts[] = {
        {"FNT_main", "font_main", 28.0f, 512, 256},
        {"FNT_info", "font_info", 15.0f, 256, 256},
    };
    for (const FontSpec& font : fonts)
        if (!makeFont(root, ttf, font, textures, sprites))
            return false;
    return true;
}

} // namespace assets
