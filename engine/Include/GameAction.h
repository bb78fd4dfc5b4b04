#pragma once

#include "GameActionPool.h"
#include "PoolableObject.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor::pa {

class PAItem;

// One data-defined command of the adventure layer. Owners keep loaded
// prototypes and trigger them; a trigger queues a pooled clone on the
// prototype's logic layer, and the queue executes, updates and releases it.
class GameAction : public PoolableObject {
public:
    void onAcquire() override { reset(); }
    virtual void reset();
    virtual const char* getName() const = 0;
    virtual void load(TiXmlElement* element) = 0;
    // The common children; subclasses append theirs after them.
    virtual void save(TiXmlElement* element);
    virtual void execute() = 0;
    void finish()
    {
        mRunning = false;
        mFinished = true;
    }
    // Queues a clone (taken from the pool) on the action's logic layer.
    virtual void trigger() = 0;
    virtual void update(float) {}
    virtual ~GameAction() = default;

    bool mRunning = false;
    bool mFinished = false;
    std::uint32_t mLogicLayer = 2;
    std::string mInheritItemId;

    // Appends a clone at the back of its layer's queue (released to the pool
    // when there is no adventure manager to run it).
    static void enqueue(GameAction* clone);

protected:
    void loadCommon(TiXmlElement* element);
};

// The "logicLayer" child read as an unsigned number; 2 when it is missing
// or does not begin with a number.
std::uint32_t readLogicLayer(const TiXmlElement* element);

// The three targeting parameters that six action classes share, and the
// rule that picks their items: itemId, else tags, else itemIdMask with the
// inherited id.
struct ItemTargets {
    std::string itemId;
    std::string itemIdMask;
    std::string tags;

    void reset();
    void load(TiXmlElement* element);
    void save(TiXmlElement* element) const;
    // Fills `items` (cleared first) in target order; unknown ids and tags
    // are logged and skipped.
    void find(const std::string& inheritItemId, std::vector<PAItem*>& items) const;
};

// The clone step every class shares: a pooled copy of `prototype`, queued.
template <class A>
void triggerClone(const A& prototype)
{
    GameAction* clone = GameActionPool::instance()->acquire(prototype.getName());
    if (clone == nullptr)
        return;
    static_cast<A&>(*clone) = prototype;
    GameAction::enqueue(clone);
}

} // namespace qor::pa
