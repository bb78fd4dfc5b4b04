#pragma once

#include "ActionMemory.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace qor {

class ActionCategory;
class ActionGraph;
class ActionScheduler;

// Runs every playing effect: named categories (an effect's run name) of
// schedulers, advanced once per frame in ascending name order.
//
// Every walk and change of the categories happens under lock 2026, taken
// here (recursive, so callbacks run by actions may play, stop and query
// effects). A category removed, cleared or replaced while a walk is under way
// is only taken out of the map then; it is deleted when the outermost walk
// ends, so no action ever runs on freed memory.
//
// The save writer must not take 2026 while it holds its own locks (the main
// thread may hold 2026 and want them): it only asks for categories to be
// stopped (requestStop...), and the main thread stops them at the start of
// its next update.
class ActionManager {
public:
    static ActionManager* instance();
    static void destroyInstance();

    virtual ~ActionManager();
    // Replaces every category with the saved "action-categories". Bad
    // category data (text that does not parse, no "id", a repeated name) is
    // skipped with a logged error. False only for a null element.
    virtual bool loadState(const TiXmlElement* element);
    // Writes "action-categories" under lock 2026; callable from the writer.
    virtual void saveState(TiXmlElement* element);
    // The first category, by name, that acts on the target; else empty.
    virtual std::string findCategoryByTarget(const char* targetId);

    // Adds a scheduler to the category of that name, created when missing.
    // Refuses an empty name. Not running unless asked: setting it here, under
    // the lock, keeps the save writer from seeing it half set.
    ActionScheduler* schedule(ActionGraph* graph, const char* name, std::uint32_t logicLayer = 2,
                              bool running = false);
    void removeCategory(const char* name);
    void pauseCategory(const char* name);
    void resumeCategory(const char* name);
    void finishCategory(const char* name);
    bool hasCategory(const char* name);
    // Appends the names in ascending order.
    void getCategoryNames(std::vector<std::string>& names);
    std::size_t getCategoryCount();
    // For tests and tools; the pointer is valid until the next change.
    ActionCategory* findCategory(const char* name);
    void clear();

    // The frame's first step. A nested call (from an action) is refused.
    void update(float dt);

    // Runs the job once no pass is under way: at once outside one, else when
    // the outermost pass (update or finish) ends, still under the lock.
    // Actions that delete objects use it, so nothing in the pass sees the
    // object freed.
    using PassEndJob = void (*)(void* argument);
    void runAfterPass(PassEndJob job, void* argument);

    // Thread-safe requests, carried out at the start of the next update.
    void requestStopCategory(const char* name);
    void requestStopCategoriesByTarget(const char* targetId);

    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

private:
    // Names, map nodes and categories from the action memory: a play under
    // a new run name allocates nothing once warm.
    using CategoryMap = ActionMap<ActionString, ActionCategory*, std::less<>>;

    ActionManager();
    void beginWalk() { ++mWalkDepth; }
    void endWalk();
    // Deletes at once, or marks and keeps it until the walk ends.
    void retire(ActionCategory* category);
    void takeStopRequests();

    CategoryMap mCategories;
    std::vector<ActionCategory*> mRetired;
    std::vector<std::pair<PassEndJob, void*>> mPassEndJobs;
    int mWalkDepth = 0;
    bool mPassInvalidated = false; // every category was replaced during the pass
    // The update's walk: where it is, and where it goes on when that
    // category was removed meanwhile.
    bool mWalking = false;
    bool mWalkAtRemoved = false;
    CategoryMap::iterator mWalkAt;
    CategoryMap::iterator mWalkNext;

    // Guards only the two request lists; never held while taking another lock.
    std::mutex mRequestMutex;
    std::vector<std::string> mStopNames;
    std::vector<std::string> mStopTargets;
    std::vector<std::string> mStopNamesTaken;
    std::vector<std::string> mStopTargetsTaken;
};

} // namespace qor
