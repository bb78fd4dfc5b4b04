/*
 * Builds, updates, draws, saves and loads a scene made of layered graphic objects, cameras,
 * viewports and an optional mask. Objects enter through add, which also registers them as input
 * receivers and files them in an id index that is rebuilt on demand. Removal can be immediate,
 * handing the object back, or deferred to a queue that update empties at its end. Pointer events
 * are converted to scene coordinates through the viewports and then dispatched layer by layer.
 * Image decoding can run on worker threads, and render draws nothing until they have ended.
 */
#include "Scene.h"

#include "Camera.h"
#include "EventFactory.h"
#include "KeyPressEvent.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "Mask.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "ScopedPlatform.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "Texture.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "ThreadManager.h"
#include "Viewport.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <type_traits>

namespace qor {
namespace {

// The position of a name in its table is the number load stores and save looks up, so reordering a
// table changes the meaning of both.
constexpr const char* kConstraintNames[] = {"NONE", "FIRST", "ALL"};
constexpr const char* kVisibilityNames[] = {"VISIBLE", "INVISIBLE", "ALL"};

// Compares case-sensitively and returns the position in the table: "FIRST" in kConstraintNames
// gives 1. Text that matches no name gives -1, which load uses to log the error.
std::int32_t parseName(const char* text, const char* const (&names)[3])
{
    for (std::int32_t i = 0; i < 3; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return i;
    return -1;
}

// The sound services a scene's logic-layer gate calls.
void pauseGameSounds()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->pauseAll();
}

void resumeGameSounds()
{
    if (SoundManager* sound = SoundManager::instance())
        sound->resumeAll();
}

// Shared by decodeImages, which runs it on the calling thread, and by prefetchThread, which runs
// it on a worker.
void decodeAll(const std::vector<Texture*>& textures)
{
    for (Texture* texture : textures)
        texture->prefetch();
}

// Serves the warning at the end of load. An element that load learns to read must be added here
// too, or it is reported as ignored although it was used.
bool isKnownSceneChild(const char* name)
{
    static const char* const known[] = {"blend-color", "enabled", "visible", "modal", "suspended", "pick-method",
                                        "picking-constraint", "picking-visibility-constraint", "logic-layer",
                                        "cameras", "viewports", "objects", "mask"};
    for (const char* k : known)
        if (std::strcmp(k, name) == 0)
            return true;
    return false;
}

} // namespace

// Data of one prefetch worker. It is held by unique_ptr so that its address, which the thread
// receives as its argument, stays the same while mPrefetchJobs grows or is compacted.
struct Scene::PrefetchJob {
    std::vector<Texture*> textures; // gathered on the main thread
    // Filled in when the job is already listed; -1 until then.
    int threadId = -1;
};

// ---- object creation -------------------------------------------------------------

namespace {
// Null until the program registers a creator; "particle-emitter" elements are skipped with an
// error as long as it is.
ParticleEmitterCreator gParticleEmitterCreator = nullptr;
}

void setParticleEmitterCreator(ParticleEmitterCreator creator)
{
    gParticleEmitterCreator = creator;
}

// Chooses the source by element name: the emitter creator, the sprite definitions or, for other
// names, the factory. Sprites and factory products get their load call here, while an emitter
// comes back as its creator made it. A null result means the element is to be skipped; otherwise
// the caller takes over the object, as load does by passing it to add.
GraphicObject* createObjectFromElement(TiXmlElement* element)
{
    if (element == nullptr)
        return nullptr;
    const char* name = element->Value();
    GraphicObject* object = nullptr;
    if (std::strcmp(name, "particle-emitter") == 0) {
        // The creator picks the emitter by name and loads the element itself.
        if (gParticleEmitterCreator == nullptr) {
            QOR_LOG_ERROR("Scene object \"particle-emitter\" skipped: no particle emitters in this program");
            return nullptr;
        }
        return gParticleEmitterCreator(element);
    }
    if (std::strcmp(name, "sprite") == 0) {
        const char* spriteId = xmlChildText(element, "sprite-id");
        SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
        if (spriteId == nullptr) {
            QOR_LOG_ERROR("Scene object \"sprite\" without \"sprite-id\" skipped");
            return nullptr;
        }
        object = sprites != nullptr ? sprites->createSprite(spriteId) : nullptr;
        if (object == nullptr) {
            QOR_LOG_ERROR("Scene object skipped, unknown sprite definition: " << spriteId);
            return nullptr;
        }
    } else {
        // Types whose classes live above the scene layer ("button", "frame")
        // join through the factory.
        SceneObjectFactory* factory = SceneObjectFactory::instance();
        if (factory == nullptr || !factory->isRegistered(name)) {
            QOR_LOG_ERROR("Scene object skipped, unknown element name: " << name);
            return nullptr;
        }
        BasicObject* created = factory->createForElement(element);
        if (created == nullptr) {
            QOR_LOG_ERROR("Scene object skipped, it could not be built: " << name);
            return nullptr;
        }
        // A registered type may be a BasicObject without being a GraphicObject. Such a product is
        // deleted here because it is not passed on to anyone.
        object = dynamic_cast<GraphicObject*>(created);
        if (object == nullptr) {
            QOR_LOG_ERROR("Scene object skipped, not a graphic object: " << name);
            delete created;
            return nullptr;
        }
    }
    object->load(element);
    return object;
}

// ---- life --------------------------------------------------------------------------

Scene::Scene(std::uint32_t logicLayer)
    : mViewports(std::make_unique<LayeredContainer<Viewport>>())
    , mLogicLayer(logicLayer)
{
}

Scene::~Scene()
{
    // Its textures outlive the scene, but not the program's exit: each
    // worker is waited for until it ends.
    if (const ThreadManager* threads = ThreadManager::instance())
        for (const std::unique_ptr<PrefetchJob>& job : mPrefetchJobs)
            threads->waitFor(job->threadId);
    // The jobs can go only after the waits above, because each worker reads the texture list
    // inside its own job.
    mPrefetchJobs.clear();

    // Behaviors are stopped in a pass of their own, while all objects still exist, since stopping
    // one may involve another object.
    for (GraphicObject* object : mObjects)
        object->stopBehaviors();
    // An object may be held twice or be both held and queued: delete each once.
    const std::vector<GraphicObject*> doomed = distinctInListOrder({&mObjects, &mRemovedObjects});
    // These lists are emptied before the first delete, so a destructor that leads back to them
    // meets no pointer to a deleted object.
    mObjects.clear();
    mLayers.clear();
    mRemovedObjects.clear();
    for (GraphicObject* object : doomed)
        delete object;
    deleteCameras();
    deleteViewports();
    delete mMask;
}

// addCamera does not refuse a camera it already holds, so the list is reduced to distinct pointers
// before deleting. It is cleared first for the same reason as the object lists in the destructor.
void Scene::deleteCameras()
{
    const std::vector<Camera*> doomed = distinctInListOrder({&mCameras});
    mCameras.clear();
    for (Camera* camera : doomed)
        delete camera;
}

// Leaves mViewports null rather than empty. The other viewport methods use it without a check, so
// a caller that keeps the scene alive must assign a new container at once, as load does.
void Scene::deleteViewports()
{
    if (!mViewports)
        return;
    const std::vector<Viewport*> doomed = distinctInListOrder({&mViewports->getObjects()});
    mViewports.reset();
    for (Viewport* viewport : doomed)
        delete viewport;
}

// Loops over a copy, so a behavior that adds or removes objects does not invalidate the iteration.
// An object added meanwhile is not started by this call. The loops in stop and in the resource
// methods copy the list for the same reason.
void Scene::start()
{
    for (GraphicObject* object : ObjectList(mObjects))
        object->startBehaviors();
}

void Scene::stop()
{
    for (GraphicObject* object : ObjectList(mObjects))
        object->stopBehaviors();
}

// ---- cameras and viewports -------------------------------------------------------------

void Scene::addCamera(Camera* camera)
{
    QOR_ASSERT_VOID(camera != nullptr);
    camera->setScene(this);
    mCameras.push_back(camera);
}

// Unlinks the first camera with this id and hands it to the caller undeleted.
Camera* Scene::removeCameraById(const char* id)
{
    if (id == nullptr)
        return nullptr;
    for (auto it = mCameras.begin(); it != mCameras.end(); ++it) {
        if (std::strcmp((*it)->getId(), id) == 0) {
            Camera* camera = *it;
            mCameras.erase(it);
            return camera;
        }
    }
    return nullptr;
}

// Drops all occurrences of the pointer, unlike removal by id, and deletes nothing.
void Scene::removeCamera(Camera* camera)
{
    mCameras.erase(std::remove(mCameras.begin(), mCameras.end(), camera), mCameras.end());
}

Camera* Scene::getCamera(const char* id) const
{
    if (id == nullptr)
        return nullptr;
    for (Camera* camera : mCameras)
        if (std::strcmp(camera->getId(), id) == 0)
            return camera;
    return nullptr;
}

void Scene::addViewport(Viewport* viewport, std::uint32_t layer)
{
    QOR_ASSERT_VOID(viewport != nullptr);
    viewport->setScene(this);
    mViewports->add(viewport, layer);
}

Viewport* Scene::removeViewportById(const char* id)
{
    return mViewports->removeById(id);
}

void Scene::removeViewport(Viewport* viewport)
{
    mViewports->remove(viewport);
}

Viewport* Scene::getViewport(const char* id) const
{
    return mViewports->findById(id);
}

// ---- lookups -------------------------------------------------------------------------

GraphicObject* Scene::findObject(const char* id) const
{
    // The first hit wins, in this order: the scene's own objects through the index, children
    // inside frames, cameras, viewports. An object therefore hides a camera of the same id.
    if (id == nullptr)
        return nullptr;
    if (mIndexStale)
        rebuildIndex();
    const std::string_view key(id);
    if (const auto found = mObjectsById.find(key); found != mObjectsById.end()) {
        // An object held by two scenes tells only its last one of a rename.
        if (found->second->getIdString() == key)
            return found->second;
        // The entry is out of date, so the index is rebuilt from the current ids and asked once
        // more. Example: an object filed under "a" is now named "b"; after the rebuild "a" leads
        // to another object of that name or to the searches below.
        rebuildIndex();
        if (const auto again = mObjectsById.find(key); again != mObjectsById.end())
            return again->second;
    }
    // Then inside frames.
    for (GraphicObject* holder : mChildHolders)
        if (GraphicObject* child = holder->findChildById(id))
            return child;
    if (Camera* camera = getCamera(id))
        return camera;
    return getViewport(id);
}

// Has to be called in insertion order for the first object of an id to win. add does so by
// indexing an object as it arrives, rebuildIndex by walking mObjects.
void Scene::indexObject(GraphicObject* object) const
{
    mObjectsById.try_emplace(object->getIdString(), object); // an earlier one of that id stays first
    if (object->holdsChildren())
        mChildHolders.push_back(object);
}

// Call it after the object has left mObjects, as remove and removeById do. The search for a
// successor walks that list and would otherwise find the object itself.
void Scene::unindexObject(GraphicObject* object)
{
    // Nothing to correct: the next findObject rebuilds a stale index from mObjects anyway.
    if (mIndexStale)
        return;
    mChildHolders.erase(std::remove(mChildHolders.begin(), mChildHolders.end(), object), mChildHolders.end());
    const auto found = mObjectsById.find(std::string_view(object->getIdString()));
    // No entry, or one that belongs to a namesake, so there is nothing to hand over.
    if (found == mObjectsById.end() || found->second != object)
        return;
    // The next one of its id, in insertion order, takes its place.
    for (GraphicObject* other : mObjects)
        if (other->getIdString() == found->first) {
            // Example: A and B are both named "door" and A was filed. Once A is removed, the entry
            // points to B, and a lookup of "door" keeps working.
            found->second = other;
            return;
        }
    mObjectsById.erase(found);
}

// Both containers must start empty: try_emplace would keep outdated entries, and child holders
// would be listed twice.
void Scene::rebuildIndex() const
{
    mObjectsById.clear();
    mChildHolders.clear();
    mIndexStale = false;
    for (GraphicObject* object : mObjects)
        indexObject(object);
}

void Scene::refreshTexts()
{
    // A copy: refreshing may not change the list, but a text's owner may.
    const ObjectList objects = mObjects;
    for (GraphicObject* object : objects)
        object->refreshText();
}

// ---- container overrides -------------------------------------------------------------------

bool Scene::holds(const GraphicObject* object) const
{
    // Both tests are needed. An object added to a second scene has its parent there while this
    // list may still contain it, and this scene then no longer counts as its holder. The parent
    // comparison also spares the linear search for most strangers.
    return object != nullptr && object->getParent() == static_cast<const LayeredContainer<GraphicObject>*>(this) &&
           std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end();
}

// Links both ways: the scene's layers, index and receiver lists get the object, and the object
// gets its scene, parent, layer and input router. remove and removeById undo the same set, so a
// link added here needs its counterpart in both.
void Scene::add(GraphicObject* object, std::uint32_t layer)
{
    QOR_ASSERT_VOID(object != nullptr);
    LayeredContainer<GraphicObject>::add(object, layer);
    if (!mIndexStale)
        indexObject(object);
    object->setScene(this);
    object->setParent(this);
    object->setLayer(layer);
    object->setInputRouter(this);
    ReceiverLayeredContainer::addObject(object, static_cast<std::int32_t>(layer));
    unqueueRemoved(object); // held again: no longer ours to delete later
}

// Unlinks without deleting, so the object passes to the caller. One that this scene does not hold
// is left alone, which keeps its links to another scene intact.
void Scene::remove(GraphicObject* object)
{
    if (!holds(object))
        return;
    LayeredContainer<GraphicObject>::remove(object);
    unindexObject(object);
    ReceiverLayeredContainer::removeObject(object);
    object->setScene(nullptr);
    object->setParent(nullptr);
    object->setLayer(0);
    object->setInputRouter(nullptr);
}

// Looks in the object layers and not, as findObject does, among cameras and viewports. The object
// is returned undeleted, or null when the id is not found.
GraphicObject* Scene::removeById(const char* id)
{
    GraphicObject* object = LayeredContainer<GraphicObject>::removeById(id);
    if (object == nullptr)
        return nullptr;
    unindexObject(object);
    ReceiverLayeredContainer::removeObject(object);
    object->setScene(nullptr);
    object->setParent(nullptr);
    object->setLayer(0);
    object->setInputRouter(nullptr);
    return object;
}

std::unique_ptr<Layer<GraphicObject>> Scene::removeLayer(std::uint32_t n)
{
    std::unique_ptr<Layer<GraphicObject>> record = LayeredContainer<GraphicObject>::removeLayer(n);
    if (!record)
        return record;
    // A whole layer goes at once, so the index is marked for a rebuild at the next lookup instead
    // of being corrected object by object.
    mIndexStale = true;
    for (GraphicObject* object : record->mObjects)
        object->setInputRouter(nullptr);
    const auto layer = static_cast<std::int32_t>(n);
    ReceiverLayeredContainer::removeLayer(layer);
    // routeToObjects may be walking mLayerReceivers right now, and erasing the entry it stands on
    // would invalidate its iterator. The emptied layer is then only noted, and the outermost
    // routing call has it pruned when it ends.
    if (mRouting > 0)
        mPrunableReceiverLayers.push_back(layer);
    else
        mLayerReceivers.erase(layer);
    return record;
}

void Scene::clearLayer(std::uint32_t n)
{
    // Done before the base call empties the layer, while its objects can still be reached through
    // it.
    if (std::vector<GraphicObject*>* objects = getLayer(n))
        for (GraphicObject* object : *objects)
            object->setInputRouter(nullptr);
    ReceiverLayeredContainer::removeLayer(static_cast<std::int32_t>(n));
    LayeredContainer<GraphicObject>::clearLayer(n);
}

// A noted layer may have been filled again during the same event, so an entry is erased only if it
// is still empty. Layers that are already gone are passed over.
void Scene::pruneReceiverLayers()
{
    for (std::int32_t layer : mPrunableReceiverLayers) {
        auto it = mLayerReceivers.find(layer);
        if (it != mLayerReceivers.end() && it->second.empty())
            mLayerReceivers.erase(it);
    }
    mPrunableReceiverLayers.clear();
}

// ---- deferred removal --------------------------------------------------------------------------

void Scene::queueRemoved(GraphicObject* object)
{
    // Null is accepted because removeById returns it for an unknown id. Duplicates are refused
    // because deleteRemovedObjects deletes every entry it finds.
    if (object != nullptr && std::find(mRemovedObjects.begin(), mRemovedObjects.end(), object) == mRemovedObjects.end())
        mRemovedObjects.push_back(object);
}

void Scene::unqueueRemoved(GraphicObject* object)
{
    mRemovedObjects.erase(std::remove(mRemovedObjects.begin(), mRemovedObjects.end(), object),
                          mRemovedObjects.end());
}

// Meant for code that may be running inside the object, such as its own update: the links to the
// scene go at once, the memory only when the queue is emptied.
void Scene::removeObjectLater(GraphicObject* object)
{
    if (!holds(object)) {
        if (object != nullptr)
            QOR_LOG_WARN("removeObjectLater of an object the scene does not hold, scene: " << mId
                                                                                          << ", object: " << object->getId());
        return;
    }
    remove(object);
    queueRemoved(object);
}

void Scene::removeObjectByIdLater(const char* id)
{
    queueRemoved(removeById(id));
}

void Scene::removeLayerLater(std::uint32_t n)
{
    std::unique_ptr<Layer<GraphicObject>> record = removeLayer(n);
    if (record)
        for (GraphicObject* object : record->mObjects)
            queueRemoved(object);
}

// Objects queued by a destructor during the loop land in the now empty member list. They are
// deleted by the next call or by the scene's destructor.
void Scene::deleteRemovedObjects()
{
    if (mRemovedObjects.empty())
        return;
    // Deleting may run code that queues more; take the list first.
    ObjectList doomed;
    doomed.swap(mRemovedObjects);
    for (GraphicObject* object : doomed)
        delete object;
}

// ---- update and render ---------------------------------------------------------------------------

void Scene::update(float seconds)
{
    LogicLayerManager* layers = LogicLayerManager::instance();
    LogicLayerManager::LogicLayerData* record = layers != nullptr ? layers->addLayer(mLogicLayer) : nullptr;
    // Without a layer manager or a record the scene counts as enabled.
    if (record != nullptr && !record->isEnabled()) {
        // The flag makes pause and resume happen once per change, not once per frame. Example: for
        // updates with the layer disabled, disabled, enabled, sounds pause in the first and resume
        // in the third.
        if (!mSoundsPaused) {
            mSoundsPaused = true;
            pauseGameSounds();
        }
        return;
    }
    // Placed before the test for suspension, so sounds come back when the layer is enabled again
    // even if the scene itself stays suspended.
    if (mSoundsPaused) {
        mSoundsPaused = false;
        resumeGameSounds();
    }
    if (mSuspended)
        return;

    // Snapshots: an update may add or remove cameras, viewports and objects
    // (itself included). Removed objects are only queued, so the pointers
    // stay valid; those no longer held are skipped.
    for (Camera* camera : std::vector<Camera*>(mCameras))
        if (std::find(mCameras.begin(), mCameras.end(), camera) != mCameras.end())
            camera->update(seconds);
    for (Viewport* viewport : std::vector<Viewport*>(mViewports->getObjects()))
        if (viewport->isEnabled())
            viewport->update(seconds);
    // Collected layer by layer, so objects update in the order render draws them and not in the
    // insertion order of mObjects.
    ObjectList snapshot;
    snapshot.reserve(mObjects.size());
    for (const auto& layer : mLayers)
        snapshot.insert(snapshot.end(), layer->mObjects.begin(), layer->mObjects.end());
    // The scene pointer tells whether the object is still held without a search: remove sets it to
    // null and adding to another scene changes it. Either way an object taken out by an earlier
    // update in this loop is passed over.
    for (GraphicObject* object : snapshot)
        if (object->getScene() == this && object->isEnabled())
            object->update(seconds);

    // Comes last because the snapshot above may still point to queued objects. The early returns
    // skip it, so the queue waits while the layer is disabled or the scene is suspended.
    deleteRemovedObjects();
}

void Scene::render()
{
    // Finished jobs are reaped here, so the scene appears in the first frame after its last worker
    // has ended, without anyone having to poll isPrefetching.
    if (!mPrefetchJobs.empty()) {
        reapPrefetchJobs();
        if (!mPrefetchJobs.empty())
            return;
    }
    SceneManager* manager = SceneManager::instance();
    ScopedPlatform platform;
    if (manager == nullptr || !platform)
        return;
    // Paired with popTint at the end. The early returns all lie before this line, and one added
    // after it would leave the tint pushed.
    manager->pushTint(mColor);
    for (const auto& viewportLayer : mViewports->getLayers()) {
        for (Viewport* viewport : viewportLayer->mObjects) {
            mCurrentViewport = viewport;
            if (!viewport->isVisible())
                continue;
            viewport->apply();
            for (const auto& layer : mLayers) {
                // The mask is opened and closed around each layer in each visible viewport: two
                // such viewports and three layers make six pairs.
                if (mMask != nullptr)
                    manager->beginMask(mMask);
                for (GraphicObject* object : layer->mObjects)
                    if (object->isVisible())
                        object->render();
                if (mMask != nullptr)
                    manager->endMask();
            }
            // Clip and transform are set again after each drawn viewport, so neither carries over
            // into the next one or into what is drawn after the scene.
            platform->setClipRect(0, 0, 0, 0);
            platform->setGlobalTransform(0, 0, 0, 0, 0, 0, 0);
        }
    }
    // Outside the loop no viewport counts as the current one.
    mCurrentViewport = nullptr;
    manager->popTint();
}

// ---- resources ---------------------------------------------------------------------------------

void Scene::prefetchResources()
{
    for (GraphicObject* object : ObjectList(mObjects))
        object->prefetchResources();
}

// The blocking counterpart of startPrefetchThread: it returns when all textures have been handled.
void Scene::decodeImages() const
{
    decodeAll(collectPrefetchTextures());
}

// Objects append without looking at each other, so the first list may contain nulls and repeats.
// The second pass keeps the first occurrence of each texture that decodes on prefetch: A, null, B,
// A becomes A, B if both do.
std::vector<Texture*> Scene::collectPrefetchTextures() const
{
    std::vector<Texture*> all;
    for (const GraphicObject* object : mObjects)
        object->collectPrefetchTextures(all);
    std::vector<Texture*> textures;
    std::set<const Texture*> seen;
    for (Texture* texture : all)
        if (texture != nullptr && texture->decodesOnPrefetch() && seen.insert(texture).second)
            textures.push_back(texture);
    return textures;
}

void Scene::acquireResources()
{
    for (GraphicObject* object : ObjectList(mObjects))
        object->acquireResources();
}

void Scene::releaseResources()
{
    for (GraphicObject* object : ObjectList(mObjects))
        object->releaseResources();
}

// Runs on the worker and reads only the list in its job, not the scene, whose object lists may
// change meanwhile.
bool Scene::prefetchThread(void* argument)
{
    decodeAll(static_cast<PrefetchJob*>(argument)->textures);
    return true;
}

// Returns the thread's id, or -1 when there is no thread manager. A call made while an earlier
// worker is still running adds a second job beside it.
int Scene::startPrefetchThread()
{
    ThreadManager* threads = ThreadManager::instance();
    if (threads == nullptr)
        return -1;
    reapPrefetchJobs();
    auto job = std::make_unique<PrefetchJob>();
    job->textures = collectPrefetchTextures();
    PrefetchJob* raw = job.get();
    // The job is owned by the list before the thread starts. Moving the unique_ptr does not move
    // the job, so raw stays valid. The id is stored when the worker may already be running, which
    // is why the worker must not read it.
    mPrefetchJobs.push_back(std::move(job));
    raw->threadId = threads->startThread(&Scene::prefetchThread, raw);
    return raw->threadId;
}

// Frees the jobs whose thread is no longer running; freeing one earlier would take the texture
// list away from its worker. With no thread manager to ask, all jobs are dropped.
void Scene::reapPrefetchJobs()
{
    ThreadManager* threads = ThreadManager::instance();
    mPrefetchJobs.erase(std::remove_if(mPrefetchJobs.begin(), mPrefetchJobs.end(),
                                       [threads](const std::unique_ptr<PrefetchJob>& job) {
                                           return threads == nullptr || !threads->isRunning(job->threadId);
                                       }),
                        mPrefetchJobs.end());
}

// More than a plain query: asking also frees the jobs that have finished.
bool Scene::isPrefetching()
{
    reapPrefetchJobs();
    return !mPrefetchJobs.empty();
}

// ---- mask --------------------------------------------------------------------------------------

void Scene::setMask(const char* textureId)
{
    // A null id removes the mask. Any other id goes to the present Mask, which is created on first
    // use.
    if (textureId != nullptr) {
        if (mMask == nullptr)
            mMask = new Mask();
        mMask->setTextureMask(textureId);
    } else {
        delete mMask;
        mMask = nullptr;
    }
}

// ---- input -------------------------------------------------------------------------------------

void Scene::onEventHandledElsewhere(const Event& event)
{
    // A copy: a receiver's reaction (a leave event) may change the index.
    std::vector<EventReceiver*> receivers;
    receivers.reserve(mAllReceivers.size());
    // Taken from the layers rather than from mAllReceivers so that receivers are told in ascending
    // layer order.
    for (const auto& entry : mLayerReceivers)
        receivers.insert(receivers.end(), entry.second.begin(), entry.second.end());
    // An earlier reaction may have removed a later receiver, so each pointer is looked up by value
    // before it is used.
    for (EventReceiver* receiver : receivers)
        if (mAllReceivers.count(receiver) != 0)
            receiver->onEventHandledElsewhere(event);
}

// Converts in place through the first viewport, in layer order, that contains the point. If none
// does, x and y remain screen coordinates.
void Scene::screenToScene(float* x, float* y) const
{
    if (x == nullptr || y == nullptr)
        return;
    for (const auto& layer : mViewports->getLayers()) {
        for (Viewport* viewport : layer->mObjects) {
            if (viewport->hitTest(*x, *y)) {
                Vector2 p;
                viewport->screenToCamera(&p, *x, *y);
                *x = p.x;
                *y = p.y;
                // Stopping here is essential: x and y now hold scene coordinates, and testing them
                // against the next viewport could convert them twice.
                return;
            }
        }
    }
}

// Receivers expect scene coordinates, but the incoming event is const and holds screen
// coordinates, so a converted copy is routed in its place. The copy carries the sender, the
// position and, for button events, the button; a field added to a pointer event must be copied
// here as well.
template <class E>
bool Scene::routePointer(const E& event)
{
    if (!hasAnyListeners(E::sTypeId, true, true))
        return mModal; // a modal scene claims it though nothing in it reacts
    float x = event.mPosition.x;
    float y = event.mPosition.y;
    screenToScene(&x, &y);
    EventFactory* factory = EventFactory::instance();
    E* converted = factory != nullptr ? factory->create<E>() : nullptr;
    // Without a copy nothing can be routed, and the result is the same as with no listeners.
    if (converted == nullptr)
        return mModal;
    converted->mSender = event.mSender;
    converted->mPosition = Vector2(x, y);
    // Decided at compile time, so event types without this base need no mButton member.
    if constexpr (std::is_base_of_v<MouseButtonEvent, E>)
        converted->mButton = event.mButton;
    const bool handled = routeToObjects(*converted);
    // The copy goes back to the factory as soon as routing returns, so a receiver must not keep a
    // reference to it.
    factory->release(converted);
    return handled;
}

bool Scene::onMouseButtonPress(const MouseButtonPressEvent& event)
{
    return routePointer(event);
}

bool Scene::onMouseButtonRelease(const MouseButtonReleaseEvent& event)
{
    return routePointer(event);
}

bool Scene::onMouseMove(const MouseMoveEvent& event)
{
    return routePointer(event);
}

bool Scene::onMouseButtonDrag(const MouseButtonDragEvent& event)
{
    return routePointer(event);
}

// There is no position to convert, so the original event is routed.
bool Scene::onKeyEvent(const Event& event)
{
    return routeToObjects(event);
}

bool Scene::routeToObjects(const Event& event)
{
    // A counter and not a flag, because a receiver may send another event from within its
    // reaction. Only the outermost call, which brings it back to 0, may erase emptied layers.
    ++mRouting;
    bool handled = false;
    // Ascending layer number: nearest first. Entries added meanwhile are
    // visited too; emptied ones stay until the routing ends.
    for (auto it = mLayerReceivers.begin(); it != mLayerReceivers.end(); ++it)
        if (dispatch(event, &it->second, nullptr, handled))
            handled = true;
    // Runs after the layered pass, whatever that pass reported. A handled event does not cut the
    // loop above short either: the remaining layers are still dispatched to, with the flag set.
    const bool other = dispatch(event, nullptr, &mAllReceivers, false);
    if (--mRouting == 0 && !mPrunableReceiverLayers.empty())
        pruneReceiverLayers();
    // A modal scene claims the event even if no receiver handled it.
    return mModal || handled || other;
}

// Walks layers and their objects in the reverse of the drawing order, so the topmost hit comes
// first and is the one PICK_FIRST returns. Null means picking is off or the point misses the
// viewport; an empty list means the viewport was hit but no object was.
std::unique_ptr<Scene::ObjectList> Scene::pickObjects(Viewport* viewport, float x, float y, std::int32_t method,
                                                      bool forceMethod)
{
    if (mPickingConstraint == PICK_NONE || viewport == nullptr || !viewport->hitTest(x, y))
        return nullptr;
    Vector2 p;
    viewport->screenToCamera(&p, x, y);
    auto result = std::make_unique<ObjectList>();
    for (auto layer = mLayers.rbegin(); layer != mLayers.rend(); ++layer) {
        const ObjectList& objects = (*layer)->mObjects;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            GraphicObject* object = *it;
            if (!object->isEnabled())
                continue;
            // PICK_ANY_VISIBILITY passes both visibility tests. Disabled objects are out in any
            // case.
            if (mPickingVisibilityConstraint == PICK_VISIBLE && !object->isVisible())
                continue;
            if (mPickingVisibilityConstraint == PICK_INVISIBLE && object->isVisible())
                continue;
            const std::int32_t m = forceMethod ? method : object->getPickMethod();
            // Frames that hit-test their content only offer their children.
            if (object->collectContentAt(*result, p.x, p.y, m, mPickingConstraint, mPickingVisibilityConstraint) &&
                mPickingConstraint == PICK_FIRST)
                return result;
            // Reached when the object's content gave no hit or when more than the first hit is
            // wanted. In the second case children stand in the list before the object that
            // contains them.
            if (object->pick(p.x, p.y, m)) {
                result->push_back(object);
                if (mPickingConstraint == PICK_FIRST)
                    return result;
            }
        }
    }
    return result;
}

// ---- definition --------------------------------------------------------------------------------

const char* Scene::pickingConstraintName(std::int32_t value)
{
    // Values outside 0 to 2, such as the -1 that load stores for an unknown name, give an empty
    // string instead of an access outside the table.
    return value >= 0 && value < 3 ? kConstraintNames[value] : "";
}

const char* Scene::pickingVisibilityConstraintName(std::int32_t value)
{
    return value >= 0 && value < 3 ? kVisibilityNames[value] : "";
}

// Cameras, viewports and the mask are replaced when their element is present and kept when it is
// missing, while objects are added to those already held. Cameras must be read before viewports,
// because a viewport looks up its camera through the scene.
void Scene::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    ColorPropertiesInterface::load(element);
    // A missing or unreadable flag reads as off, unlike object definitions.
    const XmlFieldReader fields(element);
    fields.read("enabled", &mEnabled, false);
    fields.read("visible", &mVisible, false);
    fields.read("modal", &mModal, false);
    fields.read("suspended", &mSuspended, false);
    if (const char* text = xmlChildText(element, "pick-method")) {
        mPickMethod = GraphicObject::parsePickMethod(text);
        if (mPickMethod < 0)
            QOR_LOG_ERROR("Unknown scene \"pick-method\", scene: " << mId << ", name: " << text);
    }
    if (const char* text = xmlChildText(element, "picking-constraint")) {
        mPickingConstraint = parseName(text, kConstraintNames);
        if (mPickingConstraint < 0)
            QOR_LOG_ERROR("Unknown \"picking-constraint\", scene: " << mId << ", name: " << text);
    }
    if (const char* text = xmlChildText(element, "picking-visibility-constraint")) {
        mPickingVisibilityConstraint = parseName(text, kVisibilityNames);
        if (mPickingVisibilityConstraint < 0)
            QOR_LOG_ERROR("Unknown \"picking-visibility-constraint\", scene: " << mId << ", name: " << text);
    }
    fields.read("logic-layer", &mLogicLayer);

    if (TiXmlElement* cameras = element->FirstChildElement("cameras")) {
        // Viewports must not keep showing a deleted camera: they relink by id
        // to a new camera, else to the first new one, else show none.
        std::vector<std::pair<Viewport*, std::string>> links;
        // The ids are copied now, while the old cameras can still be asked for them.
        for (Viewport* viewport : mViewports->getObjects())
            if (viewport->getCamera() != nullptr)
                links.emplace_back(viewport, viewport->getCamera()->getIdString());
        deleteCameras();
        for (TiXmlElement* child = cameras->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
            if (std::strcmp(child->Value(), "camera") != 0) {
                QOR_LOG_ERROR("Unknown element in \"cameras\" skipped, scene: " << mId << ", name: " << child->Value());
                continue;
            }
            auto* camera = new Camera();
            camera->load(child);
            addCamera(camera);
        }
        for (auto& [viewport, id] : links) {
            // Example: a viewport showed "main". New cameras "left" and "main" link it to "main",
            // "left" and "right" link it to "left", and an empty list leaves it with null.
            Camera* camera = getCamera(id.c_str());
            if (camera == nullptr && !mCameras.empty())
                camera = mCameras.front();
            viewport->setCamera(camera);
        }
    }

    if (TiXmlElement* viewports = element->FirstChildElement("viewports")) {
        deleteViewports();
        mViewports = std::make_unique<LayeredContainer<Viewport>>();
        for (TiXmlElement* layer = viewports->FirstChildElement(); layer != nullptr; layer = layer->NextSiblingElement()) {
            if (std::strcmp(layer->Value(), "layer") != 0) {
                QOR_LOG_ERROR("Unknown element in \"viewports\" skipped, scene: " << mId << ", name: " << layer->Value());
                continue;
            }
            std::uint32_t index = 0; // when missing or unreadable (logged)
            XmlFieldReader(layer).read("index", &index, XmlFieldReader::Need::Required);
            for (TiXmlElement* child = layer->FirstChildElement("viewport"); child != nullptr;
                 child = child->NextSiblingElement("viewport")) {
                auto* viewport = new Viewport();
                viewport->setScene(this); // so "camera-id" finds the camera
                viewport->load(child);
                // The link above served the lookup during load; addViewport sets it again when the
                // viewport enters its layer.
                viewport->setScene(nullptr);
                addViewport(viewport, index);
            }
        }
    }

    // The layer number comes from the object's own definition, which has been loaded by the time
    // add is called.
    if (TiXmlElement* objects = element->FirstChildElement("objects"))
        for (TiXmlElement* child = objects->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
            if (GraphicObject* object = createObjectFromElement(child))
                add(object, object->getLayer());

    // A fresh Mask is loaded, so no setting of the previous one survives.
    if (TiXmlElement* maskElement = element->FirstChildElement("mask")) {
        delete mMask;
        mMask = new Mask();
        mMask->load(maskElement);
    }

    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        if (!isKnownSceneChild(child->Value()))
            QOR_LOG_WARN("Unknown element in \"scene\" ignored, scene: " << mId << ", name: " << child->Value());
}

void Scene::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    ColorPropertiesInterface::save(element);
    xmlSetName(element, "scene");
    // A flag that is off is not written, which matches load reading a missing flag as off.
    const std::pair<const char*, bool> flags[] = {
        {"enabled", mEnabled}, {"visible", mVisible}, {"modal", mModal}, {"suspended", mSuspended}};
    for (const auto& [name, on] : flags)
        if (on)
            xmlAddChildText(element, name, formatInt(1));
    // This value and the ones tested below are left out of the file. load does not touch a field
    // whose element is missing, so the scene being loaded must already hold them.
    if (mPickMethod != GraphicObject::PICK_POLYGON)
        xmlAddChildText(element, "pick-method", GraphicObject::pickMethodName(mPickMethod));
    if (mPickingConstraint != PICK_ALL)
        xmlAddChildText(element, "picking-constraint", pickingConstraintName(mPickingConstraint));
    if (mPickingVisibilityConstraint != PICK_ANY_VISIBILITY)
        xmlAddChildText(element, "picking-visibility-constraint",
                        pickingVisibilityConstraintName(mPickingVisibilityConstraint));
    if (mLogicLayer != 0)
        xmlAddChildText(element, "logic-layer", formatUInt(mLogicLayer));

    if (!mObjects.empty()) {
        TiXmlElement* objects = xmlAddChild(element, "objects");
        // Insertion order is kept, so after a load the first object of a repeated id is still the
        // first. The name "object" is provisional, as each class names its element when saving.
        for (GraphicObject* object : mObjects)
            object->save(xmlAddChild(objects, "object"));
    }
    if (!mCameras.empty()) {
        TiXmlElement* cameras = xmlAddChild(element, "cameras");
        for (Camera* camera : mCameras)
            camera->save(xmlAddChild(cameras, "camera"));
    }
    if (!mViewports->getLayers().empty()) {
        // InsertEndChild stores a copy, so these elements can live on the stack, but each has to
        // be complete before it is inserted. The nesting follows what load reads: viewports, then
        // layers with an index, then the viewports of each layer.
        TiXmlElement viewports("viewports");
        for (const auto& layer : mViewports->getLayers()) {
            if (layer->mObjects.empty())
                continue;
            TiXmlElement layerElement("layer");
            xmlAddChildText(&layerElement, "index", formatUInt(layer->mNumber));
            for (Viewport* viewport : layer->mObjects) {
                TiXmlElement child("viewport");
                viewport->save(&child);
                layerElement.InsertEndChild(child);
            }
            viewports.InsertEndChild(layerElement);
        }
        element->InsertEndChild(viewports);
    }
    if (mMask != nullptr) {
        TiXmlElement maskElement("mask");
        mMask->save(&maskElement);
        // A mask that saved no content is left out, so that load does not create one for it.
        if (maskElement.FirstChild() != nullptr)
            element->InsertEndChild(maskElement);
    }
}

} // namespace qor
