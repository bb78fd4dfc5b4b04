#pragma once

#include "ActionMemory.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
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
// is only marked taken out then; it is deleted when the outermost walk
// ends, so no action ever runs on freed memory.
//
// The save writer must not take 2026 while it holds its own locks (the main
// thread may hold 2026 and want them): it only asks for categories to be
// stopped (requestStop...), and the main thread stops them at the start of
// its next update.
class ActionManager {
public:
    static ActionManager* instance();
    // The manager when one exists; never makes one.
    static ActionManager* peekInstance();
    static void destroyInstance();

    virtual ~ActionManager();
    // Replaces every category with the saved "action-categories". Bad
    // category data (text that does not parse, no "id", a repeated name) is
    // skipped with a logged error. False only for a null element.
    virtual bool loadState(const TiXmlElement* element);
    // The same, skipping the saved categories named in `leftOut`.
    bool loadState(const TiXmlElement* element, const std::vector<std::string>& leftOut);
    // Writes "action-categories" under lock 2026; callable from the writer.
    virtual void saveState(TiXmlElement* element);
    // The same, without the categories named in `leftOut`.
    void saveState(TiXmlElement* element, const std::vector<std::string>& leftOut);
    // Runs of this name are never written, nor read back from an older
    // save: they belong to the moment (a hint told on the HUD, which a
    // loaded game does not show again). For the whole program: the list
    // outlives the manager, which every load replaces.
    static void keepOutOfSaves(std::string_view name);
    // The first category, by name, that acts on the target; else empty.
    virtual std::string findCategoryByTarget(const char* targetId);
    // The name of the category whose actions the frame's walk is running
    // now (what a callback node plays in); empty outside that walk.
    std::string updatingCategoryName() const;

    // Adds a scheduler to the category of that name, created when missing.
    // Refuses an empty name. Not running unless asked: setting it here, under
    // the lock, keeps the save writer from seeing it half set.
    ActionScheduler* schedule(ActionGraph* graph, const char* name, std::uint32_t logicLayer = 2,
                              bool running = false);
    void removeCategory(const char* name);
    void pauseCategory(const char* name);
    void resumeCategory(const char* name);
    void finishCategory(const char* name);
    // Forces to their end the graphs of that category that `chosen` picks;
    // the others play on.
    void finishInCategory(const char* name, const std::function<bool(const ActionGraph&)>& chosen);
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
    // The categories in ascending name order, side by side for the walk.
    // During a pass a category taken out stays in place, marked, so the
    // walk's place never shifts and nothing is moved twice; the marked ones
    // leave when the outermost pass ends. Names live in their categories.
    struct Slot {
        ActionCategory* category;
        bool removed;
    };
    using Slots = ActionVector<Slot>;

    ActionManager();
    void beginWalk() { ++mWalkDepth; }
    void endWalk();
    // The first slot whose name is not below `name` (marked ones included).
    std::size_t lowerBound(std::string_view name) const;
    // The index of the live category of that name, or the slot count.
    std::size_t indexOf(std::string_view name) const;
    // A run kept out of saves for good, or left out of this one.
    bool keptOut(std::string_view name, const std::vector<std::string>& leftOut) const;
    void insert(ActionCategory* category);
    // Takes the slot's category out: at once outside a pass, else marked
    // and kept until the pass ends.
    void takeOut(std::size_t index);
    void takeStopRequests();
    // Starts the loads of what the walk reaches a few slots ahead.
    void prefetchAhead(std::size_t at) const;

    Slots mCategories;
    std::size_t mLiveCount = 0;
    std::size_t mMarkedCount = 0;
    std::vector<ActionCategory*> mRetired;
    std::vector<std::pair<PassEndJob, void*>> mPassEndJobs;
    int mWalkDepth = 0;
    bool mPassInvalidated = false; // every category was replaced during the pass
    // The update's walk: the slot it visits next. A category inserted before
    // it waits for the next pass.
    bool mWalking = false;
    std::size_t mWalkNext = 0;
    const ActionCategory* mUpdating = nullptr;

    // Guards only the two request lists; never held while taking another lock.
    std::mutex mRequestMutex;
    std::vector<std::string> mStopNames;
    std::vector<std::string> mStopTargets;
    std::vector<std::string> mStopNamesTaken;
    std::vector<std::string> mStopTargetsTaken;
};

} // namespace qor
