// The frame's input: pointer, wheel and key handling, dragging, hit tests,
// the search for objects under a point, and scrolling.

#include "GUI/Frame.h"

#include "EventFactory.h"
#include "GUI/ScrollBar.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "KeyRepeatEvent.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "MouseWheelEvent.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace qor::gui {
namespace {

constexpr std::int32_t kKeyLeft = 37;
constexpr std::int32_t kKeyUp = 38;
constexpr std::int32_t kKeyRight = 39;
constexpr std::int32_t kKeyDown = 40;

// The cast is only valid because syncKeySubscriptions registers these thunks with a Frame as the
// receiver. Registering one for any other kind of receiver would break it. The event casts in the
// thunks rest in the same way on the type id each thunk is paired with in kKeyTypes.
Frame* frameOf(EventReceiver* receiver) { return static_cast<Frame*>(receiver); }
bool wheelThunk(EventReceiver* r, const Event* e) { return frameOf(r)->onMouseWheel(static_cast<const MouseWheelEvent*>(e)); }
bool keyPressThunk(EventReceiver* r, const Event* e) { return frameOf(r)->onKeyPress(static_cast<const KeyPressEvent*>(e)); }
bool keyReleaseThunk(EventReceiver* r, const Event* e)
{
    return frameOf(r)->onKeyRelease(static_cast<const KeyReleaseEvent*>(e));
}
bool keyRepeatThunk(EventReceiver* r, const Event* e)
{
    return frameOf(r)->onKeyRepeat(static_cast<const KeyRepeatEvent*>(e));
}

struct KeyType {
    TypeId type;
    EventCallback callback;
};
// Both syncKeySubscriptions and unsubscribeInput walk this table, so a type added here is
// subscribed and removed alike. It also needs a rule in wantsKeyType if the frame itself should
// react to it without listeners.
constexpr KeyType kKeyTypes[] = {{MouseWheelEvent::sTypeId, &wheelThunk},
                                 {KeyPressEvent::sTypeId, &keyPressThunk},
                                 {KeyReleaseEvent::sTypeId, &keyReleaseThunk},
                                 {KeyRepeatEvent::sTypeId, &keyRepeatThunk}};

} // namespace

// ---- subscriptions ----------------------------------------------------------------

bool Frame::wantsKeyType(TypeId type) const
{
    if (hasAnyListeners(type, true, true))
        return true;
    // The wheel and the arrow keys scroll a frame that shows a bar.
    return (type == MouseWheelEvent::sTypeId || type == KeyPressEvent::sTypeId) &&
           (horizontalBarShown() || verticalBarShown());
}

// Compares what is wanted with what the router already holds and changes only the difference.
// Calling it again with nothing changed adds no second listener, so every place that alters
// listeners or bars can simply call it.
void Frame::syncKeySubscriptions()
{
    // Without a router there is nothing to register with; subscribeInput runs the sync again.
    if (mInputRouter == nullptr)
        return;
    EventReceiver* receiver = this;
    bool any = false;
    for (const KeyType& key : kKeyTypes) {
        const bool want = wantsKeyType(key.type);
        const bool has = mInputRouter->hasListener(key.type, receiver);
        if (want && !has)
            mInputRouter->addListener(key.type, receiver, key.callback);
        else if (!want && has)
            mInputRouter->removeListener(key.type, receiver);
        any = any || want;
    }
    // The flag is only raised here. Dropping the last key type leaves it set, and unsubscribeInput
    // is what clears it.
    if (any)
        setHearsHandled(true);
}

void Frame::subscribeInput()
{
    GraphicObject::subscribeInput();
    syncKeySubscriptions();
}

void Frame::unsubscribeInput()
{
    GraphicObject::unsubscribeInput();
    if (mInputRouter != nullptr) {
        EventReceiver* receiver = this;
        for (const KeyType& key : kKeyTypes)
            mInputRouter->removeListener(key.type, receiver);
    }
    setHearsHandled(false);
}

void Frame::onListenerAdded(TypeId type)
{
    GraphicObject::onListenerAdded(type);
    syncKeySubscriptions();
}

void Frame::onListenerRemoved(TypeId type)
{
    GraphicObject::onListenerRemoved(type);
    syncKeySubscriptions();
}

// ---- pointer and keys --------------------------------------------------------------

Vector2 Frame::toLocalPoint(float x, float y) const
{
    Vector2 p(x - mPosition.x, y - mPosition.y);
    if (mRotation != 0.0f)
        p.rotate(-mRotation);
    return p;
}

template <class PointerEvent>
bool Frame::forwardPointer(const PointerEvent& event)
{
    EventFactory* factory = EventFactory::instance();
    PointerEvent* local = factory != nullptr ? factory->create<PointerEvent>() : nullptr;
    if (local == nullptr)
        return false;
    local->mSender = event.mSender;
    local->mPosition = toLocalPoint(event.mPosition.x, event.mPosition.y);
    // The button is copied only for event types derived from MouseButtonEvent; a move has none,
    // and the branch is not compiled for it.
    if constexpr (std::is_base_of_v<MouseButtonEvent, PointerEvent>)
        local->mButton = event.mButton;
    const bool handled = dispatchToChildren(*local);
    factory->release(local);
    return handled;
}

bool Frame::dispatchToLayers(const Event& event)
{
    bool handled = false;
    // Nearest layer first; once one handled it, the rest only hear of it.
    // Entries are never erased, so this walk survives removals.
    for (auto it = mLayerReceivers.begin(); it != mLayerReceivers.end(); ++it)
        if (!it->second.empty() && dispatch(event, &it->second, nullptr, handled))
            handled = true;
    return handled;
}

// A frame with mTransparentPick reports false even when a child handled the event, so callers go
// on as if nothing had taken it.
bool Frame::dispatchToChildren(const Event& event)
{
    const bool handled = dispatchToLayers(event);
    // Then the listeners of no layer: the scroll bars and their buttons.
    const bool other = dispatch(event, nullptr, &mAllReceivers, false);
    return !mTransparentPick && (handled || other);
}

void Frame::updateHover(float x, float y)
{
    // The point is kept in the same space as mPosition, not in local coordinates. rehoverChildren
    // converts it when it is needed, so it stays right after the frame has moved.
    mPointer = Vector2(x, y);
    GraphicObject::updateHover(x, y);
}

// Replays the last pointer position to the content as a move. After a scroll the children have
// shifted under a pointer that stands still, and no real move event would tell them.
void Frame::rehoverChildren()
{
    if (!mEnabled || !mHovered)
        return;
    EventFactory* factory = EventFactory::instance();
    MouseMoveEvent* move = factory != nullptr ? factory->create<MouseMoveEvent>() : nullptr;
    if (move == nullptr)
        return;
    move->mSender = this;
    move->mPosition = toLocalPoint(mPointer.x, mPointer.y);
    // The bars stay where they are, and one of them may be the scroll's
    // sender: only the content hears it.
    dispatchToLayers(*move);
    factory->release(move);
}

// Moves the frame by the step since the last call, not by the whole way since the press. With the
// anchor at (10, 10), a pointer at (14, 9) moves it by (4, -1) and becomes the new anchor. A
// second call with the same pointer therefore moves nothing.
void Frame::dragTo(const Vector2& pointer)
{
    move(pointer - mDragAnchor);
    mDragAnchor = pointer;
}

bool Frame::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    // A press may come without a move before it.
    updateHover(x, y);
    if (mDraggable && !mDragging) {
        // The anchor is set before the hit test is known. It has no effect until mDragging is
        // true, since only then is dragTo called.
        mDragAnchor = event->mPosition;
        if (hitTest(x, y))
            mDragging = true;
    }
    if (mHovered)
        forwardPointer(*event);
    // The answer depends on the hover and mTransparentPick alone; what forwardPointer returns is
    // not used. A hovered frame that is not transparent thus takes the press even when no child
    // wanted it.
    return mHovered && !mTransparentPick;
}

bool Frame::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    // Cleared before the hover is looked at, so a drag also ends when the button is released
    // outside the frame.
    mDragging = false;
    updateHover(event->mPosition.x, event->mPosition.y);
    if (mHovered)
        forwardPointer(*event);
    return mHovered && !mTransparentPick;
}

bool Frame::onMouseMove(const MouseMoveEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const bool handled = GraphicObject::onMouseMove(event);
    if (mDragging)
        dragTo(event->mPosition);
    if (mHovered)
        forwardPointer(*event);
    return handled;
}

bool Frame::onMouseButtonDrag(const MouseButtonDragEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    // The frame follows the pointer first, so the hover update and the local position sent to the
    // children are worked out from its new place.
    if (mDragging)
        dragTo(event->mPosition);
    updateHover(event->mPosition.x, event->mPosition.y);
    if (mHovered)
        forwardPointer(*event);
    return mHovered && !mTransparentPick;
}

bool Frame::onMouseWheel(const MouseWheelEvent* event)
{
    // A value of 0 has no direction, and the sign test below would otherwise read it as a step
    // down.
    if (!mEnabled || event == nullptr || event->mValue == 0)
        return false;
    // The frame may be subscribed only for the sake of its bars, so the children are asked only if
    // there are listeners. The bar moves when this yields false.
    if (hasAnyListeners(MouseWheelEvent::sTypeId, true, true) && dispatchToChildren(*event))
        return true;
    if (!mHovered)
        return false;
    // Wheel up shows what lies above.
    ScrollBar* bar = verticalBarShown() ? mVerticalBar : horizontalBarShown() ? mHorizontalBar : nullptr;
    if (bar == nullptr)
        return false;
    // Only the sign counts: a value of 3 moves the bar one step, just as 1 does. The horizontal
    // bar gets the wheel only when no vertical bar is shown.
    bar->stepValue(event->mValue > 0 ? -1.0f : 1.0f);
    return !mTransparentPick;
}

bool Frame::onKeyPress(const KeyPressEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    // Children get the key whether or not the pointer is over the frame. Only the scrolling below
    // needs the hover.
    if (dispatchToChildren(*event))
        return true;
    if (!mHovered)
        return false;
    ScrollBar* bar = nullptr;
    float steps = 0.0f;
    if (verticalBarShown() && (event->mKey == kKeyUp || event->mKey == kKeyDown)) {
        bar = mVerticalBar;
        steps = event->mKey == kKeyUp ? -1.0f : 1.0f;
    } else if (horizontalBarShown() && (event->mKey == kKeyLeft || event->mKey == kKeyRight)) {
        bar = mHorizontalBar;
        steps = event->mKey == kKeyLeft ? -1.0f : 1.0f;
    }
    // Other keys end here, and so do arrows whose bar is not shown: with only a horizontal bar, up
    // and down are reported as unhandled.
    if (bar == nullptr)
        return false;
    bar->stepValue(steps);
    return !mTransparentPick;
}

void Frame::fireMouseLeave(float x, float y)
{
    GraphicObject::fireMouseLeave(x, y);
    // Children hovered when the pointer left the frame lose their hover,
    // so coming back over one of them enters it again.
    EventFactory* factory = EventFactory::instance();
    MouseMoveEvent* notice = factory != nullptr ? factory->create<MouseMoveEvent>() : nullptr;
    if (notice == nullptr)
        return;
    notice->mSender = this;
    notice->mPosition = toLocalPoint(x, y);
    for (GraphicObject* child : ObjectList(mObjects))
        if (child->isHovered())
            child->onEventHandledElsewhere(*notice);
    for (ScrollBar* bar : {mHorizontalBar, mVerticalBar})
        if (bar != nullptr && bar->isHovered())
            bar->onEventHandledElsewhere(*notice);
    factory->release(notice);
}

// ---- hit tests and searches ---------------------------------------------------------

bool Frame::pick(float x, float y, std::int32_t method)
{
    if (!GraphicObject::pick(x, y, method))
        return false;
    if (!mHitTestContentOnly)
        return true;
    const Vector2 p = toLocalPoint(x, y);
    if (horizontalBarShown() && mHorizontalBar->pick(p.x, p.y, method))
        return true;
    if (verticalBarShown() && mVerticalBar->pick(p.x, p.y, method))
        return true;
    for (auto layer = mLayers.rbegin(); layer != mLayers.rend(); ++layer)
        for (GraphicObject* child : (*layer)->mObjects)
            if (child->pick(p.x, p.y, method))
                return true;
    return false;
}

// Appends the objects under the point to the list. A picking value of 0 finds nothing, 1 stops at
// the first hit, and other values gather all hits. A visibility of 0 skips hidden objects, 1 skips
// visible ones, and other values take both.
bool Frame::collectObjectsAt(ObjectList& list, float x, float y, std::int32_t method, std::int32_t picking,
                             std::int32_t visibility)
{
    if (picking == 0)
        return false;
    const Vector2 p = toLocalPoint(x, y);
    bool appended = false;
    // Nearest layer first, top-most object first, as the scene searches.
    for (auto layer = mLayers.rbegin(); layer != mLayers.rend(); ++layer) {
        const ObjectList& objects = (*layer)->mObjects;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            GraphicObject* child = *it;
            if ((visibility == 0 && !child->isVisible()) || (visibility == 1 && child->isVisible()))
                continue;
            // The child's content is asked before the child itself, so nested objects stand in the
            // list ahead of the frame that holds them.
            if (child->collectContentAt(list, p.x, p.y, method, picking, visibility)) {
                appended = true;
                if (picking == 1)
                    return true;
            }
            if (child->pick(p.x, p.y, method)) {
                list.push_back(child);
                appended = true;
                if (picking == 1)
                    return true;
            }
        }
    }
    return appended;
}

bool Frame::collectContentAt(ObjectList& list, float x, float y, std::int32_t method, std::int32_t picking,
                             std::int32_t visibility)
{
    // Only a plain frame: boards that derive from it answer for themselves.
    if (getTypeId() != Frame::sTypeId || !mHitTestContentOnly)
        return false;
    return collectObjectsAt(list, x, y, method, picking, visibility);
}

// ---- scrolling ------------------------------------------------------------------------

void Frame::updateScrollRange()
{
    // The box starts at the rectangle's top-left corner, not at the frame's
    // position: with a hotspot other than (0, 0) the position lies inside
    // the rectangle, and content below it could never be scrolled into view.
    Rect box;
    box.left = box.right = -mSize.x * mHotspot.x;
    box.top = box.bottom = -mSize.y * mHotspot.y;
    // The loop runs over a copy of the list, so a change to mObjects during move() cannot disturb
    // it.
    for (GraphicObject* child : ObjectList(mObjects)) {
        Rect bounds;
        child->getBounds(&bounds);
        box.left = std::min(box.left, bounds.left);
        box.top = std::min(box.top, bounds.top);
        box.right = std::max(box.right, bounds.right);
        box.bottom = std::max(box.bottom, bounds.bottom);
        // Undoes the current scroll, so the children's places agree with the zero offset set
        // below.
        if (mScrollOffset.x != 0.0f || mScrollOffset.y != 0.0f)
            child->move(mScrollOffset);
    }
    // The range is how far the content can travel on each axis, never negative. With a width of
    // 100, a hotspot of 0.5 and a child spanning -50 to 150, the box is 200 wide and the range is
    // 200 - 101 = 99.
    mScrollRange = Vector2(std::max(0.0f, std::fabs(box.right - box.left) - (mSize.x + 1.0f)),
                           std::max(0.0f, std::fabs(box.bottom - box.top) - (mSize.y + 1.0f)));
    // Reset before the bars are set to 0, so a scrollTo with fraction 0 from then on finds a delta
    // of zero and leaves the children alone.
    mScrollOffset = Vector2();
    if (horizontalBarShown())
        mHorizontalBar->setValue(0.0f);
    if (verticalBarShown())
        mVerticalBar->setValue(0.0f);
}

// Axis 0 is horizontal and 1 vertical; the fraction is a share of mScrollRange. With a range of
// 300 and an offset of 60, a fraction of 0.5 gives a delta of 150 - 60 = 90: the children move by
// -90 and the offset becomes 150.
void Frame::scrollTo(std::uint32_t axis, float fraction)
{
    // A NaN or infinite fraction would spread into the offset and every child's position, and
    // later deltas could not bring them back.
    if (axis > 1 || !std::isfinite(fraction))
        return;
    const Vector2 delta = axis == 0 ? Vector2(fraction * mScrollRange.x - mScrollOffset.x, 0.0f)
                                    : Vector2(0.0f, fraction * mScrollRange.y - mScrollOffset.y);
    if (delta.x != 0.0f || delta.y != 0.0f)
        for (GraphicObject* child : ObjectList(mObjects))
            child->move(Vector2() - delta);
    mScrollOffset = mScrollOffset + delta;
    updateLayout();
    if (delta.x != 0.0f || delta.y != 0.0f)
        rehoverChildren();
}

// The frame owns its bars: one that is replaced is deleted here, while passing the current pointer
// again keeps it. Null removes a bar.
void Frame::setScrollBars(ScrollBar* verticalBar, ScrollBar* horizontalBar)
{
    if (mVerticalBar != verticalBar)
        delete mVerticalBar;
    if (mHorizontalBar != horizontalBar)
        delete mHorizontalBar;
    mVerticalBar = verticalBar;
    mHorizontalBar = horizontalBar;
    for (ScrollBar* bar : {mHorizontalBar, mVerticalBar}) {
        if (bar == nullptr)
            continue;
        bar->setParent(this);
        bar->setScene(mScene);
        bar->updateLayout();
    }
    // Policy 1 gives input to the horizontal bar, 2 to the vertical one and 3 to both. The frame
    // itself is the router, so the bars receive pointer events through dispatchToChildren, already
    // in local coordinates.
    if (mHorizontalBar != nullptr)
        mHorizontalBar->setInputRouter(mScrollPolicy == 1 || mScrollPolicy == 3 ? this : nullptr);
    if (mVerticalBar != nullptr) {
        mVerticalBar->setRotation(mVerticalBarRotation);
        mVerticalBar->setHotspot(mVerticalBarHotspot);
        mVerticalBar->setInputRouter(mScrollPolicy == 2 || mScrollPolicy == 3 ? this : nullptr);
    }
    updateLayout();
    // Whether a bar is shown decides if the wheel and key presses are wanted, so the subscriptions
    // are matched again once the new bars are in place.
    syncKeySubscriptions();
}

// Sizes the frame to the box around its children plus the borders, then shifts the children so
// that the box starts just inside the left and top borders.
void Frame::fitToContent()
{
    Rect box;
    bool first = true;
    for (GraphicObject* child : mObjects) {
        Rect bounds;
        child->getBounds(&bounds);
        // The first child supplies the starting box. Starting from a fixed rectangle would pull
        // that rectangle into the result even when all the content lies elsewhere.
        if (first) {
            box = bounds;
            first = false;
            continue;
        }
        box.left = std::min(box.left, bounds.left);
        box.top = std::min(box.top, bounds.top);
        box.right = std::max(box.right, bounds.right);
        box.bottom = std::max(box.bottom, bounds.bottom);
    }
    setSize(std::fabs(box.right - box.left) + mBorderE + mBorderW, std::fabs(box.bottom - box.top) + mBorderN + mBorderS);
    // Uses mSize after setSize, so the order matters. For content from 10 to 60, side borders of 5
    // and a hotspot of 0.5, the width becomes 60 and the shift 5 - (30 + 10) = -35. The content
    // then starts at -25, which is 5 inside the left edge at -30.
    const Vector2 shift(mBorderW - (mSize.x * mHotspot.x + box.left), mBorderN - (mSize.y * mHotspot.y + box.top));
    for (GraphicObject* child : ObjectList(mObjects))
        child->move(shift);
}

} // namespace qor::gui
