/*
 * Turns a bitmap font's XML descriptor into glyph sprites with lookup and kerning tables, then
 * measures, wraps and draws text with them. The print and measuring calls first decode their text
 * into the member mCodepoints; wrapping edits that array in place, and measuring and drawing read
 * it. These working buffers are shared by the whole font, so two calls on one font must not
 * overlap, and a call that draws or wraps relies on the decode just before it. Drawing and
 * measuring follow the same rules for tags, kerning and tracking, which keeps aligned text in
 * place. A Layout can carry decoded text and line widths from one call to the next.
 */
#include "Font.h"

#include "LogManager.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "Utf8Text.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace qor {

namespace {

constexpr std::size_t kCodepointCapacity = 16384;
constexpr std::size_t kColorTagLength = 16; // "[COLOR:" + 8 digits + "]"
constexpr std::size_t kColorEndLength = 8;  // "[/COLOR]"

// A number read with text after it is taken, with one warning naming the
// element, the attribute and the file (the descriptor's document).
bool readLoosely(const TiXmlElement* element, const char* name, const std::string& note)
{
    // An empty note means there is nothing to report. The result is true either way, so the
    // readers below can chain this after a successful parse without changing their outcome.
    if (!note.empty()) {
        const TiXmlDocument* document = element->GetDocument();
        QOR_LOG_WARN("Font value read as sscanf reads it, element: "
                     << element->Value() << "/" << name << ", value: \"" << printable(element->Attribute(name))
                     << "\", " << note << ", file: " << (document != nullptr ? document->Value() : ""));
    }
    return true;
}

bool readFloatAttribute(const TiXmlElement* element, const char* name, float* value)
{
    // The && stops at a failed parse, so the warning is logged only for a value that was read, and
    // the caller reports the failure itself.
    std::string note;
    return parseFloat(element->Attribute(name), value, &note) && readLoosely(element, name, note);
}

bool readUnsignedAttribute(const TiXmlElement* element, const char* name, std::uint32_t* value)
{
    std::string note;
    return parseUInt(element->Attribute(name), value, &note) && readLoosely(element, name, note);
}

// Returns -1 for a character that is no hex digit, which parseColorTag takes as the end of the
// number.
int hexDigit(std::uint32_t codepoint)
{
    const unsigned c = codepoint & 0xFFu; // the low byte of each code point
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Halves away from zero.
float roundHalfAway(float value)
{
    return std::round(value);
}

// The largest cut of at most `limit` bytes that does not split a UTF-8
// sequence (continuation bytes at the cut go with their lead).
std::size_t utf8Cut(const char* text, std::size_t length, std::size_t limit)
{
    // Past this test text[limit] lies inside the text, so the loop may look at the first byte that
    // would be cut off.
    if (length <= limit)
        return length;
    std::size_t cut = limit;
    std::size_t back = 0;
    // Bytes of the form 10xxxxxx continue a sequence. With limit 4 and the bytes a, b, c, C3, A9,
    // x, the cut starts at A9, steps back to C3 and stops there, giving 3. A sequence has at most
    // three continuation bytes, so three steps back are enough.
    while (cut > 0 && back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) {
        --cut;
        ++back;
    }
    return cut;
}

} // namespace

Font::Font(const char* spriteId, const char* resourceId)
{
    // Fonts are made under the font manager's lock.
    static std::uint64_t serials = 0;
    // The serial starts at 1 and differs for each font, even for one built at the address of a
    // destroyed font. layOut compares it to tell whose widths a Layout holds.
    mSerial = ++serials;
    // The blend factors must be set before readDescriptor, which copies mProperties into each
    // sprite it creates.
    mProperties.sourceBlendFactor = kDefaultSourceBlend;
    mProperties.destinationBlendFactor = kDefaultDestinationBlend;
    mCodepoints.reserve(kCodepointCapacity);
    // The extra byte holds the terminating null of vsnprintf, so kMaxTextBytes bytes of text fit.
    mFormatBuffer.resize(kMaxTextBytes + 1);
    QOR_LOG_COMPONENT("Font");
    readDescriptor(spriteId, resourceId);
}

Font::~Font()
{
    // The font owns one sprite per glyph. Slots of skipped elements hold no sprite, and deleting
    // null does nothing.
    for (FontGlyph& glyph : mGlyphs)
        delete glyph.sprite;
}

// Problems are logged and not returned. A descriptor that can't be used leaves mGlyphs empty,
// which the measuring and drawing methods test for, so such a font measures as 0 and draws
// nothing. A single bad "char" or "kerning" costs only that entry.
void Font::readDescriptor(const char* spriteId, const char* resourceId)
{
    const std::string resource = resourceId != nullptr ? resourceId : "";
    ResourceManager* resources = ResourceManager::instance();
    if (resources == nullptr)
        return;
    std::string text;
    if (!resources->copyText(resource.c_str(), &text)) {
        QOR_LOG_ERROR("Font descriptor not found, font without glyphs, resource: " << resource);
        return;
    }

    std::unique_ptr<XmlDocumentHandle> document =
        parseXmlText(text, resources->findEntry(resource.c_str())->url.c_str(), nullptr, XmlRoots::Distinct);
    if (document == nullptr) {
        QOR_LOG_ERROR("Font descriptor does not parse, font without glyphs, resource: " << resource);
        return;
    }
    TiXmlElement* root = document->document->FirstChildElement("font");
    if (root == nullptr) {
        QOR_LOG_ERROR("Font descriptor without \"font\", font without glyphs, resource: " << resource);
        return;
    }

    if (const TiXmlElement* info = root->FirstChildElement("info")) {
        if (const char* spacing = info->Attribute("spacing")) {
            // The attribute can't be edited in place, so a copy has its commas replaced; "2,3" and
            // "2 3" then both give tracking 2 and line spacing 3.
            std::string values = spacing;
            commasToSpaces(values);
            // The pair is parsed into locals so that a failure after the first number can't leave
            // the members half changed.
            float tracking = mTracking;
            float lineSpacing = mLineSpacing;
            if (parseFloatPair(values.c_str(), &tracking, &lineSpacing)) {
                mTracking = tracking;
                mLineSpacing = lineSpacing;
            } else {
                QOR_LOG_ERROR("Unreadable \"spacing\", 1 1 kept, resource: " << resource);
            }
        } else {
            QOR_LOG_ERROR("\"info\" without \"spacing\", 1 1 kept, resource: " << resource);
        }
    }
    if (const TiXmlElement* common = root->FirstChildElement("common")) {
        if (!readFloatAttribute(common, "lineHeight", &mLineHeight))
            QOR_LOG_ERROR("\"common\" without \"lineHeight\", 0 kept, resource: " << resource);
    }

    const TiXmlElement* chars = root->FirstChildElement("chars");
    if (chars == nullptr) {
        QOR_LOG_ERROR("Font descriptor without \"chars\", font without glyphs, resource: " << resource);
        return;
    }
    std::uint32_t present = 0;
    // The elements are counted first because this number bounds the allocation below and stands in
    // for a missing "count".
    for (const TiXmlElement* c = chars->FirstChildElement("char"); c != nullptr; c = c->NextSiblingElement("char"))
        ++present;
    std::uint32_t count = 0;
    if (!readUnsignedAttribute(chars, "count", &count)) {
        QOR_LOG_ERROR("\"chars\" without \"count\", every \"char\" taken, resource: " << resource);
        count = present;
    }
    // A count above the elements present would only add empty slots; a lying
    // count must not allocate without bound.
    if (count > present) {
        QOR_LOG_WARN("\"count\" larger than the \"char\" elements, cut to " << present << ", resource: " << resource);
        count = present;
    }
    // The glyphs get their final size here, before the loop takes references into the vector. The
    // lookup tables store positions in it, so its order must not change afterwards.
    mGlyphs.resize(count);

    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    std::uint32_t index = 0;
    // A "count" below the number of elements ends the loop early and the rest are ignored. The
    // index also advances on a skipped element, so slot and element positions stay in step.
    for (const TiXmlElement* c = chars->FirstChildElement("char"); c != nullptr && index < count;
         c = c->NextSiblingElement("char"), ++index) {
        std::uint32_t id = 0;
        float x = 0, y = 0, width = 0, height = 0;
        FontGlyph& glyph = mGlyphs[index];
        if (!readUnsignedAttribute(c, "id", &id) || !readFloatAttribute(c, "x", &x) || !readFloatAttribute(c, "y", &y) ||
            !readFloatAttribute(c, "width", &width) || !readFloatAttribute(c, "height", &height) ||
            !readFloatAttribute(c, "xoffset", &glyph.xOffset) || !readFloatAttribute(c, "yoffset", &glyph.yOffset) ||
            !readFloatAttribute(c, "xadvance", &glyph.xAdvance)) {
            QOR_LOG_ERROR("\"char\" lacks one of its eight numbers, skipped, resource: " << resource
                                                                                        << ", index: " << index);
            // The offsets and advance are read straight into the slot, so a failure part way would
            // leave some of them set. The slot is cleared and gets no entry in the lookup tables,
            // so findGlyph can't return it.
            glyph = FontGlyph();
            continue;
        }
        // Without a sprite the glyph still gets its table entry: it takes up its width in
        // measuring and drawing, but nothing is rendered for it.
        glyph.sprite = definitions != nullptr ? definitions->createSprite(spriteId) : nullptr;
        if (glyph.sprite != nullptr) {
            glyph.sprite->setTextureRect(x, y, width, height);
            glyph.sprite->setSize(width, height);
            glyph.sprite->setHotspot(0.0f, 0.0f);
            glyph.sprite->setRenderProperties(mProperties.sourceBlendFactor, mProperties.destinationBlendFactor,
                                              mProperties.textureEnvOperation, mProperties.filteringMode,
                                              mProperties.zWrite);
        }
        // A repeated id keeps the first glyph.
        if (id < kDirectGlyphs) {
            // The direct table grows only as far as the highest id seen, with -1 for ids that have
            // no glyph. A first id of 65 makes 66 entries, of which only the last is filled. Ids
            // from kDirectGlyphs up go to the pair list, so one very large id can't make this
            // table huge.
            if (mGlyphIndex.size() <= id)
                mGlyphIndex.resize(id + 1, -1);
            if (mGlyphIndex[id] < 0)
                mGlyphIndex[id] = static_cast<std::int32_t>(index);
        } else {
            mFarGlyphs.emplace_back(id, static_cast<std::int32_t>(index));
        }
    }
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    auto sameKey = [](const auto& a, const auto& b) { return a.first == b.first; };
    // The sort must be stable: equal ids stay in document order, and std::unique keeps the first
    // of each run. findGlyph needs the sorted order for its binary search.
    std::stable_sort(mFarGlyphs.begin(), mFarGlyphs.end(), byKey);
    mFarGlyphs.erase(std::unique(mFarGlyphs.begin(), mFarGlyphs.end(), sameKey), mFarGlyphs.end());

    if (const TiXmlElement* kernings = root->FirstChildElement("kernings")) {
        for (const TiXmlElement* k = kernings->FirstChildElement("kerning"); k != nullptr;
             k = k->NextSiblingElement("kerning")) {
            std::uint32_t first = 0, second = 0;
            float amount = 0.0f;
            if (!readUnsignedAttribute(k, "first", &first) || !readUnsignedAttribute(k, "second", &second) ||
                !readFloatAttribute(k, "amount", &amount)) {
                QOR_LOG_ERROR("\"kerning\" lacks one of its three numbers, skipped, resource: " << resource);
                continue;
            }
            // Both code points are packed into one key with the first in the upper half. The pair
            // 65, 86 becomes 0x0000004100000056, so sorting by key orders by first, then by
            // second. getKerning must build its key the same way.
            mKerning.emplace_back(static_cast<std::uint64_t>(first) << 32 | second, amount);
        }
        // A repeated pair keeps the first.
        std::stable_sort(mKerning.begin(), mKerning.end(), byKey);
        mKerning.erase(std::unique(mKerning.begin(), mKerning.end(), sameKey), mKerning.end());
    }
}

// Each glyph has a sprite of its own, so a change to the font's properties has to be passed on to
// all of them.
void Font::onRenderPropertiesChanged()
{
    for (FontGlyph& glyph : mGlyphs)
        if (glyph.sprite != nullptr)
            glyph.sprite->setRenderProperties(mProperties.sourceBlendFactor, mProperties.destinationBlendFactor,
                                              mProperties.textureEnvOperation, mProperties.filteringMode,
                                              mProperties.zWrite);
}

void Font::onColorChanged()
{
    // Tagged text can leave single sprites in another colour than the font's, so each one is
    // compared rather than assuming they all match.
    for (FontGlyph& glyph : mGlyphs)
        if (glyph.sprite != nullptr && glyph.sprite->getColor() != mColor)
            glyph.sprite->setColor(mColor);
}

// Returns the number of code points to skip, or 0 when no tag starts here, so callers can use the
// result as a condition. Measuring passes null for the colour because it needs only the length.
// For "[COLOR:80FF0000]" the result is 16 and the colour 0x80FF0000, with alpha in the top byte.
std::size_t Font::parseColorTag(const std::uint32_t* text, std::size_t remaining, std::uint32_t* color) const
{
    static constexpr char kOpen[] = "[COLOR:";
    // The terminating null is not part of the tag, which leaves 7 characters to compare.
    constexpr std::size_t openLength = sizeof(kOpen) - 1;
    if (text == nullptr || remaining < kColorTagLength)
        return 0;
    for (std::size_t i = 0; i < openLength; ++i)
        if (text[i] != static_cast<std::uint32_t>(kOpen[i]))
            return 0;
    // Read like "%x": digits up to the first that is not one.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const int digit = hexDigit(text[openLength + i]);
        if (digit < 0)
            break;
        value = value * 16u + static_cast<std::uint32_t>(digit);
    }
    if (color != nullptr)
        *color = value;
    return kColorTagLength;
}

std::size_t Font::matchColorEnd(const std::uint32_t* text, std::size_t remaining) const
{
    static constexpr char kEnd[] = "[/COLOR]";
    if (text == nullptr || remaining < kColorEndLength)
        return 0;
    for (std::size_t i = 0; i < kColorEndLength; ++i)
        if (text[i] != static_cast<std::uint32_t>(kEnd[i]))
            return 0;
    return kColorEndLength;
}

float Font::getKerning(std::uint32_t first, std::uint32_t second) const
{
    if (mKerning.empty())
        return 0.0f;
    const std::uint64_t key = static_cast<std::uint64_t>(first) << 32 | second;
    // The binary search relies on the order set up in readDescriptor. The amount returned is
    // unscaled; callers multiply by mScale.x.
    auto it = std::lower_bound(mKerning.begin(), mKerning.end(), key,
                               [](const std::pair<std::uint64_t, float>& e, std::uint64_t k) { return e.first < k; });
    return it != mKerning.end() && it->first == key ? it->second : 0.0f;
}

// The pointer leads into mGlyphs and belongs to the font. Null means the code point has no glyph;
// callers then skip it without moving the pen.
const FontGlyph* Font::findGlyph(std::uint32_t codepoint) const
{
    std::int32_t index = -1;
    // The table may be shorter than kDirectGlyphs. A code point past its end but below that limit
    // matches neither branch and keeps -1, since such ids are never put in the far list.
    if (codepoint < mGlyphIndex.size()) {
        index = mGlyphIndex[codepoint];
    } else if (codepoint >= kDirectGlyphs) {
        auto it = std::lower_bound(
            mFarGlyphs.begin(), mFarGlyphs.end(), codepoint,
            [](const std::pair<std::uint32_t, std::int32_t>& e, std::uint32_t c) { return e.first < c; });
        if (it != mFarGlyphs.end() && it->first == codepoint)
            index = it->second;
    }
    return index >= 0 ? &mGlyphs[static_cast<std::size_t>(index)] : nullptr;
}

void Font::setBoxInsets(float top, float right, float bottom, float left)
{
    // The order is top, right, bottom, left; drawInBox reads the insets by these positions.
    mBoxInsets[0] = top;
    mBoxInsets[1] = right;
    mBoxInsets[2] = bottom;
    mBoxInsets[3] = left;
}

// ---- text preparation --------------------------------------------------------------

void Font::decodeText(const char* text, std::size_t length)
{
    mCodepoints.clear();
    if (text == nullptr)
        return;
    const std::size_t cut = utf8Cut(text, length, kMaxTextBytes);
    mUtf8Text.assign(text, cut);
    if (!Utf8Text::isValid(mUtf8Text.c_str())) {
        // Not UTF-8: the whole cut of 4095 bytes is Latin-1.
        mUtf8Text.assign(text, std::min(length, kMaxTextBytes));
        std::string converted;
        Utf8Text::fromLatin1(mUtf8Text.c_str(), converted);
        mUtf8Text.swap(converted);
    }
    Utf8Text::decode(mUtf8Text, mCodepoints);
    if (mCodepoints.size() > kCodepointCapacity)
        mCodepoints.resize(kCodepointCapacity);
}

void Font::decodeFormatted(const char* format, va_list args)
{
    if (format == nullptr) {
        mCodepoints.clear();
        return;
    }
    // vsnprintf returns the length the full text would have had, which can exceed the buffer. The
    // clamp below keeps decodeText within the bytes written. A negative result is a formatting
    // error and leaves no text.
    const int written = std::vsnprintf(mFormatBuffer.data(), mFormatBuffer.size(), format, args);
    if (written < 0) {
        mCodepoints.clear();
        return;
    }
    const std::size_t length = std::min(static_cast<std::size_t>(written), kMaxTextBytes);
    decodeText(mFormatBuffer.data(), length);
}

// ---- measuring -------------------------------------------------------------------

float Font::lineWidth(const std::uint32_t* text, std::size_t begin, std::size_t end) const
{
    float width = 0.0f;
    std::uint32_t previous = 0;
    std::size_t i = begin;
    while (i < end && text[i] != kLineFeed) {
        if (const std::size_t tag = parseColorTag(text + i, end - i, nullptr)) {
            i += tag;
            continue;
        }
        if (const std::size_t tag = matchColorEnd(text + i, end - i)) {
            i += tag;
            continue;
        }
        if (const FontGlyph* glyph = findGlyph(text[i])) {
            // The 0 in previous means that no glyph has come before on this line, so the first one
            // gets no kerning.
            width += (previous != 0 ? getKerning(previous, text[i]) : 0.0f) + glyph->xAdvance + mTracking;
            previous = text[i];
        }
        ++i;
    }
    return width * mScale.x;
}

float Font::rangeWidth(const std::uint32_t* text, std::size_t begin, std::size_t end, bool allLines) const
{
    if (mGlyphs.empty())
        return 0.0f;
    if (!allLines)
        return lineWidth(text, begin, end);
    float widest = 0.0f;
    std::size_t i = begin;
    while (i < end) {
        widest = std::max(widest, lineWidth(text, i, end));
        while (i < end && text[i] != kLineFeed)
            ++i;
        // A run of line breaks is skipped at once, since empty lines can't be the widest.
        while (i < end && (text[i] == kLineFeed || text[i] == kCarriageReturn))
            ++i;
    }
    return widest;
}

float Font::rangeHeight(const std::uint32_t* text, std::size_t count) const
{
    if (mGlyphs.empty())
        return 0.0f;
    // A text has one line more than it has line feeds, so an empty text is one line high and a
    // line feed at the end adds a line. With line height 20, spacing 1 and scale 1, "a\nb" is 42
    // high.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < count; ++i)
        if (text[i] == kLineFeed)
            ++lines;
    return (mLineSpacing + mLineHeight) * static_cast<float>(lines) * mScale.y;
}

float Font::getTextWidth(const char* text, bool allLines)
{
    if (text == nullptr)
        return 0.0f;
    decodeText(text, std::strlen(text));
    return rangeWidth(mCodepoints.data(), 0, mCodepoints.size(), allLines);
}

float Font::getTextHeight(const char* text)
{
    if (text == nullptr)
        return 0.0f;
    decodeText(text, std::strlen(text));
    return rangeHeight(mCodepoints.data(), mCodepoints.size());
}

void Font::getTextSize(const char* text, float* width, float* height)
{
    float w = 0.0f;
    float h = 0.0f;
    // One decode serves both measurements. Null text gives 0 for both, and either output pointer
    // may be null.
    if (text != nullptr) {
        decodeText(text, std::strlen(text));
        w = rangeWidth(mCodepoints.data(), 0, mCodepoints.size(), true);
        h = rangeHeight(mCodepoints.data(), mCodepoints.size());
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

void Font::getWrappedTextSize(const char* text, float wrapWidth, float* width, float* height)
{
    float w = 0.0f;
    float h = 0.0f;
    if (text != nullptr) {
        decodeText(text, std::strlen(text));
        // Wrapping must come before measuring because it adds the line feeds that both
        // measurements depend on. The width is used as given, while drawInBox takes the box insets
        // off first; to match a box, pass its inner width.
        wrap(mCodepoints, wrapWidth);
        w = rangeWidth(mCodepoints.data(), 0, mCodepoints.size(), true);
        h = rangeHeight(mCodepoints.data(), mCodepoints.size());
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

// Breaks lines greedily by overwriting spaces with line feeds, so the text keeps its length and no
// index moves. With each character 10 wide including tracking and a width of 50, "aa bb cc" fits
// up to "bb" at exactly 50; adding "cc" gives 80, so the space before "cc" becomes the break.
// Returns the number of lines.
std::size_t Font::wrap(std::vector<std::uint32_t>& text, float width) const
{
    const std::size_t n = text.size();
    std::uint32_t* cps = text.data();
    std::size_t lineStart = 0;
    std::size_t wordStart = 0;
    bool haveBreak = false;
    std::size_t breakAt = 0;
    while (wordStart <= n) {
        std::size_t wordEnd = wordStart;
        while (wordEnd < n && cps[wordEnd] != kLineFeed && !isSpace(cps[wordEnd]))
            ++wordEnd;
        // The whole line is measured again from its start up to the end of this word, so kerning
        // and the spaces between words count.
        if (rangeWidth(cps, lineStart, wordEnd, true) > width) {
            if (wordStart == lineStart || !haveBreak) {
                // A word wider than the line stays alone on it; never split.
                if (wordEnd < n)
                    cps[wordEnd] = kLineFeed;
            } else {
                // The last space that fitted becomes the break, and the current word starts the
                // new line. It is not split even if it is too wide by itself; the next word then
                // moves down in turn.
                cps[breakAt] = kLineFeed;
                lineStart = wordStart;
            }
            haveBreak = false;
        }
        if (wordEnd >= n)
            break;
        // This test also catches a line feed written just above after an overlong word, so the
        // next word starts a fresh line.
        if (cps[wordEnd] == kLineFeed) {
            lineStart = wordEnd + 1;
            haveBreak = false;
        } else {
            breakAt = wordEnd;
            haveBreak = true;
        }
        wordStart = wordEnd + 1;
    }
    std::size_t lines = 1;
    for (std::size_t i = 0; i < n; ++i)
        if (cps[i] == kLineFeed)
            ++lines;
    return lines;
}

// ---- drawing ---------------------------------------------------------------------

void Font::print(float x, float y, float rotation, int hAlign, int vAlign, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    decodeFormatted(format, args);
    // The arguments are fully consumed by the decode; draw then works from mCodepoints alone.
    va_end(args);
    draw(x, y, rotation, hAlign, vAlign);
}

void Font::printInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                      const char* format, ...)
{
    va_list args;
    va_start(args, format);
    decodeFormatted(format, args);
    va_end(args);
    drawInBox(x, y, width, height, rotation, hAlign, vAlign);
}

void Font::printText(float x, float y, float rotation, int hAlign, int vAlign, const char* text)
{
    printText(x, y, rotation, hAlign, vAlign, text, nullptr);
}

void Font::printText(float x, float y, float rotation, int hAlign, int vAlign, const char* text, Layout* layout)
{
    if (text == nullptr)
        return;
    if (layout == nullptr) {
        decodeText(text, std::strlen(text));
        draw(x, y, rotation, hAlign, vAlign);
        return;
    }
    // layOut leaves the code points in mCodepoints just as decodeText would, and the cached widths
    // spare draw from measuring the lines again.
    layOut(text, false, 0.0f, layout);
    draw(x, y, rotation, hAlign, vAlign, layout->lineWidths.data());
}

// Makes mCodepoints ready for draw, from the Layout if it still matches, otherwise by decoding,
// wrapping and measuring anew. Text and layout must not be null; the callers see to that.
void Font::layOut(const char* text, bool wrapped, float wrapWidth, Layout* layout)
{
    // The key covers what the stored data depend on: font, text, horizontal scale, tracking and
    // wrapping. Line spacing and vertical scale are left out because only widths are stored and
    // draw works out heights itself. The wrap width counts only for wrapped text.
    if (layout->valid && layout->font == mSerial && layout->scaleX == mScale.x && layout->tracking == mTracking &&
        layout->wrapped == wrapped && (!wrapped || layout->wrapWidth == wrapWidth) && layout->text == text) {
        mCodepoints.assign(layout->codepoints.begin(), layout->codepoints.end());
        return;
    }
    decodeText(text, std::strlen(text));
    if (wrapped)
        wrap(mCodepoints, wrapWidth);
    layout->font = mSerial;
    layout->text.assign(text);
    layout->scaleX = mScale.x;
    layout->tracking = mTracking;
    layout->wrapped = wrapped;
    layout->wrapWidth = wrapWidth;
    layout->codepoints.assign(mCodepoints.begin(), mCodepoints.end());
    layout->lineWidths.clear();
    const std::size_t n = mCodepoints.size();
    std::size_t begin = 0;
    for (;;) {
        // One width is stored per line, empty ones included, because draw counts up its line index
        // at each line feed. "a\n\nb" gives three entries with 0 in the middle; skipping the empty
        // line would shift the widths after it.
        layout->lineWidths.push_back(mGlyphs.empty() ? 0.0f : lineWidth(mCodepoints.data(), begin, n));
        while (begin < n && mCodepoints[begin] != kLineFeed)
            ++begin;
        if (begin == n)
            break;
        ++begin;
    }
    layout->valid = true;
}

void Font::printTextInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                          const char* text)
{
    printTextInBox(x, y, width, height, rotation, hAlign, vAlign, text, nullptr);
}

void Font::printTextInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                          const char* text, Layout* layout)
{
    if (text == nullptr)
        return;
    // With a Layout, decoding is left to layOut, which can skip it on a match.
    if (layout == nullptr)
        decodeText(text, std::strlen(text));
    drawInBox(x, y, width, height, rotation, hAlign, vAlign, text, layout);
}

void Font::drawInBox(float x, float y, float width, float height, float rotation, int hAlign, int vAlign,
                     const char* text, Layout* layout)
{
    // Without a Layout the text must already be in mCodepoints. The insets shrink the box first,
    // and both wrapping and alignment use what is left.
    const float left = x + mBoxInsets[3];
    const float top = y + mBoxInsets[0];
    const float innerWidth = width - mBoxInsets[3] - mBoxInsets[1];
    const float innerHeight = height - mBoxInsets[0] - mBoxInsets[2];
    if (layout != nullptr) {
        layOut(text, true, innerWidth, layout);
    } else {
        wrap(mCodepoints, innerWidth);
    }
    // The anchor is the edge or middle that draw aligns against. With x 10, width 101, left inset
    // 4 and right inset 6, the inner width is 91 and the centred anchor is 14 + 45 = 59.
    float anchorX = left;
    if (hAlign == ALIGN_RIGHT)
        anchorX = left + innerWidth;
    else if (hAlign == ALIGN_CENTER)
        anchorX = left + std::trunc(innerWidth / 2.0f);
    float anchorY = top;
    if (vAlign == ALIGN_BOTTOM)
        anchorY = top + innerHeight;
    else if (vAlign == ALIGN_VCENTER)
        anchorY = top + std::trunc(innerHeight / 2.0f);
    draw(anchorX, anchorY, rotation, hAlign, vAlign, layout != nullptr ? layout->lineWidths.data() : nullptr);
}

void Font::draw(float x, float y, float rotation, int hAlign, int vAlign, const float* lineWidths)
{
    const std::size_t n = mCodepoints.size();
    if (n == 0 || mGlyphs.empty())
        return;
    const std::uint32_t* text = mCodepoints.data();
    // ux points along the line and uy down to the next one. All shifts below go along these two,
    // so alignment and line steps turn with the text.
    Vector2 ux(1.0f, 0.0f);
    Vector2 uy(0.0f, 1.0f);
    if (rotation != 0.0f) {
        ux.rotate(rotation);
        uy.rotate(rotation);
    }
    Vector2 anchor(x, y);
    if (vAlign == ALIGN_BOTTOM || vAlign == ALIGN_VCENTER) {
        const float height = rangeHeight(text, n);
        // The whole block moves up by its height, or half of it, before the first line is placed,
        // so the later lines follow from the moved anchor.
        const float shift = vAlign == ALIGN_BOTTOM ? height : roundHalfAway(height / 2.0f);
        anchor = Vector2(anchor.x - uy.x * shift, anchor.y - uy.y * shift);
    }
    std::size_t line = 0;
    // Captures anchor and line by reference, so both must be moved on to the new line before it is
    // called. A width of 51 shifts a right-aligned line by 51 and a centred one by 26.
    auto alignedStart = [&](std::size_t lineBegin) {
        if (hAlign != ALIGN_RIGHT && hAlign != ALIGN_CENTER)
            return anchor;
        const float width = lineWidths != nullptr ? lineWidths[line] : lineWidth(text, lineBegin, n);
        const float shift = hAlign == ALIGN_RIGHT ? width : roundHalfAway(width / 2.0f);
        return Vector2(anchor.x - ux.x * shift, anchor.y - ux.y * shift);
    };
    Vector2 pen = alignedStart(0);

    const std::uint32_t fontAlpha = mColor >> 24;
    mColorStack.clear();
    // The bottom entry is the font's own colour and is never popped, so back() below is valid and
    // an end tag without an opening one changes nothing. The stack is not reset at line feeds, so
    // a colour carries on over lines.
    mColorStack.push_back(mColor);
    std::uint32_t current = mColor;
    std::uint32_t previous = 0;
    const float lineStep = roundHalfAway((mLineSpacing + mLineHeight) * mScale.y);

    std::size_t i = 0;
    while (i < n) {
        const std::uint32_t c = text[i];
        if (c == kLineFeed) {
            anchor = Vector2(anchor.x + uy.x * lineStep, anchor.y + uy.y * lineStep);
            ++line;
            pen = alignedStart(i + 1);
            previous = 0;
            ++i;
            continue;
        }
        std::uint32_t tagColor = 0;
        if (const std::size_t tag = parseColorTag(text + i, n - i, &tagColor)) {
            // The tag's alpha is scaled by the font's, so fading the font fades tagged text too.
            // With 0x80 in both, 128 * 128 / 255 gives 64.
            const std::uint32_t alpha = (tagColor >> 24) * fontAlpha / 255u;
            current = (tagColor & 0x00FFFFFFu) | (alpha << 24);
            mColorStack.push_back(current);
            i += tag;
            continue;
        }
        if (const std::size_t tag = matchColorEnd(text + i, n - i)) {
            // The stored entries already carry the font's alpha: restore the
            // previous colour exactly (multiplying again would fade it).
            if (mColorStack.size() > 1)
                mColorStack.pop_back();
            current = mColorStack.back();
            i += tag;
            continue;
        }
        if (const FontGlyph* glyph = findGlyph(c)) {
            // The offset is added before rendering and taken off again after it, so the net step
            // is kerning plus advance plus tracking, as in lineWidth. With kerning -1, offset 2,
            // advance 10, tracking 1 and scale 2, the steps are 2 and 18, together 20.
            const float before = ((previous != 0 ? getKerning(previous, c) : 0.0f) + glyph->xOffset) * mScale.x;
            pen = Vector2(pen.x + ux.x * before, pen.y + ux.y * before);
            if (glyph->sprite != nullptr) {
                // Sprites keep the colour of their last use, so it is compared for each glyph and
                // set only when it differs.
                if (glyph->sprite->getColor() != current)
                    glyph->sprite->setColor(current);
                const float down = glyph->yOffset * mScale.y;
                // Only the position passed to the sprite is rounded down. The pen keeps its
                // fraction, so rounding errors don't add up along the line.
                glyph->sprite->renderEx(std::floor(pen.x + uy.x * down), std::floor(pen.y + uy.y * down), rotation,
                                        mScale.x, mScale.y);
            }
            const float after = (glyph->xAdvance - glyph->xOffset + mTracking) * mScale.x;
            pen = Vector2(pen.x + ux.x * after, pen.y + ux.y * after);
            previous = c;
        }
        ++i;
    }
}

} // namespace qor
