/*
 * Runs a graph of actions in which a node starts when one of its parents ends and none of them is
 * left undone. An update walks the list of active slots; children that become ready are appended
 * to that list and run in the same pass with the time left over. The slot of a quiet node counts
 * the time in the node's place, so findNode and saveState first write it back. A graph refuses to
 * be updated, cleared or loaded while its own walk is under way on the thread.
 */
#include "ActionGraph.h"

#include "ActionFactory.h"
#include "ActionNode.h"
#include "ActionStateXml.h"
#include "Assert.h"
#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qor {
namespace {

// The graphs whose walk is under way on this thread, innermost first, linked
// through the walks' own stack frames (a walk may force another graph to its
// end): kept apart from the graphs so a walk need not write to them.
struct UpdatingMark {
    const ActionGraph* graph;
    const UpdatingMark* outer;
};
thread_local const UpdatingMark* gUpdating = nullptr;

// Actions come from the factory and go back to it; they are not deleted here.
void releaseAction(ActionNode* action)
{
    if (ActionFactory* factory = ActionFactory::instance())
        factory->release(action);
}

} // namespace

// The root is node 0, finished from the start yet put on the active list, so that a walk meets it
// and starts its children. Ids from addNextNode begin at 1 for that reason.
ActionGraph::ActionGraph()
{
    ActionNode* root = ActionFactory::instance()->create<ActionNode>();
    QOR_ASSERT_VOID(root != nullptr);
    addNode(root, 0);
    root->finish(true);
    mNodeIndexer = 1;
    mRoot = root;
    mRootId = 0;
    // The map holds the root alone at this point, so its first entry is the root's.
    appendActive(mNodes.begin()->second);
}

ActionGraph::~ActionGraph()
{
    clear();
}

ActionGraph::ActionNodeEntry* ActionGraph::entryOf(std::uint32_t id) const
{
    auto it = mNodes.find(id);
    return it != mNodes.end() ? it->second : nullptr;
}

ActionNode* ActionGraph::findNode(std::uint32_t id) const
{
    // The caller may read the action's times, and for a quiet node the current ones are in the
    // slot.
    syncQuietNodes();
    const ActionNodeEntry* entry = entryOf(id);
    return entry != nullptr ? entry->action : nullptr;
}

// Unlike findNode, this does not bring the times of quiet nodes up to date.
const ActionGraph::ActionNodeEntry* ActionGraph::findEntry(std::uint32_t id) const
{
    return entryOf(id);
}

// Once added, the action belongs to the graph, and clear or destroyEntry gives it back. When the
// id is already in use it stays with the caller.
bool ActionGraph::addNode(ActionNode* action, std::uint32_t id)
{
    QOR_ASSERT_RETURN(action != nullptr, false);
    QOR_FAIL_RETURN_MSG(mNodes.find(id) == mNodes.end(), false, "ActionGraph: node id already in use, id: " << id);
    auto* entry = new ActionNodeEntry();
    entry->action = action;
    entry->id = id;
    mNodes.emplace(id, entry);
    action->setGraph(this);
    // Room for every node to be active: the walk never allocates.
    if (mActive.capacity() < mNodes.size())
        mActive.reserve(mNodes.size() * 2);
    return true;
}

std::uint32_t ActionGraph::addNextNode(ActionNode* action)
{
    const std::uint32_t id = mNodeIndexer;
    if (addNode(action, id)) {
        action->finish(true);
        // Moves on only after a successful add, so a refused action uses up no id.
        ++mNodeIndexer;
    }
    return id;
}

// Tells whether one entry can be reached from another along child links; an entry reaches itself.
// Each search has a number of its own, and an entry stamped with it has been on the stack already,
// so nothing need be reset between searches.
bool ActionGraph::reaches(const ActionNodeEntry* from, const ActionNodeEntry* to) const
{
    // Depth first, each node once: a cycle the search runs into (one that
    // keeps finished nodes may stand) is not walked round again.
    if (++mSearch == 0) {
        // The counter has wrapped round to 0. Stamps of old searches could match the new numbers,
        // so all are wiped and counting starts again at 1.
        for (const auto& node : mNodes)
            node.second->searchedIn = 0;
        mSearch = 1;
    }
    ActionVector<const ActionNodeEntry*> stack{from};
    from->searchedIn = mSearch;
    while (!stack.empty()) {
        const ActionNodeEntry* entry = stack.back();
        stack.pop_back();
        if (entry == to)
            return true;
        for (const auto& child : entry->children)
            if (child.second->searchedIn != mSearch) {
                // Stamped when pushed rather than when popped, so a node with two parents goes on
                // the stack once.
                child.second->searchedIn = mSearch;
                stack.push_back(child.second);
            }
    }
    return false;
}

// A link closes a cycle exactly when the parent can already be reached from the child. With 1
// linked to 2 and 2 to 3, linking 3 to 1 searches from 1, finds 3 and so finds the cycle.
bool ActionGraph::link(ActionNodeEntry* parent, ActionNodeEntry* child)
{
    QOR_FAIL_RETURN_MSG(parent != child, false, "ActionGraph: a node cannot be its own child, id: " << parent->id);
    // An existing link counts as success. Loading relies on this, as a link saved on both of its
    // sides arrives here twice.
    if (parent->children.count(child->id) != 0)
        return true;
    if (reaches(child, parent)) {
        QOR_FAIL_RETURN_MSG(!mDeleteFinished, false,
                            "ActionGraph: link would close a cycle while finished nodes are deleted, parent: "
                                << parent->id << ", child: " << child->id);
        // Stays set until clear, and until then finished nodes cannot be set to be deleted.
        mHasCycle = true;
    }
    // Each side keeps the other under its id, so destroyEntry can unlink an entry without
    // searching the whole graph.
    parent->children.emplace(child->id, child);
    child->parents.emplace(parent->id, parent);
    return true;
}

bool ActionGraph::setDeleteFinishedNodes(bool deleteFinished)
{
    // A cycle comes back to nodes that have already ended, so their entries must still exist.
    QOR_FAIL_RETURN_MSG(!(deleteFinished && mHasCycle), false,
                        "ActionGraph: finished nodes cannot be deleted in a graph with a cycle");
    mDeleteFinished = deleteFinished;
    return true;
}

bool ActionGraph::connectToRoot(std::uint32_t id)
{
    // When finished nodes are deleted, the root goes as soon as a walk finds it done, and nothing
    // can be hung on it after that.
    QOR_FAIL_RETURN_MSG(mRoot != nullptr, false, "ActionGraph: the root is gone, id: " << id);
    return connect(mRootId, id);
}

bool ActionGraph::connect(std::uint32_t parentId, std::uint32_t childId)
{
    ActionNodeEntry* parent = entryOf(parentId);
    ActionNodeEntry* child = entryOf(childId);
    QOR_FAIL_RETURN_MSG(parent != nullptr && child != nullptr, false,
                        "ActionGraph: link names a missing node, parent: " << parentId << ", child: " << childId);
    return link(parent, child);
}

// Copies into the slot what the walk reads, so that a quiet node's action need not be touched. The
// action must be started and given its delta before this call, or the slot keeps the old values.
void ActionGraph::appendActive(ActionNodeEntry* entry)
{
    ActiveSlot slot;
    slot.entry = entry;
    slot.action = entry->action;
    slot.deltaLeft = entry->action->getDeltaLeft();
    slot.elapsed = entry->action->getElapsedTime();
    slot.quietUntil = entry->action->getQuietUntil();
    mActive.emplace_back(slot);
    entry->active = true;
    ++mActiveCount;
}

void ActionGraph::syncQuietNodes() const
{
    // Only slots with a limit of zero or more count for their node. For the others the action is
    // already current, and the slot's elapsed time may be an old one.
    for (const ActiveSlot& slot : mActive)
        if (slot.entry != nullptr && slot.quietUntil >= 0.0f) {
            slot.action->mElapsedTime = slot.elapsed;
            slot.action->mDeltaLeft = slot.deltaLeft;
        }
}

// Takes a finished entry out of the graph: out of the maps of the nodes still
// linked to it (a parent that never ran would otherwise keep a dangling child).
void ActionGraph::destroyEntry(ActionNodeEntry* entry)
{
    for (auto& parent : entry->parents)
        parent.second->children.erase(entry->id);
    for (auto& child : entry->children)
        child.second->parents.erase(entry->id);
    // Only the map's pointer goes here; the entry itself is still read below and deleted last.
    mNodes.erase(entry->id);
    // The root can be deleted like other nodes, and connectToRoot must then find it gone.
    if (mRoot != nullptr && entry->id == mRootId) {
        mRoot = nullptr;
        mRootId = 0;
    }
    releaseAction(entry->action);
    delete entry;
}

// One pass over the active nodes, each given dt or its own leftover time. With force, quiet nodes
// are updated as well and nothing is put off to the next walk.
void ActionGraph::update(float dt, bool force)
{
    // A walk in which nothing starts or ends writes nothing of the graph but
    // the time of its quiet slots: with thousands of graphs, lines left clean
    // need not be written back. So the walk number only moves on after a
    // walk that stamped a node with it.
    if (mLastFinished != 0)
        mLastFinished = 0;
    QOR_ASSERT_VOID(!isUpdating());
    if (mAborted)
        return;
    // The mark lies in this stack frame and is unlinked on the last line, so from here on the
    // function must be left by way of that line, not by an early return.
    const UpdatingMark mark{this, gUpdating};
    gUpdating = &mark;
    if (mWalkStamped) {
        ++mWalk;
        mWalkStamped = false;
    }
    // Children appended during the walk run in the same pass: the size is
    // read anew each time, and slots are reached by index.
    for (std::size_t i = 0; i < mActive.size(); ++i) {
        ActiveSlot& slot = mActive[i];
        // A negative delta means the whole dt. With dt 0.5 and a parent that used 0.2 of it, the
        // child is appended with 0.3 and runs for 0.3 in this same pass.
        const float t = slot.deltaLeft < 0.0f ? dt : slot.deltaLeft;
        if (!force && slot.quietUntil >= 0.0f) {
            // The same sum the node would form, so it ends in the same pass.
            const float elapsed = slot.elapsed + t;
            // With 1.0 elapsed, a limit of 2.0 and a step of 0.4, the sum 1.4 is stored in the
            // slot and the action is left alone. From 1.8 the sum is 2.2, so the action itself
            // must run.
            if (elapsed < slot.quietUntil) {
                slot.elapsed = elapsed;
                if (slot.deltaLeft != -1.0f)
                    slot.deltaLeft = -1.0f;
                continue;
            }
            // The action gets the time before this step, since its own update adds the step.
            slot.action->mElapsedTime = slot.elapsed;
        }
        // Both pointers are copied out of the slot, because the list may move during the update
        // and the reference would then dangle.
        ActionNodeEntry* entry = slot.entry;
        ActionNode* action = slot.action;
        const float used = action->update(t, force);
        const float rest = t - used;
        // The leftover time holds for one step only; from the next pass the node gets the whole dt
        // again.
        action->setDeltaLeft(-1.0f);
        {
            ActiveSlot& again = mActive[i]; // the update may have appended
            if (again.deltaLeft != -1.0f)
                again.deltaLeft = -1.0f;
            // The time a slot counts is read only while the node is quiet.
            const float quietUntil = action->getQuietUntil();
            // The second test catches a node that has just stopped being quiet, so that its slot
            // drops the old limit.
            if (quietUntil >= 0.0f || again.quietUntil >= 0.0f) {
                again.elapsed = action->getElapsedTime();
                again.quietUntil = quietUntil;
            }
        }
        if (mAborted)
            break;
        if (!action->isDone())
            continue;
        ++mLastFinished;
        // The stamps tell, further down, what has already started or ended in this walk.
        entry->endedInWalk = mWalk;
        mWalkStamped = true;
        for (auto& childLink : entry->children) {
            ActionNodeEntry* child = childLink.second;
            // The finished entry is deleted below, so the child lets go of it before its remaining
            // parents are looked at.
            if (mDeleteFinished)
                child->parents.erase(entry->id);
            // A child still running is not started a second time.
            if (child->active)
                continue;
            // With parents A and B running, A ends first, finds B undone and passes the child
            // over; when B ends, both are done and the child starts.
            bool ready = true;
            for (const auto& parent : child->parents) {
                if (!parent.second->action->isDone()) {
                    ready = false;
                    break;
                }
            }
            if (!ready)
                continue;
            // Without this, a cycle of actions that take no time would go round for ever inside
            // one update. An unforced walk puts the second start off to the next walk; a forced
            // one drops it, so the cycle is run through once.
            if (child->startedInWalk == mWalk || (force && child->endedInWalk == mWalk)) {
                // Listed once, even if several of its parents end in this walk.
                if (!force && std::find(mDeferred.begin(), mDeferred.end(), child) == mDeferred.end())
                    mDeferred.push_back(child);
                continue;
            }
            child->startedInWalk = mWalk;
            mWalkStamped = true;
            child->action->start();
            // Must stand before appendActive, which copies the delta into the new slot.
            child->action->setDeltaLeft(rest);
            appendActive(child);
            if (mAborted)
                break;
        }
        if (mAborted)
            break;
        // Emptied rather than erased, as erasing would shift the later slots under the walk's
        // index.
        mActive[i].entry = nullptr;
        entry->active = false;
        --mActiveCount;
        if (mDeleteFinished)
            destroyEntry(entry);
    }
    // Only a node that ended leaves a slot empty or defers a start: a walk
    // in which none did has nothing to compact and leaves the list (on a
    // line of its own) unread.
    if (mLastFinished != 0) {
        // Moves the filled slots down in their order: A, empty, C becomes A, C with two kept.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < mActive.size(); ++i)
            if (mActive[i].entry != nullptr) {
                if (kept != i)
                    mActive[kept] = mActive[i];
                ++kept;
            }
        mActive.truncate(kept);
        // Their turn belongs to the next walk.
        for (ActionNodeEntry* entry : mDeferred)
            if (!mAborted && !entry->active) {
                // The next walk will bear this number, as a stamped walk moves the count on by
                // one. A parent that ends in that walk then cannot start the node a second time
                // within it.
                entry->startedInWalk = mWalk + 1;
                mWalkStamped = true;
                entry->action->start();
                appendActive(entry);
            }
        mDeferred.clear();
    }
    gUpdating = mark.outer;
}

// Goes through the whole chain: if graph A's walk forces graph B, both count as updating until B's
// walk ends. Walks on other threads are not seen.
bool ActionGraph::isUpdating() const
{
    for (const UpdatingMark* mark = gUpdating; mark != nullptr; mark = mark->outer)
        if (mark->graph == this)
            return true;
    return false;
}

// Leaves no nodes at all, not even a root, so connectToRoot is refused until a load brings a root
// back. The node indexer and the choice to delete finished nodes are not reset here.
void ActionGraph::clear()
{
    QOR_ASSERT_VOID(!isUpdating());
    mActive.clear();
    mHasCycle = false;
    mActiveCount = 0;
    for (auto& node : mNodes) {
        releaseAction(node.second->action);
        delete node.second;
    }
    mNodes.clear();
    // The root went back to its pool with the rest: no pointer to it is kept.
    mRoot = nullptr;
    mRootId = 0;
}

// Appends to the list without emptying it, and passes over slots that a walk under way has already
// emptied.
void ActionGraph::getActiveIds(std::vector<std::uint32_t>& ids) const
{
    for (const ActiveSlot& slot : mActive)
        if (slot.entry != nullptr)
            ids.push_back(slot.entry->id);
}

bool ActionGraph::hasTarget(const char* targetId) const
{
    if (targetId == nullptr)
        return false;
    // Looks at all nodes, whether active or not.
    for (const auto& node : mNodes) {
        if (std::strcmp(node.second->action->getTargetId(), targetId) == 0)
            return true;
    }
    return false;
}

bool ActionGraph::hasNode(const std::function<bool(const ActionNode&)>& test) const
{
    for (const auto& node : mNodes)
        if (test(*node.second->action))
            return true;
    return false;
}

void ActionGraph::saveState(TiXmlElement* element) const
{
    element->SetValue("action-graph");
    appendStateText(element, "node-indexer", formatUInt(mNodeIndexer));
    appendStateText(element, "delete-finished-nodes", formatInt(mDeleteFinished ? 1 : 0));
    if (mRoot != nullptr)
        appendStateText(element, "root", formatUInt(mRootId));
    // The actions write their own state below, so quiet ones need their slot's time first.
    syncQuietNodes();
    for (const ActiveSlot& slot : mActive)
        if (slot.entry != nullptr)
            appendStateText(element, "active-node", formatUInt(slot.entry->id));
    TiXmlElement* nodes = appendStateElement(element, "nodes");
    for (const auto& node : mNodes) {
        const ActionNodeEntry* entry = node.second;
        TiXmlElement* item = appendStateElement(nodes, "action-node-entry");
        appendStateText(item, "id", formatUInt(entry->id));
        // The outer element has a fixed name by which loading finds it; the name of the inner one
        // tells the factory which action to make.
        TiXmlElement* holder = appendStateElement(item, "action-node");
        entry->action->saveState(appendStateElement(holder, "action-node"));
        for (const auto& child : entry->children)
            appendStateText(item, "child", formatUInt(child.first));
        for (const auto& parent : entry->parents)
            appendStateText(item, "parent", formatUInt(parent.first));
    }
}

namespace {

// Reads every element of that name under the parent as an unsigned id.
void readIds(const TiXmlElement* parent, const char* name, std::vector<std::uint32_t>& ids)
{
    for (const TiXmlElement* e = parent->FirstChildElement(name); e != nullptr; e = e->NextSiblingElement(name)) {
        const TiXmlNode* text = e->FirstChild();
        std::uint32_t id = 0;
        if (text != nullptr && text->ToText() != nullptr && parseUInt(text->Value(), &id))
            ids.push_back(id);
        else
            QOR_LOG_ERROR("ActionGraph: unreadable " << name << " id skipped");
    }
}

} // namespace

// Replaces the whole graph by the saved one. Bad nodes, links and ids are logged and skipped one
// by one, so true does not mean that everything was restored.
bool ActionGraph::loadState(const TiXmlElement* element)
{
    QOR_LOG_COMPONENT("ActionManager");
    QOR_ASSERT_RETURN(!isUpdating(), false);
    clear();
    mRoot = nullptr;
    mRootId = 0;
    mDeleteFinished = false;
    mNodeIndexer = 0;
    QOR_ASSERT_RETURN(element != nullptr, false);
    readStateUInt(element, "node-indexer", &mNodeIndexer);
    // Read before any link is made, because link refuses a cycle only when this is already set.
    readStateBool(element, "delete-finished-nodes", &mDeleteFinished);

    // Links wait here until all nodes exist, as a node may name another that is saved after it.
    struct PendingLinks {
        ActionNodeEntry* entry;
        std::vector<std::uint32_t> children;
        std::vector<std::uint32_t> parents;
    };
    std::vector<PendingLinks> pending;
    const TiXmlElement* nodes = findStateChild(element, "nodes");
    for (const TiXmlElement* item = nodes != nullptr ? nodes->FirstChildElement() : nullptr; item != nullptr;
         item = item->NextSiblingElement()) {
        std::uint32_t id = 0;
        if (!readStateUInt(item, "id", &id)) {
            QOR_LOG_ERROR("ActionGraph: saved node without an id skipped, file: " << XmlFieldReader::fileOf(element));
            continue;
        }
        const TiXmlElement* holder = findStateChild(item, "action-node");
        const TiXmlElement* state = holder != nullptr ? holder->FirstChildElement() : nullptr;
        if (state == nullptr) {
            QOR_LOG_ERROR("ActionGraph: saved node without an action skipped, id: " << id
                                                                                 << ", file: " << XmlFieldReader::fileOf(element));
            continue;
        }
        // Tested before the action is made, since addNode would refuse the id and leave the action
        // without an owner.
        if (mNodes.count(id) != 0) {
            QOR_LOG_ERROR("ActionGraph: saved node id repeated, skipped, id: " << id
                                                                       << ", file: " << XmlFieldReader::fileOf(element));
            continue;
        }
        ActionNode* action = ActionFactory::instance()->createByName(state->Value());
        if (action == nullptr) {
            QOR_LOG_ERROR("ActionGraph: unknown action element skipped, name: " << state->Value() << ", id: " << id
                                                                               << ", file: " << XmlFieldReader::fileOf(element));
            continue;
        }
        if (!action->loadState(state)) {
            QOR_LOG_ERROR("ActionGraph: action state refused, skipped, name: " << state->Value() << ", id: " << id
                                                                             << ", file: " << XmlFieldReader::fileOf(element));
            // Not in the graph yet, so clear would not find it and it must be given back here.
            releaseAction(action);
            continue;
        }
        addNode(action, id);
        // With a saved indexer of 5, node 7 moves it to 8, so that addNextNode does not run into
        // an id in use.
        if (id >= mNodeIndexer) {
            QOR_LOG_ERROR("ActionGraph: node id not below the node indexer, id: " << id);
            mNodeIndexer = id + 1;
        }
        PendingLinks links{mNodes[id], {}, {}};
        readIds(item, "child", links.children);
        readIds(item, "parent", links.parents);
        pending.push_back(std::move(links));
    }

    // Links are symmetric, so either side restores them; both are read so
    // that a link named on one side only is not lost.
    for (const PendingLinks& links : pending) {
        for (std::uint32_t childId : links.children) {
            ActionNodeEntry* child = entryOf(childId);
            if (child == nullptr)
                QOR_LOG_ERROR("ActionGraph: link to a missing node dropped, parent: " << links.entry->id << ", child: " << childId);
            else
                link(links.entry, child);
        }
        for (std::uint32_t parentId : links.parents) {
            ActionNodeEntry* parent = entryOf(parentId);
            if (parent == nullptr)
                QOR_LOG_ERROR("ActionGraph: link to a missing node dropped, parent: " << parentId << ", child: " << links.entry->id);
            else
                link(parent, links.entry);
        }
    }

    // The ids are read in the order in which the slots were saved, so the walk's order survives.
    // The actions have loaded their state by now, and the slots copy their times from it.
    std::vector<std::uint32_t> active;
    readIds(element, "active-node", active);
    for (std::uint32_t id : active) {
        ActionNodeEntry* entry = entryOf(id);
        if (entry == nullptr)
            QOR_LOG_ERROR("ActionGraph: active node missing, dropped, id: " << id);
        else if (entry->active)
            QOR_LOG_ERROR("ActionGraph: active node repeated, dropped, id: " << id);
        else
            appendActive(entry);
    }

    // A save may have no root at all, as the root can have been deleted once finished.
    std::uint32_t rootId = 0;
    if (readStateUInt(element, "root", &rootId)) {
        if (ActionNodeEntry* root = entryOf(rootId)) {
            mRoot = root->action;
            mRootId = rootId;
        } else {
            QOR_LOG_ERROR("ActionGraph: saved root missing, id: " << rootId);
        }
    }
    return true;
}

} // namespace qor
