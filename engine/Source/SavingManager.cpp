#include "SavingManager.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ThreadManager.h"
#include "WordListReader.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <thread>

namespace qor {
namespace {

ManagerInstance<SavingManager> gInstance;

std::string removedEntry(const GraphicObject* object, const Scene* scene)
{
    std::string entry = object->getIdString();
    entry += ' ';
    entry += scene->getId();
    return entry;
}

} // namespace

SavingManager* SavingManager::instance()
{
    return gInstance.get();
}

void SavingManager::destroyInstance()
{
    gInstance.destroy();
}

SavingManager::SavingManager()
{
    if (ThreadManager* threads = ThreadManager::instance()) {
        threads->createLock(LockId::EngineSavingFlags);
        threads->createLock(LockId::ChangedEngineObjects);
        threads->createLock(LockId::RemovedEngineObjects);
    }
    start();
}

// ---- flags -------------------------------------------------------------------

void SavingManager::start()
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    mStarted = true;
    mUpToDate = true;
    mStopRequested = false;
    mThreadFinished = true;
    mSavingEnabled.store(false, std::memory_order_release);
}

void SavingManager::stop()
{
    stopAndWait();
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    mStarted = false;
}

bool SavingManager::isStarted() const
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    return mStarted;
}

void SavingManager::setThreadFinished(bool finished)
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    mThreadFinished = finished;
}

bool SavingManager::isThreadFinished() const
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    return mThreadFinished;
}

void SavingManager::setUpToDate(bool upToDate)
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    mUpToDate = upToDate;
}

bool SavingManager::isUpToDate() const
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    return mUpToDate;
}

void SavingManager::stopAndWait()
{
    {
        ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
        mUpToDate = false;
        mStopRequested = true;
    }
    // No worker here: nothing ever clears the finished flag, so this returns
    // at once unless a caller cleared it itself.
    while (!isThreadFinished())
        std::this_thread::yield();
}

void SavingManager::setSavingEnabled(bool enabled)
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    setUpToDate(enabled); // 8888 again: the lock is recursive
    mSavingEnabled.store(enabled, std::memory_order_release);
}

// ---- records -----------------------------------------------------------------

GraphicObject* SavingManager::topMostAncestor(GraphicObject* object)
{
    GraphicObject* top = object;
    for (LayeredContainer<GraphicObject>* parent = object != nullptr ? object->getParent() : nullptr;
         parent != nullptr;) {
        GraphicObject* owner = parent->asGraphicObject();
        if (owner == nullptr || owner == top)
            break;
        top = owner;
        parent = owner->getParent();
    }
    return top;
}

void SavingManager::eraseRemovedAt(std::vector<RemovedEntry>::iterator it)
{
    mRemoved.erase(it);
    mRemovedCount.store(mRemoved.size(), std::memory_order_release);
}

void SavingManager::markObjectChanged(GraphicObject* object)
{
    if (object == nullptr || !isSavingEnabled())
        return;
    GraphicObject* top = topMostAncestor(object);
    // Fast path: the record of this top-level object is already there. A
    // pass that takes the records first starts a new generation, so a stamp
    // seen equal here means the pass has not copied yet and will write the
    // object as it is now.
    const std::uint64_t generation = mGeneration.load(std::memory_order_acquire);
    if (top->mSavingStamp.load(std::memory_order_acquire) != generation) {
        ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
        mChanged.emplace(top->getIdString(), top);
        top->mSavingStamp.store(mGeneration.load(std::memory_order_acquire), std::memory_order_release);
    }
    const Scene* scene = object->getScene();
    if (scene == nullptr || *scene->getId() == '\0' || mRemovedCount.load(std::memory_order_acquire) == 0)
        return;
    ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
    const std::string entry = removedEntry(object, scene);
    auto it = std::find_if(mRemoved.begin(), mRemoved.end(),
                           [&entry](const RemovedEntry& removed) { return removed.text == entry; });
    if (it != mRemoved.end())
        eraseRemovedAt(it);
}

void SavingManager::markObjectRemoved(GraphicObject* object)
{
    if (object == nullptr || !isSavingEnabled())
        return;
    const Scene* scene = object->getScene();
    // An object without an id can't be named by a removal: a load would take
    // out whichever object without one it met first.
    if (scene == nullptr || object->getIdString().empty())
        return;
    {
        ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
        std::string entry = removedEntry(object, scene);
        auto it = std::find_if(mRemoved.begin(), mRemoved.end(),
                               [&entry](const RemovedEntry& removed) { return removed.text == entry; });
        if (it == mRemoved.end()) {
            mRemoved.push_back({std::move(entry), object});
            mRemovedCount.store(mRemoved.size(), std::memory_order_release);
        } else if (it->object == nullptr) {
            it->object = object;
        }
    }
    forgetRecordsOf(object);
}

void SavingManager::unmarkObjectRemoved(GraphicObject* object)
{
    if (object == nullptr || !isSavingEnabled() || mRemovedCount.load(std::memory_order_acquire) == 0)
        return;
    ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
    const Scene* scene = object->getScene();
    std::vector<RemovedEntry>::iterator it;
    if (scene == nullptr) {
        // Joining a scene: its own pending removal, whichever scene it left.
        // Ids repeat across scenes, so the first entry of its id may be a
        // namesake's; an entry of the scene it joins goes with the change
        // record setScene makes next.
        it = std::find_if(mRemoved.begin(), mRemoved.end(),
                          [object](const RemovedEntry& removed) { return removed.object == object; });
    } else {
        const std::string entry = removedEntry(object, scene);
        it = std::find_if(mRemoved.begin(), mRemoved.end(),
                          [&entry](const RemovedEntry& removed) { return removed.text == entry; });
    }
    if (it != mRemoved.end())
        eraseRemovedAt(it);
}

void SavingManager::forgetChangedObject(GraphicObject* object)
{
    if (object == nullptr)
        return;
    // Its removal stays listed (a load must still take it out), but a later
    // object at the same address is not the one that left. 2025 is let go
    // before 2024 is taken: only forgetting by name nests them.
    if (mRemovedCount.load(std::memory_order_acquire) != 0) {
        ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
        for (RemovedEntry& removed : mRemoved)
            if (removed.object == object)
                removed.object = nullptr;
    }
    forgetRecordsOf(object);
}

void SavingManager::forgetRecordsOf(const GraphicObject* object)
{
    ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
    bool erased = false;
    for (auto it = mChanged.begin(); it != mChanged.end();) {
        if (it->second == object) {
            it = mChanged.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    if (erased)
        newGeneration();
}

void SavingManager::forgetSceneObjects(const char* id)
{
    if (id == nullptr || !isSavingEnabled())
        return;
    std::vector<GraphicObject*> found;
    {
        ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
        for (const auto& record : mChanged)
            if (record.second != nullptr && record.second->getIdString() == id)
                found.push_back(record.second);
    }
    ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
    for (GraphicObject* object : found)
        forgetRecordsOf(object);
}

void SavingManager::clearChangedObjects()
{
    ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
    mChanged.clear();
    newGeneration();
}

void SavingManager::clearRemovedObjects()
{
    ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
    mRemoved.clear();
    mRemovedCount.store(0, std::memory_order_release);
}

SavingManager::ChangedRecords SavingManager::getChangedObjects()
{
    // A pass is about to write these: reports from now on must record again
    // rather than trust a stamp, or a change made after the copy is lost.
    newGeneration();
    return mChanged;
}

std::vector<std::string> SavingManager::getRemovedObjects() const
{
    std::vector<std::string> texts;
    texts.reserve(mRemoved.size());
    for (const RemovedEntry& removed : mRemoved)
        texts.push_back(removed.text);
    return texts;
}

// ---- journal sections --------------------------------------------------------

void SavingManager::writeChangedObjects(TiXmlElement* section)
{
    if (section == nullptr)
        return;
    xmlSetName(section, "gObjs");
    ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
    const ChangedRecords records = getChangedObjects();
    for (const auto& [id, object] : records) {
        // A load finds the object by its id among the scenes' objects: one
        // in no scene (taken out since, or never placed) would hand its
        // definition to a namesake. It is recorded again when it joins one.
        if (id.empty() || object == nullptr || object->getScene() == nullptr)
            continue;
        // Each class names the element itself ("graphic-object", "frame"...).
        auto* element = new TiXmlElement("");
        object->save(element);
        section->LinkEndChild(element);
    }
    clearChangedObjects();
}

void SavingManager::writeRemovedObjects(TiXmlElement* section)
{
    if (section == nullptr)
        return;
    xmlSetName(section, "gORemoved");
    ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
    for (const std::string& entry : getRemovedObjects())
        xmlAddChildText(section, "rGObj", entry.c_str());
    clearRemovedObjects();
}

void SavingManager::restoreFromFailedJournal(const TiXmlElement* gObjs, const TiXmlElement* gORemoved)
{
    SceneManager* scenes = SceneManager::instance();
    std::size_t changed = 0;
    if (gObjs != nullptr && scenes != nullptr) {
        ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
        for (const TiXmlElement* e = gObjs->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            std::string id;
            XmlFieldReader(e).read("id", &id);
            // Found as the journal's reader would find it; an object gone
            // since has nothing left to write.
            GraphicObject* object = id.empty() ? nullptr : scenes->findObject(id.c_str());
            if (object == nullptr)
                continue;
            GraphicObject* top = topMostAncestor(object);
            changed += mChanged.emplace(top->getIdString(), top).second ? 1 : 0;
        }
    }
    std::size_t removedCount = 0;
    if (gORemoved != nullptr) {
        std::vector<RemovedEntry> restored;
        for (const TiXmlElement* e = gORemoved->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            const char* text = e->GetText();
            WordListReader words("gORemoved", text != nullptr ? text : "", "an object id and its scene");
            std::string objectId, sceneId;
            if (!words.atLeast(2) || !words.read(0, &objectId) || !words.read(1, &sceneId) || objectId.empty())
                continue;
            // Back in that scene since the journal was built: the removal no
            // longer holds (joining made a change record instead).
            const Scene* scene = scenes != nullptr ? scenes->findById(sceneId.c_str()) : nullptr;
            if (scene != nullptr && scene->findObject(objectId.c_str()) != nullptr)
                continue;
            restored.push_back({text, nullptr});
        }
        ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
        // Older than anything listed since; an entry listed again meanwhile
        // keeps its place (and its object).
        std::vector<RemovedEntry> merged;
        for (RemovedEntry& entry : restored) {
            auto same = [&entry](const RemovedEntry& other) { return other.text == entry.text; };
            if (std::none_of(mRemoved.begin(), mRemoved.end(), same) && std::none_of(merged.begin(), merged.end(), same)) {
                merged.push_back(std::move(entry));
                ++removedCount;
            }
        }
        merged.insert(merged.end(), mRemoved.begin(), mRemoved.end());
        mRemoved = std::move(merged);
        mRemovedCount.store(mRemoved.size(), std::memory_order_release);
    }
    QOR_LOG_INFO("Change records of an unwritten journal kept: " << changed << " objects, " << removedCount
                                                                 << " removals");
}

} // namespace qor
