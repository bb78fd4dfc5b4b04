#pragma once

#include "ActionMemory.h"
#include "ObjectPool.h"
#include "PoolableObject.h"
#include "TypeId.h"

class TiXmlElement;

namespace qor {

class ActionGraph;

// One timed step of an effect. The plain class is the instant, empty root of
// every graph. Nodes come from a static pool per class through the
// ActionFactory and go back to it through the factory; a node that was never
// started reports done, so an unstarted parent never holds a child back.
// The pools take their memory from the action memory, next to the graphs
// that run the nodes.
class ActionNode : public PoolableObject, public ActionMemoryObject {
    QOR_TYPE_ID(ActionNode)
    QOR_STATIC_POOL(ActionNode, ::qor::ActionNode)
public:
    ActionNode() = default;

    void onAcquire() override { reset(); }
    virtual ~ActionNode() = default;
    virtual TypeId getType() const { return sTypeId; }
    virtual void finish(bool done) { mDone = done; }
    virtual void setInitialized() { mInitialized = true; }
    // Back to the state of a node fresh from its pool.
    virtual void reset();
    virtual void start();
    // Advances by dt and returns the part of dt used; a node that ends inside
    // the step returns only the time up to its end. With force set the node
    // ends in this call, its target in its end state.
    virtual float update(float dt, bool force);
    virtual void setDeltaLeft(float deltaLeft) { mDeltaLeft = deltaLeft; }
    virtual float getDeltaLeft() const { return mDeltaLeft; }
    virtual void setGraph(ActionGraph* graph) { mGraph = graph; }
    // The elapsed time below which update(dt, false) does nothing but add dt
    // to the elapsed time; negative (the default) when every update counts.
    // The graph then counts the time itself and calls update only when the
    // node may end. A class that overrides update decides this anew.
    virtual float getQuietUntil() const { return -1.0f; }
    // The id of the object acted on; empty for nodes without a target.
    virtual const char* getTargetId() const { return ""; }
    // Reads the fields that are present; absent ones keep their values.
    // False refuses the state: the graph then drops the node.
    virtual bool loadState(const TiXmlElement* element);
    // Names the element after the class and appends the fields.
    virtual void saveState(TiXmlElement* element) const;

    bool isDone() const { return mDone; }
    bool isInitialized() const { return mInitialized; }
    float getElapsedTime() const { return mElapsedTime; }
    ActionGraph* getGraph() const { return mGraph; }

protected:
    // The graph counts the time of quiet nodes and writes it back.
    friend class ActionGraph;

    // The time step of an action that lasts `duration`: advances the elapsed
    // time, ends the node at the duration (or at once when forced) and
    // returns the time used, which exceeds dt for a forced early end.
    float advanceTimed(float dt, float duration, bool force);

    bool mInitialized = false;
    bool mDone = true;
    float mDeltaLeft = -1.0f; // time left by a parent that ended this pass; negative: none
    ActionGraph* mGraph = nullptr;
    float mElapsedTime = 0.0f;
};

// How Factory<ActionNode> asks a node for its class.
inline TypeId factoryTypeIdOf(const ActionNode* node) { return node->getType(); }

} // namespace qor

// The type id, static pool and getType of one concrete action class.
#define QOR_ACTION(Name)                                                  \
    QOR_TYPE_ID(Name)                                                     \
    QOR_STATIC_POOL(Name, ::qor::ActionNode)                              \
    TypeId getType() const override { return sTypeId; }
