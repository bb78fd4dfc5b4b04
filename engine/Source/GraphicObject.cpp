/*
 * Gives a drawable object its place, its hit testing, its saved form and its pointer events. The
 * object is a receiver on the input router and at the same time a router for its own listeners: a
 * pointer event arrives through a thunk, updates the hover state by picking, and is passed on only
 * while the pointer is over the object. It subscribes to input according to what its own listeners
 * need, so adding or removing one also adjusts the input router. Setters that change saved state
 * report to the SavingManager, if there is one.
 */
#include "GraphicObject.h"

#include "EventFactory.h"
#include "Geometry.h"
#include "LogManager.h"
#include "Mask.h"
#include "Scene.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseEnterEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseMoveEvent.h"
#include "MouseOverEvent.h"
#include "SavingManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace qor {
namespace {

// The index is the pick method's number, used in both directions by parsePickMethod and
// pickMethodName, so the order must match the PICK_ constants and the length the 4 in both
// functions.
constexpr const char* kPickNames[] = {"PICK_AABB", "PICK_OBB", "PICK_ALPHA", "PICK_POLYGON"};

// The corners run around the square, so that consecutive ones form its edges, as pointInPolygon
// expects.
const std::vector<Vector2>& unitSquare()
{
    static const std::vector<Vector2> square{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    return square;
}

GraphicObject* self(EventReceiver* receiver) { return static_cast<GraphicObject*>(receiver); }

bool moveThunk(EventReceiver* r, const Event* e) { return self(r)->onMouseMove(static_cast<const MouseMoveEvent*>(e)); }
bool pressThunk(EventReceiver* r, const Event* e)
{
    return self(r)->onMouseButtonPress(static_cast<const MouseButtonPressEvent*>(e));
}
bool releaseThunk(EventReceiver* r, const Event* e)
{
    return self(r)->onMouseButtonRelease(static_cast<const MouseButtonReleaseEvent*>(e));
}
bool dragThunk(EventReceiver* r, const Event* e)
{
    return self(r)->onMouseButtonDrag(static_cast<const MouseButtonDragEvent*>(e));
}

bool isPointerType(TypeId type)
{
    return type == MouseMoveEvent::sTypeId || type == MouseButtonPressEvent::sTypeId ||
           type == MouseButtonReleaseEvent::sTypeId || type == MouseButtonDragEvent::sTypeId;
}

// Sends an event from the object to the listeners on the given router. The event belongs to the
// factory and goes back right after dispatch, so a listener must not keep a pointer to it. Without
// a factory or an event nothing is sent.
template <class E>
void fireOwn(GraphicObject* object, EventRouter* router, float x, float y)
{
    EventFactory* factory = EventFactory::instance();
    if (factory == nullptr)
        return;
    E* event = factory->create<E>();
    if (event == nullptr)
        return;
    event->mPosition = Vector2(x, y);
    event->mSender = object;
    router->dispatch(*event);
    factory->release(event);
}

} // namespace

GraphicObject::GraphicObject()
    : mCollisionPolygon(unitSquare())
    , mUnitSquare(unitSquare())
{
    mHearsHandled = false;
}

GraphicObject::~GraphicObject()
{
    noteShownChange();
    // markChanged hands the manager a raw pointer to this object, which must be dropped before the
    // memory goes.
    if (SavingManager* saving = SavingManager::instance())
        saving->forgetChangedObject(this);
    delete mMask;
}

void GraphicObject::setVisible(bool visible)
{
    // Compared before the base setter runs, since that setter overwrites the old value.
    if (visible != mVisible)
        noteShownChange();
    BaseGraphicPropertiesInterface::setVisible(visible);
}

void GraphicObject::setEnabled(bool enabled)
{
    if (enabled != mEnabled)
        noteShownChange();
    BasicObject::setEnabled(enabled);
}

std::int32_t GraphicObject::parsePickMethod(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(kPickNames[i], name) == 0)
            return i;
    return -1;
}

const char* GraphicObject::pickMethodName(std::int32_t method)
{
    return method >= 0 && method < 4 ? kPickNames[method] : "";
}

EventCallback GraphicObject::pointerListener(TypeId type)
{
    if (type == MouseMoveEvent::sTypeId)
        return &moveThunk;
    if (type == MouseButtonPressEvent::sTypeId)
        return &pressThunk;
    if (type == MouseButtonReleaseEvent::sTypeId)
        return &releaseThunk;
    if (type == MouseButtonDragEvent::sTypeId)
        return &dragThunk;
    return nullptr;
}

void GraphicObject::onEnabledChanged()
{
    // Receiving follows the enabled flag; load does the same by hand, without marking the object
    // changed.
    setReceiving(mEnabled);
    markChanged();
}

void GraphicObject::markChanged()
{
    if (SavingManager* saving = SavingManager::instance())
        saving->markObjectChanged(this);
}

// ---- definition --------------------------------------------------------------

void GraphicObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    BasicObject::load(element);
    // Has to follow the base load, so that it sees the enabled state the definition leaves.
    setReceiving(mEnabled);
    BaseGraphicPropertiesInterface::load(element);
    RenderPropertiesInterface::load(element);
    ColorPropertiesInterface::load(element);

    const XmlFieldReader fields(element);
    // Pairs of numbers in the object's own units (0 to 1 across it); a list
    // that does not read keeps the polygon it had.
    fields.readPoints("collision-polygon", &mCollisionPolygon, -kLargestDataNumber, kLargestDataNumber);
    if (const char* text = xmlChildText(element, "pick-method")) {
        mPickMethod = parsePickMethod(text);
        if (mPickMethod < 0)
            QOR_LOG_ERROR("Unknown \"pick-method\", the object is never hit, id: " << mId << ", name: " << text);
    }
    // Layers sort as unsigned in the layer list and as signed among the
    // receivers: past 2^31-1 the two orders would disagree.
    fields.read("layer", &mLayer, 0u, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
    fields.read("transparent-pick", &mTransparentPick);
    if (TiXmlElement* maskElement = element->FirstChildElement("mask")) {
        // Definitions carry at most one mask; a second load replaces it.
        delete mMask;
        mMask = new Mask();
        mMask->load(maskElement);
    }
}

void GraphicObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    BasicObject::save(element);
    BaseGraphicPropertiesInterface::save(element);
    RenderPropertiesInterface::save(element);
    ColorPropertiesInterface::save(element);
    xmlSetName(element, "graphic-object");

    // The unit square is what the constructor sets, so it is left out and a new object still loads
    // back the same. Any other polygon becomes one flat list: corners (0, 0), (1, 0), (1, 1) are
    // written as \"0 0 1 0 1 1\".
    if (mCollisionPolygon != mUnitSquare) {
        std::string text;
        for (const Vector2& point : mCollisionPolygon) {
            if (!text.empty())
                text += ' ';
            text += formatFloat(point.x);
            text += ' ';
            text += formatFloat(point.y);
        }
        xmlAddChildText(element, "collision-polygon", text.c_str());
    }
    if (mPickMethod != PICK_POLYGON)
        xmlAddChildText(element, "pick-method", pickMethodName(mPickMethod));
    xmlAddChildText(element, "layer", formatUInt(mLayer));
    // Written only when off; when on, the element is left out.
    if (!mTransparentPick)
        xmlAddChildText(element, "transparent-pick", formatInt(0));
    if (mMask != nullptr) {
        TiXmlElement maskElement("mask");
        mMask->save(&maskElement);
        // TinyXML inserts a copy, so the local element may go out of scope.
        element->InsertEndChild(maskElement);
    }
}

// ---- geometry and picking ----------------------------------------------------

void GraphicObject::getBounds(Rect* bounds) const
{
    if (bounds == nullptr)
        return;
    const float w = mScale.x * mSize.x;
    const float h = mScale.y * mSize.y;
    // Corners are measured from the hotspot, the point that lands on mPosition and that rotation
    // turns about. A 100 by 50 object with its hotspot at (0.5, 0.5) runs from (-50, -25) to (50,
    // 25).
    const float hx = mHotspot.x * w;
    const float hy = mHotspot.y * h;
    Vector2 corners[4] = {{-hx, -hy}, {w - hx, -hy}, {-hx, h - hy}, {w - hx, h - hy}};
    boundsOfCorners(corners, bounds);
}

// Rotates and moves the corners in place, then takes the smallest upright box around them. The
// caller's array is changed by this.
void GraphicObject::boundsOfCorners(Vector2 (&corners)[4], Rect* bounds) const
{
    const bool rotated = mRotation != 0.0f;
    const float c = rotated ? std::cos(mRotation) : 1.0f;
    const float s = rotated ? std::sin(mRotation) : 0.0f;
    for (Vector2& p : corners) {
        if (rotated)
            p = Vector2(p.x * c - p.y * s, p.x * s + p.y * c);
        p = p + mPosition;
    }
    // Starting from a real corner needs no special first value, and taking minimum and maximum
    // keeps left <= right even when a negative scale swaps the corners.
    bounds->left = bounds->right = corners[0].x;
    bounds->top = bounds->bottom = corners[0].y;
    for (const Vector2& p : corners) {
        bounds->left = std::fmin(bounds->left, p.x);
        bounds->right = std::fmax(bounds->right, p.x);
        bounds->top = std::fmin(bounds->top, p.y);
        bounds->bottom = std::fmax(bounds->bottom, p.y);
    }
    bounds->valid = true;
}

namespace {

// Places polygon corners given as fractions of the object's size: the
// sine and cosine are taken once per polygon, not once per corner.
struct Placement {
    float w, h, ox, oy, c, s;
    Vector2 position;
    bool rotated;

    Vector2 operator()(const Vector2& point) const
    {
        // Offset, scale, rotate, move, in that order. Point (1, 1) with hotspot (0.5, 0.5) and
        // size 100 by 50 gives (50, 25); a quarter turn makes it (-25, 50), and position (200,
        // 100) puts it at (175, 150).
        Vector2 p((point.x + ox) * w, (point.y + oy) * h);
        if (rotated)
            p = Vector2(p.x * c - p.y * s, p.x * s + p.y * c);
        return p + position;
    }
};

Placement placementOf(const Vector2& scale, const Vector2& size, const Vector2& hotspot, bool flipH,
                             bool flipV, float rotation, const Vector2& position)
{
    Placement placement;
    placement.w = scale.x * size.x;
    placement.h = scale.y * size.y;
    // Flipping moves the hotspot to the mirrored side. With a hotspot of 0.25 the unit width spans
    // -0.25 to 0.75 unflipped and -0.75 to 0.25 flipped.
    placement.ox = flipH ? -(1.0f - hotspot.x) : -hotspot.x;
    placement.oy = flipV ? -(1.0f - hotspot.y) : -hotspot.y;
    placement.rotated = rotation != 0.0f;
    placement.c = placement.rotated ? std::cos(rotation) : 1.0f;
    placement.s = placement.rotated ? std::sin(rotation) : 0.0f;
    placement.position = position;
    return placement;
}

} // namespace

Vector2 GraphicObject::transformPolygonPoint(const Vector2& point) const
{
    return placementOf(mScale, mSize, mHotspot, mFlipHorizontal, mFlipVertical, mRotation, mPosition)(point);
}

// Counts how many edges lie to the left of the point on its row: an odd number means inside. This
// also works for concave polygons and for either winding.
bool GraphicObject::pointInPolygon(const std::vector<Vector2>& points, float x, float y) const
{
    if (points.empty())
        return false;
    // Each corner is placed once, as it is reached; picking runs on every
    // pointer move, so nothing is allocated here.
    const Placement place = placementOf(mScale, mSize, mHotspot, mFlipHorizontal, mFlipVertical, mRotation, mPosition);
    bool inside = false;
    // Starting from the last corner makes the first edge the one that closes the polygon.
    Vector2 pj = place(points.back());
    for (const Vector2& point : points) {
        const Vector2 pi = place(point);
        // An edge covers y above its upper end up to and including its lower end. A corner shared
        // by two edges going the same way is therefore counted once, and a level edge is skipped,
        // which also keeps the division below from having a zero divisor.
        if ((y > pi.y && y <= pj.y) || (y > pj.y && y <= pi.y)) {
            // Where the edge crosses the row. For a 10 by 10 square at the origin and point (5,
            // 5), the left edge gives 0 and flips the result, the right edge gives 10 and does
            // not, so the point is inside.
            const float xc = pi.x + (y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x);
            if (x > xc)
                inside = !inside;
        }
        pj = pi;
    }
    return inside;
}

bool GraphicObject::pick(float x, float y, std::int32_t method)
{
    switch (method) {
    case PICK_AABB: {
        Rect bounds;
        getBounds(&bounds);
        // All four borders count as hits.
        return bounds.left <= x && x <= bounds.right && bounds.top <= y && y <= bounds.bottom;
    }
    case PICK_OBB:
        return pointInPolygon(mUnitSquare, x, y);
    case PICK_POLYGON:
        // Without a usable polygon the upright box decides instead.
        return hasCollisionPolygon() ? pointInPolygon(mCollisionPolygon, x, y) : pick(x, y, PICK_AABB);
    default:
        return false; // PICK_ALPHA needs a texture; unknown methods never hit
    }
}

Vector2 GraphicObject::getPolygonCenter() const
{
    // Fewer than three corners enclose no area, so the centre of the unit square is used. The
    // centre is the average of the corners, not the centre of area.
    const std::vector<Vector2>& points = mCollisionPolygon.size() >= 3 ? mCollisionPolygon : mUnitSquare;
    return transformPolygonPoint(pointsCentroid(points));
}

void GraphicObject::render(float, float) {}
void GraphicObject::renderEx(float, float, float, float, float) {}
void GraphicObject::renderCorners(const Vector2[4]) {}

// ---- setters that report -------------------------------------------------------

void GraphicObject::setPickMethod(std::int32_t method)
{
    // Any number is accepted; one that pick does not know makes it return false.
    mPickMethod = method;
    markChanged();
}

void GraphicObject::setTransparentPick(bool transparent)
{
    mTransparentPick = transparent;
    markChanged();
}

void GraphicObject::setCollisionPolygon(const std::vector<Vector2>& polygon)
{
    mCollisionPolygon = polygon;
    markChanged();
}

void GraphicObject::setScene(Scene* scene)
{
    if (SavingManager* saving = SavingManager::instance()) {
        // Leaving a scene counts as a removal to be saved, and entering one takes that mark back.
        if (scene == nullptr)
            saving->markObjectRemoved(this);
        else
            saving->unmarkObjectRemoved(this);
    }
    mScene = scene;
    markChanged();
}

void GraphicObject::onIdChanged()
{
    // Only an object held directly by the scene is reported, not one inside another container. The
    // cast is needed because the scene's container base may sit at a different address than the
    // scene itself.
    if (mScene != nullptr && mParent == static_cast<LayeredContainer<GraphicObject>*>(mScene))
        mScene->heldObjectRenamed();
}

void GraphicObject::setParent(LayeredContainer<GraphicObject>* parent)
{
    mParent = parent;
    markChanged();
}

void GraphicObject::setLayer(std::uint32_t layer)
{
    mLayer = layer;
    markChanged();
}

void GraphicObject::setMask(const char* textureId)
{
    // A null id removes the mask, while any other id reuses the existing mask or creates one. The
    // object owns the mask, so the pointer is cleared after the delete to keep the destructor from
    // freeing it again.
    if (textureId != nullptr) {
        if (mMask == nullptr)
            mMask = new Mask();
        mMask->setTextureMask(textureId);
    } else {
        delete mMask;
        mMask = nullptr;
    }
    markChanged();
}

Vector2 GraphicObject::localToWorld(float x, float y) const
{
    Vector2 p(x, y);
    // Adds up the positions of the enclosing objects until a container that is not a graphic
    // object ends the chain. The object's own position is not included, and rotation and scale of
    // the parents play no part. With parents at (100, 50) and (10, 20), point (5, 5) becomes (115,
    // 75).
    for (LayeredContainer<GraphicObject>* parent = mParent; parent != nullptr;) {
        GraphicObject* owner = parent->asGraphicObject();
        if (owner == nullptr)
            break;
        p = p + owner->getPosition();
        parent = owner->getParent();
    }
    return p;
}

Vector2 GraphicObject::worldToLocal(float x, float y) const
{
    // As localToWorld only adds, the image of the origin is the whole offset, and subtracting it
    // reverses the conversion: (115, 75) goes back to (5, 5).
    const Vector2 offset = localToWorld(0.0f, 0.0f);
    return Vector2(x - offset.x, y - offset.y);
}

// ---- hover and pointer ---------------------------------------------------------

void GraphicObject::updateHover(float x, float y)
{
    // Fires only when the state changes, so enter and leave alternate. The flag is set before the
    // event goes out, so a listener that looks at it or causes another update finds the new state.
    const bool hit = hitTest(x, y);
    if (hit && !mHovered) {
        mHovered = true;
        fireMouseEnter(x, y);
    } else if (!hit && mHovered) {
        mHovered = false;
        fireMouseLeave(x, y);
    }
}

void GraphicObject::fireMouseEnter(float x, float y) { fireOwn<MouseEnterEvent>(this, this, x, y); }
void GraphicObject::fireMouseLeave(float x, float y) { fireOwn<MouseLeaveEvent>(this, this, x, y); }
void GraphicObject::fireMouseOver(float x, float y) { fireOwn<MouseOverEvent>(this, this, x, y); }

bool GraphicObject::onMouseMove(const MouseMoveEvent* event)
{
    if (!mEnabled || event == nullptr)
        return false;
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    updateHover(x, y);
    // Sent on each move while hovered, including the one that has just fired enter.
    if (mHovered)
        fireMouseOver(x, y);
    // Reports the event as handled only when the object is hit and does not let picks through.
    return mHovered && !mTransparentPick;
}

bool GraphicObject::handlePointer(const Event& event, float x, float y)
{
    if (!mEnabled)
        return false;
    // Hover is brought up to date first, so a press that arrives with no move before it still
    // fires enter ahead of the press itself.
    updateHover(x, y);
    if (mHovered)
        dispatch(event);
    return mHovered && !mTransparentPick;
}

bool GraphicObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    return event != nullptr && handlePointer(*event, event->mPosition.x, event->mPosition.y);
}

bool GraphicObject::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    return event != nullptr && handlePointer(*event, event->mPosition.x, event->mPosition.y);
}

bool GraphicObject::onMouseButtonDrag(const MouseButtonDragEvent* event)
{
    return event != nullptr && handlePointer(*event, event->mPosition.x, event->mPosition.y);
}

void GraphicObject::onEventHandledElsewhere(const Event& event)
{
    // The type check must come before the cast below, which holds only for pointer events.
    if (!isPointerType(event.getType()) || !mHovered)
        return;
    // Another receiver took the event, so this object gives up its hover even if the pointer is
    // still within its shape.
    mHovered = false;
    const Vector2& position = static_cast<const MouseEvent&>(event).mPosition;
    fireMouseLeave(position.x, position.y);
}

// ---- input subscription --------------------------------------------------------

void GraphicObject::subscribeInput()
{
    if (mInputRouter == nullptr)
        return;
    const bool needPress = hasAnyListeners(MouseButtonPressEvent::sTypeId, true, true);
    const bool needRelease = hasAnyListeners(MouseButtonReleaseEvent::sTypeId, true, true);
    const bool needDrag = hasAnyListeners(MouseButtonDragEvent::sTypeId, true, true);
    // Press and release listeners also need moves, which keep the hover state current between
    // clicks. Drag alone does not ask for them.
    const bool needMove = needPress || needRelease || hasAnyListeners(MouseMoveEvent::sTypeId, true, true);
    // The router knows this object by its EventReceiver base, the same pointer that the removals
    // use and that the thunks cast back.
    EventReceiver* receiver = this;
    if (needMove)
        mInputRouter->addListener(MouseMoveEvent::sTypeId, receiver, &moveThunk);
    if (needPress)
        mInputRouter->addListener(MouseButtonPressEvent::sTypeId, receiver, &pressThunk);
    if (needRelease)
        mInputRouter->addListener(MouseButtonReleaseEvent::sTypeId, receiver, &releaseThunk);
    if (needDrag)
        mInputRouter->addListener(MouseButtonDragEvent::sTypeId, receiver, &dragThunk);
    if (needMove || needDrag)
        setHearsHandled(true);
}

void GraphicObject::unsubscribeInput()
{
    if (mInputRouter != nullptr) {
        EventReceiver* receiver = this;
        mInputRouter->removeListener(MouseMoveEvent::sTypeId, receiver);
        mInputRouter->removeListener(MouseButtonPressEvent::sTypeId, receiver);
        mInputRouter->removeListener(MouseButtonReleaseEvent::sTypeId, receiver);
        mInputRouter->removeListener(MouseButtonDragEvent::sTypeId, receiver);
    }
    setHearsHandled(false);
}

void GraphicObject::setInputRouter(EventRouter* router)
{
    // Must run before the pointer changes, since unsubscribeInput works on the router still
    // stored. Passing null only detaches.
    if (mInputRouter != nullptr && mInputRouter != router)
        unsubscribeInput();
    mInputRouter = router;
    if (mInputRouter != nullptr)
        subscribeInput();
}

void GraphicObject::onListenerAdded(TypeId type)
{
    if (mInputRouter == nullptr)
        return;
    EventReceiver* receiver = this;
    auto subscribe = [&](TypeId t, EventCallback callback) {
        // Several listeners may ask for the same type, but the object should be on the input
        // router once, or it would get each event repeatedly.
        if (!mInputRouter->hasListener(t, receiver)) {
            mInputRouter->addListener(t, receiver, callback);
            setHearsHandled(true);
        }
    };
    if (type == MouseMoveEvent::sTypeId) {
        subscribe(MouseMoveEvent::sTypeId, &moveThunk);
    } else if (type == MouseButtonPressEvent::sTypeId) {
        subscribe(MouseMoveEvent::sTypeId, &moveThunk);
        subscribe(MouseButtonPressEvent::sTypeId, &pressThunk);
    } else if (type == MouseButtonReleaseEvent::sTypeId) {
        subscribe(MouseMoveEvent::sTypeId, &moveThunk);
        subscribe(MouseButtonReleaseEvent::sTypeId, &releaseThunk);
    } else if (type == MouseButtonDragEvent::sTypeId) {
        subscribe(MouseButtonDragEvent::sTypeId, &dragThunk);
    }
}

void GraphicObject::onListenerRemoved(TypeId)
{
    if (mInputRouter == nullptr)
        return;
    // Needs are worked out afresh from the listeners that remain, not from the type removed.
    // Taking away the last move listener while a press listener stays leaves needMove true, so
    // moves keep coming.
    const bool needPress = hasAnyListeners(MouseButtonPressEvent::sTypeId, true, true);
    const bool needRelease = hasAnyListeners(MouseButtonReleaseEvent::sTypeId, true, true);
    const bool needDrag = hasAnyListeners(MouseButtonDragEvent::sTypeId, true, true);
    const bool needMove = needPress || needRelease || hasAnyListeners(MouseMoveEvent::sTypeId, true, true);
    EventReceiver* receiver = this;
    if (!needMove)
        mInputRouter->removeListener(MouseMoveEvent::sTypeId, receiver);
    if (!needPress)
        mInputRouter->removeListener(MouseButtonPressEvent::sTypeId, receiver);
    if (!needRelease)
        mInputRouter->removeListener(MouseButtonReleaseEvent::sTypeId, receiver);
    if (!needDrag)
        mInputRouter->removeListener(MouseButtonDragEvent::sTypeId, receiver);
    setHearsHandled(needMove || needPress || needRelease || needDrag);
}

void GraphicObject::addListener(TypeId type, EventReceiver* receiver, EventCallback callback)
{
    EventRouter::addListener(type, receiver, callback);
    onListenerAdded(type);
}

void GraphicObject::addListener(const Event& filter, EventReceiver* receiver, EventCallback callback)
{
    // The filter acts among this object's listeners; the input subscription depends on its type
    // alone.
    EventRouter::addListener(filter, receiver, callback);
    onListenerAdded(filter.getType());
}

void GraphicObject::removeListener(TypeId type, EventReceiver* receiver)
{
    // The listener must be gone before the hook runs, because the hook counts those left; in the
    // other order the input subscription would outlive its last listener.
    EventRouter::removeListener(type, receiver);
    onListenerRemoved(type);
}

void GraphicObject::removeListener(const Event& filter, EventReceiver* receiver)
{
    EventRouter::removeListener(filter, receiver);
    onListenerRemoved(filter.getType());
}

} // namespace qor
