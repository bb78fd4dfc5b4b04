#pragma once

#include "GameActionPool.h"
#include "ItemTargets.h"
#include "PoolableObject.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace qor::pa {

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
    // Called as the pool takes the action back, before any reuse.
    virtual void onRelease() {}
    virtual ~GameAction() = default;

    bool mRunning = false;
    bool mFinished = false;
    std::uint32_t mLogicLayer = 2;
    std::string mInheritItemId;
    // The file the action was read from, for the lines about its data.
    std::string mFile;

    // Appends a clone at the back of its layer's queue (released to the pool
    // when there is no adventure manager to run it).
    static void enqueue(GameAction* clone);

protected:
    void loadCommon(TiXmlElement* element);
};

// The "logicLayer" child read as an unsigned number; 2 when it is missing
// or does not begin with a number.
std::uint32_t readLogicLayer(const TiXmlElement* element);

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
