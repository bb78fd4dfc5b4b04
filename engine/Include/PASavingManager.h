#pragma once

#include <mutex>
#include <set>
#include <string>

namespace qor::pa {

class PAItem;
class PAScene;

// The adventure saving manager: records, by id, the items, scenes and rules
// changed since the last journal pass. The journal writer itself joins with
// saved games; until then the records only grow and are cleared on request.
// Marks may come from any thread; each record has its own numbered lock.
class PASavingManager {
public:
    static PASavingManager* instance();
    // Deletes the single instance; the next instance() makes a new one.
    static void destroyInstance();

    PASavingManager(const PASavingManager&) = delete;
    PASavingManager& operator=(const PASavingManager&) = delete;

    // Each records only while the adventure manager allows saving.
    void markItemChanged(const PAItem* item);
    void markSceneChanged(const PAScene* scene);
    void markRuleChanged(const char* ruleId);
    void clearChangedItems();
    void clearChangedScenes();
    void clearChangedRules();
    // Drops the records of the items of that scene.
    void forgetSceneItems(const char* sceneId);
    void setSavingEnabled(bool enabled);
    bool isSavingEnabled();
    // The suspend flag: while set the journal writer takes a pause.
    void setUpToDate(bool upToDate)
    {
        std::lock_guard<std::mutex> guard(mFlagMutex);
        mUpToDate = upToDate;
    }
    bool isUpToDate()
    {
        std::lock_guard<std::mutex> guard(mFlagMutex);
        return mUpToDate;
    }

    std::set<std::string> changedItems();
    std::set<std::string> changedRules();

private:
    PASavingManager();
    ~PASavingManager();
    // The adventure manager's switch, or this manager's own (set around a
    // restore that must be recorded).
    bool journaling();

    std::set<std::string> mItems;  // lock 2021
    std::set<std::string> mScenes; // lock 2022
    std::set<std::string> mRules;  // lock 2023
    std::mutex mFlagMutex;
    bool mSavingEnabled = false;
    bool mUpToDate = false;
};

} // namespace qor::pa
