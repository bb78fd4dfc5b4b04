#pragma once

#include "GraphicObject.h"

#include <array>
#include <cstdint>
#include <string>

namespace qor {
class Sprite;
class Text;
} // namespace qor

namespace qor::gui {

// A push or toggle button: owns one sprite (its picture) and one text (its
// caption) and shows one of six states, each with its own frame or
// animation, sound, caption and caption style. Pointer input moves it
// between the states; a completed click sends a ButtonClickEvent on its own
// router. The element is "button".
class Button : public GraphicObject {
    QOR_TYPE_ID(Button)
public:
    enum State : std::int32_t {
        STATE_NORMAL = 0,
        STATE_HOVER = 1,
        STATE_PRESSED = 2,
        STATE_DISABLED = 3,
        STATE_TOGGLED = 4,
        STATE_TOGGLED_HOVER = 5,
        STATE_COUNT = 6
    };

    struct ButtonState {
        std::int32_t frame = 0; // -1 keeps the sprite's frame
        std::string animation;  // used instead of the frame when not empty
        std::string soundeffect;
        std::uint32_t soundeffectgroup = 0;
        std::string text;
        bool literal = false;
        std::int32_t font = -1;
        Vector2 scale{1.0f, 1.0f};
        std::uint32_t color = 0xFFFFFFFFu;
        std::int32_t horizontalAlignment = 2;
        std::int32_t verticalAlignment = 2;
        Vector2 translation; // unscaled button units
        float spacing = 1.0f;
    };

    // The sprite comes from the definition; an unknown name leaves a
    // picture-less sprite (logged). A router subscribes the button's input.
    Button(const char* spriteName, EventRouter* inputRouter);
    // A clone of the template's look: frames, fonts, colours, alignments,
    // translations and spacing; no captions, animations or sounds.
    Button(const Button& other);
    Button& operator=(const Button&) = delete;
    ~Button() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "button"; }
    void update(float seconds) override;
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    void subscribeInput() override;
    void unsubscribeInput() override;
    TypeId getTypeId() const override { return sTypeId; }
    using GraphicObject::render;
    void render(float x, float y) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    bool onMouseButtonRelease(const MouseButtonReleaseEvent* event) override;
    void fireMouseEnter(float x, float y) override;
    void fireMouseLeave(float x, float y) override;
    void refreshText() override;
    // The button subscribes all pointer events itself: a listener leaving its
    // router (a slider's step listener) must not unsubscribe them.
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}

    void onPositionChanged() override { onPropertiesChanged(); }
    void onHotspotChanged() override { onPropertiesChanged(); }
    void onSizeChanged() override { onPropertiesChanged(); }
    void onScaleChanged() override { onPropertiesChanged(); }
    void onRotationChanged() override { onPropertiesChanged(); }
    void onRenderPropertiesChanged() override { onPropertiesChanged(); }
    void onColorChanged() override { onPropertiesChanged(); }

    virtual void playStateSound();
    virtual void syncChildren();
    virtual void setFontByName(const char* name);
    virtual void setFont(std::int32_t font);
    virtual void setText(const char* text, bool literal);
    virtual void setAnimation(const char* name);
    virtual void setFrame(std::int32_t frame);
    virtual void setTextScale(float x, float y);
    virtual void setTextColor(std::uint32_t argb);
    virtual void setTextAlignment(std::int32_t horizontal, std::int32_t vertical);
    virtual void setTextTranslation(float x, float y);
    virtual void setTextSpacing(float spacing);
    virtual const char* getText() const;
    virtual void setStateFontByName(std::int32_t state, const char* name);
    virtual void setStateFont(std::int32_t state, std::int32_t font);
    virtual void setStateText(std::int32_t state, const char* text, bool literal);
    virtual void setStateAnimation(std::int32_t state, const char* name);
    virtual void setStateFrame(std::int32_t state, std::int32_t frame);
    virtual void setStateTextScale(std::int32_t state, float x, float y);
    virtual void setStateTextColor(std::int32_t state, std::uint32_t argb);
    virtual void setStateTextAlignment(std::int32_t state, std::int32_t horizontal, std::int32_t vertical);
    virtual void setStateTextTranslation(std::int32_t state, float x, float y);
    virtual void setStateTextSpacing(std::int32_t state, float spacing);
    virtual std::int32_t getStateFrame(std::int32_t state) const;
    virtual Sprite* getSprite() const { return mSprite; }
    virtual void setSprite(const char* spriteName);

    // Without force, the state already shown changes nothing.
    void setState(std::int32_t state, bool force = false);
    std::int32_t getState() const { return mCurrentState; }
    bool isTogglable() const { return mTogglable; }
    void setTogglable(bool togglable)
    {
        mTogglable = togglable;
        markChanged();
    }
    // Only for togglable buttons (asserted).
    void setToggled(bool on);
    const ButtonState* getStateRecord(std::int32_t state) const;
    Text* getTextObject() const { return mTextObject; }

    // Registers "button" with the scene-object factory (built from its
    // "sprite-id"; without a known one the element is skipped, logged) and
    // the widget events with the event factory.
    static void registerSceneObjectType();

    // "normal" ... "toggled-hover", exactly; -1 for anything else.
    static std::int32_t stateFromName(const char* name);
    static const char* stateName(std::int32_t state);

protected:
    void onPropertiesChanged();
    void applyStateVisual();
    void fireClickEvent();
    ButtonState* record(std::int32_t state);

    std::int32_t mCurrentState = STATE_NORMAL;
    Sprite* mSprite = nullptr; // owned
    Text* mTextObject = nullptr; // owned
    std::array<ButtonState, STATE_COUNT> mStates;
    bool mTogglable = false;
};

} // namespace qor::gui
