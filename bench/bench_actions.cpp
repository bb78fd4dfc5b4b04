// The cost of one ActionManager::update with 10,000 and with 100,000
// running waits (each followed by a callback) in 500 categories, and
// whether it allocates once warm; then 100,000 running waits spread over 500
// to 5,000 categories, the cost per category. Each running wait stands for
// a branch of 6 waits and 6 callbacks, so the graphs hold 12 nodes per
// running wait. The cases run in turn, three rounds, the best round of each
// counting; the time is the thread's CPU time. Ends with one summary line:
// actions: running-waits=10000 us=N running-waits=100000 us=N growth=R
//   per-category-us=N (the slope from 500 to 5,000 categories)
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

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace qor;

constexpr int kChain = 6;      // wait-and-callback pairs per branch
constexpr int kUpdates = 300;  // 5 s of 60 Hz frames; every wait lasts 1 s or more
constexpr int kRounds = 3;
constexpr float kStep = 1.0f / 60.0f;

long long gCalls = 0;

void countCall(const char*)
{
    ++gCalls;
}

// Each branch is a chain wait, callback, wait, callback ..., so every
// category always has kBranches waits running and callbacks firing as they end.
void buildCategories(int categories, int branches)
{
    ActionFactory& factory = *ActionFactory::instance();
    for (int c = 0; c < categories; ++c) {
        auto* graph = new ActionGraph();
        for (int b = 0; b < branches; ++b) {
            std::uint32_t previous = 0;
            for (int i = 0; i < kChain; ++i) {
                auto* wait = factory.create<ActionWait>();
                wait->setup(1.0f + static_cast<float>((c * branches + b + i) % 17) / 8.0f);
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

// The walk is single-threaded: its own CPU time, so that time spent
// switched out on a loaded machine does not count.
double threadMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Result {
    double us = 1e30; // per update, best round
    long long heapGrowth = 0;
    long long runningAtEnd = 0;
};

// One round: kUpdates updates of `waits` running waits, after a first update
// that starts them (pools warmed by an earlier whole run).
void round(int waits, int categories, Result& result)
{
    ActionManager& manager = *ActionManager::instance();
    buildCategories(categories, waits / categories);
    manager.update(kStep);
    const long long before = gAllocations.load();
    const double start = threadMicros();
    for (int i = 0; i < kUpdates; ++i)
        manager.update(kStep);
    const double us = threadMicros() - start;
    result.heapGrowth = std::max(result.heapGrowth, gAllocations.load() - before);
    result.us = std::min(result.us, us / kUpdates);
    result.runningAtEnd = runningWaits();
    manager.clear();
}

} // namespace

int main()
{
    // Logging off: the measurement is the walk, not the log.
    LogManager::instance()->setLogLevel(LogManager::OFF_LEVEL);
    CallbackManager::instance()->registerCallback("bench", &countCall);
    // The first two cases keep the categories (and so the graphs walked) at
    // 500 and grow the graphs; the rest spread 100,000 running waits over
    // more and more categories, where the walk from graph to graph is what
    // grows.
    struct Case {
        int waits;
        int categories;
    };
    const Case cases[] = {{10000, 500}, {100000, 500}, {100000, 1000}, {100000, 2000}, {100000, 5000}};
    constexpr int kCases = static_cast<int>(sizeof cases / sizeof cases[0]);
    // Warm-up: one whole run of the most categories, so the pools (and
    // their free lists) have held every node once, as in a game that has
    // played its effects before.
    Result warm;
    round(cases[kCases - 1].waits, cases[kCases - 1].categories, warm);
    Result results[kCases];
    for (int r = 0; r < kRounds; ++r)
        for (int c = 0; c < kCases; ++c)
            round(cases[c].waits, cases[c].categories, results[c]);
    for (int c = 0; c < kCases; ++c)
        std::printf("running-waits=%d graph-nodes=%d categories=%d us-per-update=%.1f running-at-end=%lld "
                    "heap-allocs-after-warmup=%lld\n",
                    cases[c].waits, cases[c].waits * kChain * 2, cases[c].categories, results[c].us,
                    results[c].runningAtEnd, results[c].heapGrowth);
    std::printf("callbacks=%lld\n", gCalls);
    ActionManager::destroyInstance();
    ActionFactory::destroyInstance();
    const double perCategory = (results[kCases - 1].us - results[1].us) /
                               (cases[kCases - 1].categories - cases[1].categories);
    std::printf("actions: running-waits=%d us=%.1f running-waits=%d us=%.1f growth=%.2f per-category-us=%.2f\n",
                cases[0].waits, results[0].us, cases[1].waits, results[1].us, results[1].us / results[0].us,
                perCategory);
    return 0;
}
