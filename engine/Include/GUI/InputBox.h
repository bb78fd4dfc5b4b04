#pragma once

#include "GraphicObject.h"
#include "Text.h"

#include <cstdint>
#include <string>

namespace qor {
class Sprite;
}

namespace qor::gui {

// A single-line text entry: a background sprite, a text that shows what was
// typed and a blinking "_" cursor. Key presses from the input router edit a
// UTF-8 string at the cursor, filtered by an ignore set and an accept set;
// dead keys (acute, grave, tilde, circumflex, diaeresis) compose accented
// Latin-1 letters with the next key. Enter sends TextEnteredEvent and Escape
// TextCanceledEvent on the box's own router (each when enabled), switching
// input off until game code switches it on again. The element is
// "input-box".
class InputBox : public GraphicObject {
    QOR_TYPE_ID(InputBox)
public:
    // Virtual-key codes the box acts on.
    enum Key : std::int32_t {
        KEY_BACKSPACE = 8,
        KEY_TAB = 9,
        KEY_ENTER = 13,
        KEY_ESCAPE = 27,
        KEY_END = 35,
        KEY_HOME = 36,
        KEY_LEFT = 37,
        KEY_RIGHT = 39,
        KEY_INSERT = 45,
        KEY_DELETE = 46
    };

    InputBox();
    InputBox(const InputBox&) = delete;
    InputBox& operator=(const InputBox&) = delete;
    ~InputBox() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "input-box"; }
    void update(float seconds) override;
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    void subscribeInput() override;
    void unsubscribeInput() override;
    TypeId getTypeId() const override { return sTypeId; }
    using GraphicObject::render;
    void render(float x, float y) override;
    bool onKeyPress(const KeyPressEvent* event) override;

    void onPositionChanged() override { onPlacementChanged(); }
    void onHotspotChanged() override { onPlacementChanged(); }
    void onSizeChanged() override { onPlacementChanged(); }
    void onScaleChanged() override { onPlacementChanged(); }
    void onRenderPropertiesChanged() override;
    void onColorChanged() override;

    virtual void setHorizontalAlignment(std::int32_t alignment);
    virtual void setVerticalAlignment(std::int32_t alignment);

    // The background sprite from its definition; the box is then initialised.
    void init(const char* spriteName);
    // Text that is not UTF-8 is Latin-1; then filtered and cut to the limit;
    // the cursor goes to the end.
    void setText(const char* text);
    void setFont(const char* fontName);
    void setCharLimit(std::uint32_t limit);
    // Appends the code points of `text` not yet in `set` (Latin-1 when the
    // text is not UTF-8).
    static void addUniqueCharacters(const char* text, std::string& set);
    // Inserts one Latin-1 character at the cursor, as typing does.
    void insertCharacter(unsigned char c);

    // Asserted to be initialised.
    const char* getText() const;
    void setInputEnabled(bool enabled);
    void setEnterEnabled(bool enabled);

    void setEscapeEnabled(bool enabled)
    {
        mEscapeEnabled = enabled;
        markChanged();
    }
    void setInsertMode(bool insert)
    {
        mInsertMode = insert;
        markChanged();
    }
    void setCursorIndex(std::int32_t index);
    void addIgnoreCharacters(const char* text) { addUniqueCharacters(text, mIgnoreCharacters); }
    void addAcceptCharacters(const char* text) { addUniqueCharacters(text, mAcceptCharacters); }
    void setTextOffset(float x, float y);
    bool isInitialized() const { return mInitialized; }
    bool isInputEnabled() const { return mInputEnabled; }
    bool isEnterEnabled() const { return mEnterEnabled; }
    bool isEscapeEnabled() const { return mEscapeEnabled; }
    std::int32_t getCursorIndex() const { return mCursorIndex; }
    std::uint32_t getCharLimit() const { return mCharLimit; }
    unsigned char getStoredAccentChar() const { return mStoredAccentChar; }
    const std::string& getIgnoreCharacters() const { return mIgnoreCharacters; }
    Sprite* getSprite() const { return mSprite; }
    Text& getTextObject() { return mTextObject; }
    Text& getCursorObject() { return mCursorObject; }

    // The dead-key tables, shared by all boxes.
    static bool isAccentKey(unsigned char c);
    // The composed Latin-1 letter of a base letter and an accent, if any.
    static bool composeAccent(unsigned char letter, unsigned char accent, unsigned char* composed);
    // Key codes whose presses may produce text.
    static bool isCharacterKey(std::int32_t key);
    static std::size_t compositionCount();
    static std::size_t characterKeyCount();

    // Registers "input-box" with the scene-object factory (skipped, logged,
    // without a known "sprite-id") and the text events with the event
    // factory.
    static void registerSceneObjectType();

protected:
    void onPlacementChanged();
    void positionText();
    void updateCursorPosition();
    void showText();
    void erase(std::int32_t offset);
    void moveCursor(std::int32_t index);
    void typeCharacter(unsigned char c);
    bool accepts(const char* utf8) const;
    template <class E>
    void sendEvent();

    std::string mText;
    Sprite* mSprite = nullptr; // owned once initialised
    Text mTextObject;
    Text mCursorObject;
    Text mMeasureObject; // measures the text before the cursor in the text's look
    Vector2 mTextOffset;
    Vector2 mCursorTextOffset;
    Vector2 mCursorSize;
    std::int32_t mCursorIndex = 0;
    float mBlinkTimer = 0.0f;
    float mCursorBlinkTime = 0.5f;
    std::uint32_t mCharLimit = 20;
    unsigned char mStoredAccentChar = 0;
    std::string mIgnoreCharacters;
    std::string mAcceptCharacters;
    std::string mTextBeforeCursor;
    bool mInsertMode = false;
    bool mInitialized = false;
    bool mInputEnabled = true;
    bool mEnterEnabled = false;
    bool mEscapeEnabled = false;
};

} // namespace qor::gui
