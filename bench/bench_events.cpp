// Event delivery and pooling costs: a router with 100 listeners, and pooled
// acquire/release against plain new/delete. Ends with one summary line.
#include "AllocationCounter.h"
#include "EventFactory.h"
#include "EventRouter.h"
#include "KeyPressEvent.h"
#include "MouseButtonPressEvent.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace qor;

// Registration takes a receiver and a static function, so onKey gets its listener back as the base
// pointer and casts it down. It may only be registered together with a Listener.
struct Listener : public EventReceiver {
    int calls = 0;
    static bool onKey(EventReceiver* receiver, const Event*)
    {
        ++static_cast<Listener*>(receiver)->calls;
        return false;
    }
};

// Allocations counted over a whole timed loop, not per iteration. The library may call a benchmark
// several times while it settles the iteration count, and each call overwrites its entry, so the
// last one stays.
std::map<std::string, long long> gHeapGrowth;

void BM_Dispatch100(benchmark::State& state)
{
    EventRouter router;
    std::vector<Listener> listeners(100);
    // The router is given the address of each element, so the vector has its full size beforehand
    // and must not grow afterwards.
    for (Listener& l : listeners)
        router.addListener(KeyPressEvent::sTypeId, &l, &Listener::onKey);
    EventFactory& factory = *EventFactory::instance();

    auto once = [&] {
        KeyPressEvent* event = factory.create<KeyPressEvent>();
        event->mKey = 27;
        router.dispatch(event);
        factory.release(event);
    };
    once(); // warm-up: the pool and the router reach their size
    const long long before = gAllocations.load();
    for (auto _ : state)
        once();
    // Read before the bookkeeping below, so that only the timed loop is counted.
    gHeapGrowth["dispatch"] = gAllocations.load() - before;
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(listeners.front().calls);
}
BENCHMARK(BM_Dispatch100);

void BM_PoolAcquireRelease(benchmark::State& state)
{
    ObjectPool<MouseButtonPressEvent>& pool = MouseButtonPressEvent::sPool();
    // One round trip before the count starts, so that what the pool's first use allocates is left
    // out of the growth.
    pool.release(pool.acquire());
    const long long before = gAllocations.load();
    for (auto _ : state) {
        MouseButtonPressEvent* event = pool.acquire();
        benchmark::DoNotOptimize(event);
        pool.release(event);
    }
    gHeapGrowth["pool"] = gAllocations.load() - before;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolAcquireRelease);

void BM_NewDelete(benchmark::State& state)
{
    for (auto _ : state) {
        // The same event type as in the pool benchmark, so that the two rates differ by how the
        // object is obtained.
        auto* event = new MouseButtonPressEvent();
        benchmark::DoNotOptimize(event);
        delete event;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewDelete);

// Prints to the console as usual and also keeps each benchmark's rate by name, for main to read
// once the run is over.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // No colours: the output is plain text.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The library derives this counter from SetItemsProcessed; a run without it leaves no
            // rate.
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Comes after the runs, since the dispatch benchmark creates its events through this instance.
    EventFactory::destroyInstance();
    // A benchmark left out by a command line filter has no entry, and the lookup then gives 0.
    const double dispatch = reporter.rates["BM_Dispatch100"];
    const double pool = reporter.rates["BM_PoolAcquireRelease"];
    const double plain = reporter.rates["BM_NewDelete"];
    // Above 1 the pool is faster: 200 million against 50 million a second prints 4.00. Without a
    // new-delete rate the ratio prints as 0.00 instead of dividing by zero.
    std::printf("events: dispatch100/s=%.0f pool/s=%.0f new-delete/s=%.0f pool-vs-new=%.2f heap-allocs-after-warmup=%lld\n",
                dispatch, pool, plain, plain > 0 ? pool / plain : 0.0,
                gHeapGrowth["dispatch"] + gHeapGrowth["pool"]);
    return 0;
}
