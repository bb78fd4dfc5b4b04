#include "PASavingManager.h"

#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ThreadManager.h"

#include <atomic>

namespace qor::pa {
namespace {

std::atomic<PASavingManager*> gInstance{nullptr};
std::mutex gInstanceMutex;

// Marks come from whichever thread changes an item; the manager's switch is
// written on the main thread only.
bool journalingAllowed()
{
    const PAManager* manager = PAManager::peekInstance();
    return manager != nullptr && manager->isSaveStateEnabled();
}

} // namespace

bool PASavingManager::journaling()
{
    return journalingAllowed() || isSavingEnabled();
}

PASavingManager* PASavingManager::instance()
{
    if (PASavingManager* existing = gInstance.load())
        return existing;
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    if (gInstance.load() == nullptr)
        gInstance.store(new PASavingManager());
    return gInstance.load();
}

void PASavingManager::destroyInstance()
{
    std::lock_guard<std::mutex> guard(gInstanceMutex);
    delete gInstance.exchange(nullptr);
}

PASavingManager::PASavingManager()
{
    if (ThreadManager* threads = ThreadManager::instance())
        for (int id : {LockId::ChangedItems, LockId::ChangedScenes, LockId::ChangedRules,
                       LockId::GameActionQueues, LockId::ObjectiveLists})
            threads->createLock(id);
}

PASavingManager::~PASavingManager()
{
    if (ThreadManager* threads = ThreadManager::instance())
        for (int id : {LockId::ChangedItems, LockId::ChangedScenes, LockId::ChangedRules,
                       LockId::GameActionQueues, LockId::ObjectiveLists})
            threads->deleteLock(id);
}

void PASavingManager::markItemChanged(const PAItem* item)
{
    if (item == nullptr || !journaling())
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    mItems.insert(item->getIdString());
}

void PASavingManager::markSceneChanged(const PAScene* scene)
{
    if (scene == nullptr || !journaling())
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedScenes);
    mScenes.insert(scene->getId());
}

void PASavingManager::markRuleChanged(const char* ruleId)
{
    if (ruleId == nullptr || !journaling())
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    mRules.insert(ruleId);
}

void PASavingManager::clearChangedItems()
{
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    mItems.clear();
}

void PASavingManager::clearChangedScenes()
{
    ThreadManager::ScopedLock lock(LockId::ChangedScenes);
    mScenes.clear();
}

void PASavingManager::clearChangedRules()
{
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    mRules.clear();
}

void PASavingManager::forgetSceneItems(const char* sceneId)
{
    const PAManager* manager = PAManager::peekInstance();
    if (sceneId == nullptr || manager == nullptr || manager->getSceneManager() == nullptr)
        return;
    const PAScene* scene = manager->getSceneManager()->getScene(sceneId);
    if (scene == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    for (const auto& entry : scene->getItems())
        mItems.erase(entry.first);
}

void PASavingManager::setSavingEnabled(bool enabled)
{
    std::lock_guard<std::mutex> guard(mFlagMutex);
    mSavingEnabled = enabled;
}

bool PASavingManager::isSavingEnabled()
{
    std::lock_guard<std::mutex> guard(mFlagMutex);
    return mSavingEnabled;
}

std::set<std::string> PASavingManager::changedItems()
{
    ThreadManager::ScopedLock lock(LockId::ChangedItems);
    return mItems;
}

std::set<std::string> PASavingManager::changedRules()
{
    ThreadManager::ScopedLock lock(LockId::ChangedRules);
    return mRules;
}

} // namespace qor::pa
