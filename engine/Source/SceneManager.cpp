/*
 * Keeps scenes in numbered layers and drives them: input, per-frame update and drawing all pass
 * through here on their way to the scenes. One input listener per event type feeds onInputEvent,
 * which passes the event on to the scenes registered as listeners of this manager, starting from
 * the last layer. Scenes come in through add, often from parsed XML, and leave either back to the
 * caller or into a queue that update empties. Tints and stencil masks are stacks, so begin and end
 * calls must nest.
 */
#include "SceneManager.h"

#include "Camera.h"
#include "ColorPropertiesInterface.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "KeyReleaseEvent.h"
#include "KeyRepeatEvent.h"
#include "LogManager.h"
#include "Mask.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "MouseWheelEvent.h"
#include "ResourceManager.h"
#include "ResourceTexture.h"
#include "ScopedPlatform.h"
#include "Viewport.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <set>
#include <string>
#include <strings.h>

namespace qor {
namespace {

// Past this, a frame uploads no more prefetched images (one always goes).
constexpr double kUploadBudgetMilliseconds = 4.0;

ManagerInstance<SceneManager> gInstance;

// Direct3D's stencil codes, as the platform takes them.
constexpr int kKeep = 1;
// Operations and comparisons are separate code sets, so kReplace and kEqual can both be 3; the
// call they are passed to decides the meaning.
constexpr int kReplace = 3;
constexpr int kIncrSat = 4;
constexpr int kDecrSat = 5;
constexpr int kEqual = 3;
constexpr int kAlways = 8;
constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

// One table drives subscribing and unsubscribing for both the manager and its scenes, so the two
// sides stay in step. A type added here also reaches sceneCallback, where it falls through to
// sceneKey unless it gets its own case.
constexpr TypeId kInputTypes[] = {MouseMoveEvent::sTypeId,   MouseButtonPressEvent::sTypeId,
                                  MouseButtonReleaseEvent::sTypeId, MouseButtonDragEvent::sTypeId,
                                  MouseWheelEvent::sTypeId,  KeyPressEvent::sTypeId,
                                  KeyReleaseEvent::sTypeId,  KeyRepeatEvent::sTypeId};

// The cast holds because subscribeInput registers this function with the manager itself as
// receiver.
bool managerInput(EventReceiver* receiver, const Event* event)
{
    return static_cast<SceneManager*>(receiver)->onInputEvent(*event);
}

Scene* sceneOf(EventReceiver* receiver) { return static_cast<Scene*>(receiver); }
bool sceneMove(EventReceiver* r, const Event* e) { return sceneOf(r)->onMouseMove(*static_cast<const MouseMoveEvent*>(e)); }
bool scenePress(EventReceiver* r, const Event* e)
{
    return sceneOf(r)->onMouseButtonPress(*static_cast<const MouseButtonPressEvent*>(e));
}
bool sceneRelease(EventReceiver* r, const Event* e)
{
    return sceneOf(r)->onMouseButtonRelease(*static_cast<const MouseButtonReleaseEvent*>(e));
}
bool sceneDrag(EventReceiver* r, const Event* e)
{
    return sceneOf(r)->onMouseButtonDrag(*static_cast<const MouseButtonDragEvent*>(e));
}
bool sceneKey(EventReceiver* r, const Event* e) { return sceneOf(r)->onKeyEvent(*e); }

// Pairs each type with the function whose static_cast fits that event class. The casts are
// unchecked, so a wrong pairing here would read the event as another class.
EventCallback sceneCallback(TypeId type)
{
    if (type == MouseMoveEvent::sTypeId)
        return &sceneMove;
    if (type == MouseButtonPressEvent::sTypeId)
        return &scenePress;
    if (type == MouseButtonReleaseEvent::sTypeId)
        return &sceneRelease;
    if (type == MouseButtonDragEvent::sTypeId)
        return &sceneDrag;
    return &sceneKey; // wheel and the three key types
}

} // namespace

SceneManager* SceneManager::instance()
{
    return gInstance.get();
}

void SceneManager::destroyInstance()
{
    gInstance.destroy();
}

SceneManager::SceneManager()
{
    subscribeInput();
}

SceneManager::~SceneManager()
{
    for (Scene* scene : mObjects)
        unsubscribeScene(scene);
    deleteAllScenes();
    unsubscribeInput();
}

// ---- input ---------------------------------------------------------------------------

void SceneManager::subscribeInput()
{
    // The flag keeps a repeated call from registering the listeners twice. Without an input
    // manager it stays false, so a later call can try again.
    if (mSubscribed)
        return;
    InputManager* input = InputManager::instance();
    if (input == nullptr)
        return;
    for (TypeId type : kInputTypes)
        input->addListener(type, this, &managerInput);
    mSubscribed = true;
}

void SceneManager::unsubscribeInput()
{
    if (!mSubscribed)
        return;
    // Cleared before the lookup, so the manager counts as unsubscribed even when the input manager
    // no longer exists at shutdown.
    mSubscribed = false;
    if (InputManager* input = InputManager::instance())
        for (TypeId type : kInputTypes)
            input->removeListener(type, this);
}

void SceneManager::subscribeScene(Scene* scene)
{
    for (TypeId type : kInputTypes)
        addListener(type, scene, sceneCallback(type));
}

void SceneManager::unsubscribeScene(Scene* scene)
{
    for (TypeId type : kInputTypes)
        removeListener(type, scene);
}

bool SceneManager::onInputEvent(const Event& event)
{
    // The layers' scenes are gathered first: a scene may remove scenes (or
    // itself) while it handles the event; removed ones stay alive until the
    // update pass ends.
    std::vector<ReceiverSet> layers;
    layers.reserve(mLayers.size());
    // Layers run in reverse of render's order, so the scenes drawn last are offered the event
    // first. Empty layers are dropped, as they have no one to offer it to.
    for (auto it = mLayers.rbegin(); it != mLayers.rend(); ++it) {
        ReceiverSet include((*it)->mObjects.begin(), (*it)->mObjects.end());
        if (!include.empty())
            layers.push_back(std::move(include));
    }
    ReceiverSet offered;
    bool handled = false;
    for (const ReceiverSet& include : layers) {
        offered.insert(include.begin(), include.end());
        // A handled event still goes to the lower layers, but with the flag set. Once true, it
        // stays true for the rest of the loop.
        if (dispatch(event, &include, nullptr, handled))
            handled = true;
    }
    mOffered.swap(offered);
    // The last pass covers listeners that belong to no layer: the scenes already offered the event
    // are excluded, so they don't get it twice. The handled flag starts again at false here.
    dispatch(event, nullptr, &mOffered, false);
    return false;
}

// ---- container --------------------------------------------------------------------------

void SceneManager::add(Scene* scene, std::uint32_t layer)
{
    QOR_ASSERT_VOID(scene != nullptr);
    LayeredContainer<Scene>::add(scene, layer);
    scene->setSceneLayer(layer);
    subscribeScene(scene);
    Scene::noteViewChange();
    // Held again: no longer queued for deletion.
    mRemovedScenes.erase(std::remove(mRemovedScenes.begin(), mRemovedScenes.end(), scene), mRemovedScenes.end());
}

// Takes the scene out without deleting or queueing it, so the caller has to keep or free it;
// removeScene is the variant that also disposes of it. An unknown or null scene is left untouched,
// including its layer number.
void SceneManager::remove(Scene* scene)
{
    if (scene == nullptr || std::find(mObjects.begin(), mObjects.end(), scene) == mObjects.end())
        return;
    LayeredContainer<Scene>::remove(scene);
    scene->setSceneLayer(0);
    unsubscribeScene(scene);
    Scene::noteViewChange();
}

Scene* SceneManager::removeById(const char* id)
{
    Scene* scene = LayeredContainer<Scene>::removeById(id);
    if (scene != nullptr) {
        scene->setSceneLayer(0);
        unsubscribeScene(scene);
        Scene::noteViewChange();
    }
    return scene;
}

// The scenes in the returned record are neither deleted nor queued, so they leave the manager's
// care along with it. They stop receiving input through the manager at once.
std::unique_ptr<Layer<Scene>> SceneManager::removeLayer(std::uint32_t n)
{
    std::unique_ptr<Layer<Scene>> record = LayeredContainer<Scene>::removeLayer(n);
    if (record)
        for (Scene* scene : record->mObjects)
            unsubscribeScene(scene);
    return record;
}

// Deletion is put off until the end of update, which lets a scene remove itself from inside its
// own handler. A scene that is not currently held is ignored, so a second call does nothing.
void SceneManager::removeScene(Scene* scene)
{
    if (scene == nullptr || std::find(mObjects.begin(), mObjects.end(), scene) == mObjects.end())
        return;
    remove(scene);
    if (std::find(mRemovedScenes.begin(), mRemovedScenes.end(), scene) == mRemovedScenes.end())
        mRemovedScenes.push_back(scene);
}

void SceneManager::removeSceneById(const char* id)
{
    removeScene(findById(id));
}

void SceneManager::deleteAllScenes()
{
    // Held and queued scenes are merged without duplicates, so a scene found in both lists is
    // deleted once.
    const std::vector<Scene*> doomed = distinctInListOrder({&mObjects, &mRemovedScenes});
    for (Scene* scene : mObjects)
        unsubscribeScene(scene);
    // The lists are emptied before the deletes, so code run by a scene's destructor cannot find a
    // half-destroyed scene in them.
    mObjects.clear();
    mLayers.clear();
    mRemovedScenes.clear();
    for (Scene* scene : doomed)
        delete scene;
}

void SceneManager::update(float seconds)
{
    // The pass walks a copy, because a scene may add or remove others while updating. A scene
    // added during the pass gets its first update in the next one.
    std::vector<Scene*> snapshot;
    snapshot.reserve(mObjects.size());
    for (const auto& layer : mLayers)
        snapshot.insert(snapshot.end(), layer->mObjects.begin(), layer->mObjects.end());
    for (Scene* scene : snapshot) {
        // The queue is checked again for each scene, since an earlier one in this pass may have
        // removed it. Its memory is still valid at this point.
        const bool removed = std::find(mRemovedScenes.begin(), mRemovedScenes.end(), scene) != mRemovedScenes.end();
        if (!removed && scene->isEnabled())
            scene->update(seconds);
    }
    std::vector<Scene*> doomed;
    // Swapping the queue out first means that a removal requested by a destructor lands in the
    // fresh list and waits for the next update, rather than changing the list being walked.
    doomed.swap(mRemovedScenes);
    for (Scene* scene : doomed)
        delete scene;
}

void SceneManager::render()
{
    // Images prefetched for scenes yet to show go up a few a frame.
    ResourceTexture::uploadDecodedTextures(kUploadBudgetMilliseconds);
    for (const auto& layer : mLayers)
        for (Scene* scene : layer->mObjects)
            if (scene->isVisible())
                scene->render();
}

// ---- lookups and resources -------------------------------------------------------------------

GraphicObject* SceneManager::findObject(const char* id) const
{
    // Layers are searched in drawing order and the first match wins, so with duplicate ids the
    // object in the earlier layer is returned.
    for (const auto& layer : mLayers)
        for (Scene* scene : layer->mObjects)
            if (GraphicObject* object = scene->findById(id))
                return object;
    return nullptr;
}

GraphicObject* SceneManager::findObjectRecursive(const char* id) const
{
    for (const auto& layer : mLayers)
        for (Scene* scene : layer->mObjects)
            if (GraphicObject* object = scene->findObject(id))
                return object;
    return nullptr;
}

void SceneManager::refreshTexts()
{
    // Loops over a copy of the pointers, as do the other whole-list calls below, so a scene that
    // changes the list while being called cannot invalidate the iteration.
    for (Scene* scene : std::vector<Scene*>(mObjects))
        scene->refreshTexts();
}

void SceneManager::prefetchAll()
{
    for (Scene* scene : std::vector<Scene*>(mObjects))
        scene->prefetchResources();
}

void SceneManager::prefetchScene(const char* id)
{
    prefetchScene(findById(id));
}

void SceneManager::prefetchScene(Scene* scene)
{
    if (scene != nullptr)
        scene->prefetchResources();
}

void SceneManager::acquireAll()
{
    for (Scene* scene : std::vector<Scene*>(mObjects))
        scene->acquireResources();
}

void SceneManager::acquireScene(const char* id)
{
    acquireScene(findById(id));
}

void SceneManager::acquireScene(Scene* scene)
{
    if (scene != nullptr)
        scene->acquireResources();
}

void SceneManager::releaseAll()
{
    for (Scene* scene : std::vector<Scene*>(mObjects))
        scene->releaseResources();
}

void SceneManager::releaseScene(const char* id)
{
    releaseScene(findById(id));
}

void SceneManager::releaseScene(Scene* scene)
{
    if (scene != nullptr)
        scene->releaseResources();
}

// ---- loading -----------------------------------------------------------------------------

Scene* SceneManager::loadScene(const char* resourceId, std::uint32_t layer, std::uint32_t logicLayer)
{
    ResourceManager* resources = ResourceManager::instance();
    if (resourceId == nullptr || resources == nullptr)
        return nullptr;
    std::string text;
    if (!resources->copyText(resourceId, &text)) {
        QOR_LOG_ERROR("Scene resource cannot be read, id: " << resourceId);
        return nullptr;
    }
    std::unique_ptr<XmlDocumentHandle> document = parseXmlText(text, resources->findEntry(resourceId)->url.c_str());
    // The root element belongs to the document, which therefore has to live until the scene is
    // built and the error below has read the root's name.
    TiXmlElement* root = document != nullptr ? document->document->FirstChildElement() : nullptr;
    if (root == nullptr) {
        QOR_LOG_ERROR("Scene resource is not XML, id: " << resourceId);
        return nullptr;
    }
    Scene* scene = createScene(root, layer, logicLayer);
    if (scene == nullptr)
        QOR_LOG_ERROR("Scene resource has no \"scene\" root, id: " << resourceId << ", root: " << root->Value());
    return scene;
}

Scene* SceneManager::createScene(TiXmlElement* element, std::uint32_t layer, std::uint32_t logicLayer)
{
    Scene* scene = buildScene(element, logicLayer);
    if (scene != nullptr)
        add(scene, layer);
    return scene;
}

// Returns a scene that no layer holds yet; createScene adds it, and any other caller owns it. The
// tag check ignores case, so "Scene" is accepted too.
Scene* SceneManager::buildScene(TiXmlElement* element, std::uint32_t logicLayer)
{
    if (element == nullptr || strcasecmp(element->Value(), "scene") != 0)
        return nullptr;
    auto* scene = new Scene(logicLayer);
    // The default camera and viewport are in place before load runs, so a scene whose XML defines
    // neither still has a view.
    auto* camera = new Camera();
    camera->setId("default camera");
    scene->addCamera(camera);
    auto* viewport = new Viewport();
    viewport->setId("default viewport");
    viewport->setCamera(camera);
    scene->addViewport(viewport, 0);
    scene->load(element);
    return scene;
}

// ---- tint ------------------------------------------------------------------------------------

void SceneManager::pushTint(std::uint32_t argb)
{
    mTints.push_back(argb);
    // White leaves a tint unchanged, so it skips the multiplication but is still pushed, which
    // keeps each pop matched to its push.
    if (argb != 0xFFFFFFFFu)
        mTint = mTint == 0xFFFFFFFFu ? argb : multiplyArgb(mTint, argb);
}

void SceneManager::popTint()
{
    if (!mTints.empty())
        mTints.pop_back();
    // A product cannot be divided back out, since a zero channel has lost its old value, so the
    // tint is rebuilt from what remains on the stack.
    recomputeTint();
}

void SceneManager::recomputeTint()
{
    // An empty stack gives white. For white, 0x80FFFFFF, white, the second entry replaces the
    // first and the third is skipped, leaving 0x80FFFFFF.
    mTint = 0xFFFFFFFFu;
    if (mTints.empty())
        return;
    mTint = mTints.front();
    for (std::size_t i = 1; i < mTints.size(); ++i)
        if (mTints[i] != 0xFFFFFFFFu)
            mTint = mTint == 0xFFFFFFFFu ? mTints[i] : multiplyArgb(mTint, mTints[i]);
}

// ---- stencil masks ---------------------------------------------------------------------------

// An untextured quad over the whole logical screen, with the identity view
// and no clip, that changes no colour (blend zero / one); the clip and view
// in force are put back afterwards.
void SceneManager::drawFullScreen()
{
    ScopedPlatform platform;
    if (!platform)
        return;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    platform->clipRect(&cx, &cy, &cw, &ch);
    float tx = 0, ty = 0, tdx = 0, tdy = 0, trot = 0, ths = 0, tvs = 0;
    platform->globalTransform(&tx, &ty, &tdx, &tdy, &trot, &ths, &tvs);
    float width = 0.0f;
    float height = 0.0f;
    platform.logicalSize(&width, &height);
    // The clip is widened so that raising a region in beginMask and lowering it in endMask touch
    // the same pixels, even if the caller's clip changed in between.
    platform->setClipRect(0, 0, static_cast<int>(width), static_cast<int>(height));
    platform->setGlobalTransform(0, 0, 0, 0, 0, 1, 1);

    RenderQuad quad;
    const float xs[4] = {0.0f, width, width, 0.0f};
    const float ys[4] = {0.0f, 0.0f, height, height};
    for (int i = 0; i < 4; ++i) {
        quad.vertices[i].x = xs[i];
        quad.vertices[i].y = ys[i];
        quad.vertices[i].z = 0.5f;
        quad.vertices[i].colour = 0xFFFFFFFFu;
    }
    quad.state.sourceBlend = 1;
    quad.state.destinationBlend = 2;
    platform->drawQuad(&quad, true);

    platform->setClipRect(cx, cy, cw, ch);
    platform->setGlobalTransform(tx, ty, tdx, tdy, trot, ths, tvs);
}

// Marks the visible region in the stencil buffer with the value mMaskDepth, while pixels outside
// it hold smaller values. Each nested mask raises the depth by one. The mask is kept by pointer
// and may be drawn again by endMask, so it must stay alive and keep its shape until then.
void SceneManager::beginMask(Mask* mask)
{
    ScopedPlatform platform;
    if (mask == nullptr || !platform)
        return;
    platform->enableStencil(true);
    if (mMasks.empty()) {
        // Inside the shape gets `depth`, the rest the other value.
        if (mask->isInverted()) {
            // The depth serves briefly as the value to write: the buffer is filled with 1 and the
            // shape stamps 0, leaving the area around it at 1.
            mMaskDepth = 0;
            platform->clearStencil(1);
        } else {
            mMaskDepth = 1;
            platform->clearStencil(0);
        }
        platform->setStencilOps(kKeep, kKeep, kReplace);
        platform->setStencilTest(kAlways, mMaskDepth, kAllBits);
        mask->render();
        // Both branches end with the visible region at 1, whichever value the shape was stamped
        // with.
        mMaskDepth = 1;
    } else if (mask->isInverted()) {
        // Raise the whole current region, then cut the shape back out.
        platform->setStencilOps(kKeep, kKeep, kIncrSat);
        platform->setStencilTest(kEqual, mMaskDepth, kAllBits);
        drawFullScreen();
        // The raise tests against the old depth and the cut against the new one, so the step
        // belongs between them. From depth 1, the region goes from 1 to 2, then the shape drops
        // from 2 to 1, and only the 2s stay visible.
        ++mMaskDepth;
        platform->setStencilOps(kKeep, kKeep, kDecrSat);
        platform->setStencilTest(kEqual, mMaskDepth, kAllBits);
        mask->render();
    } else {
        // The region shrinks to its intersection with the shape.
        platform->setStencilOps(kKeep, kKeep, kIncrSat);
        // Testing for equality also stops overlapping parts of the shape from counting twice: a
        // pixel raised from 1 to 2 no longer matches 1.
        platform->setStencilTest(kEqual, mMaskDepth, kAllBits);
        mask->render();
        ++mMaskDepth;
    }
    // From here on, drawing is limited to pixels at the current depth and leaves the stencil
    // values alone.
    platform->setStencilOps(kKeep, kKeep, kKeep);
    platform->setStencilTest(kEqual, mMaskDepth, kAllBits);
    mMasks.push_back(mask);
}

// Undoes the latest beginMask by drawing its shape again with the opposite operation, so masks
// must end in reverse order. With no mask open it just turns the stencil off.
void SceneManager::endMask()
{
    ScopedPlatform platform;
    if (!platform)
        return;
    Mask* mask = nullptr;
    if (!mMasks.empty()) {
        mask = mMasks.back();
        mMasks.pop_back();
    }
    // The outermost mask needs no undoing, because the next first mask clears the whole buffer.
    if (mMasks.empty()) {
        platform->enableStencil(false);
        mMaskDepth = 0;
        return;
    }
    if (mask->isInverted()) {
        // The cut-out comes back to the region's value, then the region
        // drops back to the outer depth.
        platform->setStencilOps(kKeep, kKeep, kIncrSat);
        // At depth 2, the cut-out holds 1: the shape lifts it to 2, then the full-screen pass
        // lowers the whole region from 2 to 1. Lowering first would leave cut-out and region both
        // at 1, and lifting the shape would then spoil the outer region.
        platform->setStencilTest(kEqual, mMaskDepth - 1, kAllBits);
        mask->render();
        platform->setStencilOps(kKeep, kKeep, kDecrSat);
        platform->setStencilTest(kEqual, mMaskDepth, kAllBits);
        drawFullScreen();
    } else {
        platform->setStencilOps(kKeep, kKeep, kDecrSat);
        platform->setStencilTest(kEqual, mMaskDepth, kAllBits);
        mask->render();
    }
    // Lowered only after the passes above, which compare against the inner depth.
    --mMaskDepth;
    platform->setStencilOps(kKeep, kKeep, kKeep);
    platform->setStencilTest(kEqual, mMaskDepth, kAllBits);
}

} // namespace qor
