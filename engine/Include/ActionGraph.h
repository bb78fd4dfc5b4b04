#pragma once

#include "ActionMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class TiXmlElement;

namespace qor {

class ActionNode;

// One effect play: a directed graph of action nodes under an instant root. A
// node starts when every parent still linked to it is done (a parent never
// started counts as done); a node that ends inside a pass hands the rest of
// the step to the children it starts, which run in the same pass. Cycles
// (a wave that slides and jumps back for ever) need the graph to keep its
// finished nodes. Main thread only, except saveState under lock 2026.
class ActionGraph final : public ActionMemoryObject {
public:
    // Graphs, entries and their maps take their blocks from the action
    // memory: building and ending effects allocates nothing once warm.
    struct ActionNodeEntry : ActionMemoryObject {
        ActionMap<std::uint32_t, ActionNodeEntry*> children; // visited in id order
        ActionMap<std::uint32_t, ActionNodeEntry*> parents;
        ActionNode* action = nullptr; // from the action factory, returned to it
        std::uint32_t id = 0;
        bool active = false;
        // The walks in which the node last started and last ended: a cycle
        // restarts a node at most once per walk.
        std::uint32_t startedInWalk = 0;
        std::uint32_t endedInWalk = 0;
        // The search (reaches) that last met the node.
        mutable std::uint32_t searchedIn = 0;
    };

    // Takes the root ("action-node") from the factory as node 0 and puts it
    // on the active list; the node indexer starts at 1.
    ActionGraph();
    ~ActionGraph();
    ActionGraph(const ActionGraph&) = delete;
    ActionGraph& operator=(const ActionGraph&) = delete;

    // Replaces the graph with the saved one. Entries without an id, with an
    // unknown action element or a refused state are dropped, and so are links
    // and active entries naming missing nodes and, in a graph that deletes
    // its finished nodes, links that would close a cycle, each with a logged
    // error. False only for a null element.
    bool loadState(const TiXmlElement* element);
    // Renames the element "action-graph" and writes nodes, links and the
    // active list.
    void saveState(TiXmlElement* element) const;
    // True when some node's target id equals the text exactly.
    bool hasTarget(const char* targetId) const;
    // True when some node still in the graph passes the test (a graph that
    // deletes its finished nodes no longer holds them).
    bool hasNode(const std::function<bool(const ActionNode&)>& test) const;

    // Refuses a null action or an id already in use.
    bool addNode(ActionNode* action, std::uint32_t id);
    // The builders' step: adds the node under the node indexer, marks it done
    // (not started), advances the indexer and returns the id used.
    std::uint32_t addNextNode(ActionNode* action);
    // Links a node under the root; refused once the root is gone.
    bool connectToRoot(std::uint32_t id);
    // Refuses missing ids and a node linked to itself. A link that closes a
    // cycle is refused while finished nodes are deleted: the node would be
    // freed while the cycle still leads back to it.
    bool connect(std::uint32_t parentId, std::uint32_t childId);

    // Advances the active nodes (force: every node that honours it ends, and
    // no node starts again once it started or ended in the walk, so a cycle
    // is run through once). A node that a cycle would start a second time in
    // one plain walk waits for the next one, so a cycle of instant nodes
    // cannot spin. A graph is never walked twice at once: a nested call is
    // refused.
    void update(float dt, bool force);
    // Releases every node to the factory, the root included (root becomes
    // null); keeps the node indexer, so later ids never repeat earlier ones.
    void clear();
    // Stops the walk under way and every later one: the owner has been
    // removed and the graph waits to be deleted at the end of the pass.
    void abort() { mAborted = true; }
    bool isAborted() const { return mAborted; }
    bool isUpdating() const;

    bool isFinished() const { return mActiveCount == 0; }
    // Asks the cache for the nodes the next walk will call, ahead of it.
    void prefetchNodes() const
    {
        for (const ActiveSlot& slot : mActive)
            if (slot.entry != nullptr && slot.quietUntil < 0.0f) {
                // A node's state fills up to two lines (a tween's 128
                // bytes: its class and time on the first, its target on
                // the second).
                __builtin_prefetch(slot.action);
                __builtin_prefetch(reinterpret_cast<const char*>(slot.action) + ActionMemory::kLineBytes);
            }
    }
    // Nodes started and not yet ended (during a walk, those ended so far
    // are no longer counted).
    std::size_t getActiveCount() const { return mActiveCount; }
    std::size_t getNodeCount() const { return mNodes.size(); }
    // Nodes that ended in the last update.
    std::uint32_t getLastFinishedCount() const { return mLastFinished; }
    void getActiveIds(std::vector<std::uint32_t>& ids) const;
    // For tests and tools: brings the times of the waiting nodes up to date.
    ActionNode* findNode(std::uint32_t id) const;
    const ActionNodeEntry* findEntry(std::uint32_t id) const;

    std::uint32_t getNodeIndexer() const { return mNodeIndexer; }
    ActionNode* getRoot() const { return mRoot; }
    std::uint32_t getRootId() const { return mRootId; }
    // Refused (logged) when turning deletion on in a graph with a cycle.
    bool setDeleteFinishedNodes(bool deleteFinished);
    bool isDeletingFinishedNodes() const { return mDeleteFinished; }
    // A graph with a cycle never ends by itself (an endless effect).
    bool hasCycle() const { return mHasCycle; }

private:
    // What the walk reads per active node, side by side in one array: a
    // node that only counts time until `quietUntil` (see
    // ActionNode::getQuietUntil) is advanced here without being touched.
    struct ActiveSlot {
        ActionNodeEntry* entry = nullptr; // null: ended during this walk
        ActionNode* action = nullptr;
        float deltaLeft = -1.0f;
        float elapsed = 0.0f;
        float quietUntil = -1.0f;
    };

    ActionNodeEntry* entryOf(std::uint32_t id) const;
    // Writes the time counted in the slots back to their nodes.
    void syncQuietNodes() const;
    bool reaches(const ActionNodeEntry* from, const ActionNodeEntry* to) const;
    bool link(ActionNodeEntry* parent, ActionNodeEntry* child);
    void appendActive(ActionNodeEntry* entry);
    void destroyEntry(ActionNodeEntry* entry);

    // What every walk reads comes first: the counters, the active list and
    // its first slot fill the graph's first cache line (a block of the
    // action memory starts on a line), and the first active slots live in
    // the graph itself, so a short effect's walk touches no other block.
    std::uint32_t mWalk = 0;
    std::uint32_t mLastFinished = 0;
    std::uint32_t mActiveCount = 0;
    // A node was stamped with mWalk: the next walk takes a new number. Set
    // at first, so no walk shares its number with a node never stamped (0).
    bool mWalkStamped = true;
    bool mAborted = false;
    bool mDeleteFinished = true;
    bool mHasCycle = false;
    // In start order; the walk leaves holes and closes them at its end.
    ActionSmallVector<ActiveSlot, 3> mActive;
    // Restarts a cycle asked for twice in one walk, started after it.
    ActionVector<ActionNodeEntry*> mDeferred;
    ActionMap<std::uint32_t, ActionNodeEntry*> mNodes;
    std::uint32_t mNodeIndexer = 0;
    std::uint32_t mRootId = 0;
    ActionNode* mRoot = nullptr;
    mutable std::uint32_t mSearch = 0; // the number of the last search
};

} // namespace qor
