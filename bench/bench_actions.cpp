// The cost of one ActionManager::update with 10,000 running waits (each
// followed by a callback) spread over 500 categories, and whether it
// allocates once warm. Ends with one summary line.
#include "AllocationCounter.h"
#include "ActionCallback.h"
#include "ActionCategory.h"
#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionScheduler.h"
#include "ActionWait.h"
#include "CallbackManager.h"
#include "LogManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace qor;

constexpr int kCategories = 500;
constexpr int kBranches = 20;  // running waits per category
constexpr int kChain = 6;      // wait-and-callback pairs per branch
constexpr int kUpdates = 300;  // 5 s of 60 Hz frames; every wait lasts 1 s or more
constexpr float kStep = 1.0f / 60.0f;

long long gCalls = 0;
long long gHeapGrowth = 0;
long long gRunningAtEnd = 0;

void countCall(const char*)
{
    ++gCalls;
}

// Each branch is a chain wait, callback, wait, callback ..., so every
// category always has kBranches waits running and callbacks firing as they end.
void buildCategories()
{
    ActionFactory& factory = *ActionFactory::instance();
    for (int c = 0; c < kCategories; ++c) {
        auto* graph = new ActionGraph();
        for (int b = 0; b < kBranches; ++b) {
            std::uint32_t previous = 0;
            for (int i = 0; i < kChain; ++i) {
                auto* wait = factory.create<ActionWait>();
                wait->setup(1.0f + static_cast<float>((c * kBranches + b + i) % 17) / 8.0f);
                const std::uint32_t w = graph->addNextNode(wait);
                if (i == 0)
                    graph->connectToRoot(w);
                else
                    graph->connect(previous, w);
                auto* call = factory.create<ActionCallback>();
                call->setup("bench", "x");
                previous = graph->addNextNode(call);
                graph->connect(w, previous);
            }
        }
        const std::string name = "bench-category-" + std::to_string(c);
        ActionManager::instance()->schedule(graph, name.c_str())->setRunning(true);
    }
}

long long runningWaits()
{
    long long running = 0;
    std::vector<std::string> names;
    ActionManager::instance()->getCategoryNames(names);
    for (const std::string& name : names)
        running += static_cast<long long>(
            ActionManager::instance()->findCategory(name.c_str())->getScheduler(0)->getGraph()->getActiveCount());
    return running;
}

void BM_Update10000Nodes500Categories(benchmark::State& state)
{
    CallbackManager::instance()->registerCallback("bench", &countCall);
    ActionManager& manager = *ActionManager::instance();
    // Warm-up: one whole run, so the pools (and their free lists) have held
    // every node once, as in a game that has played its effects before.
    buildCategories();
    for (int i = 0; i < kUpdates; ++i)
        manager.update(kStep);
    manager.clear();
    gCalls = 0;
    buildCategories();
    manager.update(kStep);
    const long long before = gAllocations.load();
    for (auto _ : state)
        manager.update(kStep);
    gHeapGrowth = gAllocations.load() - before;
    gRunningAtEnd = runningWaits();
    state.SetItemsProcessed(state.iterations());
    manager.clear();
}
BENCHMARK(BM_Update10000Nodes500Categories)->Iterations(kUpdates)->Unit(benchmark::kMicrosecond);

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // No colours, so the summary line stays plain text.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            microseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> microseconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Logging off: the measurement is the walk, not the log.
    LogManager::instance()->setLogLevel(LogManager::OFF_LEVEL);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ActionManager::destroyInstance();
    ActionFactory::destroyInstance();
    double us = 0.0;
    for (const auto& entry : reporter.microseconds)
        us = entry.second;
    std::printf("actions: update-10000-nodes-500-categories us=%.1f callbacks=%lld running-at-end=%lld "
                "heap-allocs-after-warmup=%lld\n",
                us, gCalls, gRunningAtEnd, gHeapGrowth);
    return 0;
}
