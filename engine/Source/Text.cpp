/*
 * Shows and measures one string with a font that other texts may share. The text keeps its own
 * color, scale, tracking, spacing and render properties; drawing and most measuring lend these to
 * the shared Font, do the work and put the font's own settings back, all under
 * FontManager::useLock. Choosing a font overwrites the text's settings with the font's, so own
 * settings must be applied after it, as loading does. The string is either literal or translated
 * from a tag, which is kept so that a change of language can translate it again.
 */
#include "Text.h"

#include "Font.h"
#include "FontManager.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "SceneManager.h"
#include "StringHelpers.h"
#include "Utf8Text.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qor {

namespace {

// Without a language manager the key comes back unchanged, possibly null, so an untranslated tag
// is shown as it is; assignText copes with the null.
const char* translate(const char* key)
{
    LanguageManager* languages = LanguageManager::instance();
    if (languages != nullptr)
        return languages->getText(key != nullptr ? key : "");
    return key;
}

} // namespace

// Takes the initial color and properties as the defaults, so that resetToFontSettings has
// something to return to before a font is set.
Text::Text()
{
    mFontDefaults.color = mColor;
    mFontDefaults.properties = mProperties;
    mSavedFontState = mFontDefaults;
}

Text::~Text()
{
    // setFont(-1) without the change report of a live text.
    if (mFontNumber >= 0)
        if (FontManager* fonts = FontManager::instance())
            fonts->releaseFont(mFontNumber);
}

// ---- text ------------------------------------------------------------------------

void Text::setText(const char* text)
{
    assignText(text);
    markChanged();
}

// Keeps mText valid UTF-8, with null and empty both stored as empty. Bytes that are not valid
// UTF-8 are taken as Latin-1: a lone 0xE9 fails the check and is converted, while the pair 0xC3
// 0xA9 is stored unchanged.
void Text::assignText(const char* text)
{
    if (text == nullptr || *text == '\0') {
        mText.clear();
        return;
    }
    if (Utf8Text::isValid(text))
        mText = text;
    else
        Utf8Text::fromLatin1(text, mText);
}

// A literal text drops the tag, so refreshText leaves it alone. Otherwise the argument is a key:
// it is kept in mTextTag and only its translation goes into mText.
void Text::setTextSource(const char* text, bool literal)
{
    mLiteral = literal;
    if (literal) {
        mTextTag.clear();
        assignText(text);
    } else {
        mTextTag = text != nullptr ? text : "";
        assignText(translate(mTextTag.c_str()));
    }
    markChanged();
}

void Text::refreshText()
{
    // The saved form keeps the tag, and loading translates it again: a new
    // language is no change to save.
    if (!mLiteral)
        assignText(translate(mTextTag.c_str()));
}

// ---- font ------------------------------------------------------------------------

void Text::applyState(const FontState& state)
{
    setColor(state.color);
    mTextScale = state.scale;
    mTracking = state.tracking;
    mSpacing = state.spacing;
    const RenderProperties& p = state.properties;
    setRenderProperties(p.sourceBlendFactor, p.destinationBlendFactor, p.textureEnvOperation, p.filteringMode,
                        p.zWrite);
}

// A negative number takes the font away. The number already in use returns early, which keeps the
// color, scale and other settings changed since; any other number that is found replaces them with
// the new font's.
void Text::setFont(std::int32_t number)
{
    if (number >= 0 && number == mFontNumber)
        return;
    // The lock also covers the reads of the font's settings below: between lendToFont and
    // restoreFont the shared font carries another text's values, and those would be copied as its
    // own.
    FontManager* fonts = FontManager::instance();
    std::lock_guard<std::recursive_mutex> fontGuard(FontManager::useLock());
    // Acquire first, so that a font shared with the old number is not
    // deleted and rebuilt in between.
    Font* font = number >= 0 && fonts != nullptr ? fonts->acquireFont(number) : nullptr;
    if (mFontNumber >= 0 && fonts != nullptr)
        fonts->releaseFont(mFontNumber);
    // The old font is already released here, so a failed change leaves the text with no font at
    // all, not with the former one. Color, scale and spacing stay as they were.
    if (font == nullptr) {
        if (number >= 0)
            QOR_LOG_ERROR("No font with that number, text without font, id: " << mId << ", font: " << number);
        mFontNumber = -1;
        mFont = nullptr;
        markChanged();
        return;
    }
    mFontNumber = number;
    mFont = font;
    FontState state;
    state.color = font->getColor();
    state.scale = font->getScale();
    state.tracking = font->getTracking();
    state.spacing = font->getLineSpacing();
    state.properties = font->getRenderProperties();
    applyState(state);
    // Remembered apart from the live settings, so that resetToFontSettings can undo later changes
    // without asking the font again.
    mFontDefaults = state;
    markChanged();
}

// An unknown id or a missing manager gives -1, and setFont(-1) then also drops the font the text
// had.
void Text::setFontByName(const char* id)
{
    FontManager* fonts = FontManager::instance();
    const std::int32_t number = fonts != nullptr ? fonts->findFontNumber(id) : -1;
    if (number < 0)
        QOR_LOG_ERROR("Font id not registered, text without font, id: " << mId
                                                                          << ", font: " << (id != nullptr ? id : "(null)"));
    setFont(number);
}

// Returns to the values copied by the last successful setFont; changes made to the font itself
// since then are not picked up.
void Text::resetToFontSettings()
{
    applyState(mFontDefaults);
}

// Needs a non-null mFont and the caller's hold on FontManager::useLock until restoreFont has run.
// There is a single slot for the saved state, so calls must not nest: a second one would save this
// text's settings as if they were the font's. The font turns white here because drawText passes
// mColor as a tint instead.
void Text::lendToFont() const
{
    Font* font = mFont;
    mSavedFontState.color = font->getColor();
    mSavedFontState.scale = font->getScale();
    mSavedFontState.tracking = font->getTracking();
    mSavedFontState.spacing = font->getLineSpacing();
    mSavedFontState.properties = font->getRenderProperties();
    // Setters that would touch every glyph sprite run only on a change.
    if (font->getColor() != 0xFFFFFFFFu)
        font->setColor(0xFFFFFFFFu);
    // Both scales count: a text scale of 2 on an object scaled by 1.5 lends the font a scale of 3.
    font->setScale(mTextScale.x * mScale.x, mTextScale.y * mScale.y);
    font->setTracking(mTracking);
    font->setLineSpacing(mSpacing);
    if (!(font->getRenderProperties() == mProperties))
        font->setRenderProperties(mProperties.sourceBlendFactor, mProperties.destinationBlendFactor,
                                  mProperties.textureEnvOperation, mProperties.filteringMode, mProperties.zWrite);
}

// Undoes lendToFont and must follow it under the same hold of the lock; otherwise another text
// sharing the font would work with these settings.
void Text::restoreFont() const
{
    Font* font = mFont;
    const FontState& s = mSavedFontState;
    if (font->getColor() != s.color)
        font->setColor(s.color);
    font->setScale(s.scale);
    font->setTracking(s.tracking);
    font->setLineSpacing(s.spacing);
    if (!(font->getRenderProperties() == s.properties))
        font->setRenderProperties(s.properties.sourceBlendFactor, s.properties.destinationBlendFactor,
                                  s.properties.textureEnvOperation, s.properties.filteringMode, s.properties.zWrite);
}

// ---- drawing ---------------------------------------------------------------------

void Text::drawText(float x, float y, float width, float height, const char* text, bool wrap, bool absoluteSize)
{
    if (!mVisible || text == nullptr || mFont == nullptr)
        return;
    // Held from lending to restoring, since the font is shared and carries this text's settings in
    // between.
    std::lock_guard<std::recursive_mutex> fontGuard(FontManager::useLock());
    lendToFont();
    SceneManager* scenes = SceneManager::instance();
    if (scenes != nullptr) {
        // Tint and mask are undone below in reverse order. Both depend on the same scenes pointer,
        // so each push has its pop.
        scenes->pushTint(mColor);
        if (mMask != nullptr)
            scenes->beginMask(mMask);
    }
    if (wrap) {
        // The hotspot is a fraction of the final box size. With x 100, width 200, scale 1.5 and
        // hotspot 0.5, w is 300 and the box starts at 100 - 150 = -50. With absoluteSize the width
        // stays 200 and the box starts at 0.
        const float w = absoluteSize ? width : width * mScale.x;
        const float h = absoluteSize ? height : height * mScale.y;
        // Position and size are cut down to whole units, so a box at 100.7 starts at 100.
        mFont->printTextInBox(std::floor(x - mHotspot.x * w), std::floor(y - mHotspot.y * h), std::floor(w),
                              std::floor(h), mRotation, mHorizontalAlignment, mVerticalAlignment, text, &mLayout);
    } else {
        // Without wrapping there is no box: width, height and the hotspot have no effect, and the
        // font aligns the text from x and y alone.
        mFont->printText(x, y, mRotation, mHorizontalAlignment, mVerticalAlignment, text, &mLayout);
    }
    if (scenes != nullptr) {
        if (mMask != nullptr)
            scenes->endMask();
        scenes->popTint();
    }
    restoreFont();
}

void Text::render(float x, float y)
{
    drawText(mPosition.x + x, mPosition.y + y, mSize.x, mSize.y, mText.c_str(), mWrap, false);
}

// Draws a foreign string with this text's place and style; mText is not touched.
void Text::drawTextInPlace(const char* text)
{
    drawText(mPosition.x, mPosition.y, mSize.x, mSize.y, text, mWrap, false);
}

void Text::drawTextAt(float offsetX, float offsetY, const char* text)
{
    drawText(mPosition.x + offsetX, mPosition.y + offsetY, mSize.x, mSize.y, text, mWrap, false);
}

// The rectangle replaces the text's own position and size, and mScale does not stretch it. The
// glyphs are still scaled by mScale through lendToFont, and a wrapped text is still shifted by its
// hotspot.
void Text::drawInRect(float x, float y, float width, float height)
{
    drawText(x, y, width, height, mText.c_str(), mWrap, true);
}

void Text::drawTextInRect(float x, float y, float width, float height, const char* text)
{
    drawText(x, y, width, height, text, mWrap, true);
}

// ---- measuring -------------------------------------------------------------------

float Text::getTextWidth(bool allLines)
{
    if (mFont == nullptr)
        return 0.0f;
    std::lock_guard<std::recursive_mutex> fontGuard(FontManager::useLock());
    // Lent for measuring too, so that the result counts the text's own scale and tracking, as
    // drawing does.
    lendToFont();
    const float width = mFont->getTextWidth(mText.c_str(), allLines);
    restoreFont();
    return width;
}

float Text::getTextHeight()
{
    if (mFont == nullptr)
        return 0.0f;
    std::lock_guard<std::recursive_mutex> fontGuard(FontManager::useLock());
    lendToFont();
    const float height = mFont->getTextHeight(mText.c_str());
    restoreFont();
    return height;
}

// Either pointer may be null, and without a font both results are 0. A wrapped text is measured at
// the scaled width of its box, the width render wraps at before rounding down.
void Text::getTextSize(float* width, float* height) const
{
    float w = 0.0f;
    float h = 0.0f;
    if (mFont != nullptr) {
        std::lock_guard<std::recursive_mutex> fontGuard(FontManager::useLock());
        lendToFont();
        if (mWrap)
            mFont->getWrappedTextSize(mText.c_str(), mScale.x * mSize.x, &w, &h);
        else
            mFont->getTextSize(mText.c_str(), &w, &h);
        restoreFont();
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

// Asks the font without lending it anything, so this text's scales and spacing do not count,
// unlike in getTextHeight.
float Text::getHeight() const
{
    return mFont != nullptr ? mFont->getLineHeight() : 0.0f;
}

// Starts from the scaled box around the hotspot, then moves its edges until it has the size of the
// text, which may be larger or smaller. The position is not added here.
void Text::getBounds(Rect* bounds) const
{
    if (bounds == nullptr)
        return;
    float tw = 0.0f;
    float th = 0.0f;
    getTextSize(&tw, &th);
    const float w = mScale.x * mSize.x;
    const float h = mScale.y * mSize.y;
    float left = -mHotspot.x * w;
    float right = left + w;
    float top = -mHotspot.y * h;
    float bottom = top + h;
    // The aligned edge stays and the other moves. With hotspot 0, a box 100 wide and a text 140
    // wide, dx is 40: right alignment gives -40 to 100, center -20 to 120, left 0 to 140. A text
    // 60 wide makes dx -40, and right alignment then gives 40 to 100.
    const float dx = tw - w;
    if (mHorizontalAlignment == Font::ALIGN_RIGHT) {
        left -= dx;
    } else if (mHorizontalAlignment == Font::ALIGN_CENTER) {
        left -= dx / 2.0f;
        right += dx / 2.0f;
    } else {
        right += dx;
    }
    const float dy = th - h;
    if (mVerticalAlignment == Font::ALIGN_BOTTOM) {
        top -= dy;
    } else if (mVerticalAlignment == Font::ALIGN_VCENTER) {
        top -= dy / 2.0f;
        bottom += dy / 2.0f;
    } else {
        bottom += dy;
    }
    Vector2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    boundsOfCorners(corners, bounds);
}

// ---- alignment words -------------------------------------------------------------

std::int32_t Text::parseHorizontalAlignment(const char* word)
{
    // Words must match exactly, case included; anything else gives -1, which getBounds treats like
    // left. The numbers must stay in step with horizontalAlignmentName, or a saved text loads with
    // another alignment.
    if (word == nullptr)
        return -1;
    if (std::strcmp(word, "left") == 0)
        return 0;
    if (std::strcmp(word, "right") == 0)
        return 1;
    if (std::strcmp(word, "center") == 0)
        return 2;
    return -1;
}

// Works like the horizontal form, with its own words: "center" is 2 in both, and -1 falls into the
// top branch of getBounds.
std::int32_t Text::parseVerticalAlignment(const char* word)
{
    if (word == nullptr)
        return -1;
    if (std::strcmp(word, "top") == 0)
        return 0;
    if (std::strcmp(word, "bottom") == 0)
        return 1;
    if (std::strcmp(word, "center") == 0)
        return 2;
    return -1;
}

// The reverse of parseHorizontalAlignment. A value outside 0 to 2, such as the -1 of an unknown
// word, becomes an empty string, which parses back to -1.
const char* Text::horizontalAlignmentName(std::int32_t value)
{
    switch (value) {
    case 0:
        return "left";
    case 1:
        return "right";
    case 2:
        return "center";
    default:
        return "";
    }
}

const char* Text::verticalAlignmentName(std::int32_t value)
{
    switch (value) {
    case 0:
        return "top";
    case 1:
        return "bottom";
    case 2:
        return "center";
    default:
        return "";
    }
}

// ---- definition ------------------------------------------------------------------

void Text::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    const XmlFieldReader fields(element);
    fields.read("literal", &mLiteral, true);
    // Emptied first, so that a tag from before this load is not taken for the element's own.
    mTextTag.clear();
    fields.read("text-tag", &mTextTag);
    std::string shownText;
    // Points into shownText, which therefore has to live until the text is set; null means that no
    // text was read.
    const char* shown = fields.read("text", &shownText) == XmlFieldReader::Result::Read ? shownText.c_str() : nullptr;
    if (mLiteral) {
        setText(shown);
    } else {
        // A text that is not literal but has no tag uses its shown text as the key.
        if (mTextTag.empty() && shown != nullptr)
            mTextTag = shown;
        setText(translate(mTextTag.c_str()));
    }
    fields.read("wrap", &mWrap, true); // an element without "wrap" wraps
    // The font comes before color, text scale, spacing and tracking because setFont overwrites all
    // four with the font's values; read earlier, the element's own would be lost.
    if (std::string font; fields.read("font", &font) == XmlFieldReader::Result::Read)
        setFontByName(font.c_str());
    if (std::uint32_t color = 0; fields.readColor("color", &color) == XmlFieldReader::Result::Read)
        setColor(color);
    if (const char* text = xmlChildText(element, "horizontal-alignment"))
        mHorizontalAlignment = parseHorizontalAlignment(text);
    if (const char* text = xmlChildText(element, "vertical-alignment"))
        mVerticalAlignment = parseVerticalAlignment(text);
    fields.read("text-scale", &mTextScale);
    fields.read("spacing", &mSpacing);
    fields.read("tracking", &mTracking);
}

void Text::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "text");
    // Tag and shown text are both written: a literal text is loaded from "text", any other from
    // its tag, with "text" as the fallback key.
    xmlAddChildText(element, "literal", formatInt(mLiteral ? 1 : 0));
    xmlAddChildText(element, "text-tag", mTextTag.c_str());
    xmlAddChildText(element, "text", mText.c_str());
    xmlAddChildText(element, "wrap", formatInt(mWrap ? 1 : 0));
    // Saved by id, not by number; a text without a font gets no "font" element.
    if (mFont != nullptr) {
        FontManager* fonts = FontManager::instance();
        const char* id = fonts != nullptr ? fonts->getFontId(mFontNumber) : nullptr;
        if (id != nullptr)
            xmlAddChildText(element, "font", id);
    }
    char color[16];
    // At most ten characters and the ending zero, so the buffer suffices. Leading zeros are
    // dropped: 0x00FF00FF is written as 0xff00ff.
    std::snprintf(color, sizeof(color), "0x%x", static_cast<unsigned>(mColor));
    xmlAddChildText(element, "color", color);
    xmlAddChildText(element, "horizontal-alignment", horizontalAlignmentName(mHorizontalAlignment));
    xmlAddChildText(element, "vertical-alignment", verticalAlignmentName(mVerticalAlignment));
    xmlAddChildText(element, "text-scale", formatVector2(mTextScale.x, mTextScale.y));
    xmlAddChildText(element, "spacing", formatFloat(mSpacing));
    xmlAddChildText(element, "tracking", formatFloat(mTracking));
}

} // namespace qor
