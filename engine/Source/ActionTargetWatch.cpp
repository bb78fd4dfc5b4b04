/*
 * Links watches into one global list, through which the actions that refer to a given target can
 * be found. From a matching watch the code reaches its node and that node's graph, then either
 * removes the categories running such graphs or collects the graphs that have a cycle. The list
 * has no lock, so creating, destroying and walking watches must not overlap between threads.
 */
#include "ActionTargetWatch.h"

#include "ActionCategory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionNode.h"
#include "ActionScheduler.h"
#include "ActionStateXml.h"
#include "LogManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qor {
namespace {

ActionTargetWatch* gHead = nullptr;

} // namespace

ActionTargetWatch::ActionTargetWatch()
{
    mNext = gHead;
    if (gHead != nullptr)
        gHead->mPrev = this;
    gHead = this;
}

ActionTargetWatch::~ActionTargetWatch()
{
    // A watch with no predecessor is the head, so the head itself must move on.
    if (mPrev != nullptr)
        mPrev->mNext = mNext;
    else
        gHead = mNext;
    if (mNext != nullptr)
        mNext->mPrev = mPrev;
}

void ActionTargetWatch::warnMissing(const char* action, const char* what) const
{
    // The flag is shared by all three warning methods: after one warning of any kind, this watch
    // logs no other.
    if (mWarned)
        return;
    mWarned = true;
    QOR_LOG_COMPONENT("ActionManager");
    QOR_LOG_WARN(action << ": no " << what << ", the action ends without effect");
}

void ActionTargetWatch::warnMessage(const char* message) const
{
    if (mWarned)
        return;
    mWarned = true;
    QOR_LOG_COMPONENT("ActionManager");
    QOR_LOG_WARN(message);
}

void ActionTargetWatch::warnNotFound(const char* action, const TiXmlElement* element, const char* sceneKey,
                                     const char* idKey) const
{
    const char* sceneId = sceneKey != nullptr ? readStateText(element, sceneKey) : nullptr;
    const char* id = idKey != nullptr ? readStateText(element, idKey) : nullptr;
    if (mWarned || (sceneId == nullptr && id == nullptr))
        return; // saved without a target: reported when it runs
    mWarned = true;
    QOR_LOG_COMPONENT("ActionManager");
    QOR_LOG_WARN(action << ": saved target not found or of another class, scene: " << (sceneId ? sceneId : "")
                        << ", id: " << (id ? id : ""));
}

// Works in two steps: the list walk ends before any category is removed, because a watch destroyed
// by a removal would unlink itself in the middle of the walk.
void ActionTargetWatch::stopEffectsReferringTo(const void* target)
{
    if (target == nullptr)
        return;
    std::vector<const ActionGraph*> graphs;
    for (const ActionTargetWatch* watch = gHead; watch != nullptr; watch = watch->mNext) {
        if (!watch->refersTo(target))
            continue;
        // The cast goes through the complete object and gives null for a watch that is not part of
        // a node.
        const auto* node = dynamic_cast<const ActionNode*>(watch);
        if (node != nullptr && node->getGraph() != nullptr)
            graphs.push_back(node->getGraph());
    }
    if (graphs.empty())
        return;
    ActionManager* manager = ActionManager::instance();
    std::vector<std::string> names;
    // Looping over names, not categories, keeps the loop valid while categories are removed; each
    // name is looked up afresh and may give null.
    manager->getCategoryNames(names);
    for (const std::string& name : names) {
        const ActionCategory* category = manager->findCategory(name.c_str());
        bool holds = false;
        for (std::size_t i = 0; category != nullptr && i < category->size() && !holds; ++i) {
            const ActionScheduler* scheduler = category->getScheduler(i);
            holds = scheduler != nullptr
                    && std::find(graphs.begin(), graphs.end(), scheduler->getGraph()) != graphs.end();
        }
        // One matching scheduler is enough to remove the whole category, with any other schedulers
        // in it.
        if (holds)
            manager->removeCategory(name.c_str());
    }
}

void ActionTargetWatch::collectEndlessGraphsReferringTo(const std::vector<const void*>& targets,
                                                        std::vector<const ActionGraph*>& graphs)
{
    for (const ActionTargetWatch* watch = gHead; watch != nullptr; watch = watch->mNext) {
        const auto* node = dynamic_cast<const ActionNode*>(watch);
        const ActionGraph* graph = node != nullptr ? node->getGraph() : nullptr;
        // Graphs already in the caller's list are skipped, so three nodes watching one target add
        // their graph once.
        if (graph == nullptr || !graph->hasCycle() || std::find(graphs.begin(), graphs.end(), graph) != graphs.end())
            continue;
        for (const void* target : targets)
            if (target != nullptr && watch->refersTo(target)) {
                graphs.push_back(graph);
                break;
            }
    }
}

} // namespace qor
