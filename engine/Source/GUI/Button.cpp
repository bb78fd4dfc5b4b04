/*
 * Runs a push or toggle button with six states, each with its own frame or animation, caption
 * style and sound. Pointer events arrive through the input router, the handlers pick the next
 * state, and setState copies that state's record to the one sprite and one text object the button
 * owns. The per-state setters write to the record and touch those two objects only when the state
 * is current. Clicks are sent as a ButtonClickEvent on release, not on press. load fills the
 * records first and applies the current state last.
 */
#include "GUI/Button.h"

#include "Assert.h"
#include "BaseGraphicPropertiesInterface.h"
#include "EventFactory.h"
#include "FontManager.h"
#include "GUI/ButtonClickEvent.h"
#include "LogManager.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseEnterEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseMoveEvent.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "Text.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>

namespace qor::gui {
namespace {

// Indexed by state number, so the order has to match the state constants. load and save both use
// these words, and changing one makes existing definitions unreadable for that state.
constexpr const char* kStateNames[Button::STATE_COUNT] = {"normal",   "hover",   "pressed",
                                                          "disabled", "toggled", "toggled-hover"};
// Also indexed by state. Toggled shares frame 2 with pressed, so a sprite without separate toggle
// pictures still looks held down.
constexpr std::int32_t kDefaultFrames[Button::STATE_COUNT] = {0, 1, 2, 3, 2, 5};
constexpr TypeId kPointerTypes[] = {MouseMoveEvent::sTypeId, MouseButtonPressEvent::sTypeId,
                                    MouseButtonReleaseEvent::sTypeId, MouseButtonDragEvent::sTypeId};

// Does not return null: an unknown name is logged and gives an empty 0 by 0 sprite. This is why
// the rest of the class can use mSprite mostly without a test. The caller owns the result.
Sprite* spriteFromDefinition(const char* name)
{
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    Sprite* sprite = name != nullptr && sprites != nullptr ? sprites->createSprite(name) : nullptr;
    if (sprite == nullptr) {
        QOR_LOG_ERROR("Button without picture, unknown sprite definition: " << (name != nullptr ? name : "(none)"));
        sprite = new Sprite(0.0f, 0.0f);
    }
    return sprite;
}

} // namespace

void ButtonClickEvent::registerFamily(EventFactory& factory)
{
    factory.registerClass<ButtonClickEvent>();
}

namespace {

// Stricter than the constructor: an element whose sprite is unknown yields no button at all,
// rather than one with an empty picture. The router is left null here.
BasicObject* createButton(TiXmlElement* element)
{
    const char* spriteId = xmlChildText(element, "sprite-id");
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    if (spriteId == nullptr || sprites == nullptr || sprites->find(spriteId) == nullptr) {
        QOR_LOG_ERROR("Button skipped: no known \"sprite-id\", sprite: " << (spriteId != nullptr ? spriteId : "(none)"));
        return nullptr;
    }
    return new Button(spriteId, nullptr);
}

} // namespace

void Button::registerSceneObjectType()
{
    // The constructor adds the same family, so a button made directly in code can fire clicks
    // without this registration.
    EventFactory::addFamily(&ButtonClickEvent::registerFamily);
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerElementCreator("button", &createButton);
}

// Compares the exact spelling, case included. A null or unknown name gives -1, which load takes as
// the sign to skip a state.
std::int32_t Button::stateFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        if (std::strcmp(kStateNames[i], name) == 0)
            return i;
    return -1;
}

const char* Button::stateName(std::int32_t state)
{
    return state >= 0 && state < STATE_COUNT ? kStateNames[state] : "";
}

// ---- life ------------------------------------------------------------------------

Button::Button(const char* spriteName, EventRouter* inputRouter)
    : mSprite(spriteFromDefinition(spriteName))
    , mTextObject(new Text())
{
    EventFactory::addFamily(&ButtonClickEvent::registerFamily);
    // The frames have to be in place before setState below, which shows the one for the normal
    // state.
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        mStates[i].frame = kDefaultFrames[i];
    mTextObject->setWrap(true);
    mTransparentPick = false;
    mHotspot = Vector2(0.5f, 0.5f);
    setInputRouter(inputRouter);
    setSize(mSprite->getSize());
    setHearsHandled(true);
    // Forced, so the record reaches the sprite and the text even if mCurrentState already says
    // normal.
    setState(STATE_NORMAL, true);
}

Button::Button(const Button& other)
    : GraphicObject()
    , mSprite(spriteFromDefinition(other.mSprite->getSpriteId()))
    , mTextObject(new Text())
    , mTogglable(other.mTogglable)
{
    // The base part is default built, so only the base fields named in this constructor come over
    // from the other button. Sprite and text object are new ones, since each button deletes its
    // own.
    for (std::int32_t i = 0; i < STATE_COUNT; ++i) {
        const ButtonState& from = other.mStates[i];
        ButtonState& to = mStates[i];
        to.frame = from.frame;
        to.literal = from.literal;
        to.font = from.font;
        to.scale = from.scale;
        to.color = from.color;
        to.horizontalAlignment = from.horizontalAlignment;
        to.verticalAlignment = from.verticalAlignment;
        to.translation = from.translation;
        to.spacing = from.spacing;
    }
    mTextObject->setWrap(true);
    mTransparentPick = false;
    mHotspot = other.mHotspot;
    mPickMethod = other.mPickMethod;
    if (other.hasCollisionPolygon()) {
        mCollisionPolygon = other.mCollisionPolygon;
        mSprite->setCollisionPolygon(mCollisionPolygon);
    }
    setSize(mSprite->getSize());
    setHearsHandled(true);
    markChanged();
    // The copy begins in the normal state, whatever state the other button is in.
    setState(STATE_NORMAL, true);
}

Button::~Button()
{
    // Done first: the router holds a pointer to this button and must not call it once the sprite
    // and text are gone.
    if (mInputRouter != nullptr)
        unsubscribeInput();
    delete mSprite;
    delete mTextObject;
}

// ---- states ----------------------------------------------------------------------

Button::ButtonState* Button::record(std::int32_t state)
{
    // An index outside the table trips the assertion and gives null, so the setters test the
    // result before writing. getStateRecord does the same check without the assertion.
    QOR_ASSERT_RETURN(state >= 0 && state < STATE_COUNT, nullptr);
    return &mStates[state];
}

const Button::ButtonState* Button::getStateRecord(std::int32_t state) const
{
    return state >= 0 && state < STATE_COUNT ? &mStates[state] : nullptr;
}

void Button::setState(std::int32_t state, bool force)
{
    QOR_ASSERT_VOID(state >= 0 && state < STATE_COUNT);
    // Without force a repeated state is dropped, so an animation is not restarted and a sound not
    // played again while the pointer merely moves about.
    if (!force && state == mCurrentState)
        return;
    // Set before the calls at the end, since applyStateVisual and playStateSound look up their
    // record through mCurrentState.
    mCurrentState = state;
    // Ends the animation of the state being left; a new state that only has a frame would
    // otherwise not stop it.
    mSprite->stop();
    const ButtonState& s = mStates[state];
    mTextObject->setFont(s.font);
    mTextObject->setTextSource(s.text.c_str(), s.literal);
    // The caption takes the state's colour combined with the button's own tint. syncChildren and
    // setStateTextColor use the same product, so change all three together.
    mTextObject->setColor(multiplyArgb(s.color, mColor));
    mTextObject->setTextScale(s.scale);
    mTextObject->setHorizontalAlignment(s.horizontalAlignment);
    mTextObject->setVerticalAlignment(s.verticalAlignment);
    mTextObject->setSpacing(s.spacing);
    applyStateVisual();
    playStateSound();
}

void Button::setToggled(bool on)
{
    QOR_ASSERT_VOID(mTogglable);
    setState(on ? STATE_TOGGLED : STATE_NORMAL, false);
}

void Button::applyStateVisual()
{
    const ButtonState& s = mStates[mCurrentState];
    // An animation wins over a frame. With no animation and a frame of -1 the sprite keeps the
    // picture it had in the state before.
    if (!s.animation.empty()) {
        mSprite->setAnimation(s.animation.c_str());
        mSprite->play();
    } else if (s.frame != -1) {
        mSprite->setFrame(s.frame);
    }
}

void Button::playStateSound()
{
    const ButtonState& s = mStates[mCurrentState];
    // A hidden button changes state silently.
    if (s.soundeffect.empty() || !mVisible)
        return;
    if (SoundManager* sound = SoundManager::instance())
        sound->playSoundByName(s.soundeffect.c_str(), s.soundeffectgroup);
}

void Button::fireClickEvent()
{
    EventFactory* factory = EventFactory::instance();
    // The factory lends the event, and it goes back right after dispatch, so a listener must not
    // keep a pointer to it.
    ButtonClickEvent* event = factory != nullptr ? factory->create<ButtonClickEvent>() : nullptr;
    if (event == nullptr)
        return;
    event->mButton = this;
    dispatch(*event);
    factory->release(event);
}

// ---- children --------------------------------------------------------------------

void Button::onPropertiesChanged()
{
    markChanged();
    syncChildren();
}

void Button::syncChildren()
{
    if (mSprite == nullptr || mTextObject == nullptr)
        return;
    // The text object gets no position or scale here, unlike the sprite, because render works both
    // into the rectangle it passes to drawInRect.
    const RenderProperties& p = mProperties;
    mSprite->setHotspot(mHotspot);
    mSprite->setPosition(mPosition);
    mSprite->setRotation(mRotation);
    mSprite->setSize(mSize);
    mSprite->setScale(mScale);
    mSprite->setColor(mColor);
    mSprite->setRenderProperties(p.sourceBlendFactor, p.destinationBlendFactor, p.textureEnvOperation,
                                 p.filteringMode, p.zWrite);
    const ButtonState& s = mStates[mCurrentState];
    mTextObject->setTextScale(s.scale);
    mTextObject->setColor(multiplyArgb(s.color, mColor));
    mTextObject->setHotspot(mHotspot);
    mTextObject->setRotation(mRotation);
    mTextObject->setSize(mSize);
    mTextObject->setRenderProperties(p.sourceBlendFactor, p.destinationBlendFactor, p.textureEnvOperation,
                                     p.filteringMode, p.zWrite);
}

void Button::update(float seconds)
{
    // A disabled button does not advance its sprite, so a running animation stands still.
    if (!mEnabled)
        return;
    mSprite->setPosition(mPosition);
    mSprite->setSize(mSize);
    mSprite->update(seconds);
}

void Button::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    mSprite->collectPrefetchTextures(textures);
}
void Button::acquireResources() { mSprite->acquireResources(); }
void Button::releaseResources() { mSprite->releaseResources(); }

void Button::render(float x, float y)
{
    if (!mVisible)
        return;
    SceneManager* scenes = SceneManager::instance();
    if (mMask != nullptr && scenes != nullptr)
        scenes->beginMask(mMask);
    // Catches a change of mColor that has not been through syncChildren. Only the sprite is
    // brought up to date here, not the caption.
    if (mSprite->getColor() != mColor)
        mSprite->setColor(mColor);
    mSprite->render(x, y);
    const ButtonState& s = mStates[mCurrentState];
    // The translation is scaled along with the button. With scale 2, a translation of 5 shifts the
    // caption by 10, and a size of 100 by 40 gives a rectangle of 200 by 80.
    mTextObject->drawInRect(x + mPosition.x + s.translation.x * mScale.x, y + mPosition.y + s.translation.y * mScale.y,
                            mSize.x * mScale.x, mSize.y * mScale.y);
    if (mMask != nullptr && scenes != nullptr)
        scenes->endMask();
}

// ---- all-state and per-state setters ----------------------------------------------

void Button::setFontByName(const char* name)
{
    FontManager* fonts = FontManager::instance();
    // A null or unknown name is not ignored: it sets font -1 in all states.
    setFont(fonts != nullptr && name != nullptr ? fonts->findFontNumber(name) : -1);
    markChanged();
}

void Button::setFont(std::int32_t font)
{
    // Like the other setters for all states, this goes through the per-state one, so the state on
    // show changes at once and the rest are only recorded.
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateFont(i, font);
    markChanged();
}

void Button::setText(const char* text, bool literal)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateText(i, text, literal);
    markChanged();
}

void Button::setAnimation(const char* name)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateAnimation(i, name);
    markChanged();
}

void Button::setFrame(std::int32_t frame)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateFrame(i, frame);
    markChanged();
}

void Button::setTextScale(float x, float y)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateTextScale(i, x, y);
    markChanged();
}

void Button::setTextColor(std::uint32_t argb)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateTextColor(i, argb);
    markChanged();
}

void Button::setTextAlignment(std::int32_t horizontal, std::int32_t vertical)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateTextAlignment(i, horizontal, vertical);
    markChanged();
}

void Button::setTextTranslation(float x, float y)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateTextTranslation(i, x, y);
    markChanged();
}

void Button::setTextSpacing(float spacing)
{
    for (std::int32_t i = 0; i < STATE_COUNT; ++i)
        setStateTextSpacing(i, spacing);
    markChanged();
}

const char* Button::getText() const
{
    return mTextObject != nullptr ? mTextObject->getText() : nullptr;
}

void Button::setStateFontByName(std::int32_t state, const char* name)
{
    FontManager* fonts = FontManager::instance();
    setStateFont(state, fonts != nullptr && name != nullptr ? fonts->findFontNumber(name) : -1);
    markChanged();
}

void Button::setStateFont(std::int32_t state, std::int32_t font)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    // The record is written whether or not the state is showing; setState hands it to the text
    // object when the state is next entered.
    s->font = font;
    if (state == mCurrentState)
        mTextObject->setFont(font);
    markChanged();
}

void Button::setStateText(std::int32_t state, const char* text, bool literal)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    // A null text counts as empty. The record keeps its own copy, so the caller's string need not
    // live on.
    s->text = text != nullptr ? text : "";
    s->literal = literal;
    if (state == mCurrentState)
        mTextObject->setTextSource(s->text.c_str(), literal);
    markChanged();
}

void Button::setStateAnimation(std::int32_t state, const char* name)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    // A null or empty name removes the animation, and applyStateVisual then falls back to the
    // state's frame.
    s->animation = name != nullptr ? name : "";
    if (state == mCurrentState)
        applyStateVisual();
    markChanged();
}

void Button::setStateFrame(std::int32_t state, std::int32_t frame)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    // Stored but not visible while the state also has an animation, since that takes precedence.
    s->frame = frame;
    if (state == mCurrentState)
        applyStateVisual();
    markChanged();
}

void Button::setStateTextScale(std::int32_t state, float x, float y)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    s->scale = Vector2(x, y);
    if (state == mCurrentState)
        mTextObject->setTextScale(x, y);
    markChanged();
}

void Button::setStateTextColor(std::int32_t state, std::uint32_t argb)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    s->color = argb;
    if (state == mCurrentState)
        mTextObject->setColor(multiplyArgb(argb, mColor));
    markChanged();
}

void Button::setStateTextAlignment(std::int32_t state, std::int32_t horizontal, std::int32_t vertical)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    s->horizontalAlignment = horizontal;
    s->verticalAlignment = vertical;
    if (state == mCurrentState) {
        mTextObject->setHorizontalAlignment(horizontal);
        mTextObject->setVerticalAlignment(vertical);
    }
    markChanged();
}

void Button::setStateTextTranslation(std::int32_t state, float x, float y)
{
    // Nothing is passed to the text object, even for the current state: render reads the
    // translation from the record at each draw.
    if (ButtonState* s = record(state))
        s->translation = Vector2(x, y);
    markChanged();
}

void Button::setStateTextSpacing(std::int32_t state, float spacing)
{
    ButtonState* s = record(state);
    if (s == nullptr)
        return;
    s->spacing = spacing;
    if (state == mCurrentState)
        mTextObject->setSpacing(spacing);
    markChanged();
}

std::int32_t Button::getStateFrame(std::int32_t state) const
{
    const ButtonState* s = getStateRecord(state);
    // A -1 can also be the stored frame, meaning that the state leaves the picture alone, so it
    // does not prove a bad index.
    return s != nullptr ? s->frame : -1;
}

void Button::refreshText()
{
    const ButtonState& s = mStates[mCurrentState];
    // Hands over the source held in the record, replacing whatever the text object was given
    // since; the record itself stays as it is.
    mTextObject->setTextSource(s.text.c_str(), s.literal);
}

void Button::setSprite(const char* spriteName)
{
    // The name is read after this delete, so it must not point into the old sprite. The button
    // keeps its present size, where the constructor would take the new picture's.
    delete mSprite;
    mSprite = spriteFromDefinition(spriteName);
    applyStateVisual();
    markChanged();
}

// ---- input -----------------------------------------------------------------------

void Button::subscribeInput()
{
    if (mInputRouter == nullptr)
        return;
    // All four, whether or not anything listens on the button: its own
    // states follow the pointer.
    EventReceiver* receiver = this;
    // Listeners already present are skipped, so calling this twice does not make the button hear
    // an event twice. unsubscribeInput walks the same list, which keeps the two in step.
    for (TypeId type : kPointerTypes)
        if (!mInputRouter->hasListener(type, receiver))
            mInputRouter->addListener(type, receiver, pointerListener(type));
    setHearsHandled(true);
}

void Button::unsubscribeInput()
{
    if (mInputRouter == nullptr)
        return;
    EventReceiver* receiver = this;
    for (TypeId type : kPointerTypes)
        mInputRouter->removeListener(type, receiver);
}

bool Button::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    // The base class answers first and its result is returned unchanged. The button's own change
    // of state does not count as handling the event.
    const bool handled = GraphicObject::onMouseButtonPress(event);
    // Only mouse button 0, with the pointer over an enabled button, changes the state.
    if (mCurrentState == STATE_DISABLED || event->mButton != 0 || !mHovered)
        return handled;
    // A toggle button flips on the press: from normal or hover to toggled, and from toggled or
    // toggled-hover back to normal. Its click follows on release.
    if (mTogglable)
        setState(mCurrentState == STATE_TOGGLED || mCurrentState == STATE_TOGGLED_HOVER ? STATE_NORMAL : STATE_TOGGLED);
    else
        setState(STATE_PRESSED);
    return handled;
}

bool Button::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const bool handled = GraphicObject::onMouseButtonRelease(event);
    if (mCurrentState == STATE_DISABLED || event->mButton != 0 || !mHovered)
        return handled;
    switch (mCurrentState) {
    case STATE_PRESSED:
    case STATE_TOGGLED:
    case STATE_TOGGLED_HOVER:
        // The state changes before the click is sent, so a listener that asks sees the settled
        // one. A plain button goes pressed to hover, and a toggle button just switched on goes
        // toggled to toggled-hover.
        setState(mTogglable && mCurrentState != STATE_PRESSED ? STATE_TOGGLED_HOVER : STATE_HOVER);
        fireClickEvent();
        break;
    case STATE_NORMAL:
    case STATE_HOVER:
        // A toggle button is here because the press switched it off, and that is a click too. A
        // plain button is here when the press did not start on it or the pointer left in between,
        // so no click is sent.
        if (mTogglable)
            fireClickEvent();
        // Tested afresh because a listener may have toggled the button during the click; its
        // choice is kept.
        if (mCurrentState != STATE_TOGGLED && mCurrentState != STATE_TOGGLED_HOVER)
            setState(STATE_NORMAL);
        break;
    default:
        break;
    }
    return handled;
}

void Button::fireMouseEnter(float x, float y)
{
    GraphicObject::fireMouseEnter(x, y);
    // Pressed stays as it is so that the release can still find it and send the click.
    if (mCurrentState == STATE_DISABLED || mCurrentState == STATE_PRESSED)
        return;
    if (mTogglable && (mCurrentState == STATE_TOGGLED || mCurrentState == STATE_TOGGLED_HOVER))
        setState(STATE_TOGGLED_HOVER);
    else
        setState(STATE_HOVER);
}

void Button::fireMouseLeave(float x, float y)
{
    GraphicObject::fireMouseLeave(x, y);
    // Toggled survives the pointer leaving, while pressed falls back to normal. Pressing a plain
    // button, dragging off it and coming back therefore gives hover, and letting go then sends no
    // click.
    if (mCurrentState == STATE_TOGGLED_HOVER)
        setState(STATE_TOGGLED);
    else if (mCurrentState != STATE_DISABLED && mCurrentState != STATE_TOGGLED)
        setState(STATE_NORMAL);
}

// ---- definition ------------------------------------------------------------------

void Button::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    const XmlFieldReader fields(element);
    using Result = XmlFieldReader::Result;
    fields.read("togglable", &mTogglable);
    // Only noted here. The records are not filled yet, so the state is applied by the setState
    // call at the end.
    fields.readEnum("current-state", &mCurrentState, &stateFromName);
    const std::int32_t horizontal = Text::parseHorizontalAlignment(xmlChildText(element, "horizontal-alignment"));
    const std::int32_t vertical = Text::parseVerticalAlignment(xmlChildText(element, "vertical-alignment"));
    // Tells an absent element from a parsed default, so that a missing alignment leaves the
    // records as they were.
    const bool hasHorizontal = xmlChildText(element, "horizontal-alignment") != nullptr;
    const bool hasVertical = xmlChildText(element, "vertical-alignment") != nullptr;
    for (TiXmlElement* child = element->FirstChildElement("state"); child != nullptr;
         child = child->NextSiblingElement("state")) {
        const char* id = xmlChildText(child, "id");
        const std::int32_t state = stateFromName(id);
        if (state < 0) {
            QOR_LOG_WARN("Button \"state\" skipped, id: " << mId << ", state: " << (id != nullptr ? id : "(none)"));
            continue;
        }
        // Written directly, without the setters, so nothing reaches the sprite or text while the
        // record is half read. Fields that are absent keep their earlier values.
        ButtonState& s = mStates[state];
        const XmlFieldReader stateFields(child, fields.getFile());
        stateFields.read("frame", &s.frame);
        stateFields.read("animation", &s.animation);
        stateFields.read("soundeffect", &s.soundeffect);
        stateFields.read("soundeffectgroup", &s.soundeffectgroup);
        TiXmlElement* caption = child->FirstChildElement("text");
        // A state without a caption element keeps its text, colours and alignment, and the
        // button-wide alignments below do not reach it either.
        if (caption == nullptr)
            continue;
        const XmlFieldReader captionFields(caption, fields.getFile());
        if (captionFields.read("text", &s.text) == Result::Empty)
            s.text.clear(); // present but empty
        captionFields.read("literal", &s.literal);
        std::string fontName;
        if (captionFields.read("font", &fontName) == Result::Read) {
            FontManager* fonts = FontManager::instance();
            const std::int32_t font = fonts != nullptr ? fonts->findFontNumber(fontName.c_str()) : -1;
            if (font >= 0)
                setFont(font);
            else
                QOR_LOG_WARN("Unknown button font ignored, id: " << mId << ", font: " << fontName);
        }
        captionFields.readColor("color", &s.color);
        captionFields.read("scale", &s.scale);
        captionFields.read("translation", &s.translation);
        captionFields.read("spacing", &s.spacing);
        if (hasHorizontal)
            s.horizontalAlignment = horizontal;
        if (hasVertical)
            s.verticalAlignment = vertical;
    }
    // Repeated here because the polygon may have come from the base class's load, and the sprite
    // needs its own copy of the setting.
    if (hasCollisionPolygon())
        mSprite->setCollisionPolygon(mCollisionPolygon);
    syncChildren();
    // Hover and pressed follow a pointer a saved game does not bring back:
    // a button saved under the pointer would stay lit, with no leave to come.
    if (SavedRecordRead::active()) {
        // Changed directly, since the forced setState below applies the result anyway and the
        // dropped state then plays no sound.
        if (mCurrentState == STATE_HOVER || mCurrentState == STATE_PRESSED)
            mCurrentState = STATE_NORMAL;
        else if (mCurrentState == STATE_TOGGLED_HOVER)
            mCurrentState = STATE_TOGGLED;
    }
    // Forced because mCurrentState already holds the wanted state; without it setState would
    // return at once and the loaded record would not show.
    setState(mCurrentState, true);
}

void Button::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "button");
    xmlAddChildText(element, "sprite-id", mSprite->getSpriteId());
    xmlAddChildText(element, "togglable", formatInt(mTogglable ? 1 : 0));
    // Written as a word rather than a number, and read back through stateFromName.
    xmlAddChildText(element, "current-state", stateName(mCurrentState));
    // Load reads the alignments from the button itself, for every state
    // with a caption; the normal state's stand for all.
    xmlAddChildText(element, "horizontal-alignment",
                    Text::horizontalAlignmentName(mStates[STATE_NORMAL].horizontalAlignment));
    xmlAddChildText(element, "vertical-alignment",
                    Text::verticalAlignmentName(mStates[STATE_NORMAL].verticalAlignment));
    FontManager* fonts = FontManager::instance();
    for (std::int32_t i = 0; i < STATE_COUNT; ++i) {
        const ButtonState& s = mStates[i];
        // TinyXML's InsertEndChild adds a copy of the element it is given. Local elements are
        // therefore fine, but each must be complete before it is inserted: first the caption, then
        // the state.
        TiXmlElement state("state");
        xmlAddChildText(&state, "id", stateName(i));
        xmlAddChildText(&state, "frame", formatInt(s.frame));
        if (!s.animation.empty())
            xmlAddChildText(&state, "animation", s.animation.c_str());
        // The group means nothing without a sound, so the two are written together or not at all.
        if (!s.soundeffect.empty()) {
            xmlAddChildText(&state, "soundeffect", s.soundeffect.c_str());
            xmlAddChildText(&state, "soundeffectgroup", formatUInt(s.soundeffectgroup));
        }
        TiXmlElement caption("text");
        xmlAddChildText(&caption, "text", s.text.c_str());
        xmlAddChildText(&caption, "literal", formatInt(s.literal ? 1 : 0));
        // Fonts are saved by name because a number only holds for the list as loaded now. A font
        // of -1, or one the manager does not know, is left out.
        if (s.font >= 0 && fonts != nullptr)
            if (const char* name = fonts->getFontId(s.font))
                xmlAddChildText(&caption, "font", name);
        char color[16];
        // At most 0x and eight digits, as in 0xff00ff00, which with the terminator takes 11 of the
        // 16 characters.
        std::snprintf(color, sizeof color, "0x%x", s.color);
        xmlAddChildText(&caption, "color", color);
        xmlAddChildText(&caption, "scale", formatVector2(s.scale.x, s.scale.y));
        xmlAddChildText(&caption, "translation", formatVector2(s.translation.x, s.translation.y));
        xmlAddChildText(&caption, "spacing", formatFloat(s.spacing));
        state.InsertEndChild(caption);
        element->InsertEndChild(state);
    }
}

} // namespace qor::gui
