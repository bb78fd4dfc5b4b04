#pragma once

// Shared by the action tests: a callback that records a trace, a small graph
// builder, a frame stepper and a fixture that gives every test fresh managers.

#include "ActionCallback.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionWait.h"
#include "ActionWaitRandom.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "Random.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace actiontest {

struct TraceEntry {
    std::string name;
    int pass;
    float clock; // game time at the end of the pass
    bool operator==(const TraceEntry& o) const { return name == o.name && pass == o.pass && clock == o.clock; }
};

using Trace = std::vector<TraceEntry>;
inline Trace gTrace;
inline int gPass = 0;
inline float gClock = 0.0f;

inline void traceCallback(const char* parameter)
{
    gTrace.push_back({parameter != nullptr ? parameter : "", gPass, gClock});
}

inline std::ostream& operator<<(std::ostream& os, const TraceEntry& e)
{
    return os << "{" << e.name << ", pass " << e.pass << ", t " << e.clock << "}";
}

// One manager update per pass with a fixed time step.
inline void step(int passes, float dt)
{
    for (int i = 0; i < passes; ++i) {
        ++gPass;
        gClock += dt;
        qor::ActionManager::instance()->update(dt);
    }
}

// Builds graphs the way effect builders do.
struct GraphBuilder {
    qor::ActionGraph* graph = new qor::ActionGraph();

    std::uint32_t wait(float duration)
    {
        auto* node = qor::ActionFactory::instance()->create<qor::ActionWait>();
        node->setup(duration);
        return graph->addNextNode(node);
    }
    std::uint32_t randomWait(float minimum, float maximum)
    {
        auto* node = qor::ActionFactory::instance()->create<qor::ActionWaitRandom>();
        node->setup(minimum, maximum);
        return graph->addNextNode(node);
    }
    std::uint32_t trace(const std::string& name)
    {
        auto* node = qor::ActionFactory::instance()->create<qor::ActionCallback>();
        node->setup("trace", name.c_str());
        return graph->addNextNode(node);
    }
    std::uint32_t callback(const char* id, const char* parameter)
    {
        auto* node = qor::ActionFactory::instance()->create<qor::ActionCallback>();
        node->setup(id, parameter);
        return graph->addNextNode(node);
    }
    std::uint32_t add(qor::ActionNode* node) { return graph->addNextNode(node); }
    GraphBuilder& root(std::uint32_t id)
    {
        EXPECT_TRUE(graph->connectToRoot(id));
        return *this;
    }
    GraphBuilder& link(std::uint32_t parent, std::uint32_t child)
    {
        EXPECT_TRUE(graph->connect(parent, child));
        return *this;
    }
    // A chain under the root: each node follows the one before.
    GraphBuilder& chain(std::initializer_list<std::uint32_t> ids)
    {
        std::uint32_t previous = 0;
        bool first = true;
        for (std::uint32_t id : ids) {
            if (first)
                root(id);
            else
                link(previous, id);
            previous = id;
            first = false;
        }
        return *this;
    }
};

// "Sequence": A at once, B after 0.5 s, C 0.375 s later; D after 0.625 s
// on a branch of its own; E joins C and D. The effect's argument, when
// given, is a parameter suffix (so two plays can be told apart).
inline qor::ActionGraph* buildSequence(const char* runName, EffectRegistry::Arguments* arguments)
{
    qor::ActionManager::instance()->removeCategory(runName);
    std::string suffix;
    if (arguments != nullptr && !arguments->empty() && (*arguments)[0] != nullptr)
        suffix = static_cast<const char*>((*arguments)[0]);
    auto name = [&](const char* base) { return std::string(base) + suffix; };
    GraphBuilder b;
    const std::uint32_t a = b.trace(name("A"));
    const std::uint32_t w1 = b.wait(0.5f);
    const std::uint32_t cb = b.trace(name("B"));
    const std::uint32_t w2 = b.wait(0.375f);
    const std::uint32_t c = b.trace(name("C"));
    const std::uint32_t w3 = b.wait(0.625f);
    const std::uint32_t d = b.trace(name("D"));
    const std::uint32_t e = b.trace(name("E"));
    b.chain({a, w1, cb, w2, c});
    b.root(w3).link(w3, d);
    b.link(c, e).link(d, e);
    return b.graph;
}

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gTrace.clear();
        gPass = 0;
        gClock = 0.0f;
        qor::CallbackManager::instance()->registerCallback("trace", &traceCallback);
        EffectRegistry::instance()->registerEffect("Sequence", &buildSequence);
        Random::instance()->seed(1234);
        if (qor::LogManager* log = qor::LogManager::instance()) {
            log->resetLogger();
            log->setLogLevel(qor::LogManager::DEBUG_LEVEL);
            log->getBufferAppender()->clear();
        }
    }
    void TearDown() override
    {
        qor::ActionManager::destroyInstance();
        qor::LogicLayerManager::destroyInstance();
        EffectRegistry::destroyInstance();
        qor::CallbackManager::destroyInstance();
    }

    // Whether some logged line holds the text.
    static bool logged(const char* text)
    {
        for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

} // namespace actiontest
