#pragma once

#include "ActionElement.h"
#include "ActionMemory.h"
#include "ActionScheduler.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

class TiXmlElement;

namespace qor {

class ActionGraph;

// The schedulers of one run name, in the order they were added. Owned by the
// ActionManager, which never deletes a category while it is being walked.
// The first element, and the first scheduler added, live in the category
// itself: most run names hold one effect, and the walk then finds its
// scheduler on the category's own lines.
class ActionCategory final : public ActionMemoryObject {
public:
    explicit ActionCategory(std::string_view name = {});
    ~ActionCategory();
    ActionCategory(const ActionCategory&) = delete;
    ActionCategory& operator=(const ActionCategory&) = delete;

    // Replaces the elements with the saved ones; an element whose scheduler
    // state is refused is dropped (logged).
    bool loadState(const TiXmlElement* element);
    void saveState(TiXmlElement* element) const;
    bool hasTarget(const char* targetId) const;

    // Not running: the caller starts it.
    ActionScheduler* addScheduler(ActionGraph* graph, std::uint32_t logicLayer);
    // Advances every scheduler and deletes those that are finished.
    void update(float dt);
    // Forces every graph to its end; the elements go at the next update. A
    // call made from inside this category's own walk is carried out when
    // the walk returns.
    void finishAll();
    // Forces to their end the graphs that `chosen` picks; the others play
    // on. A graph walked right now (it asked for this itself) is left to
    // its walk.
    void finishChosen(const std::function<bool(const ActionGraph&)>& chosen);
    void setRunning(bool running);

    // The manager took the category out while it was being walked: its walk
    // stops and every graph stops advancing.
    void markRemoved();
    bool isRemoved() const { return mRemoved; }
    bool isEmpty() const { return mElements.empty(); }
    std::size_t size() const { return mElements.size(); }
    ActionScheduler* getScheduler(std::size_t index) const;
    // The run name the manager files it under.
    const ActionString& getName() const { return mName; }

private:
    // Whether this category's walk (update or forced finish) is under way.
    bool isWalking() const;

    // What the walk reads, side by side: the list with its first element,
    // the flags and the first scheduler's hot fields fill the first cache
    // line of a category (a block of the action memory starts on a line).
    ActionSmallVector<ActionElement, 1> mElements;
    bool mFinishPending = false;
    bool mRemoved = false;
    // Used once: a later scheduler goes to the action memory.
    bool mRoomTaken = false;
    alignas(ActionScheduler) unsigned char mSchedulerRoom[sizeof(ActionScheduler)];
    ActionString mName;
};

} // namespace qor
