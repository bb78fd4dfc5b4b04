#include "SavingManager.h"

#include "GraphicObject.h"
#include "Scene.h"
#include "ThreadManager.h"

#include <algorithm>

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
}

void SavingManager::setSavingEnabled(bool enabled)
{
    ThreadManager::ScopedLock lock(LockId::EngineSavingFlags);
    mSavingEnabled.store(enabled, std::memory_order_release);
}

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
    auto it = std::find(mRemoved.begin(), mRemoved.end(), removedEntry(object, scene));
    if (it != mRemoved.end()) {
        mRemoved.erase(it);
        mRemovedCount.store(mRemoved.size(), std::memory_order_release);
    }
}

void SavingManager::markObjectRemoved(GraphicObject* object)
{
    if (object == nullptr || !isSavingEnabled())
        return;
    const Scene* scene = object->getScene();
    if (scene == nullptr)
        return;
    {
        ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
        std::string entry = removedEntry(object, scene);
        if (std::find(mRemoved.begin(), mRemoved.end(), entry) == mRemoved.end()) {
            mRemoved.push_back(std::move(entry));
            mRemovedCount.store(mRemoved.size(), std::memory_order_release);
        }
    }
    forgetChangedObject(object);
}

void SavingManager::unmarkObjectRemoved(GraphicObject* object)
{
    if (object == nullptr || !isSavingEnabled())
        return;
    ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
    const Scene* scene = object->getScene();
    std::vector<std::string>::iterator it;
    if (scene == nullptr) {
        const std::string& id = object->getIdString();
        it = std::find_if(mRemoved.begin(), mRemoved.end(), [&id](const std::string& entry) {
            return entry.compare(0, entry.find(' '), id) == 0;
        });
    } else {
        it = std::find(mRemoved.begin(), mRemoved.end(), removedEntry(object, scene));
    }
    if (it != mRemoved.end()) {
        mRemoved.erase(it);
        mRemovedCount.store(mRemoved.size(), std::memory_order_release);
    }
}

void SavingManager::forgetLocked(GraphicObject* object)
{
    GraphicObject* top = topMostAncestor(object);
    mChanged.erase(top->getIdString());
    for (auto it = mChanged.begin(); it != mChanged.end();) {
        if (it->second == object)
            it = mChanged.erase(it);
        else
            ++it;
    }
    newGeneration();
}

void SavingManager::forgetChangedObject(GraphicObject* object)
{
    if (object == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedEngineObjects);
    forgetLocked(object);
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
        forgetChangedObject(object);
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
    return mRemoved;
}

void SavingManager::restoreRemovedEntries(const std::vector<std::string>& entries)
{
    ThreadManager::ScopedLock lock(LockId::RemovedEngineObjects);
    for (const std::string& entry : entries)
        if (std::find(mRemoved.begin(), mRemoved.end(), entry) == mRemoved.end())
            mRemoved.push_back(entry);
    mRemovedCount.store(mRemoved.size(), std::memory_order_release);
}

} // namespace qor
