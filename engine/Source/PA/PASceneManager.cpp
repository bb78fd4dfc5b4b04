#include "PASceneManager.h"

#include "ActionDeleteObject.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAScene.h"
#include "PlaybackRecordManager.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StringHelpers.h"
#include "ThreadManager.h"
#include "Viewport.h"
#include "WordListReader.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace qor::pa {

PASceneManager::Parsed::Parsed() = default;
PASceneManager::Parsed::Parsed(Parsed&&) noexcept = default;
PASceneManager::Parsed& PASceneManager::Parsed::operator=(Parsed&&) noexcept = default;
PASceneManager::Parsed::~Parsed() = default;

void PASceneManager::FlagsLock::lock()
{
    if (mThreads != nullptr)
        mThreads->lock(LockId::SceneLoaderFlags);
    else
        mFallback.lock();
}

void PASceneManager::FlagsLock::unlock()
{
    if (mThreads != nullptr)
        mThreads->unlock(LockId::SceneLoaderFlags);
    else
        mFallback.unlock();
}

PASceneManager::PASceneManager(const ItemCollaborators& itemCollaborators)
    : mThreads(ThreadManager::instance()), mFlagsLock(mThreads), mItemCollaborators(itemCollaborators)
{
    if (mThreads != nullptr)
        mThreads->createLock(LockId::SceneLoaderFlags);
}

PASceneManager::~PASceneManager()
{
    stopLoading();
    if (mThreads != nullptr)
        mThreads->deleteLock(LockId::SceneLoaderFlags);
    mScenesByLayer.clear();
    mScenesById.clear();
}

std::unique_ptr<XmlDocumentHandle> PASceneManager::readXmlResource(const char* resourceId)
{
    ResourceManager* resources = ResourceManager::instance();
    if (resourceId == nullptr || resources == nullptr)
        return nullptr;
    std::uint32_t size = 0;
    const char* data = resources->acquireResource(resourceId, &size);
    if (data == nullptr) {
        if (resources->findEntry(resourceId) != nullptr)
            resources->releaseResource(resourceId);
        QOR_LOG_ERROR("Resource cannot be read, id: " << resourceId);
        return nullptr;
    }
    std::string text(data, size); // resource bytes carry no terminator
    resources->releaseResource(resourceId);
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    // Named after its file, so a value the loaders cannot read names it.
    const ResourceEntry* entry = resources->findEntry(resourceId);
    std::unique_ptr<XmlDocumentHandle> document =
        parseXmlText(text.c_str(), entry != nullptr ? entry->url.c_str() : resourceId);
    if (document == nullptr || document->document->FirstChildElement() == nullptr) {
        QOR_LOG_ERROR("Resource is not XML, id: " << resourceId);
        return nullptr;
    }
    return document;
}

// ---- loader flags ----------------------------------------------------------------------

void PASceneManager::setLoaderFinished(bool finished)
{
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    mLoaderFinished = finished;
    // Notified under the lock: a waiter may delete this manager as soon as
    // it gets the lock back.
    mFlagsChanged.notify_all();
}

bool PASceneManager::isLoaderFinished()
{
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    return mLoaderFinished;
}

void PASceneManager::setLoaderPaused(bool paused)
{
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    mPaused = paused;
    mFlagsChanged.notify_all();
}

bool PASceneManager::isLoaderPaused()
{
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    return mPaused;
}

// Under 9999. The loader pauses only before its first scene: paused, it has
// nothing under way to wait for.
bool PASceneManager::loaderGivesNoMore() const
{
    return mLoaderFinished || mCancelRequested || mPaused || !mLoaderStarted;
}

bool PASceneManager::isLoadCancelled()
{
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    return mCancelRequested;
}

void PASceneManager::stopLoading()
{
    std::unique_lock<FlagsLock> lock(mFlagsLock);
    mPaused = false;
    mCancelRequested = true;
    mFlagsChanged.notify_all();
    if (mLoaderStarted) {
        // Woken by the loader's last act; the time-out only guards against a
        // thread that died without reaching it.
        while (!mLoaderFinished)
            if (mFlagsChanged.wait_for(lock, std::chrono::milliseconds(200)) == std::cv_status::timeout &&
                mThreads != nullptr && !mThreads->isRunning(mLoaderThread))
                break;
    }
    mReady.clear();
    const bool started = mLoaderStarted;
    mLoaderStarted = false;
    lock.unlock();
    if (started && mThreads != nullptr) {
        // Its last act was the flag; only the function's return is left.
        while (mThreads->isRunning(mLoaderThread))
            std::this_thread::yield();
        mThreads->reapFinished();
    }
}

void PASceneManager::waitForLoaderThread()
{
    std::unique_lock<FlagsLock> lock(mFlagsLock);
    if (!mLoaderStarted)
        return;
    mFlagsChanged.wait(lock, [this] { return mLoaderFinished; });
}

// ---- reading the list ------------------------------------------------------------------

void PASceneManager::loadSceneResources(TiXmlElement* root)
{
    if (root == nullptr)
        return;
    for (TiXmlElement* e = root->FirstChildElement("scene-resource"); e != nullptr; e = e->NextSiblingElement()) {
        const XmlFieldReader entry(e);
        std::string resourceId;
        if (entry.read("id", &resourceId) != XmlFieldReader::Result::Read) {
            QOR_LOG_ERROR("Scene resource entry without an id, skipped");
            continue;
        }
        std::unique_ptr<XmlDocumentHandle> document = readXmlResource(resourceId.c_str());
        TiXmlElement* definition = document != nullptr ? document->document->FirstChildElement("scene") : nullptr;
        if (definition == nullptr) {
            QOR_LOG_ERROR("Scene resource without a \"scene\" definition, skipped, resource: " << resourceId);
            continue;
        }
        // A repeated scene id is refused before its items exist.
        std::string sceneId;
        if (XmlFieldReader(definition).read("id", &sceneId) == XmlFieldReader::Result::Read &&
            mScenesById.count(sceneId) != 0) {
            QOR_LOG_ERROR("Scene defined twice, the first stays, scene: " << sceneId << ", resource: " << resourceId);
            continue;
        }
        auto scene = std::make_unique<PAScene>(mItemCollaborators);
        if (!scene->load(definition))
            continue;
        PAScene* raw = scene.get();
        mScenesById.emplace(raw->getId(), std::move(scene));
        mScenesByLayer.emplace(raw->getLayer(), raw);
        bool preInit = false;
        if (entry.read("preInit", &preInit) == XmlFieldReader::Result::Read && preInit)
            mPreInitScenes.push_back(raw->getId());
    }
}

bool PASceneManager::isPreInit(const std::string& id) const
{
    for (const std::string& preInit : mPreInitScenes)
        if (preInit == id)
            return true;
    return false;
}

// ---- loading ---------------------------------------------------------------------------

void PASceneManager::startLoading()
{
    mLoadedCount = 0;
    for (const std::string& id : mPreInitScenes)
        if (PAScene* scene = getScene(id)) {
            scene->getEngineScene();
            scene->bindItems(true);
        }
    // The loader's list is fixed now, so the thread never reads the maps.
    mJobs.clear();
    for (const auto& [id, scene] : mScenesById)
        if (!isPreInit(id))
            mJobs.emplace_back(id, scene->getResourceId());
    {
        std::lock_guard<FlagsLock> guard(mFlagsLock);
        mLoaderStarted = true;
    }
    if (mThreads != nullptr)
        mLoaderThread = mThreads->startThread(&PASceneManager::loaderThread, this);
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    if (mThreads == nullptr || (!mThreads->isRunning(mLoaderThread) && !mLoaderFinished)) {
        QOR_LOG_ERROR("Scene loader thread could not start, scenes load on the main thread");
        mLoaderStarted = false;
        mLoaderFailed = true;
    }
}

bool PASceneManager::loaderThread(void* argument)
{
    static_cast<PASceneManager*>(argument)->runLoader();
    return true;
}

void PASceneManager::runLoader()
{
    {
        std::unique_lock<FlagsLock> lock(mFlagsLock);
        mFlagsChanged.wait(lock, [this] { return !mPaused || mCancelRequested; });
    }
    for (const auto& [sceneId, resourceId] : mJobs) {
        if (isLoadCancelled())
            break;
        Parsed parsed;
        parsed.sceneId = sceneId;
        parsed.document = readXmlResource(resourceId.c_str());
        std::lock_guard<FlagsLock> guard(mFlagsLock);
        mReady.push_back(std::move(parsed));
        mFlagsChanged.notify_all();
    }
    setLoaderFinished(true);
}

void PASceneManager::update()
{
    if (mAllLoaded || isLoadCancelled() || (mLoaderFailed && isLoaderPaused()))
        return;
    // Recording or replaying, the frame waits for what the loader has yet to
    // give, so loading takes the same frames however fast the thread runs.
    const bool inStep = !mLoaderFailed && PlaybackRecordManager::isRecordingOrReplaying();
    for (int n = 0; n < kScenesPerUpdate && mCreated < mJobs.size(); ++n) {
        Parsed parsed;
        if (mLoaderFailed) {
            parsed.sceneId = mJobs[mCreated].first;
            parsed.document = readXmlResource(mJobs[mCreated].second.c_str());
        } else {
            std::unique_lock<FlagsLock> lock(mFlagsLock);
            if (inStep)
                mFlagsChanged.wait(lock, [this] { return !mReady.empty() || loaderGivesNoMore(); });
            if (mReady.empty())
                break;
            parsed = std::move(mReady.front());
            mReady.pop_front();
        }
        ++mCreated;
        PAScene* scene = getScene(parsed.sceneId);
        if (scene == nullptr)
            continue;
        TiXmlElement* root = parsed.document != nullptr ? parsed.document->document->FirstChildElement() : nullptr;
        if (Scene* engine = scene->createEngineScene(root))
            engine->startPrefetchThread(); // texture bytes are read off the main thread
        ++mLoadedCount;
    }
    // Items bind once every scene exists: an item may bind to an object of
    // another scene.
    if (mCreated < mJobs.size())
        return;
    if (!mLoaderFailed) {
        std::unique_lock<FlagsLock> lock(mFlagsLock);
        if (inStep)
            mFlagsChanged.wait(lock, [this] { return loaderGivesNoMore(); });
        if (!mLoaderFinished)
            return;
    }
    if (!mGroupsComputed) {
        computeGroupSizes();
        refuseItemsWithoutIcon();
        mGroupsComputed = true;
    }
    for (int n = 0; n < kScenesPerUpdate && mBound < mJobs.size(); ++n)
        if (PAScene* scene = getScene(mJobs[mBound++].first))
            scene->bindItems(true);
    if (mBound == mJobs.size()) {
        mAllLoaded = true;
        QOR_LOG_INFO("Adventure scenes loaded: " << mScenesById.size());
    }
}

// ---- lookups ---------------------------------------------------------------------------

PAScene* PASceneManager::getScene(const std::string& id) const
{
    const auto found = mScenesById.find(id);
    return found != mScenesById.end() ? found->second.get() : nullptr;
}

PAItem* PASceneManager::findItem(const char* itemId, bool enabledOnly) const
{
    if (itemId == nullptr)
        return nullptr;
    for (const auto& entry : mScenesById)
        if (PAItem* item = entry.second->findItem(itemId, enabledOnly))
            return item;
    return nullptr;
}

void PASceneManager::findItemsAt(float x, float y, std::vector<PAItem*>& items) const
{
    for (const auto& [layer, scene] : mScenesByLayer) {
        Scene* engine = scene->peekEngineScene();
        if (engine == nullptr || !engine->isEnabled())
            continue;
        Viewport* viewport = engine->getViewport("default viewport");
        if (viewport == nullptr)
            continue;
        const std::unique_ptr<Scene::ObjectList> hits = engine->pickObjects(viewport, x, y, 3, false);
        if (hits == nullptr)
            continue;
        for (GraphicObject* object : *hits)
            if (PAItem* item = PAItem::fromObject(object); item != nullptr && item->isEnabled() && item->getLocationId() == 0)
                items.push_back(item);
        if (engine->isModal())
            break;
    }
}

void PASceneManager::collectAllItems(std::vector<PAItem*>& items) const
{
    for (const auto& entry : mScenesById)
        entry.second->appendItemsTo(items);
}

void PASceneManager::collectHintItems(std::vector<PAItem*>& items, std::set<std::string>* sceneIds) const
{
    for (const auto& [layer, scene] : mScenesByLayer) {
        const Scene* engine = scene->peekEngineScene();
        if (engine == nullptr)
            continue;
        if (engine->isVisible() && engine->isEnabled()) {
            scene->collectHintItems(items);
            if (sceneIds != nullptr)
                sceneIds->insert(scene->getId());
        }
        if (engine->isEnabled() && engine->isModal())
            break;
    }
}

void PASceneManager::collectClueItems(std::vector<PAItem*>& items, std::set<std::string>* sceneIds) const
{
    for (const auto& [layer, scene] : mScenesByLayer) {
        const Scene* engine = scene->peekEngineScene();
        if (engine == nullptr)
            continue;
        if (engine->isVisible() && engine->isEnabled() && scene->getShowHintClue()) {
            scene->collectClueItems(items);
            if (sceneIds != nullptr)
                sceneIds->insert(scene->getId());
        }
        if (engine->isEnabled() && engine->isModal())
            break;
    }
}

void PASceneManager::collectGroupItems(const char* groupItemId, std::vector<PAItem*>& items) const
{
    for (const auto& [layer, scene] : mScenesByLayer) {
        const Scene* engine = scene->peekEngineScene();
        if (engine == nullptr)
            continue;
        if (engine->isVisible() && engine->isEnabled())
            scene->collectGroupItems(groupItemId, items);
        if (engine->isEnabled() && engine->isModal())
            break;
    }
}

int PASceneManager::countVisiblePadlocks() const
{
    int count = 0;
    for (const auto& [layer, scene] : mScenesByLayer)
        if (const Scene* engine = scene->peekEngineScene(); engine != nullptr && engine->isEnabled())
            count += scene->countVisiblePadlocks();
    return count;
}

PAItem* PASceneManager::findPadlockAt(float x, float y) const
{
    for (const auto& [layer, scene] : mScenesByLayer)
        if (const Scene* engine = scene->peekEngineScene(); engine != nullptr && engine->isEnabled())
            if (PAItem* key = scene->findPadlockAt(x, y))
                return key;
    return nullptr;
}

// ---- changes ---------------------------------------------------------------------------

void PASceneManager::setShowDebugIds(bool shown)
{
    for (const auto& entry : mScenesByLayer)
        entry.second->setShowDebugIds(shown);
}

void PASceneManager::updatePadlocks(bool show)
{
    for (const auto& entry : mScenesByLayer)
        entry.second->updatePadlocks(show);
}

void PASceneManager::disableGroupItems(const char* groupItemId)
{
    for (const auto& entry : mScenesById)
        entry.second->disableGroupItems(groupItemId);
}

void PASceneManager::computeGroupSizes()
{
    std::map<std::string, int> counts;
    for (const auto& entry : mScenesById)
        for (const auto& [id, item] : entry.second->getItems())
            if (!item->getGroupItemIdString().empty())
                ++counts[item->getGroupItemIdString()];
    for (const auto& [group, count] : counts)
        if (PAItem* item = findItem(group.c_str(), false))
            item->restoreGroupNr(count);
}

// What a pick puts into the inventory is shown by its icon: the item's own,
// or its group's for a piece. Without one the slot would stay empty, so such
// an item is refused here, once every scene is known, and stays unpickable.
void PASceneManager::refuseItemsWithoutIcon()
{
    for (const auto& entry : mScenesById)
        for (const auto& [id, item] : entry.second->getItems()) {
            if (!item->isPickable())
                continue;
            if (item->getGroupItemIdString().empty()) {
                if (item->getIconSpriteId().empty()) {
                    QOR_LOG_ERROR("Pickable item names no icon, made unpickable, item: " << item->getIdString());
                    item->restorePickable(false);
                }
                continue;
            }
            const PAItem* group = findItem(item->getGroupItemId(), false);
            if (group == nullptr || group->getIconSpriteId().empty()) {
                QOR_LOG_ERROR("Pickable item's group "
                              << (group == nullptr ? "does not exist" : "names no icon")
                              << ", made unpickable, item: " << item->getIdString()
                              << ", group: " << item->getGroupItemId());
                item->restorePickable(false);
            }
        }
}

void PASceneManager::setSceneVisible(const std::string& id, bool visible)
{
    if (PAScene* scene = getScene(id))
        scene->setVisible(visible);
}

void PASceneManager::setSceneEnabled(const std::string& id, bool enabled)
{
    if (PAScene* scene = getScene(id))
        scene->setEnabled(enabled);
}

void PASceneManager::setSceneModal(const std::string& id, bool modal)
{
    if (PAScene* scene = getScene(id); scene != nullptr && scene->peekEngineScene() != nullptr)
        scene->peekEngineScene()->setModal(modal);
}

void PASceneManager::forEachScene(const std::function<void(PAScene&)>& visit) const
{
    for (const auto& [id, scene] : mScenesById)
        visit(*scene);
}

// ---- saved games -----------------------------------------------------------------------

bool PASceneManager::belongsToEdition(const PAScene& scene) const
{
    return scene.isExtendedEdition() == mExtendedEdition || PAScene::findExtendedEditionWord(scene.getType());
}

bool PASceneManager::isUnreachable(const std::string& id) const
{
    return std::find(mUnreachableScenes.begin(), mUnreachableScenes.end(), id) != mUnreachableScenes.end();
}

void PASceneManager::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    xmlSetName(element, "scenes");
    for (const auto& [id, scene] : mScenesById) {
        if (!scene->getSaveState() || !belongsToEdition(*scene))
            continue;
        TiXmlElement saved("scene");
        if (isUnreachable(id))
            scene->saveUnreachable(&saved);
        else
            scene->saveState(&saved);
        auto* text = new TiXmlText(xmlCompactText(&saved));
        text->SetCDATA(true);
        xmlAddChild(element, "sceneData")->LinkEndChild(text);
    }
}

void PASceneManager::loadSceneData(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    for (TiXmlElement* data = element->FirstChildElement("sceneData"); data != nullptr;
         data = data->NextSiblingElement()) {
        const char* text = data->GetText();
        std::unique_ptr<XmlDocumentHandle> document =
            text != nullptr ? parseXmlText(text, "saved sceneData") : nullptr;
        TiXmlElement* saved = document != nullptr ? document->document->FirstChildElement("scene") : nullptr;
        if (saved == nullptr) {
            QOR_LOG_ERROR("Saved sceneData without a readable \"scene\", skipped");
            continue;
        }
        std::string id;
        XmlFieldReader(saved).read("id", &id);
        PAScene* scene = getScene(id);
        if (scene == nullptr) {
            QOR_LOG_WARN("Saved scene names no scene, skipped, id: " << id);
            continue;
        }
        if (saved->FirstChildElement("reachable") != nullptr) {
            if (!isUnreachable(id))
                mUnreachableScenes.push_back(id);
            continue;
        }
        scene->loadState(saved);
    }
}

void PASceneManager::loadScenesState(const std::vector<TiXmlElement*>& journals)
{
    SceneManager* engine = SceneManager::instance();
    for (TiXmlElement* journal : journals) {
        if (journal == nullptr)
            continue;
        if (TiXmlElement* scenes = journal->FirstChildElement("scenes"))
            for (TiXmlElement* e = scenes->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                std::string id;
                XmlFieldReader(e).read("id", &id);
                if (PAScene* scene = getScene(id))
                    scene->applyState(e);
            }
        if (TiXmlElement* objects = journal->FirstChildElement("gObjs"); objects != nullptr && engine != nullptr)
            for (TiXmlElement* e = objects->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                std::string id;
                XmlFieldReader(e).read("id", &id);
                if (id.empty())
                    continue;
                if (GraphicObject* object = engine->findObject(id.c_str()))
                    object->load(e);
            }
        if (TiXmlElement* items = journal->FirstChildElement("items"))
            for (TiXmlElement* e = items->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                std::string id;
                XmlFieldReader(e).read("id", &id);
                if (PAItem* item = findItem(id.c_str(), false))
                    item->loadStateWithoutEvents(e);
            }
        if (TiXmlElement* removed = journal->FirstChildElement("gORemoved"); removed != nullptr && engine != nullptr)
            for (TiXmlElement* e = removed->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                WordListReader words("gORemoved", e->GetText() != nullptr ? e->GetText() : "",
                                     "an object id and its scene");
                std::string id;
                if (!words.atLeast(2) || !words.read(0, &id))
                    continue;
                // Only an object in a container can be taken out; the scenes
                // themselves are not removed this way.
                if (GraphicObject* object = engine->findObjectRecursive(id.c_str());
                    object != nullptr && object->getParent() != nullptr)
                    ActionDeleteObject::deleteObject(object);
            }
    }
}

void PASceneManager::rebindAfterLoad()
{
    for (const auto& [layer, scene] : mScenesByLayer)
        if (!isUnreachable(scene->getId()) && belongsToEdition(*scene))
            scene->bindItems(false);
}

} // namespace qor::pa
