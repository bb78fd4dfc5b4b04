/*
 * Implements an unwrapped text field that turns key presses into edits of one UTF-8 string. Once
 * subscribeInput has registered the box with the router, onKeyPress passes character keys to
 * typeCharacter, which joins dead keys with letters, and on to insertCharacter, which applies the
 * filters and the limit. mText, the cursor index and the objects that draw them are one shared
 * state: an edit has to be followed by updateCursorPosition and showText, and the index counts
 * characters, not bytes. init must run before getText, setInputEnabled and setEnterEnabled, which
 * assert it.
 */
#include "GUI/InputBox.h"

#include "Assert.h"
#include "EventFactory.h"
#include "FontManager.h"
#include "GUI/TextCanceledEvent.h"
#include "GUI/TextEnteredEvent.h"
#include "KeyPressEvent.h"
#include "LogManager.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Utf8Text.h"
#include "WidgetHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <vector>

namespace qor::gui {
namespace {

constexpr unsigned char kAcute = 0xB4;
constexpr unsigned char kGrave = 0x60;
constexpr unsigned char kTilde = 0x7E;
constexpr unsigned char kCircumflex = 0x5E;
constexpr unsigned char kDiaeresis = 0xA8;

// One entry of the search table, all three values being Latin-1 bytes: kAcute with the letter 'e'
// gives 0xE9.
struct Composition {
    unsigned char letter;
    unsigned char accent;
    unsigned char composed;
};

// The dead keys, their compositions (as ISO 8859-1 places the accented
// letters) and the key codes that may produce text.
struct AccentTables {
    std::array<unsigned char, 5> accents{kAcute, kGrave, kTilde, kCircumflex, kDiaeresis};
    std::vector<Composition> compositions;
    // Indexed by key code, not by character, so the range has to be checked before a lookup.
    std::array<bool, 256> characterKeys{};

    AccentTables()
    {
        // Pairs letters[i] with composed[i] until letters ends. The length of composed is not
        // checked, so each array needs the same order and at least as many bytes as its letter
        // string.
        auto add = [&](unsigned char accent, const char* letters, const unsigned char* composed) {
            for (std::size_t i = 0; letters[i] != '\0'; ++i)
                compositions.push_back({static_cast<unsigned char>(letters[i]), accent, composed[i]});
        };
        static constexpr unsigned char acute[] = {0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD,
                                                  0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD};
        static constexpr unsigned char grave[] = {0xE0, 0xE8, 0xEC, 0xF2, 0xF9, 0xC0, 0xC8, 0xCC, 0xD2, 0xD9};
        static constexpr unsigned char circumflex[] = {0xE2, 0xEA, 0xEE, 0xF4, 0xFB, 0xC2, 0xCA, 0xCE, 0xD4, 0xDB};
        static constexpr unsigned char tilde[] = {0xE3, 0xF5, 0xF1, 0xC3, 0xD5, 0xD1};
        // One entry shorter than acute, because Latin-1 has a small y with diaeresis at 0xFF but
        // no capital one.
        static constexpr unsigned char diaeresis[] = {0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF,
                                                      0xC4, 0xCB, 0xCF, 0xD6, 0xDC};
        add(kAcute, "aeiouyAEIOUY", acute);
        add(kGrave, "aeiouAEIOU", grave);
        add(kCircumflex, "aeiouAEIOU", circumflex);
        add(kTilde, "aonAON", tilde);
        add(kDiaeresis, "aeiouyAEIOU", diaeresis);
        auto keys = [&](int from, int to) {
            for (int k = from; k <= to; ++k)
                characterKeys[static_cast<std::size_t>(k)] = true;
        };
        keys(32, 32);
        keys(48, 57);
        keys(65, 90);
        for (int k : {186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222, 226})
            keys(k, k);
        keys(96, 105);
        for (int k : {106, 107, 109, 110, 111})
            keys(k, k);
    }
};

// Built on the first call and shared by all boxes. A function-local static is initialized only
// once, even when several threads arrive together.
const AccentTables& accentTables()
{
    static const AccentTables tables;
    return tables;
}

// Goes through a C string, so 0 would come out empty. 0xE9 becomes the two bytes 0xC3 0xA9, while
// codes below 0x80 stay a single byte.
std::string latin1ToUtf8(unsigned char c)
{
    const char bytes[2] = {static_cast<char>(c), '\0'};
    std::string out;
    Utf8Text::fromLatin1(bytes, out);
    return out;
}

// Neither cast is checked, so this may be registered only for KeyPressEvent::sTypeId and with an
// InputBox as the receiver, as subscribeInput does.
bool keyThunk(EventReceiver* receiver, const Event* event)
{
    return static_cast<InputBox*>(receiver)->onKeyPress(static_cast<const KeyPressEvent*>(event));
}

BasicObject* createInputBox(TiXmlElement* element)
{
    if (!widget::hasKnownSprite(element, "sprite-id", "Input box"))
        return nullptr;
    return new InputBox();
}

} // namespace

void TextEnteredEvent::registerFamily(EventFactory& factory)
{
    factory.registerClass<TextEnteredEvent>();
    factory.registerClass<TextCanceledEvent>();
}

void InputBox::registerSceneObjectType()
{
    EventFactory::addFamily(&TextEnteredEvent::registerFamily);
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerElementCreator("input-box", &createInputBox);
}

// ---- dead-key tables -------------------------------------------------------------

bool InputBox::isAccentKey(unsigned char c)
{
    // Takes a character code, whereas isCharacterKey takes a key code.
    const auto& accents = accentTables().accents;
    return std::find(accents.begin(), accents.end(), c) != accents.end();
}

// Writes the result only on a match, so the caller's value survives a miss. A null composed merely
// asks whether the pair exists.
bool InputBox::composeAccent(unsigned char letter, unsigned char accent, unsigned char* composed)
{
    for (const Composition& c : accentTables().compositions) {
        if (c.letter == letter && c.accent == accent) {
            if (composed != nullptr)
                *composed = c.composed;
            return true;
        }
    }
    return false;
}

bool InputBox::isCharacterKey(std::int32_t key)
{
    return key >= 0 && key < 256 && accentTables().characterKeys[static_cast<std::size_t>(key)];
}

// Gives 49 with the tables above: 12 acute, 10 grave, 10 circumflex, 6 tilde and 11 diaeresis.
std::size_t InputBox::compositionCount() { return accentTables().compositions.size(); }

std::size_t InputBox::characterKeyCount()
{
    const auto& keys = accentTables().characterKeys;
    return static_cast<std::size_t>(std::count(keys.begin(), keys.end(), true));
}

// ---- life ------------------------------------------------------------------------

InputBox::InputBox()
{
    // Done here as well as in registerSceneObjectType, so that a box constructed directly in code
    // can create its events too.
    EventFactory::addFamily(&TextEnteredEvent::registerFamily);
    mTextObject.setWrap(false);
    // 2 means centred, as in updateCursorPosition. Text and cursor must share one alignment,
    // because the cursor's offset is worked out from the text's.
    mTextObject.setHorizontalAlignment(2);
    mTextObject.setVerticalAlignment(2);
    mTextObject.setTextSource("", true);
    mCursorObject.setWrap(false);
    mCursorObject.setHorizontalAlignment(2);
    mCursorObject.setVerticalAlignment(2);
    mCursorObject.setTextSource("_", true);
    // Serves only to measure text and is never rendered, so it gets no alignment or colour.
    mMeasureObject.setWrap(false);
}

InputBox::~InputBox()
{
    // The router holds a pointer to this box and has to drop it before the object is gone. Inside
    // a destructor the call resolves to InputBox's own version.
    if (mInputRouter != nullptr)
        unsubscribeInput();
    if (mInitialized)
        delete mSprite;
}

void InputBox::init(const char* spriteName)
{
    // A repeated call replaces the background. The deleted pointer is overwritten just below, with
    // null if no sprite could be created; the box then still counts as initialized and takes text.
    if (mInitialized)
        delete mSprite;
    mInitialized = true;
    mSprite = widget::createSprite(spriteName, "Input box");
    if (mSprite == nullptr)
        return;
    // A box given no size of its own takes its picture's.
    if (mSize == Vector2())
        mSize = mSprite->getSize();
    onPlacementChanged();
}

// ---- text ------------------------------------------------------------------------

void InputBox::showText()
{
    mTextObject.setTextSource(mText, true);
}

// Filters first and cuts to the limit afterwards, so rejected characters use up no room. With the
// accept set "0123" and a limit of 2, "a1b23" becomes "123" and then "12". Null counts as empty
// text, and the cursor goes to the end.
void InputBox::setText(const char* text)
{
    mText = Utf8Text::toUtf8(text != nullptr ? text : "");
    if (!mAcceptCharacters.empty()) {
        // Each erase shifts the rest to the left, so the search starts again from the front until
        // it finds nothing.
        for (std::size_t i = Utf8Text::findFirstNotOf(mAcceptCharacters.c_str(), mText.c_str()); i != Utf8Text::npos;
             i = Utf8Text::findFirstNotOf(mAcceptCharacters.c_str(), mText.c_str()))
            Utf8Text::eraseRange(mText, i, 1);
    }
    if (!mIgnoreCharacters.empty()) {
        for (std::size_t i = Utf8Text::findFirstOf(mIgnoreCharacters.c_str(), mText.c_str()); i != Utf8Text::npos;
             i = Utf8Text::findFirstOf(mIgnoreCharacters.c_str(), mText.c_str()))
            Utf8Text::eraseRange(mText, i, 1);
    }
    const std::size_t length = Utf8Text::length(mText.c_str());
    if (length > mCharLimit)
        Utf8Text::eraseRange(mText, mCharLimit, length - mCharLimit);
    mCursorIndex = static_cast<std::int32_t>(Utf8Text::length(mText.c_str()));
    updateCursorPosition();
    showText();
    markChanged();
}

// The pointer leads into mText and holds only until the text changes or the box is destroyed.
const char* InputBox::getText() const
{
    QOR_ASSERT_RETURN(mInitialized, "");
    return mText.c_str();
}

void InputBox::setInputEnabled(bool enabled)
{
    QOR_ASSERT_VOID(mInitialized);
    mInputEnabled = enabled;
    markChanged();
}

void InputBox::setEnterEnabled(bool enabled)
{
    QOR_ASSERT_VOID(mInitialized);
    mEnterEnabled = enabled;
    markChanged();
}

void InputBox::setFont(const char* fontName)
{
    mTextObject.setFontByName(fontName);
    mCursorObject.setFontByName(fontName);
    // Measuring needs the very font the text is drawn with. updateCursorPosition copies the other
    // text settings but not the font.
    mMeasureObject.setFont(mTextObject.getFontNumber());
    // The width of "_" in the new font, so it has to be taken after the cursor's font is set and
    // before updateCursorPosition uses it.
    mCursorSize = Vector2(mCursorObject.getTextWidth(false), 0.0f);
    updateCursorPosition();
    markChanged();
}

void InputBox::setCharLimit(std::uint32_t limit)
{
    mCharLimit = limit;
    markChanged();
    const std::size_t length = Utf8Text::length(mText.c_str());
    if (length <= limit)
        return;
    Utf8Text::eraseRange(mText, limit, length - limit);
    // Compared in 64 bits, since a limit can exceed the int32 range. Cutting eight characters to
    // five moves a cursor at 7 to 5 and leaves one at 3 alone.
    if (mCursorIndex > static_cast<std::int64_t>(limit))
        mCursorIndex = static_cast<std::int32_t>(limit);
    updateCursorPosition();
    showText();
    markChanged();
}

// Extends the set instead of replacing it, one whole character at a time, and skips those already
// present: "aab" added to "b" gives "ba".
void InputBox::addUniqueCharacters(const char* text, std::string& set)
{
    const std::string utf8 = Utf8Text::toUtf8(text != nullptr ? text : "");
    const std::size_t n = Utf8Text::length(utf8.c_str());
    std::string c;
    for (std::size_t i = 0; i < n; ++i) {
        Utf8Text::charAt(utf8, c, i);
        if (Utf8Text::find(c.c_str(), set.c_str()) == Utf8Text::npos)
            set += c;
    }
}

// Meant for a single character, since one match anywhere in the string is enough for findFirstOf.
// The ignore set wins over the accept set, and an empty accept set admits whatever is not ignored.
bool InputBox::accepts(const char* utf8) const
{
    if (!mIgnoreCharacters.empty() && Utf8Text::findFirstOf(mIgnoreCharacters.c_str(), utf8) != Utf8Text::npos)
        return false;
    return mAcceptCharacters.empty() || Utf8Text::findFirstOf(mAcceptCharacters.c_str(), utf8) != Utf8Text::npos;
}

void InputBox::insertCharacter(unsigned char c)
{
    // A key without a character must not end the string early.
    if (c == 0)
        return;
    const std::string utf8 = latin1ToUtf8(c);
    if (!accepts(utf8.c_str()))
        return;
    const std::size_t n = Utf8Text::length(mText.c_str());
    // Overwriting keeps the length, so the limit matters only when the text would grow.
    if (!mInsertMode && n >= mCharLimit)
        return;
    const std::size_t p = static_cast<std::size_t>(std::clamp<std::int64_t>(mCursorIndex, 0, static_cast<std::int64_t>(n)));
    if (mInsertMode) {
        if (p == n)
            return; // nothing to overwrite at the end
        Utf8Text::insert(mText, utf8.c_str(), p, true);
    } else if (p == n) {
        Utf8Text::append(mText, utf8.c_str());
    } else {
        Utf8Text::insert(mText, utf8.c_str(), p, false);
    }
    if (static_cast<std::int64_t>(p) <= mCursorIndex)
        ++mCursorIndex;
    updateCursorPosition();
    showText();
}

// Holds an accent back until the next character decides its fate. Acute then 'e' inserts only
// 0xE9, acute then 'x' inserts both, and acute twice inserts two accents with none left pending.
// The filters therefore judge the composed letter, not its parts.
void InputBox::typeCharacter(unsigned char c)
{
    if (isAccentKey(c)) {
        if (mStoredAccentChar != 0) {
            insertCharacter(mStoredAccentChar);
            insertCharacter(c);
            mStoredAccentChar = 0;
        } else {
            mStoredAccentChar = c;
        }
        return;
    }
    if (mStoredAccentChar == 0) {
        insertCharacter(c);
        return;
    }
    unsigned char composed = 0;
    if (composeAccent(c, mStoredAccentChar, &composed)) {
        insertCharacter(composed);
    } else {
        insertCharacter(mStoredAccentChar);
        insertCharacter(c);
    }
    mStoredAccentChar = 0;
}

// ---- keys ------------------------------------------------------------------------

void InputBox::setCursorIndex(std::int32_t index)
{
    moveCursor(index);
    markChanged();
}

// Clamps rather than fails, so onKeyPress can ask for a step past either end. Unlike
// setCursorIndex, it does not call markChanged.
void InputBox::moveCursor(std::int32_t index)
{
    const auto length = static_cast<std::int64_t>(Utf8Text::length(mText.c_str()));
    mCursorIndex = static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, length));
    updateCursorPosition();
}

// The offset counts from the cursor. With "abc" and the cursor at 2, -1 removes 'b' and moves the
// cursor to 1, while 0 removes 'c' and leaves it at 2. Outside the text nothing happens.
void InputBox::erase(std::int32_t offset)
{
    const std::int64_t index = std::int64_t{mCursorIndex} + offset;
    const auto length = static_cast<std::int64_t>(Utf8Text::length(mText.c_str()));
    if (index < 0 || index >= length)
        return;
    Utf8Text::eraseRange(mText, static_cast<std::size_t>(index), 1);
    if (index < mCursorIndex)
        --mCursorIndex;
    updateCursorPosition();
    showText();
}

// The event goes back to the factory right after dispatch, so receivers must not keep a pointer to
// it. If there is no factory or no event, nothing is sent.
template <class E>
void InputBox::sendEvent()
{
    EventFactory* factory = EventFactory::instance();
    E* event = factory != nullptr ? factory->create<E>() : nullptr;
    if (event == nullptr)
        return;
    dispatch(*event);
    factory->release(event);
}

// While the box takes input, the result is true even for a key that changed nothing, such as Enter
// with mEnterEnabled off. False means the key was not looked at.
bool InputBox::onKeyPress(const KeyPressEvent* event)
{
    if (!mEnabled || !mInputEnabled || event == nullptr)
        return false;
    switch (event->mKey) {
    case KEY_BACKSPACE:
        erase(-1);
        break;
    case KEY_DELETE:
        erase(0);
        break;
    case KEY_INSERT:
        // In insert mode a typed character replaces the one at the cursor instead of pushing it to
        // the right.
        mInsertMode = !mInsertMode;
        break;
    case KEY_LEFT:
        moveCursor(mCursorIndex - 1);
        break;
    case KEY_RIGHT:
        moveCursor(mCursorIndex + 1);
        break;
    case KEY_ENTER:
        if (mEnterEnabled) {
            // Off first: no further keys until game code switches it on.
            mInputEnabled = false;
            sendEvent<TextEnteredEvent>();
        }
        break;
    case KEY_ESCAPE:
        if (mEscapeEnabled) {
            mInputEnabled = false;
            sendEvent<TextCanceledEvent>();
        }
        break;
    case KEY_TAB:
        insertCharacter('\t');
        break;
    case KEY_HOME:
        moveCursor(0);
        break;
    case KEY_END:
        moveCursor(static_cast<std::int32_t>(Utf8Text::length(mText.c_str())));
        break;
    default:
        // Only Latin-1 characters can be typed; anything else is dropped.
        if (isCharacterKey(event->mKey) && event->mCharacter > 0 && event->mCharacter < 256)
            typeCharacter(static_cast<unsigned char>(event->mCharacter));
        break;
    }
    return true;
}

void InputBox::subscribeInput()
{
    GraphicObject::subscribeInput();
    // The check keeps a repeated call from adding a second listener, with which one key press
    // could be handled twice.
    if (mInputRouter != nullptr && !mInputRouter->hasListener(KeyPressEvent::sTypeId, this))
        mInputRouter->addListener(KeyPressEvent::sTypeId, this, &keyThunk);
}

void InputBox::unsubscribeInput()
{
    GraphicObject::unsubscribeInput();
    if (mInputRouter != nullptr)
        mInputRouter->removeListener(KeyPressEvent::sTypeId, this);
}

// ---- placement -------------------------------------------------------------------

void InputBox::setTextOffset(float x, float y)
{
    mTextOffset = Vector2(x, y);
    // Has to come first, because the cursor is placed relative to the text object's position.
    positionText();
    updateCursorPosition();
    markChanged();
}

void InputBox::setHorizontalAlignment(std::int32_t alignment)
{
    mTextObject.setHorizontalAlignment(alignment);
    mCursorObject.setHorizontalAlignment(alignment);
    updateCursorPosition();
    markChanged();
}

void InputBox::setVerticalAlignment(std::int32_t alignment)
{
    mTextObject.setVerticalAlignment(alignment);
    mCursorObject.setVerticalAlignment(alignment);
    updateCursorPosition();
    markChanged();
}

// Anchors the text to the box's top left corner, not to mPosition. With x 100, width 200, hotspot
// 0.5, scale 1 and offset 10 it lands at 100 - 100 + 10 = 10. The offset itself is not scaled.
void InputBox::positionText()
{
    mTextObject.setPosition(mPosition.x - mSize.x * mHotspot.x * mScale.x + mTextOffset.x,
                            mPosition.y - mSize.y * mHotspot.y * mScale.y + mTextOffset.y);
}

// Places the cursor behind the characters that precede it. Centred text 100 wide with 40 of it
// before the cursor, and a cursor 8 wide, give -50 + 40 + 4 = -6 from the text's position. As the
// cursor is centred too, its left edge is at -10, where the next character starts.
void InputBox::updateCursorPosition()
{
    const Vector2 p = mTextObject.getPosition();
    if (mText.empty()) {
        mCursorObject.setPosition(p.x + mCursorTextOffset.x, p.y + mCursorTextOffset.y);
        return;
    }
    // A negative index would become a huge size_t in the cast, hence the max.
    Utf8Text::left(static_cast<std::size_t>(std::max(mCursorIndex, 0)), mText, mTextBeforeCursor);
    const float whole = mTextObject.getTextWidth(false);
    // Measured in the text's own look.
    mMeasureObject.setTextScale(mTextObject.getTextScale());
    mMeasureObject.setScale(mTextObject.getScale());
    mMeasureObject.setTracking(mTextObject.getTracking());
    mMeasureObject.setSpacing(mTextObject.getSpacing());
    mMeasureObject.setTextSource(mTextBeforeCursor, true);
    const float before = mMeasureObject.getTextWidth(false);
    float dx = 0.0f;
    float dc = 0.0f;
    switch (mTextObject.getHorizontalAlignment()) {
    case 1: // right
        dx = -whole;
        dc = mCursorSize.x;
        break;
    case 2: // center
        dx = -whole / 2.0f;
        dc = mCursorSize.x / 2.0f;
        break;
    default:
        break;
    }
    mCursorObject.setPosition(p.x + dx + before + dc + mCursorTextOffset.x, p.y + mCursorTextOffset.y);
}

void InputBox::onPlacementChanged()
{
    markChanged();
    if (mSprite != nullptr) {
        mSprite->setPosition(mPosition);
        mSprite->setHotspot(mHotspot);
        mSprite->setSize(mSize);
        mSprite->setScale(mScale);
    }
    positionText();
    updateCursorPosition();
}

void InputBox::onRenderPropertiesChanged()
{
    markChanged();
    const RenderProperties& p = mProperties;
    if (mSprite != nullptr)
        mSprite->setRenderProperties(p.sourceBlendFactor, p.destinationBlendFactor, p.textureEnvOperation,
                                     p.filteringMode, p.zWrite);
    for (Text* text : {&mTextObject, &mCursorObject})
        text->setRenderProperties(p.sourceBlendFactor, p.destinationBlendFactor, p.textureEnvOperation,
                                  p.filteringMode, p.zWrite);
}

void InputBox::onColorChanged()
{
    markChanged();
    if (mSprite != nullptr)
        mSprite->setColor(mColor);
    mTextObject.setColor(mColor);
    mCursorObject.setColor(mColor);
}

// ---- frame -----------------------------------------------------------------------

void InputBox::update(float seconds)
{
    if (!mEnabled || !mInputEnabled)
        return;
    // Time since the last toggle. With a blink time of 0.5 and frames of 0.2 the cursor toggles at
    // 0.6 and the excess is dropped; a long frame toggles it only once.
    mBlinkTimer += seconds;
    if (mBlinkTimer > mCursorBlinkTime) {
        mBlinkTimer = 0.0f;
        mCursorObject.setVisible(!mCursorObject.isVisible());
    }
}

void InputBox::render(float x, float y)
{
    if (!mVisible)
        return;
    SceneManager* scenes = SceneManager::instance();
    if (mMask != nullptr && scenes != nullptr)
        scenes->beginMask(mMask);
    if (mSprite != nullptr)
        mSprite->render(x, y);
    mTextObject.render(x, y);
    // With input off the cursor is hidden here, whichever state the blinking stopped in.
    if (mInputEnabled && mCursorObject.isVisible())
        mCursorObject.render(x, y);
    if (mMask != nullptr && scenes != nullptr)
        scenes->endMask();
}

void InputBox::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    if (mSprite != nullptr)
        mSprite->collectPrefetchTextures(textures);
}

void InputBox::acquireResources()
{
    if (mSprite != nullptr)
        mSprite->acquireResources();
}

void InputBox::releaseResources()
{
    if (mSprite != nullptr)
        mSprite->releaseResources();
}

// ---- definition ------------------------------------------------------------------

void InputBox::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const char* spriteId = xmlChildText(element, "sprite-id");
    if (spriteId == nullptr)
        QOR_LOG_ERROR("Input box without \"sprite-id\" has no background, id: " << mId);
    // Runs before GraphicObject::load, so the picture's size is taken first. A null name still
    // marks the box as initialized.
    init(spriteId);
    GraphicObject::load(element);
    // Both filters and the limit must be in place before setText below applies them, since
    // extending a set does not filter existing text again.
    if (const char* text = xmlChildText(element, "ignore-characters"))
        addUniqueCharacters(text, mIgnoreCharacters);
    if (const char* text = xmlChildText(element, "accept-characters"))
        addUniqueCharacters(text, mAcceptCharacters);
    if (const char* text = xmlChildText(element, "font"))
        setFont(text);
    const XmlFieldReader fields(element);
    using Result = XmlFieldReader::Result;
    std::uint32_t limit = 0;
    // Without this test a missing element would pass on the 0 above, a limit that admits no text.
    if (fields.read("char-limit", &limit) == Result::Read)
        setCharLimit(limit);
    fields.read("cursor-blink-time", &mCursorBlinkTime);
    fields.read("enable-input", &mInputEnabled);
    fields.read("enable-enter", &mEnterEnabled, false);
    fields.read("enable-escape", &mEscapeEnabled, false);
    fields.read("text-offset", &mTextOffset);
    fields.read("cursor-text-offset", &mCursorTextOffset);
    fields.read("insert-mode", &mInsertMode);
    if (const char* text = xmlChildText(element, "stored-accent-char")) {
        // Written as UTF-8; an older file may hold the raw Latin-1 byte.
        std::vector<std::uint32_t> points;
        // The acute accent is saved as 0xC2 0xB4, which decodes to 0xB4. A lone 0xB4 is not valid
        // UTF-8, so that byte is taken as it stands.
        if (Utf8Text::isValid(text))
            Utf8Text::decode(text, points);
        else
            points.push_back(static_cast<unsigned char>(text[0]));
        if (points.size() == 1 && points[0] < 256 && isAccentKey(static_cast<unsigned char>(points[0])))
            mStoredAccentChar = static_cast<unsigned char>(points[0]);
        else
            QOR_LOG_WARN("Input box \"stored-accent-char\" is not an accent key, ignored, id: " << mId);
    }
    if (const char* text = xmlChildText(element, "text"))
        setText(text);
    // Restores put the cursor back where the player left it.
    std::int32_t index = 0;
    // Must follow setText, which moves the cursor to the end. An index too large for the text is
    // clamped.
    if (fields.read("cursor-index", &index) == Result::Read)
        moveCursor(index);
    setPosition(mPosition);
    setHotspot(mHotspot);
    setSize(mSize);
    setScale(mScale);
}

void InputBox::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    // Has to match the name createInputBox is registered under, or the saved element could not be
    // turned back into a box.
    xmlSetName(element, "input-box");
    xmlAddChildText(element, "sprite-id", mSprite != nullptr ? mSprite->getSpriteId() : "");
    if (!mIgnoreCharacters.empty())
        xmlAddChildText(element, "ignore-characters", mIgnoreCharacters.c_str());
    if (!mAcceptCharacters.empty())
        xmlAddChildText(element, "accept-characters", mAcceptCharacters.c_str());
    xmlAddChildText(element, "text", mText.c_str());
    xmlAddChildText(element, "cursor-index", formatInt(mCursorIndex));
    FontManager* fonts = FontManager::instance();
    // The font number is turned back into the id that setFont expects on loading.
    if (mTextObject.hasFont() && fonts != nullptr)
        if (const char* name = fonts->getFontId(mTextObject.getFontNumber()))
            xmlAddChildText(element, "font", name);
    xmlAddChildText(element, "char-limit", formatUInt(mCharLimit));
    xmlAddChildText(element, "cursor-blink-time", formatFloat(mCursorBlinkTime));
    xmlAddChildText(element, "enable-input", formatInt(mInputEnabled ? 1 : 0));
    xmlAddChildText(element, "enable-enter", formatInt(mEnterEnabled ? 1 : 0));
    xmlAddChildText(element, "enable-escape", formatInt(mEscapeEnabled ? 1 : 0));
    xmlAddChildText(element, "text-offset", formatVector2(mTextOffset.x, mTextOffset.y));
    xmlAddChildText(element, "cursor-text-offset", formatVector2(mCursorTextOffset.x, mCursorTextOffset.y));
    xmlAddChildText(element, "insert-mode", formatInt(mInsertMode ? 1 : 0));
    // As UTF-8, so a Latin-1 accent keeps the file valid UTF-8.
    if (mStoredAccentChar != 0)
        xmlAddChildText(element, "stored-accent-char", latin1ToUtf8(mStoredAccentChar).c_str());
}

} // namespace qor::gui
