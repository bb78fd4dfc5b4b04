#pragma once

#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "EffectRegistry.h"

#include <cstddef>
#include <cstdint>

// The game's effect builders' pattern: replace a running play of the same
// run name, then chain the steps from the root.
class EffectSteps {
public:
    explicit EffectSteps(const char* runName)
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

// The play's argument at the index, or null when it passed fewer.
inline void* effectArgument(EffectRegistry::Arguments* arguments, std::size_t index)
{
    return arguments != nullptr && arguments->size() > index ? (*arguments)[index] : nullptr;
}
