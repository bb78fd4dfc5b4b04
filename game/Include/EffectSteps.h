#pragma once

#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"

#include <cstdint>

// The effect builders' pattern: replace a running play of the same run
// name, then chain the steps.
class Steps {
public:
    explicit Steps(const char* runName)
    {
        qor::ActionManager::instance()->removeCategory(runName);
        mGraph = new qor::ActionGraph();
    }
    template <class A>
    A* make()
    {
        return qor::ActionFactory::instance()->create<A>();
    }
    // Starts a chain at the root; returns the node's id.
    std::uint32_t first(qor::ActionNode* node)
    {
        const std::uint32_t id = mGraph->addNextNode(node);
        mGraph->connectToRoot(id);
        return id;
    }
    std::uint32_t then(std::uint32_t parent, qor::ActionNode* node)
    {
        const std::uint32_t id = mGraph->addNextNode(node);
        mGraph->connect(parent, id);
        return id;
    }
    qor::ActionGraph* graph() const { return mGraph; }

private:
    qor::ActionGraph* mGraph;
};
