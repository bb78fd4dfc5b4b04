/*
 * Owns the adventure scenes, brings in their engine scenes and answers questions that span scenes.
 * loadSceneResources() reads the definitions and fills the lookups by id, layer and item;
 * startLoading() then fixes a job list and starts a thread that builds engine scenes into mReady.
 * update() on the main thread links them, settles group sizes and pickable items, and binds the
 * items last. Beyond the fixed job list, the two threads share mReady and the loader flags, both
 * under mFlagsLock. Saved games hold one record per scene, journals are applied over them, and
 * rebindAfterLoad() ties the items up again.
 */
#include "PASceneManager.h"

#include "ActionDeleteObject.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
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
#include <utility>

namespace qor::pa {
namespace {

// Only an item with showLock or keys ever shows its padlock or plays its effects.
bool hasPadlockEffects(const PAItem& item)
{
    return item.isShowLock() || !item.getKeyList().empty();
}

} // namespace

PASceneManager::Built::Built() = default;

// Built owns its engine scene until link() hands it on. The source is left with null, so exactly
// one destructor deletes the scene.
PASceneManager::Built::Built(Built&& other) noexcept
    : sceneId(std::move(other.sceneId)), scene(std::exchange(other.scene, nullptr))
{
}

PASceneManager::Built& PASceneManager::Built::operator=(Built&& other) noexcept
{
    if (this != &other) {
        delete scene;
        sceneId = std::move(other.sceneId);
        scene = std::exchange(other.scene, nullptr);
    }
    return *this;
}

PASceneManager::Built::~Built() { delete scene; }

// lock() and unlock() let the standard guards and mFlagsChanged work on the thread manager's lock,
// or on mFallback when there is no thread manager. mThreads must not change while the lock is
// held, or the two calls would act on different locks.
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

// mFlagsLock is built from mThreads, so mThreads has to be declared first in the class: members
// are initialised in order of declaration. The lock is created here, before the loader or a guard
// can ask for it.
PASceneManager::PASceneManager(const ItemCollaborators& itemCollaborators)
    : mThreads(ThreadManager::instance()), mFlagsLock(mThreads), mItemCollaborators(itemCollaborators)
{
    if (mThreads != nullptr)
        mThreads->createLock(LockId::SceneLoaderFlags);
}

// The loader works on this object and takes the flags lock, so it is stopped before the lock goes.
// The layer and item lookups hold plain pointers into mScenesById and are emptied before the
// scenes themselves are destroyed.
PASceneManager::~PASceneManager()
{
    stopLoading();
    if (mThreads != nullptr)
        mThreads->deleteLock(LockId::SceneLoaderFlags);
    mScenesByLayer.clear();
    mScenesByItemId.clear();
    mScenesById.clear();
}

// Runs on the main thread and, through build(), on the loader thread, so it must keep away from
// the scene maps. A returned document has a root element; a null id, a missing resource manager,
// unreadable text and text without a root all give null.
std::unique_ptr<XmlDocumentHandle> PASceneManager::readXmlResource(const char* resourceId)
{
    ResourceManager* resources = ResourceManager::instance();
    if (resourceId == nullptr || resources == nullptr)
        return nullptr;
    std::string text;
    if (!resources->copyText(resourceId, &text)) {
        QOR_LOG_ERROR("Resource cannot be read, id: " << resourceId);
        return nullptr;
    }
    // Named after its file, so a value the loaders cannot read names it.
    const ResourceEntry* entry = resources->findEntry(resourceId);
    std::unique_ptr<XmlDocumentHandle> document =
        parseXmlText(text, entry != nullptr ? entry->url.c_str() : resourceId);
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

// Wakes a loader waiting in runLoader(). Pausing after that wait has ended does not halt the
// thread; when scenes are built on the main thread instead, update() checks the flag on each call.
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
    // Takes no lock itself: update() evaluates it inside its waits, where mFlagsLock is held.
    return mLoaderFinished || mCancelRequested || mPaused || !mLoaderStarted;
}

bool PASceneManager::isLoadCancelled()
{
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    return mCancelRequested;
}

// Cancels, waits for the loader's end and drops the scenes not yet linked. The cancel flag stays
// set, so update() does nothing afterwards. A second call finds mLoaderStarted false and has
// nothing to wait for.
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

// Waits without cancelling. A loader still held by a pause does not finish, so it has to be
// resumed first, or this call blocks until another thread resumes or stops it.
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
        // A definition without a readable id passes this test and is refused by load(), which logs
        // it.
        if (XmlFieldReader(definition).read("id", &sceneId) == XmlFieldReader::Result::Read &&
            mScenesById.count(sceneId) != 0) {
            QOR_LOG_ERROR("Scene defined twice, the first stays, scene: " << sceneId << ", resource: " << resourceId);
            continue;
        }
        auto scene = std::make_unique<PAScene>(mItemCollaborators);
        if (!scene->load(definition))
            continue;
        // Taken before the move, because scene is empty afterwards. mScenesById owns the scene,
        // and the other lookups share this pointer.
        PAScene* raw = scene.get();
        mScenesById.emplace(raw->getId(), std::move(scene));
        mScenesByLayer.emplace(raw->getLayer(), raw);
        indexItems(*raw);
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
    // These scenes load and bind here on the main thread, before the loader starts, so they do not
    // wait for it. They get no job, and update() does not bind them again.
    for (const std::string& id : mPreInitScenes)
        if (PAScene* scene = getScene(id)) {
            scene->getEngineScene();
            scene->bindItems(true);
        }
    // The loader's list is fixed now, so the thread never reads the maps.
    mJobs.clear();
    mSceneOrder.clear();
    // The order list takes in the preInit scenes, since group sizes and icons concern them too;
    // the job list does not. With five scenes, one of them preInit, mSceneOrder holds five and
    // mJobs four.
    for (const auto& [id, scene] : mScenesById) {
        mSceneOrder.push_back(scene.get());
        if (!isPreInit(id))
            mJobs.push_back({id, scene->getResourceId(), static_cast<std::uint32_t>(scene->getLogicLayer())});
    }
    {
        std::lock_guard<FlagsLock> guard(mFlagsLock);
        mLoaderStarted = true;
    }
    if (mThreads != nullptr)
        mLoaderThread = mThreads->startThread(&PASceneManager::loaderThread, this);
    std::lock_guard<FlagsLock> guard(mFlagsLock);
    // A thread that is neither running nor finished never got going. Testing mLoaderFinished as
    // well keeps a loader that is already done by now from being taken for a failure. On failure
    // update() builds the jobs itself.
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

// Used by the loader thread, or by update() when the loader failed. A job whose resource does not
// load still yields a Built, with its id and a null scene, so the job count stays right and
// adoptEngineScene() logs and remembers the failure.
PASceneManager::Built PASceneManager::build(const Job& job)
{
    Built built;
    built.sceneId = job.sceneId;
    const std::unique_ptr<XmlDocumentHandle> document = readXmlResource(job.resourceId.c_str());
    TiXmlElement* root = document != nullptr ? document->document->FirstChildElement() : nullptr;
    built.scene = root != nullptr ? SceneManager::buildScene(root, job.logicLayer) : nullptr;
    // Decoded here, the main thread only uploads the pixels.
    if (built.scene != nullptr)
        built.scene->decodeImages();
    return built;
}

void PASceneManager::runLoader()
{
    {
        // The single place where a pause holds the loader. Cancelling ends the wait too, so
        // stopLoading() is not kept by a paused thread.
        std::unique_lock<FlagsLock> lock(mFlagsLock);
        mFlagsChanged.wait(lock, [this] { return !mPaused || mCancelRequested; });
    }
    for (const Job& job : mJobs) {
        if (isLoadCancelled())
            break;
        // Built without the lock, as reading and decoding take time and update() needs the lock to
        // take ready scenes. It is held just for the hand-over.
        Built built = build(job);
        std::lock_guard<FlagsLock> guard(mFlagsLock);
        mReady.push_back(std::move(built));
        mFlagsChanged.notify_all();
    }
    // Reached after a cancel as well. It has to stay the last step that touches this object, since
    // a waiter may go on as soon as the flag is up.
    setLoaderFinished(true);
}

// Counts the job as created even if no scene bears its id, because update() compares mCreated with
// the number of jobs and would otherwise never get past loading.
void PASceneManager::link(Built built)
{
    ++mCreated;
    PAScene* scene = getScene(built.sceneId);
    if (scene == nullptr)
        return;
    scene->adoptEngineScene(std::exchange(built.scene, nullptr));
    ++mLoadedCount;
}

void PASceneManager::update()
{
    if (mAllLoaded || isLoadCancelled() || (mLoaderFailed && isLoaderPaused()))
        return;
    // Recording or replaying, the frame waits for what the loader has yet to
    // give and takes a fixed share, so loading takes the same frames however
    // fast the thread runs. Otherwise it takes what is ready, scene by
    // scene, within the budget.
    const bool inStep = !mLoaderFailed && PlaybackRecordManager::isRecordingOrReplaying();
    const bool fixedShare = inStep || mLoaderFailed;
    const auto start = std::chrono::steady_clock::now();
    int taken = 0;
    // The first step of an update is always allowed, so loading moves on even if the time budget
    // is already used up. After that the fixed share counts steps and the other mode looks at the
    // clock. Were kScenesPerUpdate 2, taken at 1 would go on and at 2 would stop.
    const auto mayGoOn = [&] {
        if (taken == 0)
            return true;
        if (fixedShare)
            return taken < kScenesPerUpdate;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() <
               kUpdateBudgetMilliseconds;
    };
    while (mCreated < mJobs.size() && mayGoOn()) {
        Built built;
        if (mLoaderFailed) {
            built = build(mJobs[mCreated]);
        } else {
            std::unique_lock<FlagsLock> lock(mFlagsLock);
            // In step, the main thread blocks until a scene is ready or none can come; the second
            // half keeps it from waiting for ever on a paused, cancelled or finished loader. Out
            // of step an empty queue just ends this update's share.
            if (inStep)
                mFlagsChanged.wait(lock, [this] { return !mReady.empty() || loaderGivesNoMore(); });
            if (mReady.empty())
                break;
            built = std::move(mReady.front());
            mReady.pop_front();
        }
        link(std::move(built));
        ++taken;
    }
    // Items bind once every scene exists: an item may bind to an object of
    // another scene.
    if (mCreated < mJobs.size())
        return;
    // The last scene is queued before the loader raises its finished flag. Waiting here in step
    // keeps that gap from deciding the frame in which binding starts; otherwise the next update
    // looks again.
    if (!mLoaderFailed) {
        std::unique_lock<FlagsLock> lock(mFlagsLock);
        if (inStep)
            mFlagsChanged.wait(lock, [this] { return loaderGivesNoMore(); });
        if (!mLoaderFinished)
            return;
    }
    // These passes need the complete set of scenes, as the pieces of a group and the group's own
    // item may lie in different scenes. mGroupsComputed keeps them from running again while
    // binding spreads over several updates.
    if (fixedShare) {
        if (!mGroupsComputed) {
            computeGroupSizes();
            refuseItemsWithoutIcon();
            mGroupsComputed = true;
        }
        taken = 0; // the last scene and the first binding share an update
    } else if (!mGroupsComputed) {
        // The same passes as above, a scene at a time.
        while (mGroupsCounted < mSceneOrder.size() && mayGoOn()) {
            countGroups(*mSceneOrder[mGroupsCounted++], mGroupCounts);
            ++taken;
        }
        if (mGroupsCounted < mSceneOrder.size())
            return;
        // Applied once, after the last scene is counted: a partial count would give a group too
        // few pieces. The flag matters because the pass below can return and bring update() back
        // here.
        if (!mGroupCountsApplied) {
            applyGroupCounts(mGroupCounts);
            mGroupCountsApplied = true;
        }
        while (mScenesRefused < mSceneOrder.size() && mayGoOn()) {
            refuseItemsWithoutIcon(*mSceneOrder[mScenesRefused++]);
            ++taken;
        }
        if (mScenesRefused < mSceneOrder.size())
            return;
        mGroupsComputed = true;
    }
    // A job whose scene is not found still counts as bound, so the end is reached. Without jobs
    // the loop is skipped and 0 == 0 below completes the loading at once.
    while (mBound < mJobs.size() && mayGoOn()) {
        if (PAScene* scene = getScene(mJobs[mBound].sceneId))
            scene->bindItems(true);
        ++mBound;
        ++taken;
    }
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

// Keeps the holders of an item id sorted by scene id, whatever order the scenes are loaded in. If
// scene "b" is indexed before "a" and both hold "key", lower_bound gives the front position for
// "a", and the list becomes a, b.
void PASceneManager::indexItems(PAScene& scene)
{
    for (const auto& [itemId, item] : scene.getItems()) {
        std::vector<PAScene*>& holders = mScenesByItemId[itemId];
        const auto at = std::lower_bound(holders.begin(), holders.end(), scene.getId(),
                                         [](const PAScene* held, const std::string& id) { return held->getId() < id; });
        holders.insert(at, &scene);
    }
}

// The first holder by scene id wins. With enabledOnly a disabled item does not end the search: if
// "key" is off in "a" and on in "b", the one in "b" is returned.
PAItem* PASceneManager::findItem(const char* itemId, bool enabledOnly) const
{
    if (itemId == nullptr)
        return nullptr;
    const auto found = mScenesByItemId.find(itemId);
    if (found == mScenesByItemId.end())
        return nullptr;
    for (const PAScene* scene : found->second)
        if (PAItem* item = scene->findItem(itemId, enabledOnly))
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
        for (GraphicObject* object : *hits) {
            PAItem* item = PAItem::fromObject(object);
            if (item == nullptr || item->getLocationId() != 0)
                continue;
            if (item->isEnabled()) {
                items.push_back(item);
            } else if (item->isBlockPick()) {
                // Its object, enabled by an effect (a transition's overlay),
                // takes the presses meant for what lies under it: nothing
                // there answers the pointer.
                items.push_back(item);
                return;
            }
        }
        // Tested after the scene's own hits are taken, so a modal scene answers itself and shuts
        // out the scenes after it.
        if (engine->isModal())
            break;
    }
}

void PASceneManager::collectAllItems(std::vector<PAItem*>& items) const
{
    for (const auto& entry : mScenesById)
        entry.second->appendItemsTo(items);
}

// Items come from scenes both visible and enabled, but an enabled modal scene ends the walk even
// while hidden. sceneIds may be null; when given, it receives the scenes searched, including those
// that added no item.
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
        // A scene with getShowHintClue() off gives no clues but still ends the walk if it is
        // enabled and modal.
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

// Modal scenes do not end this walk, nor the one in findPadlockAt(): padlocks in the scenes after
// them count as well.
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

// Goes by the item's settings alone, so an item is listed even while getPadlock() is null.
// drawPadlocksAfterLoad() uses the same condition but needs the padlock too.
void PASceneManager::collectPadlockRuns(std::vector<std::string>& runs) const
{
    for (const auto& [id, scene] : mScenesById)
        for (const auto& [itemId, item] : scene->getItems())
            if (hasPadlockEffects(*item))
                PAItemPadLock::appendRunNames(itemId, runs);
}

void PASceneManager::drawPadlocksAfterLoad()
{
    for (const auto& [id, scene] : mScenesById)
        for (const auto& [itemId, item] : scene->getItems())
            if (PAItemPadLock* padlock = item->getPadlock(); padlock != nullptr && hasPadlockEffects(*item))
                padlock->drawAfterLoad();
}

void PASceneManager::disableGroupItems(const char* groupItemId)
{
    for (const auto& entry : mScenesById)
        entry.second->disableGroupItems(groupItemId);
}

// Adds to counts, so it can be called scene by scene. operator[] starts a new group at 0: three
// items naming "map", two in one scene and one in another, end as counts["map"] == 3.
void PASceneManager::countGroups(const PAScene& scene, std::map<std::string, int>& counts)
{
    for (const auto& [id, item] : scene.getItems())
        if (!item->getGroupItemIdString().empty())
            ++counts[item->getGroupItemIdString()];
}

// A group's id is itself the id of an item, which receives the count. A group without such an item
// is passed over here; refuseItemsWithoutIcon() deals with its pieces.
void PASceneManager::applyGroupCounts(const std::map<std::string, int>& counts)
{
    for (const auto& [group, count] : counts)
        if (PAItem* item = findItem(group.c_str(), false))
            item->restoreGroupNr(count);
}

void PASceneManager::computeGroupSizes()
{
    std::map<std::string, int> counts;
    for (const auto& entry : mScenesById)
        countGroups(*entry.second, counts);
    applyGroupCounts(counts);
}

void PASceneManager::refuseItemsWithoutIcon()
{
    for (const auto& entry : mScenesById)
        refuseItemsWithoutIcon(*entry.second);
}

// What a pick puts into the inventory is shown by its icon: the item's own,
// or its group's for a piece. Without one the slot would stay empty, so such
// an item is refused here, once every scene is known, and stays unpickable.
void PASceneManager::refuseItemsWithoutIcon(PAScene& scene)
{
    for (const auto& [id, item] : scene.getItems()) {
        if (!item->isPickable())
            continue;
        const PAItem* group =
            item->getGroupItemIdString().empty() ? nullptr : findItem(item->getGroupItemId(), false);
        // An item without a group, or one that isCollectedAlone() picks out, is judged by its own
        // icon, the others by that of the group's item. group is null in that call if the id names
        // no item.
        if (item->getGroupItemIdString().empty() || isCollectedAlone(*item, group)) {
            if (item->getIconSpriteId().empty()) {
                QOR_LOG_ERROR("Pickable item names no icon, made unpickable, item: " << item->getIdString());
                item->restorePickable(false);
            }
            continue;
        }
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

// The visitor must not remove scenes, as the loop is walking mScenesById.
void PASceneManager::forEachScene(const std::function<void(PAScene&)>& visit) const
{
    for (const auto& [id, scene] : mScenesById)
        visit(*scene);
}

// ---- saved games -----------------------------------------------------------------------

bool PASceneManager::belongsToEdition(const PAScene& scene) const
{
    // In the plain edition (mExtendedEdition false) a scene marked XQ is left out, unless its type
    // holds the extended word; with that word a scene belongs to both.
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
        // Each scene becomes a document of its own, put as text into a CDATA section.
        // loadSceneData() can then parse the records one by one, and an unreadable one costs that
        // scene alone.
        TiXmlElement saved("scene");
        if (isUnreachable(id))
            scene->saveUnreachable(&saved);
        else
            scene->saveState(&saved);
        auto* text = new TiXmlText(xmlCompactText(&saved));
        text->SetCDATA(true);
        // LinkEndChild() takes ownership of text, so it is not deleted here.
        xmlAddChild(element, "sceneData")->LinkEndChild(text);
    }
}

void PASceneManager::loadSceneData(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const SavedRecordRead records;
    for (TiXmlElement* data = element->FirstChildElement("sceneData"); data != nullptr;
         data = data->NextSiblingElement()) {
        const TiXmlText* text = data->FirstChild() != nullptr ? data->FirstChild()->ToText() : nullptr;
        // Named after the saved game's file, then its scene too.
        const std::string file = XmlFieldReader::fileOf(data);
        std::unique_ptr<XmlDocumentHandle> document =
            text != nullptr ? parseXmlText(text->ValueStr(), file.c_str(), nullptr, XmlRoots::One, XmlBytes::Any)
                            : nullptr;
        TiXmlElement* saved = document != nullptr ? document->document->FirstChildElement("scene") : nullptr;
        if (saved == nullptr) {
            QOR_LOG_ERROR("Saved sceneData without a readable \"scene\", skipped, file: " << file);
            continue;
        }
        std::string id;
        XmlFieldReader(saved).read("id", &id);
        document->document->SetValue((file + ", scene: " + id).c_str());
        PAScene* scene = getScene(id);
        if (scene == nullptr) {
            QOR_LOG_WARN("Saved scene names no scene, skipped, id: " << id);
            continue;
        }
        // The element's presence decides, not its value. The scene is left untouched and its id is
        // noted once, for saveState() and rebindAfterLoad() to look up.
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
    // Read over the objects the full save made, or those an older journal
    // read into: each record says the object's whole looks.
    const SavedRecordRead records;
    SceneManager* engine = SceneManager::instance();
    // Journals are applied in the order given, so a later one has the last word. Within each,
    // removals come last, after the records for objects and items have been read.
    for (TiXmlElement* journal : journals) {
        if (journal == nullptr)
            continue;
        if (TiXmlElement* scenes = journal->FirstChildElement("scenes"))
            for (TiXmlElement* e = scenes->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                std::string id;
                XmlFieldReader(e).read("id", &id);
                const XmlSourceDetail named(e, "scene: " + id);
                if (PAScene* scene = getScene(id))
                    scene->applyState(e);
            }
        if (TiXmlElement* objects = journal->FirstChildElement("gObjs"); objects != nullptr && engine != nullptr)
            for (TiXmlElement* e = objects->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                std::string id;
                XmlFieldReader(e).read("id", &id);
                if (id.empty())
                    continue;
                const XmlSourceDetail named(e, "object: " + id);
                if (GraphicObject* object = engine->findObject(id.c_str()))
                    object->load(e);
            }
        if (TiXmlElement* items = journal->FirstChildElement("items"))
            for (TiXmlElement* e = items->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                std::string id;
                XmlFieldReader(e).read("id", &id);
                const XmlSourceDetail named(e, "item: " + id);
                if (PAItem* item = findItem(id.c_str(), false))
                    item->loadStateWithoutEvents(e);
            }
        if (TiXmlElement* removed = journal->FirstChildElement("gORemoved"); removed != nullptr && engine != nullptr)
            for (TiXmlElement* e = removed->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
                // The text is two words, such as "door hall". A single word is refused, and just
                // the first, the object's id, is used for the search.
                WordListReader words("gORemoved", e->GetText() != nullptr ? e->GetText() : "",
                                     "an object id and its scene");
                std::string id;
                if (!words.atLeast(2) || !words.read(0, &id))
                    continue;
                // An empty id names no object: looked up, it would find the
                // first object without one, which the record never meant.
                if (id.empty()) {
                    QOR_LOG_ERROR("A removal record names no object, refused, element: rGObj, text: \""
                                  << printable(e->GetText() != nullptr ? e->GetText() : "") << "\"");
                    continue;
                }
                // Only an object in a container can be taken out; the scenes
                // themselves are not removed this way.
                if (GraphicObject* object = engine->findObjectRecursive(id.c_str());
                    object != nullptr && object->getParent() != nullptr)
                    ActionDeleteObject::deleteObject(object);
            }
    }
}

// Has to follow the reading of the saved states, because loadState() replaces the engine scenes
// and unbinds the items. Unreachable scenes and those of the other edition are passed over.
void PASceneManager::rebindAfterLoad()
{
    for (const auto& [layer, scene] : mScenesByLayer)
        if (!isUnreachable(scene->getId()) && belongsToEdition(*scene))
            scene->bindItems(false);
}

} // namespace qor::pa
