/*
 * Runs a scroll bar made of four owned pieces: a background sprite, a handle and two arrow
 * buttons. Loading reads sprite names and frame numbers, then buildPieces creates the pieces and
 * updateLayout places them from the bar's size, scale, rotation and value. Pointer presses, drags
 * and held arrows change mValue, which runs from 0 at the first arrow to 1 at the second, and
 * tellFrame passes the result to the frame. Until buildPieces has run there are no pieces, so
 * layout, drawing and input check for them first.
 */
#include "GUI/ScrollBar.h"

#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qor::gui {
namespace {

// Bars and frames come from data: a zero size must never divide.
float ratioOf(float numerator, float denominator)
{
    return denominator != 0.0f ? numerator / denominator : 0.0f;
}

// The index is the button state: 0 normal, 1 hover, 2 press, 3 disabled. buildPieces hands the
// frame arrays to setStateFrame by the same index, so reordering these names would give the
// buttons the wrong frames. Both load and save use these tables, which keeps what is written
// readable again.
constexpr const char* kHandleFrameNames[4] = {"handle-normal-frame", "handle-hover-frame", "handle-press-frame",
                                              "handle-disabled-frame"};
constexpr const char* kArrowFrameNames[4] = {"arrow-normal-frame", "arrow-hover-frame", "arrow-press-frame",
                                             "arrow-disabled-frame"};

} // namespace

ScrollBar::ScrollBar(Frame* frame, std::uint32_t orientation)
    : mOrientation(orientation)
{
    // The bar is anchored at x 0 and y 1 of its own box. Dragging relies on the 0: onMouseMove
    // takes mPosition as the place where the bar's width starts.
    mHotspot = Vector2(0.0f, 1.0f);
    mTransparentPick = false;
    // The change hooks measure against these two, so they start out equal to the current values
    // and the first change yields a true difference.
    mPreviousScale = mScale;
    mPreviousPosition = mPosition;
    setParent(frame);
}

ScrollBar::~ScrollBar()
{
    // A frame replaces its bars on every load: a deleted bar must leave
    // nothing behind on the frame's router.
    if (mInputRouter != nullptr)
        unsubscribeInput();
    mInputRouter = nullptr;
    deletePieces();
}

std::array<GraphicObject*, 4> ScrollBar::pieces() const
{
    return {mBackground, mHandle, mFirstArrow, mSecondArrow};
}

// The pieces exist all together or not at all: this clears all four, and buildPieces creates all
// four. That is why other methods test only mHandle before they use the rest. The pointers are
// reset so that a second call, or a rebuild, deletes nothing twice.
void ScrollBar::deletePieces()
{
    delete mBackground;
    delete mHandle;
    delete mFirstArrow;
    delete mSecondArrow;
    mBackground = nullptr;
    mHandle = mFirstArrow = mSecondArrow = nullptr;
}

// A parent that is not a Frame leaves mFrame null; the bar still works then, but tellFrame has
// nobody to scroll.
void ScrollBar::setParent(LayeredContainer<GraphicObject>* parent)
{
    GraphicObject::setParent(parent);
    mFrame = dynamic_cast<Frame*>(parent);
}

void ScrollBar::setScene(Scene* scene)
{
    GraphicObject::setScene(scene);
    for (GraphicObject* piece : pieces())
        if (piece != nullptr)
            piece->setScene(scene);
}

// ---- settings --------------------------------------------------------------------

void ScrollBar::setValue(float value)
{
    // Stored as given, without the clamp that stepBy and dragging apply, so callers pass 0 to 1.
    // The frame is not told, which lets a frame set the value without getting a scrollTo call in
    // return.
    mValue = value;
    updateLayout();
}

// The fraction is the part of the track between the arrows that the handle covers. With a bar 200
// wide, arrows of 20 each and a fraction of 0.5, the handle becomes (200 - 20 - 20) * 0.5 = 80
// wide. Only the width is set here; the handle's place follows from the next updateLayout, for
// instance through setValue.
void ScrollBar::setHandleSize(float fraction)
{
    if (mHandle == nullptr || mFirstArrow == nullptr || mSecondArrow == nullptr)
        return;
    mHandle->setWidth((mSize.x - mFirstArrow->getWidth() - mSecondArrow->getWidth()) * fraction);
}

// A null name counts as empty. These names, like the frame numbers below, are only stored here and
// reach the pieces at the next buildPieces.
void ScrollBar::setBackgroundSpriteName(const char* name) { mBackgroundName = name != nullptr ? name : ""; }
void ScrollBar::setHandleSpriteName(const char* name) { mHandleName = name != nullptr ? name : ""; }
void ScrollBar::setArrowSpriteName(const char* name) { mArrowName = name != nullptr ? name : ""; }

void ScrollBar::setHandleFrames(std::uint32_t normal, std::uint32_t hover, std::uint32_t press, std::uint32_t disabled)
{
    const std::uint32_t frames[4] = {normal, hover, press, disabled};
    std::copy(frames, frames + 4, mHandleFrames);
}

void ScrollBar::setArrowFrames(std::uint32_t normal, std::uint32_t hover, std::uint32_t press, std::uint32_t disabled)
{
    const std::uint32_t frames[4] = {normal, hover, press, disabled};
    std::copy(frames, frames + 4, mArrowFrames);
}

// ---- pieces and layout -------------------------------------------------------------

void ScrollBar::buildPieces()
{
    // A rebuild starts from nothing, so pointers to the former pieces held elsewhere are no longer
    // valid after this call.
    deletePieces();
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    mBackground = sprites != nullptr && !mBackgroundName.empty() ? sprites->createSprite(mBackgroundName.c_str()) : nullptr;
    // A missing name or an unknown sprite still yields an empty sprite, because layout and drawing
    // use mBackground without a null check.
    if (mBackground == nullptr)
        mBackground = new Sprite(0.0f, 0.0f);
    mHandle = new Button(mHandleName.c_str(), this);
    mFirstArrow = new Button(mArrowName.c_str(), this);
    mSecondArrow = new Button(mArrowName.c_str(), this);
    for (std::int32_t state = 0; state < 4; ++state) {
        mHandle->setStateFrame(state, static_cast<std::int32_t>(mHandleFrames[state]));
        mFirstArrow->setStateFrame(state, static_cast<std::int32_t>(mArrowFrames[state]));
        mSecondArrow->setStateFrame(state, static_cast<std::int32_t>(mArrowFrames[state]));
    }
    mHandle->setHotspot(mHandleHotspot);
    mBackground->setHotspot(mBackgroundHotspot);
    mFirstArrow->setHotspot(mFirstArrowHotspot);
    mSecondArrow->setHotspot(mSecondArrowHotspot);
    // The new pieces missed earlier changes, so they are given the scene, colour and render
    // properties now. Later changes to those two properties go to the pieces listed by
    // collectPieces.
    for (GraphicObject* piece : pieces()) {
        piece->setScene(mScene);
        share({Shared::Color, Shared::RenderProperties}, piece);
    }
    // The pieces are about to be laid out with the current scale and position, so the next change
    // must be measured from here.
    mPreviousScale = mScale;
    mPreviousPosition = mPosition;
    updateLayout();
}

// Turns a point given as fractions of the bar's box into the parent's coordinates: relative to the
// hotspot, sized and scaled, then rotated, then moved. With hotspot (0, 1), size 200 by 20, scale
// 1, no rotation and position (50, 30), the anchor (0.1, 1) becomes (20, 0) and ends at (70, 30).
// Scaling has to come before the rotation, since the scale belongs to the bar's own axes.
Vector2 ScrollBar::toParent(const Vector2& anchor) const
{
    Vector2 p((anchor.x - mHotspot.x) * mSize.x * mScale.x, (anchor.y - mHotspot.y) * mSize.y * mScale.y);
    p.rotate(mRotation);
    return p + mPosition;
}

void ScrollBar::updateLayout()
{
    if (mHandle == nullptr)
        return;
    // Both orientations lay out along the bar's own width; a vertical bar
    // is turned by its frame.
    const float firstWidth = mFirstArrow->getWidth();
    const float secondWidth = mSecondArrow->getWidth();
    // The bar's height is taken from the first arrow, so a height set from outside lasts only
    // until the next layout. It must be set before the toParent calls, which use it.
    mSize.y = mFirstArrow->getHeight();
    const float a = ratioOf(firstWidth, mSize.x);
    mBackground->setPosition(toParent(Vector2(a, 1.0f)));
    // Arrows wider than the bar leave no track; the width then stops at 0 instead of going
    // negative.
    mBackground->setSize(std::max(0.0f, mSize.x - firstWidth - secondWidth), mBackground->getHeight());
    mBackground->setRotation(mRotation);
    for (GraphicObject* piece : pieces())
        piece->setScale(mScale);
    mHandle->setRotation(mRotation);
    mFirstArrow->setRotation(mRotation + mFirstArrowTurn);
    mSecondArrow->setRotation(mRotation + mSecondArrowTurn);
    mFirstArrow->setPosition(toParent(mFirstArrowAnchor));
    mSecondArrow->setPosition(toParent(mSecondArrowAnchor));
    // The handle's near edge travels from a to end. With a bar 200 wide, arrows of 20 and a handle
    // of 40, a is 0.1 and end is 1 - 60 / 200 = 0.7. A value of 0.5 gives 0.4, so the handle
    // starts 80 along the bar.
    const float end = 1.0f - ratioOf(mHandle->getWidth() + secondWidth, mSize.x);
    mHandle->setPosition(toParent(Vector2(a + (end - a) * mValue, 1.0f)));
}

// The distance the handle can travel, before scaling: 200 - 20 - 20 - 40 = 120 in the layout
// example above. It is 0 when the handle fills the track and negative when it is wider. The pieces
// must exist.
float ScrollBar::freeTrack() const
{
    return mSize.x - mFirstArrow->getWidth() - mSecondArrow->getWidth() - mHandle->getWidth();
}

// The ratio is the old scale divided by the new one, so dividing by it applies the change. Going
// from 1 to 2 gives 0.5, which doubles both the piece's scale and its distance from the bar's
// position. A zero on either axis carries no usable ratio and leaves the piece alone.
void ScrollBar::rescalePiece(GraphicObject* piece, const Vector2& ratio)
{
    if (piece == nullptr || ratio.x == 0.0f || ratio.y == 0.0f)
        return;
    const Vector2 scale = piece->getScale();
    piece->setScale(scale.x / ratio.x, scale.y / ratio.y);
    const Vector2 p = piece->getPosition();
    piece->setPosition(mPosition.x + (p.x - mPosition.x) / ratio.x, mPosition.y + (p.y - mPosition.y) / ratio.y);
}

// ---- change hooks ------------------------------------------------------------------

void ScrollBar::collectPieces(Shared property, std::vector<GraphicObject*>& out) const
{
    // Only these two properties are passed on as they are. Position, scale, rotation, size and
    // hotspot need the layout computed anew, which onSharedChanged does.
    if (property != Shared::Color && property != Shared::RenderProperties)
        return;
    for (GraphicObject* piece : pieces())
        if (piece != nullptr)
            out.push_back(piece);
}

void ScrollBar::onSharedChanged(Shared property)
{
    switch (property) {
    case Shared::Position: {
        const Vector2 delta = mPosition - mPreviousPosition;
        for (GraphicObject* piece : pieces())
            if (piece != nullptr)
                piece->move(delta);
        // The layout depends on mPosition through toParent, so it has the last word on where each
        // piece stands.
        updateLayout();
        mPreviousPosition = mPosition;
        break;
    }
    case Shared::Scale: {
        // A vertical bar is turned a quarter: its width runs along the frame's y.
        if (mOrientation == VERTICAL)
            mScale = Vector2(mScale.y, mScale.x);
        // Computed after the swap, and mPreviousScale is stored swapped too, so both sides are in
        // the bar's own axis order. Each scale notification swaps a vertical bar's axes once, so
        // mScale must hold the frame's order on entry.
        const Vector2 ratio(ratioOf(mPreviousScale.x, mScale.x), ratioOf(mPreviousScale.y, mScale.y));
        for (GraphicObject* piece : pieces())
            rescalePiece(piece, ratio);
        updateLayout();
        mPreviousScale = mScale;
        break;
    }
    case Shared::Hotspot:
    case Shared::Size:
    case Shared::Rotation:
        updateLayout();
        break;
    default:
        break;
    }
}

// ---- drawing and picking -------------------------------------------------------------

void ScrollBar::render(float x, float y)
{
    if (!mVisible || mHandle == nullptr)
        return;
    SceneManager* scenes = SceneManager::instance();
    if (mMask != nullptr && scenes != nullptr)
        scenes->beginMask(mMask);
    // The background's width changes with the layout, so its texture rectangle is matched to the
    // current size before each draw. It is drawn first so that the handle and arrows lie over it.
    mBackground->setTextureRect(0.0f, 0.0f, mBackground->getWidth(), mBackground->getHeight());
    mBackground->render(x, y);
    mHandle->render(x, y);
    mFirstArrow->render(x, y);
    mSecondArrow->render(x, y);
    if (mMask != nullptr && scenes != nullptr)
        scenes->endMask();
}

bool ScrollBar::pick(float x, float y, std::int32_t method)
{
    // The buttons count as part of the bar even where they reach outside its own box.
    if (GraphicObject::pick(x, y, method))
        return true;
    return mHandle != nullptr &&
           (mHandle->pick(x, y, method) || mFirstArrow->pick(x, y, method) || mSecondArrow->pick(x, y, method));
}

// ---- input -----------------------------------------------------------------------

void ScrollBar::tellFrame()
{
    if (mFrame != nullptr)
        mFrame->scrollTo(mOrientation, mValue);
}

void ScrollBar::stepBy(float delta)
{
    mValue = std::clamp(mValue + delta, 0.0f, 1.0f);
    updateLayout();
    tellFrame();
    mRepeatTimer = 0.0f;
}

void ScrollBar::stepValue(float steps)
{
    stepBy(steps * mStep);
}

bool ScrollBar::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (!mEnabled || event == nullptr || mHandle == nullptr)
        return false;
    const bool handled = GraphicObject::onMouseButtonPress(event);
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    bool acted = true;
    // The handle is tested first, so it wins over an arrow it overlaps. The arrows step at once on
    // the press; update repeats the step while they are held.
    if (mHandle->hitTest(x, y)) {
        mHandleDragging = true;
        mDragAnchor = event->mPosition;
    } else if (mFirstArrow->hitTest(x, y)) {
        mFirstArrowHeld = true;
        stepBy(-mStep);
    } else if (mSecondArrow->hitTest(x, y)) {
        mSecondArrowHeld = true;
        stepBy(mStep);
    } else {
        acted = false;
    }
    return handled || (!mTransparentPick && acted);
}

bool ScrollBar::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const bool handled = GraphicObject::onMouseButtonRelease(event);
    // Cleared wherever the pointer is, because a drag or a hold may end away from the bar.
    mHandleDragging = mFirstArrowHeld = mSecondArrowHeld = false;
    return handled;
}

bool ScrollBar::onMouseMove(const MouseMoveEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const bool handled = GraphicObject::onMouseMove(event);
    if (!mHandleDragging || mHandle == nullptr)
        return handled;
    if (mOrientation == HORIZONTAL || mOrientation == VERTICAL) {
        // Measured along the pointer's x for a horizontal bar, its y for a
        // vertical one; the bar's width and its x scale run that way.
        const bool vertical = mOrientation == VERTICAL;
        const float along = vertical ? event->mPosition.y : event->mPosition.x;
        const float start = vertical ? mPosition.y : mPosition.x;
        const float anchor = vertical ? mDragAnchor.y : mDragAnchor.x;
        // Beyond the arrows the handle stays put and mDragAnchor keeps the last point inside the
        // track. When the pointer returns, movement is counted from that point, so the handle does
        // not drift away from where it was grabbed.
        if (along < mFirstArrow->getWidth() * mScale.x + start ||
            along > (mSize.x - mSecondArrow->getWidth()) * mScale.x + start)
            return true;
        const float delta = along - anchor;
        const float track = freeTrack() * mScale.x;
        // Pointer travel is turned into a share of the free track: 30 units over a track of 120
        // add 0.25. A handle that fills the track has nowhere to go, and the test avoids a
        // division by zero.
        if (delta != 0.0f && track != 0.0f) {
            mValue = std::clamp(mValue + delta / track, 0.0f, 1.0f);
            updateLayout();
            tellFrame();
        }
    }
    // Each move is measured from the previous one, so the anchor has to advance after it is used.
    mDragAnchor = event->mPosition;
    return handled || !mTransparentPick;
}

void ScrollBar::update(float seconds)
{
    if (!mEnabled || !(mFirstArrowHeld || mSecondArrowHeld))
        return;
    // The step comes on the update after the timer reaches the interval. With an interval of 0.5
    // and updates of 0.25 seconds, two updates fill the timer and the third steps, which sets it
    // back to 0.
    if (mRepeatTimer < mRepeatInterval) {
        mRepeatTimer += seconds;
        return;
    }
    // If both arrows are marked as held, the first one wins.
    stepBy(mFirstArrowHeld ? -mStep : mStep);
}

// ---- resources and definition --------------------------------------------------------

void ScrollBar::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    for (GraphicObject* piece : pieces())
        if (piece != nullptr)
            piece->collectPrefetchTextures(textures);
}

void ScrollBar::acquireResources()
{
    for (GraphicObject* piece : pieces())
        if (piece != nullptr)
            piece->acquireResources();
}

void ScrollBar::releaseResources()
{
    for (GraphicObject* piece : pieces())
        if (piece != nullptr)
            piece->releaseResources();
}

void ScrollBar::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    const XmlFieldReader fields(element);
    fields.read("background-sprite", &mBackgroundName);
    fields.read("handle-sprite", &mHandleName);
    fields.read("arrow-sprite", &mArrowName);
    for (int i = 0; i < 4; ++i) {
        fields.read(kHandleFrameNames[i], &mHandleFrames[i]);
        fields.read(kArrowFrameNames[i], &mArrowFrames[i]);
    }
    // Must come last: the names and frame numbers read above take effect only when the pieces are
    // created.
    buildPieces();
}

// Takes the common settings from the element but the sprite names and frames from the twin, so two
// bars can look alike from one description. Only names and numbers are copied; each bar builds and
// owns its own pieces.
void ScrollBar::loadLike(TiXmlElement* element, const ScrollBar& twin)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    mBackgroundName = twin.mBackgroundName;
    mHandleName = twin.mHandleName;
    mArrowName = twin.mArrowName;
    std::copy(std::begin(twin.mHandleFrames), std::end(twin.mHandleFrames), mHandleFrames);
    std::copy(std::begin(twin.mArrowFrames), std::end(twin.mArrowFrames), mArrowFrames);
    buildPieces();
}

void ScrollBar::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // Empty names are left out, while the frame numbers below are always written.
    if (!mBackgroundName.empty())
        xmlAddChildText(element, "background-sprite", mBackgroundName.c_str());
    if (!mHandleName.empty())
        xmlAddChildText(element, "handle-sprite", mHandleName.c_str());
    if (!mArrowName.empty())
        xmlAddChildText(element, "arrow-sprite", mArrowName.c_str());
    for (int i = 0; i < 4; ++i)
        xmlAddChildText(element, kHandleFrameNames[i], formatUInt(mHandleFrames[i]));
    for (int i = 0; i < 4; ++i)
        xmlAddChildText(element, kArrowFrameNames[i], formatUInt(mArrowFrames[i]));
}

} // namespace qor::gui
