// Playing effects allocates nothing once warm: the registry's run name, the
// graph with its entries, maps and active list, the category and its
// scheduler all come back from the action memory. A program of its own: it
// counts every heap allocation.
#include "AllocationCounter.h"

#include "ActionMemory.h"
#include "ActionTestSupport.h"
#include "InterpolatableAction.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

using namespace actiontest;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A small effect of the usual shape: a fork of two waits joining a
// callback, plus a cycle of two waits when the argument asks for a loop (the
// graph then keeps its finished nodes and runs until stopped).
qor::ActionGraph* buildProbe(const char* runName, EffectRegistry::Arguments* arguments)
{
    qor::ActionManager::instance()->removeCategory(runName);
    const bool loop = arguments != nullptr && !arguments->empty() && (*arguments)[0] != nullptr;
    GraphBuilder b;
    const std::uint32_t w1 = b.wait(0.05f);
    const std::uint32_t w2 = b.wait(0.1f);
    const std::uint32_t call = b.callback("nothing", "probe");
    b.root(w1).root(w2).link(w1, call).link(w2, call);
    if (loop) {
        EXPECT_TRUE(b.graph->setDeleteFinishedNodes(false));
        const std::uint32_t l1 = b.wait(0.05f);
        const std::uint32_t l2 = b.wait(0.0f);
        b.link(call, l1).link(l1, l2).link(l2, l1);
    }
    return b.graph;
}

class ActionAllocationTest : public ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        EffectRegistry::instance()->registerEffect("EffectAllocationProbe", &buildProbe);
        qor::CallbackManager::instance()->registerCallback("nothing", [](const char*) {});
    }
};

struct EndCase {
    const char* label;
    bool loop;
    // 0: runs to its end; 1: its category removed mid-way; 2: finished at
    // once, then removed.
    int end;
};

// One play under a run name longer than any inline string buffer.
void play(const EndCase& c)
{
    static char loopFlag[] = "loop";
    static EffectRegistry::Arguments arguments{nullptr}; // the caller's list, made once
    arguments[0] = c.loop ? loopFlag : nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    qor::ActionManager* manager = qor::ActionManager::instance();
    effects->playEffect("EffectAllocationProbe", "WithALongTagForTheRunName", true, &arguments);
    const char* runName = "EffectAllocationProbeWithALongTagForTheRunName";
    if (c.end == 2)
        effects->finishEffectCategory(runName);
    for (int frame = 0; frame < 30 && manager->hasCategory(runName); ++frame) {
        manager->update(kStep);
        if (c.end == 1 && frame == 2)
            effects->stopEffectCategory(runName);
    }
    if (manager->hasCategory(runName))
        effects->stopEffectCategory(runName);
}

} // namespace

TEST_F(ActionAllocationTest, WarmPlaysAllocateNothing)
{
    const EndCase cases[] = {
        {"ran to its end", false, 0}, {"stopped mid-way", false, 1}, {"finished at once", false, 2},
        {"loop stopped", true, 1},    {"loop finished", true, 2},
    };
    for (const EndCase& c : cases) {
        for (int i = 0; i < 5; ++i)
            play(c);
        const std::size_t blocks = qor::ActionMemory::blocksInUse();
        const long long before = gAllocations.load();
        for (int i = 0; i < 50; ++i)
            play(c);
        EXPECT_EQ(gAllocations.load() - before, 0) << c.label;
        // Every graph, entry, category and name went back.
        EXPECT_EQ(qor::ActionMemory::blocksInUse(), blocks) << c.label;
        EXPECT_EQ(qor::ActionManager::instance()->getCategoryCount(), 0u) << c.label;
    }
}

TEST_F(ActionAllocationTest, WithRecyclingOffEveryPlayAsksTheHeap)
{
    // The benchmarks' baseline: the same plays with every block from the heap.
    const EndCase c{"ran to its end", false, 0};
    for (int i = 0; i < 5; ++i)
        play(c);
    qor::ActionMemory::setRecycling(false);
    const std::size_t blocks = qor::ActionMemory::blocksInUse();
    const long long before = gAllocations.load();
    for (int i = 0; i < 10; ++i)
        play(c);
    const long long heap = gAllocations.load() - before;
    qor::ActionMemory::setRecycling(true);
    // Graph, entries, maps, active list, run names, category, scheduler.
    EXPECT_GE(heap, 10 * 9);
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), blocks);
}

TEST_F(ActionAllocationTest, TheWarmPlayStillRunsItsNodes)
{
    // The recycled graph behaves as a fresh one: the callback runs once per
    // play, after the longer of the two waits.
    qor::CallbackManager::instance()->registerCallback("nothing", &traceCallback);
    for (int i = 0; i < 3; ++i) {
        gTrace.clear();
        play({"ran to its end", false, 0});
        ASSERT_EQ(gTrace.size(), 1u);
        EXPECT_EQ(gTrace[0].name, "probe");
    }
}

TEST(ActionMemory, BlocksOfEverySizeComeBack)
{
    const std::size_t sizes[] = {1, 15, 16, 17, 100, 4096, 4097, 100000};
    const std::size_t start = qor::ActionMemory::blocksInUse();
    std::vector<std::pair<void*, std::size_t>> blocks;
    for (std::size_t size : sizes) {
        void* block = qor::ActionMemory::allocate(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        std::memset(block, 0xAB, size); // the whole block is usable
        blocks.emplace_back(block, size);
    }
    // Two live blocks of one size are never the same.
    EXPECT_NE(blocks[1].first, blocks[2].first);
    for (auto& [block, size] : blocks)
        qor::ActionMemory::deallocate(block, size);
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start);
    // A freed block of a class serves the next request of that class.
    void* again = qor::ActionMemory::allocate(16);
    EXPECT_TRUE(again == blocks[1].first || again == blocks[2].first);
    qor::ActionMemory::deallocate(again, 16);
}

TEST(ActionMemory, AnEaseSharesItsCurveAndOwnPointsGoBackWithTheNode)
{
    using qor::InterpolatableAction;
    using qor::Vector2;
    ObjectPool<InterpolatableAction>& pool = InterpolatableAction::sPool();
    InterpolatableAction* a = pool.acquire();
    const std::size_t start = qor::ActionMemory::blocksInUse();

    a->setInterpolation(1.0f, qor::EASEIN, nullptr, 0);
    EXPECT_EQ(a->getControlPoints().size(), 4u);
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start) << "a preset curve is shared, not copied";

    Vector2 points[] = {{0, 0}, {0.5f, 0.9f}, {1, 1}};
    a->setInterpolation(1.0f, qor::BEZIER, points, 3);
    points[1] = Vector2(9, 9); // the node keeps its own copy
    ASSERT_EQ(a->getControlPoints().size(), 3u);
    EXPECT_EQ(a->getControlPoints()[1], Vector2(0.5f, 0.9f));
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start + 1);

    // A new curve replaces the old copy; a preset after it frees it.
    a->setInterpolation(1.0f, qor::BEZIER, points, 2);
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start + 1);
    a->setInterpolation(1.0f, qor::EASEOUT, nullptr, 0);
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start);

    // The pool resets a node when it hands it out again.
    a->setInterpolation(1.0f, qor::BEZIER, points, 3);
    pool.release(a);
    InterpolatableAction* b = pool.acquire();
    ASSERT_EQ(b, a);
    EXPECT_TRUE(b->getControlPoints().empty());
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start);
    pool.release(b);
}

TEST(ActionMemory, ThreadsNeverShareABlock)
{
    // Graphs are saved and categories stopped from other threads: each
    // thread marks the blocks it holds and finds its marks intact.
    const std::size_t start = qor::ActionMemory::blocksInUse();
    constexpr int kThreads = 4;
    std::vector<int> damaged(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &damaged] {
            const auto mark = static_cast<unsigned char>(0x10 + t);
            std::vector<std::pair<unsigned char*, std::size_t>> held;
            for (int round = 0; round < 200; ++round) {
                for (std::size_t size : {8u, 24u, 48u, 200u, 1000u}) {
                    auto* block = static_cast<unsigned char*>(qor::ActionMemory::allocate(size));
                    std::memset(block, mark, size);
                    held.emplace_back(block, size);
                }
                for (auto& [block, size] : held) {
                    for (std::size_t i = 0; i < size; ++i)
                        if (block[i] != mark) {
                            ++damaged[static_cast<std::size_t>(t)];
                            break;
                        }
                    qor::ActionMemory::deallocate(block, size);
                }
                held.clear();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(damaged[static_cast<std::size_t>(t)], 0) << "thread " << t;
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start);
}

TEST(ActionMemory, BlocksOfALineOrMoreStartOnALine)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitized builds take every block from the heap";
#else
    // Cut one after the other from an arena, small and large mixed: a
    // block never straddles more lines than its size needs.
    std::vector<std::pair<void*, std::size_t>> blocks;
    for (int round = 0; round < 50; ++round)
        for (std::size_t size : {16u, 100u, 24u, 64u, 40u, 200u, 1000u, 4096u}) {
            void* block = qor::ActionMemory::allocate(size);
            const auto at = reinterpret_cast<std::uintptr_t>(block);
            std::size_t sizeClass = 16; // a power of two from 16
            while (sizeClass < size)
                sizeClass <<= 1;
            EXPECT_EQ(at % std::min<std::size_t>(sizeClass, 64), 0u) << "size " << size << " round " << round;
            std::memset(block, 0x5A, size);
            blocks.emplace_back(block, size);
        }
    for (auto& [block, size] : blocks)
        qor::ActionMemory::deallocate(block, size);
#endif
}

TEST(ActionMemory, AKeptBlockFreedWhileRecyclingIsOffIsKeptStill)
{
    // A block made while recycling was on and freed while it is off: with
    // arenas it cannot go to the heap (it is part of one) and is kept; a
    // heap block is simply freed. Either way nothing breaks, and the count
    // comes back.
    const std::size_t start = qor::ActionMemory::blocksInUse();
    void* kept = qor::ActionMemory::allocate(200);
    std::memset(kept, 0x11, 200);
    qor::ActionMemory::setRecycling(false);
    void* heap = qor::ActionMemory::allocate(200);
    std::memset(heap, 0x22, 200);
    qor::ActionMemory::deallocate(kept, 200);
    qor::ActionMemory::setRecycling(true);
    qor::ActionMemory::deallocate(heap, 200);
    EXPECT_EQ(qor::ActionMemory::blocksInUse(), start);
    void* again = qor::ActionMemory::allocate(200);
#if !defined(__SANITIZE_ADDRESS__)
    // Only the arena's block was kept, so it is the one served again.
    EXPECT_EQ(again, kept);
#endif
    std::memset(again, 0x33, 200);
    qor::ActionMemory::deallocate(again, 200);
}
