// Action nodes, easing, graphs, schedulers, categories, the action manager,
// logic layers, the effect registry, waits and callbacks.
#include "ActionTestSupport.h"

#include "ActionCategory.h"
#include "ActionScheduler.h"
#include "ActionStateXml.h"
#include "ActionWaitForEffect.h"
#include "ActionWaitForThread.h"
#include "InterpolatableAction.h"
#include "StringHelpers.h"
#include "ThreadManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <chrono>
#include <thread>

namespace {

using namespace qor;
using namespace actiontest;


// Stream printing puts everything on one line without indentation, which lets the tests below
// compare a saved state with a literal string or search it for tags.
std::string printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// Drops pass and time from the entries, for tests where only the order of the names matters.
std::vector<std::string> traceNames()
{
    std::vector<std::string> names;
    for (const TraceEntry& e : gTrace)
        names.push_back(e.name);
    return names;
}

// ---- nodes and pools ------------------------------------------------------

TEST_F(ActionFixture, NodesComeResetFromTheirClassPoolByIdOrName)
{
    ActionFactory& factory = *ActionFactory::instance();
    // A node fresh from its pool counts as done and not initialized, with -1 standing for "no time
    // left over". It does nothing useful until setup and start have been called, in that order.
    ActionNode* a = factory.createByName("action-wait");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getType(), hashTypeName("ActionWait"));
    EXPECT_TRUE(a->isDone());
    EXPECT_FALSE(a->isInitialized());
    EXPECT_EQ(a->getDeltaLeft(), -1.0f);
    EXPECT_EQ(a->getElapsedTime(), 0.0f);
    EXPECT_STREQ(a->getTargetId(), "");

    static_cast<ActionWait*>(a)->setup(2.0f);
    a->start();
    a->update(0.5f, false);
    // Reading through the pointer after the release works because the pool keeps the object alive.
    // The fields are reset when it is acquired, not when it is released, so anything still holding
    // a released node sees its old values until someone else is given it.
    factory.release(a);
    EXPECT_EQ(a->getElapsedTime(), 0.5f) << "a released node keeps its fields until acquired";
    ActionNode* b = factory.create(hashTypeName("ActionWait"));
    EXPECT_EQ(b, a) << "the last released object is handed out first";
    EXPECT_EQ(b->getElapsedTime(), 0.0f);
    EXPECT_EQ(static_cast<ActionWait*>(b)->getDuration(), 0.0f);
    ActionNode* c = factory.create<ActionWait>();
    EXPECT_NE(c, b);

    // Double release: the second is refused, so one object never reaches two users.
    ObjectPool<ActionWait>& pool = ActionWait::sPool();
    // The free count shows the refusal: two releases of the same node raise it by one. If it rose
    // by two, the two create calls below could hand out one object twice.
    const std::size_t free = pool.freeCount();
    factory.release(b);
    factory.release(b);
    EXPECT_EQ(pool.freeCount(), free + 1);
    EXPECT_NE(factory.create<ActionWait>(), factory.create<ActionWait>());

    EXPECT_EQ(factory.createByName("action-frobnicate"), nullptr);
    // Being the unregistered base, InterpolatableAction cannot be made by the factory, so the
    // interpolation tests take theirs straight from the class pool.
    EXPECT_EQ(factory.create(hashTypeName("InterpolatableAction")), nullptr) << "the base is not registered";
}

TEST_F(ActionFixture, PlainNodeStateHasTheFourBaseFields)
{
    ActionNode* node = ActionFactory::instance()->create<ActionNode>();
    TiXmlElement element("x");
    node->saveState(&element);
    EXPECT_EQ(printed(element), "<action-node><initialized>0</initialized><done>1</done>"
                                "<elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left></action-node>");

    // A partial element stands for a save that lacks some fields. delta-left is set to 0.5 first,
    // a value unlike its reset value of -1, so the check can tell "left alone" from "put back to
    // the default".
    TiXmlElement onlyDone("action-node");
    appendStateText(&onlyDone, "done", "0");
    node->start();
    node->setDeltaLeft(0.5f);
    node->update(0.25f, false); // the base ends at once
    node->start();
    ASSERT_TRUE(node->loadState(&onlyDone));
    EXPECT_FALSE(node->isDone());
    EXPECT_EQ(node->getDeltaLeft(), 0.5f) << "absent fields keep their values";
    ActionFactory::instance()->release(node);
}

// ---- interpolation --------------------------------------------------------

TEST_F(ActionFixture, EasingCurvesGiveTheirShareOfTheChange)
{
    // fraction is the part of the duration that has passed, and share the part of the total change
    // expected at that point. points is used only by the BEZIER cases.
    struct Case {
        std::uint32_t type;
        std::vector<Vector2> points;
        float fraction;
        float share;
    };
    // The middle values can be checked by hand. EASEINOUT at 0.25 gives 3 x 0.0625 - 2 x 0.015625
    // = 0.15625, and EASEMIDDLE at 0.25 gives 2 x 0.25 - 0.0625 = 0.4375. For BEZIER the share is
    // the height of the curve: a single point gives its own y at any time, here 0.7, and no points
    // give 0.
    const Case cases[] = {
        {LINEAR, {}, 0.25f, 0.25f},
        {EASEINOUT, {}, 0.5f, 0.5f},
        {EASEINOUT, {}, 0.25f, 0.15625f},
        {EASEMIDDLE, {}, 0.25f, 0.4375f},
        {EASEIN, {}, 0.0f, 0.0f},
        {EASEIN, {}, 1.0f, 1.0f},
        {EASEOUT, {}, 1.0f, 1.0f},
        {BEZIER, {{0.0f, 0.0f}, {1.0f, 1.0f}}, 0.3f, 0.3f},
        {BEZIER, {{0.2f, 0.7f}}, 0.9f, 0.7f},
        {BEZIER, {}, 0.5f, 0.0f},
    };
    ObjectPool<InterpolatableAction>& pool = InterpolatableAction::sPool();
    for (const Case& c : cases) {
        InterpolatableAction* action = pool.acquire();
        // A duration of 1 makes the time step equal to the fraction under test. The easing is
        // asked for a change of 2.0, so a result that ignored the amount would show.
        action->setInterpolation(1.0f, c.type, c.points.data(), static_cast<std::uint32_t>(c.points.size()));
        action->start();
        action->update(c.fraction, false);
        EXPECT_NEAR(action->ease(2.0f), 2.0f * c.share, 1e-5f) << interpolationName(c.type) << " at " << c.fraction;
        pool.release(action);
    }
}

TEST_F(ActionFixture, InterpolationReportsTheTimeItUsed)
{
    ObjectPool<InterpolatableAction>& pool = InterpolatableAction::sPool();
    InterpolatableAction* a = pool.acquire();

    // A duration of zero must not be divided by: the action ends at its first update, uses no time
    // and reports a fraction of 1, so whatever depends on it sees the final value.
    a->setInterpolation(0.0f, LINEAR, nullptr, 0);
    a->start();
    EXPECT_EQ(a->update(0.1f, false), 0.0f);
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(a->getTimeFraction(), 1.0f);

    // update returns the time it used, not the time it was given. With 0.75 of 1.0 gone, a step of
    // 0.5 uses 0.25, and the caller can pass the other 0.25 on to the next node. The elapsed time
    // stops at the duration.
    a->setInterpolation(1.0f, EASEOUT, nullptr, 0);
    a->start();
    EXPECT_EQ(a->update(0.75f, false), 0.75f);
    EXPECT_EQ(a->update(0.5f, false), 0.25f) << "only the time up to the end";
    EXPECT_EQ(a->getElapsedTime(), 1.0f);

    // start alone rewinds the action and keeps its duration and curve. After 0.25 a forced update
    // with a step of 0 still reports 0.75, so a forced end can return more time than it was given.
    a->start();
    a->update(0.25f, false);
    EXPECT_EQ(a->update(0.0f, true), 0.75f) << "a forced end reports the time it skipped";
    EXPECT_EQ(a->getTimeFraction(), 1.0f);
    EXPECT_TRUE(a->isDone());

    // A recycled object starts with no control points; LINEAR leaves them so.
    const Vector2 points[] = {{0, 0}, {0.5f, 0.9f}, {1, 1}};
    // The points are set just before the release, so the empty list after acquire proves that the
    // pool resets them. The same object must come back, otherwise the check would say nothing,
    // hence the ASSERT on the pointer.
    a->setInterpolation(1.0f, BEZIER, points, 3);
    pool.release(a);
    InterpolatableAction* b = pool.acquire();
    ASSERT_EQ(b, a);
    EXPECT_TRUE(b->getControlPoints().empty());
    b->setInterpolation(1.0f, LINEAR, points, 3);
    EXPECT_TRUE(b->getControlPoints().empty());
    pool.release(b);
}

TEST_F(ActionFixture, InterpolationStateRestoresTheListedPoints)
{
    ObjectPool<InterpolatableAction>& pool = InterpolatableAction::sPool();
    InterpolatableAction* a = pool.acquire();
    a->setInterpolation(2.0f, EASEIN, nullptr, 0);
    a->start();
    a->update(0.5f, false);
    TiXmlElement saved("x");
    a->saveState(&saved);
    EXPECT_STREQ(saved.Value(), "interpolatable-action");
    EXPECT_STREQ(readStateText(&saved, "interpolation"), "EASEIN");
    EXPECT_STREQ(readStateText(&saved, "time-fraction"), "0.250");

    // EASEIN has control points of its own when set from code. A saved list takes their place: two
    // points are stored, so two are expected, whatever the preset holds.
    TiXmlDocument doc;
    doc.Parse("<interpolatable-action><duration>3.0</duration><interpolation>EASEIN</interpolation>"
              "<bezier-points><point>0.1 0.2</point><point>0.9 0.8</point></bezier-points></interpolatable-action>");
    InterpolatableAction* b = pool.acquire();
    ASSERT_TRUE(b->loadState(doc.RootElement()));
    EXPECT_EQ(b->getDuration(), 3.0f);
    EXPECT_EQ(b->getInterpolation(), EASEIN);
    ASSERT_EQ(b->getControlPoints().size(), 2u) << "the saved points, not the preset table";
    EXPECT_EQ(b->getControlPoints()[1], Vector2(0.9f, 0.8f));

    // A saved control point that is no pair of finite numbers is skipped.
    TiXmlDocument hostile;
    // "nan" is not finite, and 1e39 is beyond the largest float, about 3.4e38, so two of the four
    // points go. The object still holds two points from the load before; a size of 2 therefore
    // also shows that a load replaces the list instead of adding to it.
    hostile.Parse("<interpolatable-action><interpolation>EASEIN</interpolation><bezier-points><point>0.1 0.2</point>"
                  "<point>nan 1</point><point>0.5 1e39</point><point>0.9 0.8</point></bezier-points>"
                  "</interpolatable-action>");
    ASSERT_TRUE(b->loadState(hostile.RootElement()));
    ASSERT_EQ(b->getControlPoints().size(), 2u);
    EXPECT_EQ(b->getControlPoints()[1], Vector2(0.9f, 0.8f));

    TiXmlDocument unknown;
    // Curve names are matched with their case, so "linear" is unknown. The load still succeeds,
    // and the old EASEIN gives way to INTERPOLATION_NONE instead of staying.
    unknown.Parse("<interpolatable-action><interpolation>linear</interpolation></interpolatable-action>");
    ASSERT_TRUE(b->loadState(unknown.RootElement()));
    EXPECT_EQ(b->getInterpolation(), INTERPOLATION_NONE);
    pool.release(a);
    pool.release(b);
}

// ---- waits and callbacks --------------------------------------------------

TEST_F(ActionFixture, WaitsUseTheirTimeAndNoMore)
{
    // Two steps of 0.3 against 0.5: the first is used whole, the second only up to the end, which
    // is 0.2. The comparison allows for rounding because neither 0.3 nor the difference is exact
    // in binary.
    ActionFactory& factory = *ActionFactory::instance();
    ActionWait* wait = factory.create<ActionWait>();
    wait->setup(0.5f);
    EXPECT_TRUE(wait->isInitialized());
    wait->start();
    EXPECT_FLOAT_EQ(wait->update(0.3f, false), 0.3f);
    EXPECT_FALSE(wait->isDone());
    EXPECT_FLOAT_EQ(wait->update(0.3f, false), 0.2f);
    EXPECT_TRUE(wait->isDone());

    wait->setup(0.0f);
    wait->start();
    EXPECT_EQ(wait->update(0.25f, false), 0.0f);
    EXPECT_TRUE(wait->isDone());

    ActionWaitRandom* random = factory.create<ActionWaitRandom>();
    // Equal limits take the chance out of the draw, so length and time used can be checked
    // exactly. With different limits only the range can be tested, and both ends are allowed.
    random->setup(0.75f, 0.75f);
    random->start();
    EXPECT_EQ(random->getDuration(), 0.75f);
    EXPECT_EQ(random->update(1.0f, false), 0.75f);
    random->setup(1.0f, 2.0f);
    random->start();
    EXPECT_GE(random->getDuration(), 1.0f);
    EXPECT_LE(random->getDuration(), 2.0f);
    factory.release(wait);
    factory.release(random);
}

// A wait that counts its own time at every update: what the graph's own
// counting of quiet waits must match.
class ActionCountingWait : public ActionNode {
    QOR_ACTION(ActionCountingWait)
public:
    // Being an ordinary node with its own update, it is called in every pass and adds up dt
    // itself. That makes it the reference for ActionWait, whose time the graph may keep without
    // calling it.
    float update(float dt, bool force) override { return advanceTimed(dt, mDuration, force); }
    // The class has no setup, so the test writes the length into each node after creating it and
    // before the graph runs.
    float mDuration = 0.0f;
};

// The graph counts the time of plain waits itself; they end in the same
// pass, hand on the same rest, and show and save the same elapsed time as a
// wait that is updated every pass, whatever the step.
TEST_F(ActionFixture, WaitsCountedByTheGraphMatchWaitsUpdatedEveryPass)
{
    ActionFactory::instance()->registerClass<ActionCountingWait>("action-counting-wait");
    // None of these steps is exact in binary, so sums and differences of them carry rounding
    // errors. Exact equality below therefore holds only if the graph's own counting rounds as
    // repeated adding does, which is the point of the test.
    const float steps[] = {1.0f / 60.0f, 0.1f, 1.0f / 7.0f, 0.3f};
    for (float dt : steps) {
        SCOPED_TRACE(dt);
        gTrace.clear();
        GraphBuilder b;
        const std::uint32_t quiet = b.wait(1.0f);
        b.chain({quiet, b.trace("quiet")});
        auto* counting = ActionFactory::instance()->create<ActionCountingWait>();
        counting->mDuration = 1.0f;
        const std::uint32_t counted = b.add(counting);
        b.chain({counted, b.trace("counted")});
        // A chain that starts a wait with the rest of a step mid-pass.
        const std::uint32_t w1 = b.wait(0.05f), q2 = b.wait(0.5f), w3 = b.wait(0.05f);
        // With a step of 0.1 the waits of 0.05 end halfway through a pass, and the waits of 0.5
        // behind them begin with the remaining 0.05. This covers a wait that does not start on a
        // pass boundary, once as a plain wait and once as a counting one.
        auto* counting2 = ActionFactory::instance()->create<ActionCountingWait>();
        counting2->mDuration = 0.5f;
        const std::uint32_t c2 = b.add(counting2);
        b.chain({w1, q2, b.trace("quiet-after-rest")});
        b.chain({w3, c2, b.trace("counted-after-rest")});
        ActionGraph* graph = b.graph;
        ActionManager::instance()->schedule(graph, "run")->setRunning(true);
        // Three passes leave the waits of 1.0 unfinished even at the largest step, 3 x 0.3 = 0.9.
        // This matters because finished nodes are freed by default and could no longer be looked
        // up here.
        step(3, dt);
        ActionNode* quietNode = graph->findNode(quiet);
        ActionNode* countedNode = graph->findNode(counted);
        ASSERT_TRUE(quietNode && countedNode);
        EXPECT_EQ(quietNode->getElapsedTime(), countedNode->getElapsedTime());
        TiXmlElement saved("x");
        graph->saveState(&saved);
        const std::string text = printed(saved);
        // The first wait saved is the quiet one (lowest id).
        const std::size_t wait = text.find("<action-wait>");
        const std::size_t from = text.find("<elapsed-time>", wait);
        ASSERT_TRUE(wait != std::string::npos && from != std::string::npos) << text;
        const std::size_t begin = from + std::strlen("<elapsed-time>");
        // The saved text is compared with the counting node's time, so it must be up to date at
        // the moment of saving even though the plain wait was not updated in every pass.
        EXPECT_EQ(text.substr(begin, text.find('<', begin) - begin), formatFloat(countedNode->getElapsedTime()));
        // About two more seconds let all four chains end: at a step of 0.3 that is 6 passes, 2.7
        // seconds in total. The map then holds one pass number for each name, and a missing name
        // would make its size less than 4.
        step(static_cast<int>(2.0f / dt), dt);
        std::map<std::string, int> passes;
        for (const TraceEntry& e : gTrace)
            passes[e.name] = e.pass;
        ASSERT_EQ(passes.size(), 4u);
        EXPECT_EQ(passes["quiet"], passes["counted"]);
        EXPECT_EQ(passes["quiet-after-rest"], passes["counted-after-rest"]);
        ActionManager::instance()->clear();
        // The next step size starts again from pass 0 and time 0, so its pass numbers do not build
        // on this one.
        gPass = 0;
        gClock = 0.0f;
    }
}

// Written by the test thread and read by the worker, hence atomic. It has to be true before the
// thread is started, otherwise the worker could end before the test looks at it.
std::atomic<bool> gHoldThread{false};

bool holdThread(void*)
{
    while (gHoldThread.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// There is no time limit here: callers must set gHoldThread to false first, or this loop and the
// worker would wait on each other for ever.
void waitUntilEnded(int id)
{
    while (ThreadManager::instance()->isRunning(id))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ActionFixture, ThreadWaitEndsWithItsThreadItsLimitOrAForce)
{
    // One worker thread serves every stage: it is held while the limit and the force are tested,
    // then let go to test the natural end. It must be let go and waited for before the test
    // returns, since nothing else here ends it.
    ActionFactory& factory = *ActionFactory::instance();
    gHoldThread = true;
    const int id = ThreadManager::instance()->startThread(&holdThread, nullptr);
    ASSERT_TRUE(ThreadManager::instance()->isRunning(id));

    ActionWaitForThread* capped = factory.create<ActionWaitForThread>();
    // A limit of 0 is a real limit, reached at once but checked only in update, so the wait is not
    // yet done after start. A negative limit, used for the next node, means none: even 100 seconds
    // do not end that wait.
    capped->setup(id, 0.0f);
    capped->start();
    EXPECT_FALSE(capped->isDone());
    EXPECT_EQ(capped->update(0.1f, false), 0.0f);
    EXPECT_TRUE(capped->isDone()) << "a limit of 0 ends at the first update";

    ActionWaitForThread* unbounded = factory.create<ActionWaitForThread>();
    unbounded->setup(id, -1.0f);
    unbounded->start();
    unbounded->update(100.0f, false);
    EXPECT_FALSE(unbounded->isDone());
    unbounded->update(0.0f, true);
    EXPECT_TRUE(unbounded->isDone()) << "a forced update ends it while the thread runs";

    // The wait is started again while the thread still runs, so only the thread's end can finish
    // it. An update with a step of 0 is enough to notice. A start after that finds the thread gone
    // and ends the wait without any update.
    unbounded->start();
    gHoldThread = false;
    waitUntilEnded(id);
    unbounded->update(0.0f, false);
    EXPECT_TRUE(unbounded->isDone());
    unbounded->start();
    EXPECT_TRUE(unbounded->isDone()) << "an ended thread ends the wait at its start";
    factory.release(capped);
    factory.release(unbounded);
    ThreadManager::instance()->reapFinished();
}

// Forcing a run to its end must not mean blocking until the thread is done. The finish ends the
// wait, plays the trace behind it and returns, while the worker is still running. The category
// itself goes only at the next update.
TEST_F(ActionFixture, ForcedFinishDoesNotSpinOnARunningThread)
{
    gHoldThread = true;
    const int id = ThreadManager::instance()->startThread(&holdThread, nullptr);
    GraphBuilder b;
    auto* wait = ActionFactory::instance()->create<ActionWaitForThread>();
    wait->setup(id, -1.0f);
    b.chain({b.add(wait), b.trace("after")});
    ActionManager::instance()->schedule(b.graph, "loading")->setRunning(true);
    step(3, 0.25f);
    EXPECT_TRUE(gTrace.empty());
    ActionManager::instance()->finishCategory("loading");
    EXPECT_EQ(traceNames(), std::vector<std::string>{"after"});
    EXPECT_TRUE(ThreadManager::instance()->isRunning(id));
    step(1, 0.25f);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("loading"));
    gHoldThread = false;
    waitUntilEnded(id);
    ThreadManager::instance()->reapFinished();
}

// An action class of a later family that never ends, even when forced.
class ActionStubborn : public ActionNode {
    QOR_ACTION(ActionStubborn)
public:
    // It reports the whole step as used but never marks itself done and ignores the force flag. A
    // forced finish that simply looped until the graph ended would not return.
    float update(float dt, bool) override { return dt; }
};

// A family is a function that registers classes with the factory it is given. It is kept apart
// from the factory so that each new instance can run it again.
void registerStubborn(ActionFactory& factory)
{
    factory.registerClass<ActionStubborn>("action-stubborn");
}

// The node is first made by name, which works only if the new factory ran the family function. It
// then blocks a graph: the finish has to give up with a log line, the trace behind the node must
// not play, and the next update still removes the category and returns the node to its pool.
TEST_F(ActionFixture, FamiliesRegisterAndAForcedFinishIsBounded)
{
    ActionFactory::destroyInstance();
    ActionFactory::addFamily(&registerStubborn);
    ActionFactory::destroyInstance();
    ActionNode* node = ActionFactory::instance()->createByName("action-stubborn");
    ASSERT_NE(node, nullptr) << "a family registers again with each new factory";
    EXPECT_EQ(node->getType(), hashTypeName("ActionStubborn"));

    GraphBuilder b;
    b.chain({b.add(node), b.trace("never")});
    ActionManager::instance()->schedule(b.graph, "stuck", 2, true);
    step(2, 0.25f);
    const std::size_t freeBefore = ActionStubborn::sPool().freeCount();
    ActionManager::instance()->finishCategory("stuck");
    EXPECT_TRUE(logged("made no progress"));
    EXPECT_TRUE(gTrace.empty());
    step(1, 0.25f);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("stuck"));
    EXPECT_EQ(ActionStubborn::sPool().freeCount(), freeBefore + 1) << "the node went back to its pool";
}

// The wait lasts as long as category "self" exists, and that category holds the wait itself, so
// neither can end first. 20 passes of 0.25 show it staying put; a forced finish is the way out,
// and it also plays the node behind the wait.
TEST_F(ActionFixture, EffectWaitOnItsOwnCategoryEndsOnlyWhenForced)
{
    GraphBuilder b;
    auto* wait = ActionFactory::instance()->create<ActionWaitForEffect>();
    wait->setup("self");
    b.chain({b.add(wait), b.trace("released")});
    ActionManager::instance()->schedule(b.graph, "self")->setRunning(true);
    step(20, 0.25f);
    EXPECT_TRUE(gTrace.empty());
    ActionManager::instance()->finishCategory("self");
    EXPECT_EQ(traceNames(), std::vector<std::string>{"released"});
}

// The first wait uses 0.75 of the full second and leaves 0.25. The callback takes no time and
// hands all of that on, so the last wait is already 0.25 in when the single update returns.
TEST_F(ActionFixture, CallbackPassesItsWholeRestToTheNextNode)
{
    GraphBuilder b;
    const std::uint32_t first = b.wait(0.75f);
    const std::uint32_t call = b.trace("call");
    const std::uint32_t last = b.wait(1.0f);
    b.chain({first, call, last});
    b.graph->update(1.0f, false);
    EXPECT_EQ(traceNames(), std::vector<std::string>{"call"});
    ASSERT_NE(b.graph->findNode(last), nullptr);
    EXPECT_EQ(b.graph->findNode(last)->getElapsedTime(), 0.25f);
    delete b.graph;
}

// A callback id that nobody registered is no error for the graph. The node ends like any other, so
// the chain behind it is not cut off.
TEST_F(ActionFixture, UnregisteredCallbackCallsNothingAndStillEnds)
{
    GraphBuilder b;
    b.chain({b.callback("nobody", "x"), b.trace("next")});
    b.graph->update(0.25f, false);
    EXPECT_EQ(traceNames(), std::vector<std::string>{"next"});
    EXPECT_TRUE(b.graph->isFinished());
    delete b.graph;
}

// ---- graphs ---------------------------------------------------------------

TEST_F(ActionFixture, GraphWithOnlyTheRootEndsAtItsFirstUpdate)
{
    // A new graph already holds its root with id 0, so the indexer starts at 1. It is not finished
    // until an update has walked the root. After that the root is freed like any finished node,
    // leaving the count at 0 and no root entry in the saved state.
    ActionGraph graph;
    EXPECT_EQ(graph.getNodeIndexer(), 1u);
    EXPECT_FALSE(graph.isFinished());
    graph.update(0.25f, false);
    EXPECT_TRUE(graph.isFinished());
    EXPECT_EQ(graph.getRoot(), nullptr);
    EXPECT_EQ(graph.getRootId(), 0u);
    EXPECT_EQ(graph.getNodeCount(), 0u);
    TiXmlElement saved("x");
    graph.saveState(&saved);
    EXPECT_EQ(findStateChild(&saved, "root"), nullptr);
}

TEST_F(ActionFixture, ChildStartsInThePassItsParentEndsWithTheRest)
{
    // 0.4 is 0.3 for the first wait and 0.1 for the second, all in one update. The second node is
    // still running, so it has no time left over to hand on and its delta stays at -1.
    GraphBuilder b;
    const std::uint32_t first = b.wait(0.3f);
    const std::uint32_t second = b.wait(0.5f);
    b.chain({first, second});
    b.graph->update(0.4f, false);
    EXPECT_EQ(b.graph->findNode(first), nullptr) << "finished nodes go back to their pools";
    ASSERT_NE(b.graph->findNode(second), nullptr);
    EXPECT_NEAR(b.graph->findNode(second)->getElapsedTime(), 0.1f, 1e-6f);
    EXPECT_EQ(b.graph->findNode(second)->getDeltaLeft(), -1.0f);
    delete b.graph;
}

TEST_F(ActionFixture, ChildrenStartInAscendingIdOrder)
{
    // The higher id is linked first on purpose: the order of the link calls must not decide the
    // order of play.
    GraphBuilder b;
    const std::uint32_t parent = b.wait(0.5f);
    const std::uint32_t low = b.trace("low");
    const std::uint32_t high = b.trace("high");
    b.root(parent).link(parent, high).link(parent, low);
    b.graph->update(1.0f, false);
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"low", "high"}));
    delete b.graph;
}

TEST_F(ActionFixture, JoinStartsWhenItsLastRunningParentEnds)
{
    // At 0.75 the short wait is over, but the long one still holds the join back. The second
    // update ends the long wait after 0.25 of its 0.5, so the join starts with the other 0.25. Its
    // parent list is empty by then, as the links of freed nodes are removed.
    GraphBuilder b;
    const std::uint32_t shortWait = b.wait(0.5f);
    const std::uint32_t longWait = b.wait(1.0f);
    const std::uint32_t join = b.wait(10.0f);
    b.root(shortWait).root(longWait).link(shortWait, join).link(longWait, join);
    b.graph->update(0.75f, false);
    std::vector<std::uint32_t> active;
    b.graph->getActiveIds(active);
    EXPECT_EQ(active, std::vector<std::uint32_t>{longWait});
    b.graph->update(0.5f, false);
    active.clear();
    b.graph->getActiveIds(active);
    EXPECT_EQ(active, std::vector<std::uint32_t>{join});
    EXPECT_TRUE(b.graph->findEntry(join)->parents.empty());
    EXPECT_NEAR(b.graph->findNode(join)->getElapsedTime(), 0.25f, 1e-6f);
    delete b.graph;
}

// A parent that has not started does not hold its child back. When it runs
// later, the child (already finished and freed) must not be touched again.
TEST_F(ActionFixture, UnstartedParentDoesNotHoldBackNorKeepAFreedChild)
{
    // join has two parents, early and lateCall. When early ends at 0.25, lateCall has not started,
    // so join plays at once and is freed. At 1.0 lateCall plays and must find no link to join any
    // more, or it would reach into a freed node.
    GraphBuilder b;
    const std::uint32_t early = b.wait(0.25f);
    const std::uint32_t late = b.wait(1.0f);
    const std::uint32_t lateCall = b.trace("late");
    const std::uint32_t join = b.trace("join");
    b.root(early).root(late).link(late, lateCall).link(early, join).link(lateCall, join);
    b.graph->update(0.5f, false);
    EXPECT_EQ(traceNames(), std::vector<std::string>{"join"});
    b.graph->update(1.0f, false);
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"join", "late"}));
    EXPECT_TRUE(b.graph->isFinished());
    delete b.graph;
}

// The child starts in the first update with 0.375 - 0.25 = 0.125 on its clock. In the second
// update its other parent, call, ends as well. The child then stands at 0.125 + 0.25 = 0.375; a
// second start would have put it back to a smaller value.
TEST_F(ActionFixture, RunningChildIsNotStartedTwice)
{
    GraphBuilder b;
    const std::uint32_t first = b.wait(0.25f);
    const std::uint32_t second = b.wait(0.5f);
    const std::uint32_t call = b.trace("call");
    const std::uint32_t child = b.wait(10.0f);
    b.root(first).root(second).link(second, call).link(first, child).link(call, child);
    b.graph->update(0.375f, false);
    b.graph->update(0.25f, false);
    std::vector<std::uint32_t> active;
    b.graph->getActiveIds(active);
    EXPECT_EQ(active, std::vector<std::uint32_t>{child});
    EXPECT_NEAR(b.graph->findNode(child)->getElapsedTime(), 0.375f, 1e-6f);
    delete b.graph;
}

// The chain is root 0 to x to y to z, so z to x and y to 0 would each close a cycle, the second
// one through the root. A link to the missing node 99 is refused too. The forced update then shows
// that the refused calls changed nothing: each node plays once, in order.
TEST_F(ActionFixture, SelfLinksAndCyclesAreRefused)
{
    GraphBuilder b;
    const std::uint32_t x = b.trace("x");
    const std::uint32_t y = b.trace("y");
    const std::uint32_t z = b.trace("z");
    EXPECT_FALSE(b.graph->connect(x, x));
    EXPECT_FALSE(b.graph->connect(0, 0));
    b.root(x).link(x, y).link(y, z);
    EXPECT_FALSE(b.graph->connect(z, x));
    EXPECT_FALSE(b.graph->connect(y, 0));
    EXPECT_FALSE(b.graph->connect(x, 99));
    EXPECT_TRUE(logged("cannot be its own child"));
    EXPECT_TRUE(logged("would close a cycle"));
    b.graph->update(0.0f, true);
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(b.graph->isFinished());
    delete b.graph;
}

// A wave that slides and jumps back: a cycle, kept running while the graph
// keeps its finished nodes.
struct LoopCase {
    // The name becomes the last part of the test's name, so GoogleTest allows only letters, digits
    // and underscores in it.
    const char* name;
    float slide;         // the first node's length; the jump back is instant
    float step;          // one update's delta
    int updates;
    std::vector<std::string> trace;
};

class GraphLoopTest : public ActionFixture, public ::testing::WithParamInterface<LoopCase> {};

// Finished nodes have to be kept before the link from back to slide is made, since connect refuses
// a cycle otherwise. slide stands for the whole length of a turn, and one "back" in the trace
// marks each completed turn. The graph must not report itself finished, however often it has gone
// round.
TEST_P(GraphLoopTest, ACycleRepeatsCarryingTheRestOfTheStep)
{
    const LoopCase& c = GetParam();
    GraphBuilder b;
    const std::uint32_t slide = b.wait(c.slide);
    const std::uint32_t back = b.trace("back");
    b.graph->setDeleteFinishedNodes(false);
    b.root(slide).link(slide, back).link(back, slide);
    for (int i = 0; i < c.updates; ++i)
        b.graph->update(c.step, false);
    EXPECT_EQ(traceNames(), c.trace);
    EXPECT_FALSE(b.graph->isFinished());
    delete b.graph;
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, GraphLoopTest,
    ::testing::Values(
        // 0.25 s a turn over steps of 0.125 s: ends at 0.25, 0.5, 0.75 and 1.0,
        // so the time left over at each end goes on into the next turn.
        LoopCase{"CarriesTime", 0.25f, 0.125f, 8, {"back", "back", "back", "back"}},
        // One step spanning three turns runs the cycle once: a node starts at
        // most once per walk, the next turn waits for the next walk.
        LoopCase{"OneTurnPerWalk", 0.25f, 0.75f, 1, {"back"}},
        // A cycle of instant nodes does not spin: one turn per walk.
        LoopCase{"InstantCycle", 0.0f, 0.1f, 3, {"back", "back", "back"}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// The forced walk ends first, plays mid and then its children in id order, last before after. last
// links back to first, but first has already had its turn in this walk and is not started again.
// Nothing is left active, so even a graph with a cycle can be finished by force.
TEST_F(ActionFixture, ForcedWalkRunsACycleThroughOnce)
{
    GraphBuilder b;
    const std::uint32_t first = b.wait(1.0f);
    const std::uint32_t mid = b.trace("mid");
    const std::uint32_t last = b.trace("last");
    const std::uint32_t after = b.trace("after");
    b.graph->setDeleteFinishedNodes(false);
    b.root(first).link(first, mid).link(mid, last).link(last, first).link(mid, after);
    b.graph->update(0.5f, false);
    b.graph->update(0.0f, true);
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"mid", "last", "after"})) << "first is not started again";
    EXPECT_TRUE(b.graph->isFinished());
    delete b.graph;
}

// The rule holds from both sides. While finished nodes are deleted, a link closing a cycle is
// refused; while a cycle exists, deletion cannot be turned on again, and the refused call leaves
// the setting as it was. A caller must therefore turn deletion off first and check both return
// values.
TEST_F(ActionFixture, CyclesNeedTheFinishedNodesKept)
{
    GraphBuilder b;
    const std::uint32_t x = b.wait(1.0f);
    const std::uint32_t y = b.trace("y");
    b.root(x).link(x, y);
    EXPECT_FALSE(b.graph->connect(y, x)) << "deleting finished nodes: refused";
    EXPECT_TRUE(logged("would close a cycle while finished nodes are deleted"));
    EXPECT_TRUE(b.graph->setDeleteFinishedNodes(false));
    EXPECT_TRUE(b.graph->connect(y, x));
    EXPECT_FALSE(b.graph->setDeleteFinishedNodes(true)) << "a node of the cycle would be freed";
    EXPECT_TRUE(logged("cannot be deleted in a graph with a cycle"));
    EXPECT_FALSE(b.graph->isDeletingFinishedNodes());
    delete b.graph;
}

// The save is taken in the middle of a turn, after 0.375 of a loop 0.25 long. The setting that
// keeps finished nodes is part of the state, so the loaded graph accepts the closing link without
// a log line.
TEST_F(ActionFixture, ARunningCycleRoundTripsThroughItsSavedState)
{
    GraphBuilder b;
    const std::uint32_t slide = b.wait(0.25f);
    const std::uint32_t back = b.trace("back");
    b.graph->setDeleteFinishedNodes(false);
    b.root(slide).link(slide, back).link(back, slide);
    b.graph->update(0.375f, false);
    TiXmlElement saved("x");
    b.graph->saveState(&saved);
    delete b.graph;

    ActionGraph restored;
    ASSERT_TRUE(restored.loadState(&saved));
    EXPECT_FALSE(logged("close a cycle"));
    // The original graph has already left one "back" in the trace. Once that is cleared, four
    // updates of 0.25, each one full turn long, have to give exactly four entries.
    gTrace.clear();
    for (int i = 0; i < 4; ++i)
        restored.update(0.25f, false);
    EXPECT_EQ(traceNames(), (std::vector<std::string>(4, "back")));
    EXPECT_FALSE(restored.isFinished());
}

// Both waits have an empty target id, which the empty name matches. Clearing returns both to their
// pool, including the one that was never linked, and removes the root too, so an emptied graph
// counts as finished.
TEST_F(ActionFixture, TargetsAndClearKeepingTheIndexer)
{
    GraphBuilder b;
    b.root(b.wait(1.0f));
    b.wait(2.0f);
    EXPECT_TRUE(b.graph->hasTarget(""));
    EXPECT_FALSE(b.graph->hasTarget("hero"));
    EXPECT_EQ(b.graph->getNodeIndexer(), 3u);
    const std::size_t freeBefore = ActionWait::sPool().freeCount();
    b.graph->clear();
    EXPECT_EQ(ActionWait::sPool().freeCount(), freeBefore + 2);
    EXPECT_EQ(b.graph->getNodeCount(), 0u);
    EXPECT_TRUE(b.graph->isFinished());
    EXPECT_EQ(b.graph->getNodeIndexer(), 3u);
    // The indexer is not set back by clear, so the new wait gets id 3 and an old id is not used
    // twice within one graph. An explicit request for the taken id 3 is refused.
    EXPECT_EQ(b.wait(1.0f), 3u);
    EXPECT_FALSE(b.graph->addNode(ActionFactory::instance()->create<ActionWait>(), 3)) << "ids are unique";
    delete b.graph;
}

// ---- the manager and effects ----------------------------------------------

TEST_F(ActionFixture, PlayedEffectTraceFollowsTheGraphPassByPass)
{
    // Playing only schedules: the trace is empty until the first update. D and E share pass 3, and
    // the category is gone in the same pass in which C, the last entry, plays, so the effect no
    // longer counts as playing from the fourth sample on.
    EffectRegistry& effects = *EffectRegistry::instance();
    effects.playEffect1("Sequence", "#1", nullptr);
    EXPECT_TRUE(effects.isEffectPlaying("Sequence", "#1"));
    EXPECT_TRUE(gTrace.empty()) << "the graph first runs in the next update";
    std::vector<bool> playing;
    for (int i = 0; i < 6; ++i) {
        step(1, 0.25f);
        playing.push_back(effects.isEffectPlaying("Sequence", "#1"));
    }
    const Trace expected = {
        {"A", 1, 0.25f}, {"B", 2, 0.5f}, {"D", 3, 0.75f}, {"E", 3, 0.75f}, {"C", 4, 1.0f},
    };
    EXPECT_EQ(gTrace, expected);
    EXPECT_EQ(playing, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
}

// Stopping removes a run at once and plays nothing more of it, while finishing plays the rest
// immediately and leaves the category until the next update. Pausing only halts the time, so the
// run still counts as playing.
TEST_F(ActionFixture, PauseResumeFinishAndStopByRunName)
{
    EffectRegistry& effects = *EffectRegistry::instance();
    ActionManager& manager = *ActionManager::instance();
    effects.playEffect1("Sequence", "p", nullptr);
    effects.playEffect1("Sequence", "s", (void*)"s");
    step(1, 0.25f);
    manager.pauseCategory("Sequencep");
    effects.stopEffect("Sequence", "s");
    EXPECT_FALSE(effects.isEffectPlaying("Sequence", "s"));
    step(5, 0.25f);
    EXPECT_TRUE(effects.isEffectPlaying("Sequence", "p")) << "a paused effect still plays";
    manager.resumeCategory("Sequencep");
    step(1, 0.25f);
    effects.finishEffect("Sequence", "p");
    EXPECT_TRUE(effects.isEffectPlaying("Sequence", "p")) << "finished, deleted at the next update";
    step(1, 0.25f);
    EXPECT_FALSE(effects.isEffectPlaying("Sequence", "p"));
    // Passes 2 to 6 add nothing, as one run is paused and the other stopped. B comes at pass 7
    // after the resume, and the finish adds the rest in that same pass. The forced walk goes in
    // another order than normal play, D, C, E instead of D, E, C.
    const Trace expected = {
        {"A", 1, 0.25f}, {"As", 1, 0.25f}, {"B", 7, 1.75f}, {"D", 7, 1.75f}, {"C", 7, 1.75f}, {"E", 7, 1.75f},
    };
    EXPECT_EQ(gTrace, expected);
    // Names without a category are accepted and ignored, so callers need not check for one first.
    manager.pauseCategory("none");
    manager.finishCategory("none");
    manager.removeCategory("none");
}

// Layer 7 is turned off before the play, and layer 9 does not exist yet. Scheduling does not
// create a layer; the first update of the scheduler does. After layer 7 is enabled its effect
// starts from the beginning with A, in the same pass in which the other one reaches its fourth
// entry.
TEST_F(ActionFixture, LogicLayersGateTheirSchedulers)
{
    EffectRegistry& effects = *EffectRegistry::instance();
    LogicLayerManager& layers = *LogicLayerManager::instance();
    layers.setLayerEnabled(7, false);
    effects.playEffect2("Sequence", "L", nullptr, nullptr, 7);
    effects.playEffect2("Sequence", "M", (void*)"m", nullptr, 9);
    EXPECT_FALSE(layers.hasLayer(9));
    step(3, 0.25f);
    EXPECT_TRUE(layers.hasLayer(9)) << "a scheduler's missing layer is created, enabled";
    EXPECT_TRUE(layers.isLayerEnabled(9));
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"Am", "Bm", "Dm", "Em"}));
    EXPECT_TRUE(effects.isEffectPlaying("Sequence", "L")) << "held on its disabled layer";
    gTrace.clear();
    layers.setLayerEnabled(7, true);
    step(1, 0.25f);
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"A", "Cm"}));
}

// The graphs are scheduled in the order b, c, a but run sorted by name, so the moment of
// scheduling does not decide the order within a pass.
TEST_F(ActionFixture, CategoriesRunInNameOrder)
{
    for (const char* name : {"b", "c", "a"}) {
        GraphBuilder b;
        b.root(b.trace(name));
        ActionManager::instance()->schedule(b.graph, name)->setRunning(true);
    }
    std::vector<std::string> names;
    ActionManager::instance()->getCategoryNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    step(1, 0.25f);
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
}

// A builder may return null to say that there is nothing to play; the registry then makes no
// category.
qor::ActionGraph* buildNothing(const char*, EffectRegistry::Arguments*)
{
    return nullptr;
}

TEST_F(ActionFixture, EffectRegistryRunNames)
{
    EffectRegistry& effects = *EffectRegistry::instance();
    ActionManager& manager = *ActionManager::instance();
    effects.registerEffect("Nothing", &buildNothing);
    effects.registerEffect("Sequence", &buildNothing); // the first builder stays

    // With the third argument false, the tag alone is the run name. isEffectPlaying looks for
    // effect name plus tag, "SequenceT", and so does not find it, while the category "T" is there.
    effects.playEffect("Sequence", "T", false, nullptr);
    EXPECT_TRUE(effects.isEffectCategoryPlaying("T"));
    EXPECT_FALSE(effects.isEffectPlaying("Sequence", "T"));
    // A null tag counts as an empty one, so the run is stored under the plain effect name.
    effects.playEffect3("Sequence", nullptr, nullptr, nullptr);
    EXPECT_TRUE(effects.isEffectPlaying("Sequence", ""));
    effects.playEffect4("Sequence", "N", nullptr, nullptr, nullptr, nullptr);
    effects.playEffect4("Sequence", "N", nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(manager.findCategory("SequenceN"), nullptr);
    EXPECT_EQ(manager.findCategory("SequenceN")->size(), 1u) << "a second play replaces the first";

    // An unknown name, an empty or null name and a builder that returns null are four ways to play
    // nothing, and none of them may leave a category behind.
    const std::size_t count = manager.getCategoryCount();
    effects.playEffect1("Unknown", "", nullptr);
    effects.playEffect1("", "", nullptr);
    effects.playEffect1(nullptr, "", nullptr);
    effects.playEffect1("Nothing", "", nullptr);
    EXPECT_EQ(manager.getCategoryCount(), count);

    EXPECT_FALSE(effects.hasReleaseItemToInventoryEffect());
    effects.registerEffect("EffectReleaseItemToInventory", &buildNothing);
    EXPECT_TRUE(effects.hasReleaseItemToInventoryEffect());

    // The stop takes the first category away at once. The finished one needs the step below, since
    // finished categories are removed in the next update.
    effects.stopEffectCategory("T");
    effects.finishEffectCategory("SequenceN");
    step(1, 0.25f);
    EXPECT_FALSE(effects.isEffectCategoryPlaying("T"));
    EXPECT_FALSE(effects.isEffectPlaying("Sequence", "N"));
}

// Counts the builder calls. As buildCounted returns null there is never a category to look for,
// and this counter is the only sign that a play reached the builder.
int gBuilt = 0;
qor::ActionGraph* buildCounted(const char*, EffectRegistry::Arguments*)
{
    ++gBuilt;
    return nullptr;
}

// Data plays a builder only with a list it reads: one registered without a
// shape is the code's alone, and a refusal is one line naming the effect,
// the element and the file.
TEST_F(ActionFixture, EffectRegistryPlaysFromDataOnlyWhatABuilderReads)
{
    EffectRegistry& effects = *EffectRegistry::instance();
    effects.registerEffect("CodeList", &buildCounted);
    effects.registerEffect("Reader", &buildCounted, EffectShape::SubjectWords);
    effects.registerEffect("Reader", &buildCounted, EffectShape::None); // the first shape stays
    EXPECT_EQ(effects.shapeOf("CodeList"), EffectShape::CodeOnly);
    EXPECT_EQ(effects.shapeOf("Reader"), EffectShape::SubjectWords);
    EXPECT_FALSE(effects.shapeOf("Unknown").has_value());
    EXPECT_FALSE(effects.shapeOf(nullptr).has_value());

    // The relation has a direction and need not hold the other way round. A None builder takes the
    // layouts tried here, while CodeOnly takes none, not even its own. Subject accepts several
    // layouts but neither SceneLink nor Text. ObjectTargetPairs and Objects do not stand in for
    // each other either way.
    const struct {
        EffectShape builder;
        EffectShape layout;
        bool reads;
    } cases[] = {
        {EffectShape::None, EffectShape::SceneLink, true},
        {EffectShape::None, EffectShape::Text, true},
        {EffectShape::CodeOnly, EffectShape::CodeOnly, false},
        {EffectShape::CodeOnly, EffectShape::SubjectWords, false},
        {EffectShape::Subject, EffectShape::SubjectWords, true},
        {EffectShape::Subject, EffectShape::MessageBoxEntry, true},
        {EffectShape::Subject, EffectShape::ObjectiveHint, true},
        {EffectShape::Subject, EffectShape::ObjectTargetPairs, true},
        {EffectShape::Subject, EffectShape::SceneLink, false},
        {EffectShape::Subject, EffectShape::Text, false},
        {EffectShape::Subject, EffectShape::LeakReport, false},
        {EffectShape::Words, EffectShape::SubjectWords, true},
        {EffectShape::Words, EffectShape::MessageBoxEntry, false},
        {EffectShape::Words, EffectShape::SceneLink, false},
        {EffectShape::SubjectWords, EffectShape::SubjectWords, true},
        {EffectShape::SubjectWords, EffectShape::MessageBoxEntry, false},
        {EffectShape::SubjectWords, EffectShape::ObjectiveHint, false},
        {EffectShape::SceneLink, EffectShape::SceneLink, true},
        {EffectShape::SceneLink, EffectShape::SubjectWords, false},
        {EffectShape::MessageBoxEntry, EffectShape::SubjectWords, false},
        {EffectShape::ObjectTargetPairs, EffectShape::Objects, false},
        {EffectShape::Objects, EffectShape::ObjectTargetPairs, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectRegistry::reads(c.builder, c.layout), c.reads)
            << EffectRegistry::describe(c.builder) << " / " << EffectRegistry::describe(c.layout);

    // Adds the result of each comparison as 0 or 1, so it counts matching lines, not occurrences
    // within a line.
    auto count = [](const char* text) {
        int n = 0;
        for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
            n += line.find(text) != std::string::npos;
        return n;
    };
    gBuilt = 0;
    LogManager::instance()->getBufferAppender()->clear();
    // The list has two entries, no subject and the words "1 2". The cast only fits the literal to
    // the list's non-const pointer type; the builder used here does not read it.
    EffectRegistry::Arguments arguments{nullptr, const_cast<char*>("1 2")};
    const EffectRegistry::Origin origin{"playEffect", "scenes/hall.xml"};
    effects.playFromData("Reader", EffectShape::SubjectWords, origin, "t", true, &arguments);
    EXPECT_EQ(gBuilt, 1);
    EXPECT_TRUE(LogManager::instance()->getBufferAppender()->getLines().empty());
    // One play is refused because the builder belongs to the code, the other because its layout
    // differs. Neither reaches the builder, so gBuilt stays at 1, and the total of 2 lines shows
    // that each refusal is logged once.
    effects.playFromData("CodeList", EffectShape::SubjectWords, origin, "t", true, &arguments);
    effects.playFromData("Reader", EffectShape::SceneLink, origin, "t", true, &arguments);
    EXPECT_EQ(gBuilt, 1);
    EXPECT_EQ(count("Effect not played"), 2);
    EXPECT_EQ(count("CodeList, element: playEffect, file: scenes/hall.xml"), 1);
    EXPECT_EQ(count("Reader, element: playEffect, file: scenes/hall.xml"), 1);
    EXPECT_EQ(LogManager::instance()->getBufferAppender()->getLines().size(), 2u);
    // fits answers false only where a known builder cannot read the layout. For an unknown name it
    // says true, so that the play which follows reports the unknown name and the problem is not
    // described wrongly as a matter of shape.
    EXPECT_FALSE(effects.fits("CodeList", EffectShape::Subject, origin));
    EXPECT_TRUE(effects.fits("Unknown", EffectShape::Subject, origin)); // playing it says it is unknown
    EXPECT_TRUE(effects.fits("", EffectShape::Subject, origin));
    effects.playEffect("CodeList", "t", true, &arguments); // the code plays it as ever
    EXPECT_EQ(gBuilt, 2);
}

// ---- actions that change the categories while they are walked ------------

std::string gSnapshot;

void opStop(const char* name) { ActionManager::instance()->removeCategory(name); }
void opFinish(const char* name) { ActionManager::instance()->finishCategory(name); }
void opClear(const char*) { ActionManager::instance()->clear(); }
// Effect name and empty tag together give the run name "victim", so buildReplay removes the very
// category whose node is making this call, and a new one takes its place.
void opReplay(const char* name) { EffectRegistry::instance()->playEffect(name, "", true, nullptr); }
// Replaces every category while one of them is being walked. The document is local, so the loaded
// state must not depend on it after the return.
void opLoad(const char*)
{
    TiXmlDocument doc;
    doc.Parse(gSnapshot.c_str());
    ActionManager::instance()->loadState(doc.RootElement());
}

qor::ActionGraph* buildReplay(const char* runName, EffectRegistry::Arguments*)
{
    ActionManager::instance()->removeCategory(runName);
    GraphBuilder b;
    b.root(b.trace("replayed"));
    return b.graph;
}

TEST_F(ActionFixture, ActionsMayRemoveClearReplayOrLoadTheCategoryBeingWalked)
{
    struct Case {
        const char* label;
        CallbackManager::Callback op;
        std::vector<std::string> trace;
    };
    // The traces tell the operations apart. After "stop" the wait of 10 seconds never ends, so
    // "after" is missing, while "finish" forces it through and "after" plays before "other".
    // "clear" and "load" take away the category "zzz" as well, so not even "other" appears. In
    // "replay" the new graph waits for the next pass and comes after "other".
    const Case cases[] = {
        {"stop", &opStop, {"before", "other"}},
        {"finish", &opFinish, {"before", "after", "other"}},
        {"clear", &opClear, {"before"}},
        {"replay", &opReplay, {"before", "other", "replayed"}},
        {"load", &opLoad, {"before"}},
    };
    EffectRegistry::instance()->registerEffect("victim", &buildReplay);
    {
        // Taken while the manager has no categories, so loading the snapshot later amounts to
        // removing everything.
        TiXmlElement empty("x");
        ActionManager::instance()->saveState(&empty);
        gSnapshot = printed(empty);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gTrace.clear();
        // Registering the same id again replaces the callback of the last case. Effects behave
        // differently: there the first builder registered under a name stays.
        CallbackManager::instance()->registerCallback("op", c.op);
        GraphBuilder victim;
        // The callback sits between two nodes, so there is still work behind it when it changes
        // the manager. A walk that went on with the removed graph would play "after" or touch
        // freed nodes.
        victim.chain({victim.trace("before"), victim.callback("op", "victim"), victim.wait(10.0f), victim.trace("after")});
        victim.root(victim.wait(0.125f)); // a second node, walked after the callback
        ActionManager::instance()->schedule(victim.graph, "victim")->setRunning(true);
        GraphBuilder other;
        other.chain({other.wait(0.125f), other.trace("other")});
        // The name "zzz" sorts behind "victim", so this category is walked after the change and
        // shows whether the walk found its way on.
        ActionManager::instance()->schedule(other.graph, "zzz")->setRunning(true);
        step(3, 0.25f);
        EXPECT_EQ(traceNames(), c.trace);
        EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
    }
}

// The names are passed through this global because the callback can be given only one string.
std::vector<std::string> gToRemove;
void opRemoveListed(const char*)
{
    for (const std::string& name : gToRemove)
        ActionManager::instance()->removeCategory(name.c_str());
}

// The walk goes on past categories removed from inside it: the one being
// walked, the next one, both, or one already walked.
TEST_F(ActionFixture, WalkGoesOnPastCategoriesRemovedDuringIt)
{
    struct Case {
        std::vector<std::string> removed;
        std::vector<std::string> trace;
    };
    // b removing itself loses "b-after", while removing c leaves b to finish. Removing both is
    // tried in either order, as the walk must survive losing its current and its next category
    // whichever goes first. a has already been walked, so removing it changes nothing in the
    // trace.
    const Case cases[] = {
        {{"b"}, {"a", "b", "c", "d"}},
        {{"c"}, {"a", "b", "b-after", "d"}},
        {{"b", "c"}, {"a", "b", "d"}},
        {{"c", "b"}, {"a", "b", "d"}},
        {{"a", "c", "d"}, {"a", "b", "b-after"}},
    };
    CallbackManager::instance()->registerCallback("remove", &opRemoveListed);
    for (const Case& c : cases) {
        gTrace.clear();
        gToRemove = c.removed;
        for (const char* name : {"a", "b", "c", "d"}) {
            GraphBuilder g;
            if (std::string(name) == "b")
                g.chain({g.trace("b"), g.callback("remove", ""), g.trace("b-after")});
            else
                g.chain({g.wait(0.125f), g.trace(name)});
            ActionManager::instance()->schedule(g.graph, name)->setRunning(true);
        }
        step(1, 0.25f);
        EXPECT_EQ(traceNames(), c.trace) << "removing " << c.removed.size() << " from b";
        ActionManager::instance()->clear();
    }
}

// Finishing the chosen graphs of a run ends those alone, in the run's
// order; the others play on to their own end. A chosen graph's forced
// callback that finishes the whole run ends the others too, once the
// chosen ones are through.
TEST_F(ActionFixture, FinishingTheChosenGraphsOfARunLeavesTheOthersPlaying)
{
    struct Case {
        const char* label;
        const char* twoCalls; // the callback the chosen graph's last node calls; "": none
        std::vector<std::string> atFinish;
        std::vector<std::string> atEnd;
    };
    // "two" is forced ahead of its time and comes first in both cases. In the plain case the
    // others follow at 1.0 and 2.0 seconds. In the second, the forced graph calls opFinish on the
    // run while it is being finished itself; the others then end within the same call, and the 12
    // passes afterwards add nothing.
    const Case cases[] = {
        {"plain", "", {"two"}, {"two", "one", "three"}},
        {"finishing the run", "op", {"two", "one", "three"}, {"two", "one", "three"}},
    };
    CallbackManager::instance()->registerCallback("op", &opFinish);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gTrace.clear();
        for (const char* name : {"one", "two", "three"}) {
            GraphBuilder g;
            // All three graphs join the one category "run", which keeps them in the order they
            // were scheduled. "three" waits twice as long, so the plain case also shows it playing
            // on after "one" has ended.
            g.chain({g.wait(std::string(name) == "three" ? 2.0f : 1.0f), g.trace(name),
                     g.callback(std::string(name) == "two" ? c.twoCalls : "", "run")});
            ActionManager::instance()->schedule(g.graph, "run")->setRunning(true);
        }
        // The graph is chosen by its content. Only a callback node whose parameter is "two"
        // matches, and that is the trace node; the last node of each graph carries "run" as its
        // parameter and cannot match.
        ActionManager::instance()->finishInCategory("run", [](const qor::ActionGraph& graph) {
            return graph.hasNode([](const qor::ActionNode& node) {
                const auto* trace = dynamic_cast<const qor::ActionCallback*>(&node);
                return trace != nullptr && trace->getParameters() == "two";
            });
        });
        EXPECT_EQ(traceNames(), c.atFinish);
        step(12, 0.25f);
        EXPECT_EQ(traceNames(), c.atEnd);
        EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
    }
}

// What a callback node learns of the run it plays in: the walked category,
// a category finished from inside another's walk, and nothing outside.
TEST_F(ActionFixture, ACallbackNodeKnowsTheCategoryItRunsIn)
{
    // The callback is a plain function pointer, so the lambda cannot capture. A static local can
    // be used without a capture, but it lives on after the test and is therefore emptied first.
    static std::vector<std::string> seen;
    seen.clear();
    CallbackManager::instance()->registerCallback("whoRuns", [](const char* finish) {
        seen.push_back(ActionManager::instance()->updatingCategoryName());
        if (finish != nullptr && *finish != '\0')
            ActionManager::instance()->finishCategory(finish);
    });
    GraphBuilder walked;
    walked.chain({walked.callback("whoRuns", "later"), walked.callback("whoRuns", "")});
    ActionManager::instance()->schedule(walked.graph, "first")->setRunning(true);
    GraphBuilder finished;
    // A wait of 100 seconds makes sure that the second graph reaches its callback only through the
    // forced finish.
    finished.chain({finished.wait(100.0f), finished.callback("whoRuns", "")});
    ActionManager::instance()->schedule(finished.graph, "later")->setRunning(true);
    step(1, 0.25f);
    // The first callback notes "first" and finishes "later", whose own callback notes "later". The
    // second callback of the outer graph notes "first" again, so the name has to be restored when
    // a finish made inside another walk returns. Outside a walk it is empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "later", "first"}));
    EXPECT_EQ(ActionManager::instance()->updatingCategoryName(), "");
    ActionManager::instance()->clear();
}

// A request is only noted, so the category is still there right afterwards. The next update
// carries it out before running anything: three effects were played, but only two A entries
// appear.
TEST_F(ActionFixture, StopRequestsTakeEffectAtTheNextUpdate)
{
    EffectRegistry& effects = *EffectRegistry::instance();
    ActionManager& manager = *ActionManager::instance();
    effects.playEffect1("Sequence", "1", nullptr);
    effects.playEffect1("Sequence", "2", nullptr);
    effects.playEffect1("Sequence", "3", nullptr);
    manager.requestStopCategory("Sequence1");
    EXPECT_TRUE(manager.hasCategory("Sequence1"));
    step(1, 0.25f);
    EXPECT_FALSE(manager.hasCategory("Sequence1"));
    EXPECT_EQ(traceNames(), (std::vector<std::string>{"A", "A"}));
    // The empty target matches both runs that are left. Both can still be found until the next
    // update, and the search returns the first in name order.
    manager.requestStopCategoriesByTarget("");
    EXPECT_EQ(manager.findCategoryByTarget(""), "Sequence2");
    EXPECT_EQ(manager.findCategoryByTarget("hero"), "");
    step(1, 0.25f);
    EXPECT_EQ(manager.getCategoryCount(), 0u);
}

// The save writer saves categories and layers and asks for stops on its own
// thread while the main thread updates and plays effects.
TEST_F(ActionFixture, WriterThreadSavesAndRequestsStopsWhileTheMainThreadRuns)
{
    EffectRegistry& effects = *EffectRegistry::instance();
    ActionManager& manager = *ActionManager::instance();
    LogicLayerManager& layers = *LogicLayerManager::instance();
    // Both flags cross the thread boundary and are atomic for that reason. The manager references
    // above are fetched before the writer starts, so both threads work on the same instances.
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    // The elements are local to the writer, so the managers are the only shared state. Among other
    // names it asks to stop "Sequence3", which the main thread keeps playing again, and a target
    // that no Sequence node has.
    std::thread writer([&] {
        while (!stop.load()) {
            TiXmlElement categories("x");
            manager.saveState(&categories);
            TiXmlElement saved("y");
            layers.saveState(&saved);
            manager.requestStopCategory("Sequence3");
            manager.requestStopCategoriesByTarget("hero");
            ++saves;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const char* tags[] = {"0", "1", "2", "3", "4"};
    // Runs at least 300 rounds and goes on until the writer has saved 20 times, so the two really
    // overlap even if the writer gets little time. Layer 2 is switched off in every seventh round
    // to change the layers while they are being saved.
    for (int i = 0; i < 300 || saves.load() < 20; ++i) {
        effects.playEffect1("Sequence", tags[i % 5], nullptr);
        layers.setLayerEnabled(2, i % 7 != 0);
        manager.update(0.125f);
    }
    stop = true;
    // The thread uses locals of this test by reference, so it has to end before they go.
    // Destroying a thread object that is still joinable would also terminate the program.
    writer.join();

    // A request made on another thread is carried out by the next update.
    effects.playEffect1("Sequence", "3", nullptr);
    // Joining at once means that the request is complete before the next line. The category is
    // still there, which shows that the other thread removes nothing itself; the update on the
    // main thread does.
    std::thread([&] { manager.requestStopCategory("Sequence3"); }).join();
    EXPECT_TRUE(manager.hasCategory("Sequence3"));
    manager.update(0.125f);
    EXPECT_FALSE(manager.hasCategory("Sequence3"));
}

// ---- logic layers ---------------------------------------------------------

TEST_F(ActionFixture, LogicLayerSaveAndLoad)
{
    // A new manager starts with layer 2 enabled and nothing else. Turning layer 4 off and then
    // adding it again shows that addLayer keeps the state of a layer it knows.
    LogicLayerManager& layers = *LogicLayerManager::instance();
    TiXmlElement fresh("x");
    layers.saveState(&fresh);
    EXPECT_EQ(printed(fresh), "<logic-layers><logic-layer><layer>2</layer><state>1</state></logic-layer></logic-layers>");

    layers.setLayerEnabled(4, false);
    layers.addLayer(4);
    EXPECT_FALSE(layers.isLayerEnabled(4)) << "adding a known layer does not re-enable it";

    TiXmlDocument doc;
    // Three entries, of which the last has no id and is skipped with a log line. Layer 2 is not
    // listed but is there after the load, so the count is 2, 5 and 6, making three, and layer 4 is
    // gone.
    doc.Parse("<logic-layers><logic-layer><layer>5</layer><state>0</state></logic-layer>"
              "<logic-layer><layer>6</layer></logic-layer><logic-layer><state>0</state></logic-layer></logic-layers>");
    ASSERT_TRUE(layers.loadState(doc.RootElement()));
    EXPECT_TRUE(layers.isLayerEnabled(2));
    EXPECT_FALSE(layers.isLayerEnabled(5));
    EXPECT_TRUE(layers.isLayerEnabled(6)) << "no state: enabled";
    EXPECT_FALSE(layers.hasLayer(4)) << "a load replaces every layer";
    EXPECT_EQ(layers.layerCount(), 3u);
    EXPECT_TRUE(logged("without a layer id"));

    TiXmlDocument off;
    // The state may also be written as a word: "false" counts like 0. It shows as well that a save
    // can turn layer 2 off, although a load adds it enabled when it is not listed.
    off.Parse("<logic-layers><logic-layer><layer>2</layer><state>false</state></logic-layer></logic-layers>");
    layers.loadState(off.RootElement());
    EXPECT_FALSE(layers.isLayerEnabled(2));
    // Unlike a load, clear does not put layer 2 back.
    layers.clear();
    EXPECT_EQ(layers.layerCount(), 0u);
}

// An effect name from data that names nothing is said once per play; an
// empty one plays nothing and says nothing.
TEST_F(ActionFixture, UnknownEffectNameIsLoggedOncePerPlayAndAnEmptyOneIsSilent)
{
    EffectRegistry& effects = *EffectRegistry::instance();
    auto count = [](const char* text) {
        int n = 0;
        for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
            n += line.find(text) != std::string::npos;
        return n;
    };
    LogManager::instance()->getBufferAppender()->clear();
    effects.playEffect1("EffectNoSuch", "tag", nullptr);
    effects.playEffect2("EffectNoSuch", "", nullptr, nullptr, EffectRegistry::kDefaultLogicLayer);
    // Two plays must give two lines, whichever play function is used. The second count looks for
    // the bare name and also finds 2, so no other line mentions the effect.
    EXPECT_EQ(count("Effect not registered, skipped: EffectNoSuch"), 2);
    EXPECT_EQ(count("EffectNoSuch"), 2);
    // The number of lines is taken before the empty and null names are played. Comparing totals
    // catches a message of any wording.
    const std::size_t lines = LogManager::instance()->getBufferAppender()->getLines().size();
    effects.playEffect1("", "tag", nullptr);
    effects.playEffect1(nullptr, "tag", nullptr);
    EXPECT_EQ(LogManager::instance()->getBufferAppender()->getLines().size(), lines);
    EXPECT_FALSE(effects.isEffectPlaying("EffectNoSuch", "tag"));
}

} // namespace

// Takes several names in one string, separated by commas, because a callback gets a single
// parameter. Each name gets a new graph, scheduled under it: where the category exists the graph
// joins it, otherwise the category is created in the middle of the walk.
void opPlayListed(const char* names)
{
    for (const std::string& name : splitString(names, ',')) {
        GraphBuilder g;
        g.root(g.trace("new-" + name));
        ActionManager::instance()->schedule(g.graph, name.c_str())->setRunning(true);
    }
}

// Effects played from inside the walk: a name after the one being walked runs
// in the same pass, an earlier one from the next pass; joining the category
// being walked runs at once, joining one already walked waits. Inserting
// before the walk's place must neither repeat nor skip a category.
TEST_F(ActionFixture, EffectsPlayedDuringTheWalkRunByTheirNames)
{
    struct Case {
        const char* played;
        std::vector<std::pair<std::string, int>> trace; // name and pass
    };
    // The calls are made while "d" is being walked. In the last case e and g lie ahead and play in
    // pass 1, while a and c lie behind and have to wait for pass 2. b, d and f are expected once
    // each in every case; a name twice or not at all would mean that the walk lost its place.
    const Case cases[] = {
        {"a", {{"b", 1}, {"d", 1}, {"f", 1}, {"new-a", 2}}},
        {"c", {{"b", 1}, {"d", 1}, {"f", 1}, {"new-c", 2}}},
        {"e", {{"b", 1}, {"d", 1}, {"new-e", 1}, {"f", 1}}},
        {"g", {{"b", 1}, {"d", 1}, {"f", 1}, {"new-g", 1}}},
        {"b", {{"b", 1}, {"d", 1}, {"f", 1}, {"new-b", 2}}},
        {"d", {{"b", 1}, {"d", 1}, {"new-d", 1}, {"f", 1}}},
        {"f", {{"b", 1}, {"d", 1}, {"f", 1}, {"new-f", 1}}},
        {"a,c,e,g", {{"b", 1}, {"d", 1}, {"new-e", 1}, {"f", 1}, {"new-g", 1}, {"new-a", 2}, {"new-c", 2}}},
    };
    CallbackManager::instance()->registerCallback("play", &opPlayListed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        gTrace.clear();
        gPass = 0;
        for (const char* name : {"b", "d", "f"}) {
            GraphBuilder g;
            // The waits of 10 seconds keep b, d and f alive for both passes. Without them b would
            // be gone when its name is played, and joining a category already walked would not be
            // tested.
            if (std::string(name) == "d")
                g.chain({g.trace(name), g.callback("play", c.played), g.wait(10.0f)});
            else
                g.chain({g.trace(name), g.wait(10.0f)});
            ActionManager::instance()->schedule(g.graph, name)->setRunning(true);
        }
        step(2, 0.25f);
        std::vector<std::pair<std::string, int>> trace;
        for (const TraceEntry& e : gTrace)
            trace.emplace_back(e.name, e.pass);
        EXPECT_EQ(trace, c.trace);
        // The categories are still present after two passes, so the stored order can be checked as
        // well as the order of play. They have to be cleared below, because the long waits would
        // carry them into the next case.
        std::vector<std::string> names;
        ActionManager::instance()->getCategoryNames(names);
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        ActionManager::instance()->clear();
    }
}

// Categories of many effects each, and graphs of many parallel nodes, keep
// their order when elements and nodes leave from the middle.
TEST_F(ActionFixture, ManyEffectsUnderOneNameAndManyParallelNodesKeepTheirOrder)
{
    // The first to end leaves from the front while a later one ends in the
    // same pass as one before it.
    const float waits[] = {0.25f, 0.5f, 1.0f, 0.75f, 0.5f};
    // Five graphs under one name end at passes 1, 2, 4, 3 and 2. Elements therefore leave from the
    // front, the middle and the end, and those that remain must neither swap places nor miss an
    // update.
    for (int i = 0; i < 5; ++i) {
        GraphBuilder g;
        g.chain({g.wait(waits[i]), g.trace("e" + std::to_string(i))});
        ActionManager::instance()->schedule(g.graph, "many")->setRunning(true);
    }
    GraphBuilder wide;
    for (int i = 0; i < 6; ++i) {
        // The extra 0.125 puts each end in the middle of a pass: 0.375 ends in pass 2, 0.625 in
        // pass 3, 0.875 in pass 4 and 1.125 in pass 5. The sixth node wraps round to the first
        // length, so n0 and n5 end together.
        const std::uint32_t wait = wide.wait(waits[i % 5] + 0.125f);
        wide.root(wait).link(wait, wide.trace(std::string(1, 'n') + std::to_string(i)));
    }
    ActionManager::instance()->schedule(wide.graph, "wide")->setRunning(true);
    step(5, 0.25f);
    // Within a pass "many" comes before "wide" by name, and inside each one the order of
    // scheduling or of ids holds. Pass 2 shows both: e1 and e4 from the category, then n0 and n5
    // from the graph.
    const std::vector<std::pair<std::string, int>> expected = {
        {"e0", 1}, {"e1", 2}, {"e4", 2}, {"n0", 2}, {"n5", 2}, {"e3", 3}, {"n1", 3}, {"n4", 3}, {"e2", 4}, {"n3", 4},
        {"n2", 5}};
    std::vector<std::pair<std::string, int>> trace;
    for (const TraceEntry& e : gTrace)
        trace.emplace_back(e.name, e.pass);
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
}
