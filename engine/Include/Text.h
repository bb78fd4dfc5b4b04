#pragma once

#include "Font.h"
#include "GraphicObject.h"
#include "RenderProperties.h"
#include "TypeId.h"
#include "Vector2.h"

#include <cstdint>
#include <string>

namespace qor {

class Font;

// A graphic object showing a piece of text: literal, or looked up by key in
// the string table ("<key>" when missing). Draws through a font of the font
// registry, lending the font its colour, scale, tracking, line spacing and
// render properties for the length of one draw or measure; the text colour
// reaches the glyphs as a tint. The element is "text".
class Text : public GraphicObject {
    QOR_TYPE_ID(Text)
public:
    // The look lent to a font, or taken from it.
    struct FontState {
        std::uint32_t color = 0xFFFFFFFFu;
        Vector2 scale{1.0f, 1.0f};
        float tracking = 0.0f;
        float spacing = 1.0f;
        RenderProperties properties;
    };

    Text();
    ~Text() override;

    TypeId getTypeId() const override { return sTypeId; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "text"; }
    void getBounds(Rect* bounds) const override;
    using GraphicObject::render;
    void render(float x, float y) override;
    // The font's line height (0 without a font).
    float getHeight() const override;

    // Null or empty gives the empty text; text that is not UTF-8 is Latin-1.
    virtual void setText(const char* text);
    // -1 gives the font back; the number already held changes nothing.
    virtual void setFont(std::int32_t number);
    virtual void setFontByName(const char* id);
    virtual std::int32_t getFontNumber() const { return mFontNumber; }
    virtual void setTextSource(const std::string& text, bool literal) { setTextSource(text.c_str(), literal); }
    virtual void setTextSource(const char* text, bool literal);
    void refreshText() override;
    virtual const char* getText() const { return mText.c_str(); }
    virtual bool hasFont() const { return mFont != nullptr; }
    virtual void setWrap(bool wrap)
    {
        mWrap = wrap;
        markChanged();
    }
    virtual void setHorizontalAlignment(std::int32_t alignment)
    {
        mHorizontalAlignment = alignment;
        markChanged();
    }
    virtual void setVerticalAlignment(std::int32_t alignment)
    {
        mVerticalAlignment = alignment;
        markChanged();
    }
    virtual bool getWrap() const { return mWrap; }
    virtual void setLiteral(bool literal)
    {
        mLiteral = literal;
        markChanged();
    }
    virtual bool isLiteral() const { return mLiteral; }
    virtual std::int32_t getHorizontalAlignment() const { return mHorizontalAlignment; }
    virtual std::int32_t getVerticalAlignment() const { return mVerticalAlignment; }
    virtual void setTextScale(const Vector2& scale)
    {
        mTextScale = scale;
        markChanged();
    }
    virtual void setTextScale(float x, float y)
    {
        mTextScale = Vector2(x, y);
        markChanged();
    }
    virtual void setTextScaleX(float x)
    {
        mTextScale.x = x;
        markChanged();
    }
    virtual void setTextScaleY(float y)
    {
        mTextScale.y = y;
        markChanged();
    }
    virtual Vector2 getTextScale() const { return mTextScale; }
    virtual float getTextScaleX() const { return mTextScale.x; }
    virtual float getTextScaleY() const { return mTextScale.y; }
    virtual void setTracking(float tracking)
    {
        mTracking = tracking;
        markChanged();
    }
    virtual void setSpacing(float spacing)
    {
        mSpacing = spacing;
        markChanged();
    }
    virtual float getTracking() const { return mTracking; }
    virtual float getSpacing() const { return mSpacing; }
    virtual void resetToFontSettings();
    virtual void drawTextInRect(float x, float y, float width, float height, const char* text);
    virtual void drawInRect(float x, float y, float width, float height);
    virtual void drawTextAt(float offsetX, float offsetY, const char* text);
    virtual void drawTextInPlace(const char* text);
    virtual void drawText(float x, float y, float width, float height, const char* text, bool wrap, bool absoluteSize);

    const std::string& getTextTag() const { return mTextTag; }
    Font* getFont() const { return mFont; }

    // Measures with the text's settings lent to the font; 0 without a font.
    float getTextWidth(bool allLines);
    float getTextHeight();
    void getTextSize(float* width, float* height) const;

    // "left" 0, "right" 1, "center" 2 / "top" 0, "bottom" 1, "center" 2,
    // exactly; anything else (null too) -1.
    static std::int32_t parseHorizontalAlignment(const char* word);
    static std::int32_t parseVerticalAlignment(const char* word);
    // The keyword of a value, "" for any other.
    static const char* horizontalAlignmentName(std::int32_t value);
    static const char* verticalAlignmentName(std::int32_t value);

protected:
    // setText without the change report (language refreshes).
    void assignText(const char* text);

    void lendToFont() const;
    void restoreFont() const;
    void applyState(const FontState& state);

    Font* mFont = nullptr; // borrowed from the font registry
    std::string mText;
    Vector2 mTextScale{1.0f, 1.0f};
    float mTracking = 0.0f;
    float mSpacing = 1.0f;
    FontState mFontDefaults;
    mutable FontState mSavedFontState;
    std::int32_t mHorizontalAlignment = 2;
    std::int32_t mVerticalAlignment = 2;
    std::int32_t mFontNumber = -1;
    bool mWrap = false;
    bool mLiteral = true;
    std::string mTextTag;
    // The last text drawn as laid out by the font: line widths are measured
    // again only when the text, font, scale, tracking or box change.
    Font::Layout mLayout;
};

} // namespace qor
