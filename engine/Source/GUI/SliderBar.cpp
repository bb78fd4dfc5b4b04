/*
 * Runs a slider whose knob moves along a straight segment between two points and stands for a
 * value from 0 to 1. updateSegment derives mirrored and placed copies of the points, updateKnob
 * turns the value into the knob's hotspot, and setValueFromPoint goes the other way, from pointer
 * to value. The knob depends on the mirrored points, so updateSegment has to run before updateKnob
 * whenever the geometry changes. Pointer presses on the bar and drags send a SliderEvent, while
 * two optional buttons owned elsewhere step the value.
 */
#include "GUI/SliderBar.h"

#include "EventFactory.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/SliderEvent.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseMoveEvent.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Texture.h"
#include "WidgetHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>

namespace qor::gui {
namespace {

// Both sprites are checked before anything is created, so an element with an unknown sprite gives
// null and a log entry instead of a partly working bar. The sprites themselves are made later, in
// load.
BasicObject* createSliderBar(TiXmlElement* element)
{
    if (!widget::hasKnownSprite(element, "sprite-id", "Slider bar") ||
        !widget::hasKnownSprite(element, "slider-sprite", "Slider bar"))
        return nullptr;
    return new SliderBar();
}

} // namespace

void SliderEvent::registerFamily(EventFactory& factory)
{
    factory.registerClass<SliderEvent>();
}

void SliderBar::registerSceneObjectType()
{
    EventFactory::addFamily(&SliderEvent::registerFamily);
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerElementCreator("slider-bar", &createSliderBar);
}

// ---- life ------------------------------------------------------------------------

SliderBar::SliderBar()
{
    // Repeated from registerSceneObjectType so that a bar constructed directly in code also has
    // its event family added.
    EventFactory::addFamily(&SliderEvent::registerFamily);
    mTransparentPick = false;
}

SliderBar::~SliderBar()
{
    // The buttons are not ours and may live on: they must not call back
    // into a dead bar.
    Button* increase = mIncreaseButton;
    Button* decrease = mDecreaseButton;
    // The members are cleared before stopListening runs, because it leaves a button alone while
    // the button still fills one of the two roles.
    mIncreaseButton = nullptr;
    mDecreaseButton = nullptr;
    stopListening(increase);
    stopListening(decrease);
    if (mInputRouter != nullptr)
        unsubscribeInput();
    deleteSprites();
}

// Deletes the sprites only when setSprites created them, and leaves the bar without any. Every
// other method copes with null sprites.
void SliderBar::deleteSprites()
{
    if (mOwnsSprites) {
        delete mTrack;
        delete mKnob;
    }
    mTrack = nullptr;
    mKnob = nullptr;
    mOwnsSprites = false;
}

// Replaces both sprites and fits everything that depends on them. Either may be null when its name
// is missing or unknown; the bar then keeps working with the other one.
void SliderBar::setSprites(const char* trackName, const char* knobName)
{
    deleteSprites();
    mTrack = widget::createSprite(trackName, "Slider bar");
    mKnob = widget::createSprite(knobName, "Slider bar");
    mOwnsSprites = true;
    // The knob is hit where it is drawn, flipped or not.
    if (mKnob != nullptr)
        mKnob->setPickMethod(PICK_OBB);
    mKnobFrames[KNOB_NORMAL] = 0;
    mKnobFrames[KNOB_HOVER] = 0;
    mKnobFrames[KNOB_PRESS] = 0;
    // The knob's look per state depends on how many cells its texture has. Three or more give
    // frames 0, 1 and 2 for normal, hover and press; two give 0, 1 and 1; fewer keep frame 0
    // throughout. The product is taken in 64 bits so that large column and row counts cannot
    // overflow it.
    const Texture* texture = mKnob != nullptr ? mKnob->getTexture() : nullptr;
    const std::int64_t cells = texture != nullptr ? std::int64_t{texture->getColumns()} * texture->getRows() : 0;
    if (cells >= 3) {
        mKnobFrames[KNOB_HOVER] = 1;
        mKnobFrames[KNOB_PRESS] = 2;
    } else if (cells == 2) {
        mKnobFrames[KNOB_HOVER] = 1;
        mKnobFrames[KNOB_PRESS] = 1;
    }
    // A bar given no size of its own takes its track's.
    if (mTrack != nullptr && mSize == Vector2())
        mSize = mTrack->getSize();
    sharePlacement(mTrack);
    sharePlacement(mKnob);
    // Only the track takes the bar's hotspot and size. The knob has a size of its own, and its
    // hotspot is what updateKnob uses to move it.
    share({Shared::Hotspot, Shared::Size}, mTrack);
    showKnobFrame(KNOB_NORMAL);
    updateSegment();
    updateKnob();
    markChanged();
}

// ---- geometry --------------------------------------------------------------------

void SliderBar::setKnobSize(float width, float height)
{
    if (mKnob != nullptr)
        mKnob->setSize(width, height);
    // The segment does not depend on the knob's size, so only the knob is placed again, which
    // keeps its centre on the segment.
    updateKnob();
    markChanged();
}

Vector2 SliderBar::getKnobSize() const
{
    return mKnob != nullptr ? mKnob->getSize() : Vector2();
}

// Lays the segment across the bar at half height: a size of 200 by 20 gives (0, 10) to (200, 10).
// It uses the size of this moment; a later resize does not move the points.
void SliderBar::resetPoints()
{
    setPoints(0.0f, mSize.y / 2.0f, mSize.x, mSize.y / 2.0f);
}

// Points are in the bar's own units, before flip, scale and rotation, and may lie outside its box.
// They are kept as given, and the derived copies are rebuilt from them each time.
void SliderBar::setPoints(float x1, float y1, float x2, float y2)
{
    mFirstPoint = Vector2(x1, y1);
    mSecondPoint = Vector2(x2, y2);
    updateSegment();
    updateKnob();
    markChanged();
}

void SliderBar::setFirstPoint(float x, float y)
{
    mFirstPoint = Vector2(x, y);
    updateSegment();
    updateKnob();
    markChanged();
}

void SliderBar::setSecondPoint(float x, float y)
{
    mSecondPoint = Vector2(x, y);
    updateSegment();
    updateKnob();
    markChanged();
}

void SliderBar::getPoints(Vector2* first, Vector2* second) const
{
    if (first != nullptr)
        *first = mFirstPoint;
    if (second != nullptr)
        *second = mSecondPoint;
}

void SliderBar::setValue(float value)
{
    // Out of range values stop at 0 or 1. No SliderEvent is sent from here, so changes made by
    // code or by the step buttons reach no slider listeners; the pointer handlers call
    // sendValueEvent themselves.
    mValue = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; // NaN gives 0
    updateKnob();
    markChanged();
}

// Keeps two versions of each point, both worked out around the hotspot h. The mirrored one has
// only the flips and serves updateKnob, since the knob sprite gets scale and rotation itself. The
// placed one has scale and rotation too and serves pointer positions. With size 200 by 20, hotspot
// (0.5, 0.5), a horizontal flip and scale 2, the point (0, 10) is mirrored to (200, 10) and placed
// at (300, 10).
void SliderBar::updateSegment()
{
    const Vector2 h(mSize.x * mHotspot.x, mSize.y * mHotspot.y);
    auto place = [&](const Vector2& point, Vector2* mirrored, Vector2* placed) {
        Vector2 r = point - h;
        if (mFlipHorizontal)
            r.x = -r.x;
        if (mFlipVertical)
            r.y = -r.y;
        *mirrored = h + r;
        if (mScale.x != 1.0f || mScale.y != 1.0f)
            r = Vector2(r.x * mScale.x, r.y * mScale.y);
        if (mRotation != 0.0f)
            r.rotate(mRotation);
        *placed = h + r;
    };
    place(mFirstPoint, &mMirroredFirst, &mPlacedFirst);
    place(mSecondPoint, &mMirroredSecond, &mPlacedSecond);
    const Vector2 d = mPlacedSecond - mPlacedFirst;
    // The length includes the scale, so pointer distances can be divided by it directly.
    mLength = std::sqrt(d.x * d.x + d.y * d.y);
    // Equal ends leave no direction; pointer positions then keep the value.
    mDirection = mLength > 0.0f && std::isfinite(mLength) ? d * (1.0f / mLength) : Vector2();
}

// The knob shares the bar's position, so it is moved by its hotspot alone, which may lie far
// outside it. For a bar of 200 by 20 with hotspot (0.5, 0.5), points (0, 10) and (200, 10), a knob
// of 20 by 20 and value 0.25, the centre c is (50, 10). Then hx is (100 - 40) / 20 = 3 and hy is
// 0.5, which puts the knob's left edge at 100 - 3 * 20 = 40.
void SliderBar::updateKnob()
{
    if (mKnob == nullptr)
        return;
    const Vector2 k = mKnob->getSize();
    const Vector2 c = mMirroredFirst + (mMirroredSecond - mMirroredFirst) * mValue;
    // A knob of no width or height shows nothing; its hotspot only has to
    // stay a number.
    float hx = widget::safeDivide(mSize.x * mHotspot.x - (c.x - k.x / 2.0f), k.x, 0.5f);
    float hy = widget::safeDivide(mSize.y * mHotspot.y - (c.y - k.y / 2.0f), k.y, 0.5f);
    // A flipped sprite is mirrored around its hotspot, so the fraction has to be counted from the
    // opposite edge: 3 becomes -2, and the knob still covers the same place.
    if (mFlipHorizontal)
        hx = 1.0f - hx;
    if (mFlipVertical)
        hy = 1.0f - hy;
    mKnob->setHotspot(hx, hy);
}

// Projects the pointer onto the segment, so distance to the side does not count. If the placed
// first end is at (200, 200), the segment runs 200 to the right and the pointer is at (250, 215),
// then p is (50, 15) and the value is 50 / 200 = 0.25. Pointers beyond either end are clamped by
// setValue.
void SliderBar::setValueFromPoint(float x, float y)
{
    if (mLength <= 0.0f)
        return;
    // The placed points are relative to the corner of the bar's box, so the position is moved back
    // by the hotspot before the first end is added.
    const Vector2 s = mPosition - Vector2(mSize.x * mHotspot.x, mSize.y * mHotspot.y) + mPlacedFirst;
    const Vector2 p = Vector2(x, y) - s;
    setValue((p.x * mDirection.x + p.y * mDirection.y) / mLength);
}

// The event belongs to the factory and goes back to it right after dispatch, so a listener must
// copy what it wants to keep. Without a factory the value still changes, silently.
void SliderBar::sendValueEvent()
{
    EventFactory* factory = EventFactory::instance();
    SliderEvent* event = factory != nullptr ? factory->create<SliderEvent>() : nullptr;
    if (event == nullptr)
        return;
    event->mSender = this;
    event->mValue = mValue;
    dispatch(*event);
    factory->release(event);
}

// ---- step buttons ----------------------------------------------------------------

bool SliderBar::onStepClick(EventReceiver* receiver, const Event* event)
{
    // The casts hold because listenTo registers this callback for ButtonClickEvent only, with the
    // bar itself as receiver.
    auto* bar = static_cast<SliderBar*>(receiver);
    const Button* clicked = event != nullptr ? static_cast<const ButtonClickEvent*>(event)->mButton : nullptr;
    if (clicked != nullptr && clicked == bar->mIncreaseButton)
        bar->setValue(bar->mValue + bar->mStep);
    if (clicked != nullptr && clicked == bar->mDecreaseButton)
        bar->setValue(bar->mValue - bar->mStep);
    return false;
}

void SliderBar::listenTo(Button* button)
{
    if (button == nullptr)
        return;
    // A button that already has the listener, for instance from its other role, is not given a
    // second one; otherwise one click would step twice.
    if (!button->hasListener(ButtonClickEvent::sTypeId, this))
        button->addListener(ButtonClickEvent::sTypeId, this, &onStepClick);
    button->addDestroyWatcher(this);
}

void SliderBar::stopListening(Button* button)
{
    // One listener serves both roles: keep it while the button has either.
    if (button == nullptr || button == mIncreaseButton || button == mDecreaseButton)
        return;
    button->removeListener(ButtonClickEvent::sTypeId, this);
    button->removeDestroyWatcher(this);
}

void SliderBar::setIncreaseButton(Button* button)
{
    // The new button is stored before stopListening sees the old one, since that check reads the
    // current roles. The router pointer is kept next to it for onRouterDestroyed to compare.
    Button* previous = mIncreaseButton;
    mIncreaseButton = button;
    mIncreaseRouter = button;
    if (previous != button)
        stopListening(previous);
    listenTo(button);
}

void SliderBar::setDecreaseButton(Button* button)
{
    Button* previous = mDecreaseButton;
    mDecreaseButton = button;
    mDecreaseRouter = button;
    if (previous != button)
        stopListening(previous);
    listenTo(button);
}

void SliderBar::onRouterDestroyed(EventRouter* router)
{
    // The button is half gone: only forget it.
    if (router == mIncreaseRouter) {
        mIncreaseButton = nullptr;
        mIncreaseRouter = nullptr;
    }
    // Tested separately, not as an alternative, because one button may fill both roles.
    if (router == mDecreaseRouter) {
        mDecreaseButton = nullptr;
        mDecreaseRouter = nullptr;
    }
}

// ---- input -----------------------------------------------------------------------

void SliderBar::subscribeInput() { widget::subscribePointer(this, mInputRouter); }
void SliderBar::unsubscribeInput() { widget::unsubscribePointer(this, mInputRouter); }

bool SliderBar::knobHit(float x, float y) const
{
    return mKnob != nullptr && mKnob->hitTest(x, y);
}

// The state must be one of the KNOB_ indexes into mKnobFrames. The sprite is touched only when the
// frame really differs.
void SliderBar::showKnobFrame(std::int32_t state)
{
    if (mKnob != nullptr && mKnob->getFrame() != static_cast<std::int32_t>(mKnobFrames[state]))
        mKnob->setFrame(static_cast<std::int32_t>(mKnobFrames[state]));
}

bool SliderBar::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const bool handled = GraphicObject::onMouseButtonPress(event);
    if (event->mButton != 0)
        return handled;
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    bool took = false;
    // Grabbing the knob leaves the value alone until the pointer moves. A press elsewhere on the
    // bar jumps to that point at once, sends the event and carries on as a drag.
    if (knobHit(x, y)) {
        took = true;
    } else if (mHovered) {
        setValueFromPoint(x, y);
        sendValueEvent();
        took = true;
    }
    if (took) {
        showKnobFrame(KNOB_PRESS);
        mDragging = true;
    }
    return !mTransparentPick && (mHovered || took);
}

bool SliderBar::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const bool handled = GraphicObject::onMouseButtonRelease(event);
    if (event->mButton == 0 && mDragging) {
        // The pointer may have left the knob during the drag, so the frame is chosen from where
        // the button came up.
        showKnobFrame(knobHit(event->mPosition.x, event->mPosition.y) ? KNOB_HOVER : KNOB_NORMAL);
        mDragging = false;
    }
    return handled;
}

bool SliderBar::onMouseMove(const MouseMoveEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    const bool onKnob = knobHit(x, y);
    // The knob counts as part of the bar even where it sticks out of it. Hover is therefore
    // tracked here, with mHovered making enter and leave fire once per crossing.
    const bool over = pick(x, y, mPickMethod) || onKnob;
    if (over) {
        if (!mHovered) {
            mHovered = true;
            fireMouseEnter(x, y);
        }
        fireMouseOver(x, y);
    } else if (mHovered) {
        mHovered = false;
        fireMouseLeave(x, y);
    }
    if (mDragging) {
        setValueFromPoint(x, y);
        sendValueEvent(); // every move, changed or not
    } else {
        // During a drag the pressed frame stays, even when the pointer slips off the knob.
        showKnobFrame(onKnob ? KNOB_HOVER : KNOB_NORMAL);
    }
    return !mTransparentPick && mHovered;
}

void SliderBar::fireMouseLeave(float x, float y)
{
    GraphicObject::fireMouseLeave(x, y);
    if (!mDragging)
        showKnobFrame(KNOB_NORMAL);
}

void SliderBar::onEventHandledElsewhere(const Event& event)
{
    GraphicObject::onEventHandledElsewhere(event);
    // Once another receiver has taken an event, later moves no longer change the value. The next
    // move also brings the knob back to its hover or normal frame.
    mDragging = false;
}

// ---- drawing and resources -------------------------------------------------------

void SliderBar::render(float x, float y)
{
    if (!mVisible)
        return;
    SceneManager* scenes = SceneManager::instance();
    if (mMask != nullptr && scenes != nullptr)
        scenes->beginMask(mMask);
    // The track comes first so that the knob is drawn over it. Colour is copied on each draw, so a
    // change of mColor shows at the next render.
    for (Sprite* sprite : {mTrack, mKnob}) {
        if (sprite == nullptr)
            continue;
        sprite->setColor(mColor);
        sprite->render(x, y);
    }
    if (mMask != nullptr && scenes != nullptr)
        scenes->endMask();
}

void SliderBar::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    for (Sprite* sprite : {mTrack, mKnob})
        if (sprite != nullptr)
            sprite->collectPrefetchTextures(textures);
}

void SliderBar::acquireResources()
{
    for (Sprite* sprite : {mTrack, mKnob})
        if (sprite != nullptr)
            sprite->acquireResources();
}

void SliderBar::releaseResources()
{
    for (Sprite* sprite : {mTrack, mKnob})
        if (sprite != nullptr)
            sprite->releaseResources();
}

// ---- change hooks ----------------------------------------------------------------

void SliderBar::collectPieces(Shared property, std::vector<GraphicObject*>& pieces) const
{
    // Matches what setSprites shares: hotspot and size go to the track alone, placement properties
    // to both sprites.
    const bool trackOnly = property == Shared::Hotspot || property == Shared::Size;
    if (!trackOnly && !isPlacement(property))
        return;
    for (Sprite* sprite : {mTrack, mKnob})
        if (sprite != nullptr && (sprite == mTrack || !trackOnly))
            pieces.push_back(sprite);
}

void SliderBar::onSharedChanged(Shared property)
{
    // Position is not listed because the segment is kept relative to the bar; setValueFromPoint
    // adds mPosition when it needs it.
    switch (property) {
    case Shared::Hotspot:
    case Shared::Size:
    case Shared::Scale:
    case Shared::Rotation:
    case Shared::FlipHorizontal:
    case Shared::FlipVertical:
        updateSegment();
        updateKnob();
        break;
    default:
        break;
    }
}

// ---- definition ------------------------------------------------------------------

void SliderBar::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // The sprites are made before the base class loads, so they already exist when its settings
    // arrive. If neither name is present, the current sprites stay.
    const char* track = xmlChildText(element, "sprite-id");
    const char* knob = xmlChildText(element, "slider-sprite");
    if (track != nullptr || knob != nullptr)
        setSprites(track, knob);
    GraphicObject::load(element);
    const XmlFieldReader fields(element);
    using Result = XmlFieldReader::Result;
    Vector2 v;
    if (fields.read("slider-size", &v) == Result::Read)
        setKnobSize(v.x, v.y);
    const bool hasFirst = fields.read("first-point", &v) == Result::Read;
    if (hasFirst)
        setFirstPoint(v.x, v.y);
    const bool hasSecond = fields.read("second-point", &v) == Result::Read;
    if (hasSecond)
        setSecondPoint(v.x, v.y);
    // Only when both points are missing does the segment fall back to the bar's middle line, using
    // the size loaded above. With one point given, the other keeps its former value.
    if (!hasFirst && !hasSecond)
        resetPoints();
    float value = 0.0f;
    if (fields.read("initial-value", &value) == Result::Read)
        setValue(value);
    // Again, so the hooks pass everything to the sprites and lay out the
    // segment and the knob.
    setPosition(mPosition);
    setHotspot(mHotspot);
    setRotation(mRotation);
    setSize(mSize);
    setScale(mScale);
}

void SliderBar::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "slider-bar");
    xmlAddChildText(element, "sprite-id", mTrack != nullptr ? mTrack->getSpriteId() : "");
    xmlAddChildText(element, "slider-sprite", mKnob != nullptr ? mKnob->getSpriteId() : "");
    const Vector2 k = getKnobSize();
    xmlAddChildText(element, "slider-size", formatVector2(k.x, k.y));
    // The points are saved as they were given. Saving the mirrored ones would apply the flips a
    // second time after loading.
    xmlAddChildText(element, "first-point", formatVector2(mFirstPoint.x, mFirstPoint.y));
    xmlAddChildText(element, "second-point", formatVector2(mSecondPoint.x, mSecondPoint.y));
    // The current value is written as the initial one, so a reloaded bar resumes where it stood.
    xmlAddChildText(element, "initial-value", formatFloat(mValue));
}

} // namespace qor::gui
