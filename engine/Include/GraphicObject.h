#pragma once

#include "BaseGraphicPropertiesInterface.h"
#include "BasicObject.h"
#include "ColorPropertiesInterface.h"
#include "EventReceiver.h"
#include "EventRouter.h"
#include "LayeredContainer.h"
#include "Rect.h"
#include "RenderPropertiesInterface.h"
#include "TypeId.h"
#include "Vector2.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace qor {

class Event;
class KeyPressEvent;
class KeyReleaseEvent;
class KeyRepeatEvent;
class Mask;
class MouseButtonDragEvent;
class MouseButtonPressEvent;
class MouseButtonReleaseEvent;
class MouseMoveEvent;
class MouseWheelEvent;
class Scene;

// The base of everything drawn and pointed at: a basic object that is also a
// receiver, its own event router and the three property interfaces. Adds a
// layer number, hit tests, hover tracking with enter/over/leave events,
// pointer handlers that re-dispatch on its own router, links to its scene,
// parent container and input router, an optional mask, and a report to the
// saving manager after every change of a saved property. Draws nothing.
// The base-graphic properties are the first base: a property write and the
// change report after it (a virtual call through the object's first word)
// then read the same cache line, which counts with thousands of effects.
class GraphicObject : public BaseGraphicPropertiesInterface,
                      public BasicObject,
                      public EventReceiver,
                      public EventRouter,
                      public RenderPropertiesInterface,
                      public ColorPropertiesInterface {
    QOR_TYPE_ID(GraphicObject)
public:
    enum PickMethod { PICK_AABB = 0, PICK_OBB = 1, PICK_ALPHA = 2, PICK_POLYGON = 3 };

    GraphicObject();
    // Counts as a shown change: the object is no longer under any pointer.
    ~GraphicObject() override;

    // Count a change of the flag as a shown change.
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    // Counts the objects shown, hidden, enabled, disabled (a change of the
    // flag, not a set to the same) or deleted: what lies under a resting
    // pointer may have changed when the count has, and an object seen when
    // it last stood still is still there when it has not. Any thread
    // (objects are built on the loader's).
    static std::uint32_t shownChanges() { return sShownChanges.load(std::memory_order_relaxed); }

    void onEnabledChanged() override;
    // Reads the basic object, the three property sections and then
    // "collision-polygon", "pick-method", "layer", "transparent-pick", "mask".
    void load(TiXmlElement* element) override;
    // Writes the same sections and names the element "graphic-object".
    void save(TiXmlElement* element) override;
    // The name of the element its save writes: a frame reloads a saved child
    // without an id only into a child of the same name.
    virtual const char* getElementName() const { return "graphic-object"; }

    // Even-odd test on the object's transformed polygon.
    virtual bool pointInPolygon(const std::vector<Vector2>& points, float x, float y) const;
    virtual void subscribeInput();
    virtual void unsubscribeInput();
    virtual void updateHover(float x, float y);
    virtual void markChanged();
    virtual TypeId getTypeId() const { return sTypeId; }
    virtual void getBounds(Rect* bounds) const;
    virtual void render(float x, float y);
    // Shows language text again after a language change: texts re-translate,
    // frames and buttons refresh what they show. Nothing for other objects.
    virtual void refreshText() {}
    // Seams for containers inside a scene (GUI frames): a held object by id,
    // and the held objects under a point for the scene's search. Nothing
    // here.
    virtual GraphicObject* findChildById(const char*) { return nullptr; }
    // True for a class whose findChildById can answer: a scene searches only
    // such objects' children.
    virtual bool holdsChildren() const { return false; }
    virtual bool collectContentAt(std::vector<GraphicObject*>& /*list*/, float /*x*/, float /*y*/,
                                  std::int32_t /*method*/, std::int32_t /*picking*/, std::int32_t /*visibility*/)
    {
        return false;
    }
    virtual void render() { render(0.0f, 0.0f); }
    virtual void renderEx(float x, float y, float rotation, float hscale, float vscale);
    virtual void renderCorners(const Vector2 corners[4]);
    virtual void setPickMethod(std::int32_t method);
    virtual std::int32_t getPickMethod() const { return mPickMethod; }
    virtual bool pick(float x, float y, std::int32_t method);
    virtual bool hitTest(float x, float y) { return pick(x, y, mPickMethod); }
    virtual bool hasCollisionPolygon() const { return !mCollisionPolygon.empty(); }
    virtual void setCollisionPolygon(const std::vector<Vector2>& polygon);
    virtual const std::vector<Vector2>& getCollisionPolygon() const { return mCollisionPolygon; }
    virtual void setScene(Scene* scene);
    virtual Scene* getScene() const { return mScene; }
    virtual void setParent(LayeredContainer<GraphicObject>* parent);
    virtual LayeredContainer<GraphicObject>* getParent() const { return mParent; }
    virtual void setLayer(std::uint32_t layer);
    virtual std::uint32_t getLayer() const { return mLayer; }
    virtual Vector2 localToWorld(float x, float y) const;
    virtual Vector2 worldToLocal(float x, float y) const;
    virtual void setInputRouter(EventRouter* router);
    EventRouter* getInputRouter() const { return mInputRouter; }
    virtual bool onMouseMove(const MouseMoveEvent* event);
    virtual bool onMouseButtonPress(const MouseButtonPressEvent* event);
    virtual bool onMouseButtonRelease(const MouseButtonReleaseEvent* event);
    virtual bool onMouseButtonDrag(const MouseButtonDragEvent* event);
    virtual bool onMouseWheel(const MouseWheelEvent*) { return false; }
    virtual bool onKeyPress(const KeyPressEvent*) { return false; }
    virtual bool onKeyRelease(const KeyReleaseEvent*) { return false; }
    virtual bool onKeyRepeat(const KeyRepeatEvent*) { return false; }
    virtual void fireMouseEnter(float x, float y);
    virtual void fireMouseLeave(float x, float y);
    virtual void fireMouseOver(float x, float y);
    virtual void onListenerAdded(TypeId type);
    virtual void onListenerRemoved(TypeId type);
    // A texture id creates the mask when missing and sets its texture; null
    // deletes it.
    virtual void setMask(const char* textureId);
    virtual Mask* getMask() const { return mMask; }

    // EventReceiver: a pointer event handled by someone else ends the hover.
    void onEventHandledElsewhere(const Event& event) override;
    // EventRouter: listener changes on the object's own router keep its
    // input subscriptions in step.
    using EventRouter::addListener;
    using EventRouter::removeListener;
    void addListener(TypeId type, EventReceiver* receiver, EventCallback callback) override;
    void addListener(const Event& filter, EventReceiver* receiver, EventCallback callback) override;
    void removeListener(TypeId type, EventReceiver* receiver) override;
    void removeListener(const Event& filter, EventReceiver* receiver) override;

    // The property hooks all report the change.
    void onPositionChanged() override { markChanged(); }
    void onHotspotChanged() override { markChanged(); }
    void onSizeChanged() override { markChanged(); }
    void onScaleChanged() override { markChanged(); }
    void onRotationChanged() override { markChanged(); }
    void onFlipHorizontalChanged() override { markChanged(); }
    void onFlipVerticalChanged() override { markChanged(); }
    void onVisibleChanged() override { markChanged(); }
    void onRenderPropertiesChanged() override { markChanged(); }
    void onColorChanged() override { markChanged(); }

    void setTransparentPick(bool transparent);
    bool isTransparentPick() const { return mTransparentPick; }
    bool isHovered() const { return mHovered; }
    // The average of the polygon (or of the unit square when it has fewer
    // than three points), placed like a polygon point.
    Vector2 getPolygonCenter() const;

    // Pick method names ("PICK_AABB" ...); -1 and "" outside the table.
    static std::int32_t parsePickMethod(const char* name);
    static const char* pickMethodName(std::int32_t method);
    // The listener that hands a pointer event (move, press, release, drag)
    // to the receiving object's handler; null for other types.
    static EventCallback pointerListener(TypeId type);

    // The saving manager's note that this object's record exists: equal to
    // its current generation while the record is known to be there.
    std::atomic<std::uint64_t> mSavingStamp{0};

protected:
    // Its scene's index of held objects goes out of date.
    void onIdChanged() override;

    // The axis-aligned box of four corners given around the object's
    // position: rotated by the object's rotation, then moved to its position.
    void boundsOfCorners(Vector2 (&corners)[4], Rect* bounds) const;

    // Places a polygon point (normalised, before flips) in the parent's space.
    Vector2 transformPolygonPoint(const Vector2& point) const;
    bool handlePointer(const Event& event, float x, float y);

    std::uint32_t mLayer = 0;
    std::int32_t mPickMethod = PICK_POLYGON;
    bool mTransparentPick = true;
    bool mHovered = false;
    Scene* mScene = nullptr;
    Mask* mMask = nullptr; // owned
    std::vector<Vector2> mCollisionPolygon;
    LayeredContainer<GraphicObject>* mParent = nullptr;
    EventRouter* mInputRouter = nullptr;
    std::vector<Vector2> mUnitSquare;

private:
    static void noteShownChange() { sShownChanges.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint32_t> sShownChanges{0};
};

} // namespace qor
