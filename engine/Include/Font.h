#pragma once

#include "ColorPropertiesInterface.h"
#include "RenderPropertiesInterface.h"
#include "Vector2.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qor {

class Sprite;

// One character of a bitmap font: its metrics and the sprite that shows its
// rectangle of the sheet (owned; null for an array slot without a "char").
struct FontGlyph {
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
    Sprite* sprite = nullptr;
};

// A bitmap font: a sheet of glyph images (a sprite definition) plus an XML
// descriptor ("font" > "info", "common", "chars" > "char", "kernings" >
// "kerning", values in attributes). Lays text out itself: colour tags
// "[COLOR:AARRGGBB]" ... "[/COLOR]", line feeds, wrapping, alignment,
// tracking, line spacing, scale and rotation, and measures text the same way.
//
// Texts are taken as data: the measuring and the *Text drawing entries read
// no formatting directive. Everything is cut to 4095 bytes (at a code point
// boundary when the text is UTF-8); text that is not UTF-8 is Latin-1.
class Font : public RenderPropertiesInterface, public ColorPropertiesInterface {
public:
    static constexpr std::size_t kMaxTextBytes = 4095;
    static constexpr std::uint32_t kLineFeed = 10;
    static constexpr std::uint32_t kCarriageReturn = 13;
    // Alignment: horizontal 0 left, 1 right, 2 center; vertical 0 top,
    // 1 bottom, 2 center; anything else lays out like 0.
    enum { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };
    enum { ALIGN_TOP = 0, ALIGN_BOTTOM = 1, ALIGN_VCENTER = 2 };

    // A text as last laid out: its code points after wrapping and the width
    // of each line. A caller that draws the same text frame after frame
    // keeps one and passes it back; it is laid out anew only when the text,
    // the font, its horizontal scale or tracking, or the box width changes.
    struct Layout {
        std::uint64_t font = 0; // the font's serial: a later font at the same address differs
        std::string text;
        float scaleX = 0.0f;
        float tracking = 0.0f;
        float wrapWidth = 0.0f;
        bool wrapped = false;
        bool valid = false;
        std::vector<std::uint32_t> codepoints;
        std::vector<float> lineWidths;
    };

    // Reads the descriptor resource, builds the glyph sprites from the sprite
    // definition and gives the resource back. Bad or missing data leaves a
    // font without glyphs (logged), which draws nothing and measures 0.
    Font(const char* spriteId, const char* resourceId);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Give every glyph sprite the font's render properties / colour.
    void onRenderPropertiesChanged() override;
    void onColorChanged() override;

    virtual bool isSpace(std::uint32_t codepoint) const { return codepoint == 32 || codepoint == 0x3000; }
    // Length of a colour tag starting at text[0] (16 code points), or 0; only
    // `remaining` code points are looked at, so a tag cut off by the end of
    // the text is no tag.
    virtual std::size_t parseColorTag(const std::uint32_t* text, std::size_t remaining, std::uint32_t* color) const;
    // Length of "[/COLOR]" at text[0] (8), or 0.
    virtual std::size_t matchColorEnd(const std::uint32_t* text, std::size_t remaining) const;
    virtual float getLineHeight() const { return mLineHeight; }
    virtual void setTracking(float tracking) { mTracking = tracking; }
    virtual void setLineSpacing(float spacing) { mLineSpacing = spacing; }
    virtual float getTracking() const { return mTracking; }
    virtual float getLineSpacing() const { return mLineSpacing; }
    virtual void setScale(const Vector2& scale) { mScale = scale; }
    virtual void setScale(float x, float y) { mScale = Vector2(x, y); }
    virtual void setScaleX(float x) { mScale.x = x; }
    virtual void setScaleY(float y) { mScale.y = y; }
    virtual Vector2 getScale() const { return mScale; }
    virtual float getScaleX() const { return mScale.x; }
    virtual float getScaleY() const { return mScale.y; }

    // Formatted drawing (printf rules) from the anchor (x, y), or wrapped and
    // aligned inside the box.
    void print(float x, float y, float rotation, int hAlign, int vAlign, const char* format, ...)
        __attribute__((format(printf, 7, 8)));
    void printInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                    const char* format, ...) __attribute__((format(printf, 9, 10)));
    // The same with the text taken as it is.
    void printText(float x, float y, float rotation, int hAlign, int vAlign, const char* text);
    void printTextInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                        const char* text);
    // The same, reusing `layout` (may be null) while it still fits.
    void printText(float x, float y, float rotation, int hAlign, int vAlign, const char* text, Layout* layout);
    void printTextInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                        const char* text, Layout* layout);

    // Measures, in scaled units; 0 for a font without glyphs or a null text.
    float getTextWidth(const char* text, bool allLines);
    float getTextHeight(const char* text);
    void getTextSize(const char* text, float* width, float* height);
    void getWrappedTextSize(const char* text, float wrapWidth, float* width, float* height);

    // Insets of the box print: top, right, bottom, left.
    void setBoxInsets(float top, float right, float bottom, float left);

    // The descriptor's kerning of the pair, or 0.
    float getKerning(std::uint32_t first, std::uint32_t second) const;
    const FontGlyph* findGlyph(std::uint32_t codepoint) const;
    std::uint32_t getGlyphCount() const { return static_cast<std::uint32_t>(mGlyphs.size()); }
    // Wraps the code points in place to the width; returns the line count.
    std::size_t wrap(std::vector<std::uint32_t>& text, float width) const;

protected:
    void readDescriptor(const char* spriteId, const char* resourceId);
    // Cuts, converts and decodes a text into mCodepoints.
    void decodeText(const char* text, std::size_t length);
    void decodeFormatted(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    // Width of the line that starts at `begin` (up to a line feed or `end`).
    float lineWidth(const std::uint32_t* text, std::size_t begin, std::size_t end) const;
    float rangeWidth(const std::uint32_t* text, std::size_t begin, std::size_t end, bool allLines) const;
    float rangeHeight(const std::uint32_t* text, std::size_t count) const;
    // lineWidths: the width of each line of mCodepoints, or null to measure.
    void draw(float x, float y, float rotation, int hAlign, int vAlign, const float* lineWidths = nullptr);
    // With a layout, lays `text` out (wrapped to the inner width) through
    // it; without, wraps mCodepoints.
    void drawInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                   const char* text = nullptr, Layout* layout = nullptr);
    // Brings the layout up to date for the text (wrapped to wrapWidth when
    // `wrapped`) and leaves its code points in mCodepoints.
    void layOut(const char* text, bool wrapped, float wrapWidth, Layout* layout);

    float mBoxInsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mLineHeight = 0.0f;
    float mTracking = 1.0f;
    float mLineSpacing = 1.0f;
    Vector2 mScale{1.0f, 1.0f};
    std::vector<std::uint32_t> mCodepoints;
    std::vector<char> mFormatBuffer;
    std::string mUtf8Text;
    std::vector<FontGlyph> mGlyphs;
    // Flat look-up tables: glyph index by code point (-1: none) for the code
    // points below kDirectGlyphs, sorted pairs above; kerning sorted by the
    // pair packed into 64 bits.
    static constexpr std::uint32_t kDirectGlyphs = 0x10000;
    std::vector<std::int32_t> mGlyphIndex;
    std::vector<std::pair<std::uint32_t, std::int32_t>> mFarGlyphs;
    std::vector<std::pair<std::uint64_t, float>> mKerning;
    std::uint64_t mSerial = 0;
    // The colour stack of one draw, kept to avoid an allocation per draw.
    std::vector<std::uint32_t> mColorStack;
};

} // namespace qor
