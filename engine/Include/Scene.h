#pragma once

#include "ColorPropertiesInterface.h"
#include "EventReceiver.h"
#include "EventRouter.h"
#include "GraphicObject.h"
#include "LayeredContainer.h"
#include "ReceiverLayeredContainer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TiXmlElement;

namespace qor {

class Camera;
class Event;
class Mask;
class Texture;
class MouseButtonDragEvent;
class MouseButtonPressEvent;
class MouseButtonReleaseEvent;
class MouseMoveEvent;
class Viewport;

// Creates the graphic object an element describes, by the element's name:
// "sprite" through the sprite definition named by its "sprite-id",
// "particle-emitter" through the particle emitter creator, any other name
// through the scene-object factory; the object then loads from the element.
// Null (logged) when nothing can be made.
GraphicObject* createObjectFromElement(TiXmlElement* element);

// Builds and loads a "particle-emitter" from its element ("emitter-name"
// picks the emitter). The particle layer sits above scenes, so the program
// hands its creator in at start-up; null turns the element away (logged).
using ParticleEmitterCreator = GraphicObject* (*)(TiXmlElement* element);
void setParticleEmitterCreator(ParticleEmitterCreator creator);

// One screen-sized world: graphic objects in numbered layers, the cameras
// that look at it and the viewports that show them, a tint colour and an
// optional mask. Owns its objects, cameras and viewports. Its router carries
// its objects' pointer input; it converts screen points through its
// viewports and offers each event one object layer at a time, nearest first.
//
// Objects removed with the "Later" operations are deleted at the end of the
// next update that is not suspended (each once, however often queued), so
// code running in an update or an event may remove objects, itself included.
// Objects still queued when the scene is destroyed are deleted with it.
class Scene : public EventReceiver,
              public EventRouter,
              public LayeredContainer<GraphicObject>,
              public ReceiverLayeredContainer,
              public ColorPropertiesInterface {
public:
    enum PickingConstraint { PICK_NONE = 0, PICK_FIRST = 1, PICK_ALL = 2 };
    enum PickingVisibilityConstraint { PICK_VISIBLE = 0, PICK_INVISIBLE = 1, PICK_ANY_VISIBILITY = 2 };
    using ObjectList = std::vector<GraphicObject*>;

    explicit Scene(std::uint32_t logicLayer = 0);
    // Waits for its prefetch threads, stops every object's behaviours and
    // deletes objects, queued objects, cameras, viewports and the mask.
    ~Scene() override;

    const char* getId() const { return mId.c_str(); }
    void setId(const char* id) { mId = id != nullptr ? id : ""; }

    // Plain settings, read and set directly by their users.
    bool mEnabled = true;    // updated by the scene manager
    bool mVisible = true;    // drawn by the scene manager
    bool mModal = false;     // claims every pointer event that reaches it
    bool mSuspended = false; // cameras, viewports and objects stand still
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled)
    {
        if (mEnabled != enabled)
            noteViewChange();
        mEnabled = enabled;
    }
    bool isVisible() const { return mVisible; }
    void setVisible(bool visible)
    {
        if (mVisible != visible)
            noteViewChange();
        mVisible = visible;
    }
    bool isModal() const { return mModal; }
    void setModal(bool modal)
    {
        if (mModal != modal)
            noteViewChange();
        mModal = modal;
    }
    // Counts what changes the view of every scene at once: a scene shown,
    // hidden, enabled, disabled or made modal through its setters, added to
    // or taken from the scene manager, and a camera's move, zoom or turn. What lies under a resting pointer may
    // have changed when the count has. Any thread (scenes are built on the
    // loader's).
    static void noteViewChange() { sViewChanges.fetch_add(1, std::memory_order_relaxed); }
    static std::uint32_t viewChanges() { return sViewChanges.load(std::memory_order_relaxed); }
    bool isSuspended() const { return mSuspended; }
    void setSuspended(bool suspended) { mSuspended = suspended; }
    bool areSoundsPaused() const { return mSoundsPaused; }
    std::uint32_t getLogicLayer() const { return mLogicLayer; }
    // The scene manager's layer holding the scene (0 when held by none).
    void setSceneLayer(std::uint32_t layer) { mSceneLayer = layer; }
    std::uint32_t getSceneLayer() const { return mSceneLayer; }

    // Part of the receiver: a nearer scene handled the event; every object
    // hears it (and drops its hover).
    void onEventHandledElsewhere(const Event& event) override;

    virtual void start();
    virtual void stop();

    // The scene owns the cameras and viewports added.
    virtual void addCamera(Camera* camera);
    // Unlinked, not deleted; null when absent.
    virtual Camera* removeCameraById(const char* id);
    virtual void removeCamera(Camera* camera);
    virtual Camera* getCamera(const char* id) const;
    virtual void addViewport(Viewport* viewport, std::uint32_t layer);
    virtual Viewport* removeViewportById(const char* id);
    virtual void removeViewport(Viewport* viewport);
    virtual Viewport* getViewport(const char* id) const;
    virtual const LayeredContainer<Viewport>& getViewports() const { return *mViewports; }

    // An object by id (the first held one in insertion order, else the
    // first child of a held frame), else a camera, else a viewport; null
    // when none. Held objects are found through an index by id, so a search
    // of every scene costs one look-up per scene.
    virtual GraphicObject* findObject(const char* id) const;
    // A held object's id changed: the index is rebuilt at the next search.
    void heldObjectRenamed() { mIndexStale = true; }
    virtual void refreshTexts();

    virtual void removeLayerLater(std::uint32_t n);
    virtual void removeObjectByIdLater(const char* id);
    // Only an object this scene holds is queued (anything else is not the
    // scene's to delete).
    virtual void removeObjectLater(GraphicObject* object);
    const ObjectList& getRemovedObjects() const { return mRemovedObjects; }

    // Input from the scene manager, in screen units; true when handled.
    virtual bool onKeyEvent(const Event& event);
    virtual bool onMouseButtonPress(const MouseButtonPressEvent& event);
    virtual bool onMouseButtonRelease(const MouseButtonReleaseEvent& event);
    virtual bool onMouseMove(const MouseMoveEvent& event);
    virtual bool onMouseButtonDrag(const MouseButtonDragEvent& event);
    // Offers the event to the objects' receivers layer by layer, nearest
    // first, then to the router's other listeners.
    virtual bool routeToObjects(const Event& event);

    // The objects hit at screen point (x, y) of the viewport, nearest and
    // top-most first, under the picking constraints; null for NONE or a point
    // outside the viewport.
    virtual std::unique_ptr<ObjectList> pickObjects(Viewport* viewport, float x, float y, std::int32_t method,
                                                    bool forceMethod);
    virtual void setPickMethod(std::int32_t method) { mPickMethod = method; }
    virtual std::int32_t getPickMethod() const { return mPickMethod; }
    virtual void setPickingConstraint(std::int32_t constraint) { mPickingConstraint = constraint; }
    virtual std::int32_t getPickingConstraint() const { return mPickingConstraint; }
    virtual void setPickingVisibilityConstraint(std::int32_t constraint) { mPickingVisibilityConstraint = constraint; }
    virtual std::int32_t getPickingVisibilityConstraint() const { return mPickingVisibilityConstraint; }
    virtual void setUserValue(std::int32_t value) { mUserValue = value; }
    virtual std::int32_t getUserValue() const { return mUserValue; }
    virtual void setUserFlag(bool flag) { mUserFlag = flag; }
    virtual bool getUserFlag() const { return mUserFlag; }

    // Each object's resource work, in insertion order, on the calling (main)
    // thread.
    virtual void prefetchResources();
    virtual void acquireResources();
    virtual void releaseResources();
    // The images the objects held now would decode on a prefetch, each
    // texture once, in insertion order: only textures that outlive any
    // object (see Texture::decodesOnPrefetch). Main thread.
    std::vector<Texture*> collectPrefetchTextures() const;
    // Decodes those images on the calling thread, without any object's own
    // resource work (a video's texture is the main thread's to make): for
    // the main thread, or a thread that holds a scene it built alone.
    void decodeImages() const;
    // Decodes on a worker thread the textures collectPrefetchTextures gives
    // now. The worker never sees an object, so the main thread may add,
    // remove, delete and change objects meanwhile. While it runs the
    // destructor waits for it and the scene is not drawn: a draw would
    // decode on the main thread the images the thread has yet to reach.
    // Returns the thread id (see ThreadManager), -1 when no thread could be
    // started.
    int startPrefetchThread();
    // Whether a prefetch thread of this scene still runs.
    bool isPrefetching();

    // A texture id creates the mask when missing and sets its texture; null
    // deletes it.
    virtual void setMask(const char* textureId);
    virtual Mask* getMask() const { return mMask; }

    // A screen point into scene units, through the first viewport (farthest
    // layer first) that contains it; unchanged when none does.
    virtual void screenToScene(float* x, float* y) const;

    // The container's operations, keeping the objects' links (scene, parent,
    // layer, input router) and the receiver index in step.
    void add(GraphicObject* object, std::uint32_t layer) override;
    void remove(GraphicObject* object) override;
    GraphicObject* removeById(const char* id) override;
    std::unique_ptr<Layer<GraphicObject>> removeLayer(std::uint32_t n) override;
    void clearLayer(std::uint32_t n) override;

    // Gated by the logic layer (a disabled one pauses the non-music sounds
    // once and stops here), then cameras, viewports and objects unless
    // suspended, then the queued objects are deleted.
    void update(float seconds) override;
    // Per visible viewport: clip and view, then every object layer (farthest
    // first) bracketed by the scene mask, under the scene's tint. Nothing
    // while a prefetch thread of the scene runs.
    void render() override;

    // The "scene" element; a missing "enabled", "visible", "modal" or
    // "suspended" child reads as off.
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;

    static const char* pickingConstraintName(std::int32_t value);
    static const char* pickingVisibilityConstraintName(std::int32_t value);

private:
    static inline std::atomic<std::uint32_t> sViewChanges{0};

    template <class E>
    bool routePointer(const E& event);
    void deleteRemovedObjects();
    void queueRemoved(GraphicObject* object);
    void unqueueRemoved(GraphicObject* object);
    void deleteCameras();
    void deleteViewports();
    bool holds(const GraphicObject* object) const;
    void pruneReceiverLayers();
    void indexObject(GraphicObject* object) const;
    void unindexObject(GraphicObject* object);
    void rebuildIndex() const;
    struct PrefetchJob;
    static bool prefetchThread(void* argument);
    void reapPrefetchJobs();

    std::string mId;
    std::int32_t mUserValue = 0;
    bool mUserFlag = true;
    bool mSoundsPaused = false;
    std::vector<Camera*> mCameras;
    std::unique_ptr<LayeredContainer<Viewport>> mViewports;
    std::int32_t mPickMethod = GraphicObject::PICK_POLYGON;
    std::int32_t mPickingConstraint = PICK_ALL;
    std::int32_t mPickingVisibilityConstraint = PICK_ANY_VISIBILITY;
    Viewport* mCurrentViewport = nullptr;
    ObjectList mRemovedObjects;
    std::uint32_t mLogicLayer = 0;
    Mask* mMask = nullptr; // owned
    std::uint32_t mSceneLayer = 0;
    // Receiver layers emptied while routing keep their map entry until the
    // routing ends, so no include set vanishes under a dispatch.
    int mRouting = 0;
    std::vector<std::int32_t> mPrunableReceiverLayers;
    // Jobs are freed on the main thread once their thread no longer runs.
    std::vector<std::unique_ptr<PrefetchJob>> mPrefetchJobs;

    // findObject's index of the held objects: the first of each id, and the
    // ones holding children, both in insertion order. Kept as objects come
    // and go; renames and removed layers rebuild it at the next search.
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };
    mutable std::unordered_map<std::string, GraphicObject*, IdHash, std::equal_to<>> mObjectsById;
    mutable ObjectList mChildHolders;
    mutable bool mIndexStale = false;
};

} // namespace qor
