/*
 * Drives one action graph and records when it has ended. Each update first resolves the logic
 * layer, then walks the graph only if that layer is enabled and the scheduler is running. A graph
 * can also be forced to its end, and the flags, layer number and graph are saved together.
 */
#include "ActionScheduler.h"

#include "ActionGraph.h"
#include "ActionStateXml.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

// Takes ownership of the graph. Null is replaced by a new graph, so the other methods use mGraph
// without a check.
ActionScheduler::ActionScheduler(ActionGraph* graph, std::uint32_t logicLayer)
    : mGraph(graph != nullptr ? graph : new ActionGraph())
    , mLogicLayer(logicLayer)
{
}

ActionScheduler::~ActionScheduler()
{
    delete mGraph;
}

void ActionScheduler::update(float dt)
{
    // The cached layer pointer is good for one generation of the layer manager only; loadState()
    // also drops it to force a new lookup here.
    if (mLayerGeneration != LogicLayerManager::generation() || mLayer == nullptr) {
        mLayerGeneration = LogicLayerManager::generation();
        mLayer = LogicLayerManager::instance()->addLayer(mLogicLayer);
    }
    if (!mLayer->isEnabled() || !mRunning)
        return;
    mGraph->update(dt, false);
    if (mGraph->isFinished()) {
        mRunning = false;
        mFinished = true;
    }
}

void ActionScheduler::finishGraph()
{
    // Called from inside this graph's own walk: forcing it would walk it twice.
    if (mGraph->isUpdating()) {
        QOR_LOG_COMPONENT("ActionManager");
        QOR_LOG_ERROR("ActionScheduler: finish asked from inside its own graph's update; ignored");
        return;
    }
    // One forced pass may leave nodes unfinished, so zero-time passes repeat until the graph
    // finishes, aborts or stops making progress.
    while (!mGraph->isFinished() && !mGraph->isAborted()) {
        mGraph->update(0.0f, true);
        // Every node that honours the force ends in a forced pass; one that
        // does not would otherwise keep this loop spinning.
        if (!mGraph->isFinished() && mGraph->getLastFinishedCount() == 0) {
            QOR_LOG_COMPONENT("ActionManager");
            QOR_LOG_ERROR("ActionScheduler: a forced finish made no progress; " << mGraph->getActiveCount()
                                                                               << " nodes left unfinished");
            break;
        }
    }
    // Also reached after an abort or a stalled pass: the scheduler counts as finished either way.
    mRunning = false;
    mFinished = true;
}

bool ActionScheduler::hasTarget(const char* targetId) const
{
    return mGraph->hasTarget(targetId);
}

void ActionScheduler::saveState(TiXmlElement* element) const
{
    element->SetValue("action-scheduler");
    appendStateText(element, "running", formatInt(mRunning ? 1 : 0));
    appendStateText(element, "finished", formatInt(mFinished ? 1 : 0));
    appendStateText(element, "logic-layer", formatUInt(mLogicLayer));
    mGraph->saveState(appendStateElement(element, "action-graph"));
}

bool ActionScheduler::loadState(const TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    readStateBool(element, "running", &mRunning);
    readStateBool(element, "finished", &mFinished);
    readStateUInt(element, "logic-layer", &mLogicLayer);
    // The cached layer belongs to the number held before the load.
    mLayer = nullptr;
    const TiXmlElement* graph = findStateChild(element, "action-graph");
    if (graph == nullptr)
        return false;
    return mGraph->loadState(graph);
}

} // namespace qor
