#pragma once

#include "EventReceiver.h"
#include "EventRouter.h"
#include "LayeredContainer.h"
#include "ManagerInstance.h"
#include "Scene.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {

class Event;
class GraphicObject;
class Mask;

// The root of drawing and input: every live scene in numbered layers. Takes
// the engine's input events from the input manager and offers each to the
// scenes layer by layer, nearest first; once a scene handled it, farther
// scenes only hear that it was handled elsewhere. Loads scenes, gives each
// a default camera and viewport, updates and draws them, keeps the tint
// stack and runs the stencil masks. Owns its scenes: removed ones are
// deleted after the next update pass, so a scene may remove itself while it
// is updated or handles an event.
class SceneManager : public EventReceiver, public EventRouter, public LayeredContainer<Scene> {
public:
    static SceneManager* instance();
    static void destroyInstance();

    // The first object with that id among the scenes' top-level objects,
    // scenes taken layer by layer; null when none.
    GraphicObject* findObject(const char* id) const;
    // The same through each scene's own search (cameras and viewports too).
    GraphicObject* findObjectRecursive(const char* id) const;
    void refreshTexts();
    void removeSceneById(const char* id);
    // Takes the scene out of its layer and queues it for deletion.
    void removeScene(Scene* scene);
    // Deletes every scene now (held and queued).
    void deleteAllScenes();
    // The scenes' resources, of every scene held, of one by id or of one
    // scene; an id that names no scene does nothing.
    void prefetchAll();
    void prefetchScene(const char* id);
    void prefetchScene(Scene* scene);
    void acquireAll();
    void acquireScene(const char* id);
    void acquireScene(Scene* scene);
    void releaseAll();
    void releaseScene(const char* id);
    void releaseScene(Scene* scene);

    // White when the stack is empty; else the product of the entries.
    std::uint32_t getTint() const { return mTint; }
    void pushTint(std::uint32_t argb);
    void popTint();

    // Bracket drawing that the mask clips; masks nest (an inverted one cuts
    // its shape out of the current region). The mask must be drawn at the
    // same place in endMask as in beginMask.
    void beginMask(Mask* mask);
    void endMask();
    // Kept for callers that name the mask they end; the top one ends.
    void endMask(Mask*) { endMask(); }
    int getMaskDepth() const { return mMaskDepth; }
    std::size_t getActiveMaskCount() const { return mMasks.size(); }

    // A scene from an XML resource whose root is "scene"; null (logged) when
    // it cannot be read or parsed. logicLayer goes to the scene's constructor.
    Scene* loadScene(const char* resourceId, std::uint32_t layer, std::uint32_t logicLayer = 0);
    // A scene from a "scene" element (any letter case), with a "default
    // camera" shown by a "default viewport" in viewport layer 0 before the
    // element is read; added in the layer. Null for any other element.
    Scene* createScene(TiXmlElement* element, std::uint32_t layer, std::uint32_t logicLayer = 0);
    // The same scene, not added to any layer: any thread may build it while
    // the main thread draws, as long as only the main thread adds it.
    static Scene* buildScene(TiXmlElement* element, std::uint32_t logicLayer = 0);

    void setLoadingSceneId(const char* id) { mLoadingSceneId = id != nullptr ? id : ""; }
    const std::string& loadingSceneId() const { return mLoadingSceneId; }
    Scene* getLoadingScene() const { return findById(mLoadingSceneId.c_str()); }

    // The container's operations also keep each scene's layer and its
    // subscription on this router in step.
    void add(Scene* scene, std::uint32_t layer) override;
    void remove(Scene* scene) override;
    Scene* removeById(const char* id) override;
    std::unique_ptr<Layer<Scene>> removeLayer(std::uint32_t n) override;
    // Enabled scenes, then the queued scenes are deleted.
    void update(float seconds) override;
    // Visible scenes, farthest layer first.
    void render() override;

    // Offers one input event to the scenes; never reports it handled.
    bool onInputEvent(const Event& event);
    void subscribeInput();
    void unsubscribeInput();

    ~SceneManager() override;

private:
    friend class ManagerInstance<SceneManager>;
    SceneManager();

    void subscribeScene(Scene* scene);
    void unsubscribeScene(Scene* scene);
    void recomputeTint();
    void drawFullScreen();

    ReceiverSet mOffered;
    bool mSubscribed = false;
    std::vector<std::uint32_t> mTints;
    std::uint32_t mTint = 0xFFFFFFFFu;
    std::vector<Mask*> mMasks; // not owned
    int mMaskDepth = 0;
    std::string mLoadingSceneId;
    std::vector<Scene*> mRemovedScenes;
};

} // namespace qor
