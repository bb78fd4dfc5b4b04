#pragma once

#include "ActionMemory.h"
#include "LogicLayerManager.h"

#include <cstdint>

class TiXmlElement;

namespace qor {

class ActionGraph;

// Runs one graph on a logic layer: advanced each manager update while it is
// running and its layer is enabled. Owns the graph.
class ActionScheduler final : public ActionMemoryObject {
public:
    // A null graph gets a new empty one (just the root).
    ActionScheduler(ActionGraph* graph, std::uint32_t logicLayer);
    ~ActionScheduler();
    ActionScheduler(const ActionScheduler&) = delete;
    ActionScheduler& operator=(const ActionScheduler&) = delete;

    // False when the element or its "action-graph" is missing.
    bool loadState(const TiXmlElement* element);
    void saveState(TiXmlElement* element) const;
    bool hasTarget(const char* targetId) const;

    // Creates the logic layer (enabled) when it is missing.
    void update(float dt);
    // Forces the graph to its end (bounded: a pass in which no node ends
    // stops it, logged), then marks the scheduler finished.
    void finishGraph();

    bool isRunning() const { return mRunning; }
    void setRunning(bool running) { mRunning = running; }
    bool isFinished() const { return mFinished; }
    ActionGraph* getGraph() const { return mGraph; }
    std::uint32_t getLogicLayer() const { return mLogicLayer; }

private:
    // What the walk reads comes first: in a category's own room these
    // fields share the category's first cache line.
    bool mRunning = false;
    bool mFinished = false;
    // The layer's switch as last looked up, and the layers' generation then:
    // looked up anew only when the layers may have changed.
    std::uint32_t mLayerGeneration = 0;
    ActionGraph* mGraph = nullptr;
    const LogicLayerManager::LogicLayerData* mLayer = nullptr;
    std::uint32_t mLogicLayer = 2;
};

} // namespace qor
