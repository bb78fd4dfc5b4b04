// The effect builders' frame on the library's scene with a fixed step: the
// five category policies, the node patterns' timelines and ids, cycles, and
// argument lists that are short or carry a null subject.

#include "ActionLibraryFixture.h"

#include "ActionManager.h"
#include "ActionCallback.h"
#include "CallbackManager.h"
#include "EffectBuilder.h"
#include "InterpolatableAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace qor;
using namespace librarytest;
using actiontest::gTrace;
using actiontest::step;

namespace {

// These tests build effect graphs with EffectBuilder, hand them to the ActionManager under a run
// name, advance time in fixed steps and check the sprite, the callbacks and the category. A
// builder applies its category policy to plays already under its name while it is constructed, and
// release() then hands its graph to whoever schedules or deletes it. Callbacks leave their marks
// in gTrace and gCalls, which the tests read in call order. The later cases feed argument lists to
// buildNudge and EffectArguments to see what is refused and what is logged.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

// Alpha is the top 8 bits of the colour word, so 0 is fully transparent and 255 opaque.
std::uint8_t alphaByte(const GraphicObject* object) { return static_cast<std::uint8_t>(object->getColor() >> 24); }

std::vector<std::string> gCalls;
void recordState(const char* parameter) { gCalls.push_back(std::string("state ") + parameter); }
void recordVisible(const char* parameter) { gCalls.push_back(std::string("visible ") + parameter); }

// Drops the pass number of each entry; tests that care about the update in which a call came read
// gTrace itself.
std::vector<std::string> traced()
{
    std::vector<std::string> names;
    for (const actiontest::TraceEntry& entry : gTrace)
        names.push_back(entry.name);
    return names;
}

// A builder written on the frame: moves its subject by the two words given.
ActionGraph* buildNudge(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectNudge", arguments, "an offset x and y");
    auto* object = args.subject<GraphicObject>("sprite != NULL");
    float dx = 0.0f;
    float dy = 0.0f;
    // The order matters: a missing subject stops the check before the words are touched, and the
    // count is checked before either word is read. Each failure therefore logs its own reason.
    if (object == nullptr || !args.words().exactly(2) || !args.words().read(0, &dx) || !args.words().read(1, &dy))
        return nullptr;
    // Built only after the arguments have passed, because the constructor already applies Remove
    // to runName; a refused call leaves an earlier play alone.
    EffectBuilder b(runName, CategoryPolicy::Remove);
    // With a duration of zero the whole offset is applied in the first update.
    b.moveBy(object, dx, dy, 0.0f, LINEAR);
    return b.release();
}

class EffectBuilderTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // gCalls is a global that outlives each test, so calls from an earlier one would otherwise
        // be counted here.
        gCalls.clear();
        // These are the names that setStateByCallback and setVisibleByCallback call, so the
        // recorders see exactly the text those nodes send.
        CallbackManager::instance()->registerCallback("ActionSetItemState", &recordState);
        CallbackManager::instance()->registerCallback("ActionSetItemVisible", &recordVisible);
    }
    static void run(EffectBuilder& b, const char* name = "Fx")
    {
        // release() gives the graph away, so a test must add all its nodes before calling run. The
        // name has to match the builder's run name for a later policy to find this play.
        ActionManager::instance()->schedule(b.release(), name, 2, true);
    }
    // Under "Fx": a long wait, then "end".
    static void playRunning()
    {
        EffectBuilder b("Fx", CategoryPolicy::None);
        b.waitThenCallback(10.0f, "trace", "end");
        run(b);
        // One update puts the graph under way with 9.75 s of its wait left, so "end" can appear
        // early only if a policy forces it.
        step(1, 0.25f);
    }
};

struct PolicyCase {
    CategoryPolicy policy;
    bool runningAfterPlay; // the earlier graph's category right after the new play's build
    bool endCalled;        // the earlier graph ran its last node
    // What isKept() answers: true only when the policy is Keep and a play is already running.
    bool kept;
};

class PolicyTest : public EffectBuilderTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(PolicyTest, ActsOnTheEarlierPlayOnly)
{
    const PolicyCase& c = GetParam();
    playRunning();
    ASSERT_TRUE(ActionManager::instance()->hasCategory("Fx"));

    // This builder's graph is never scheduled, so any "Fx" category found below belongs to the
    // earlier play.
    EffectBuilder b("Fx", c.policy);
    EXPECT_EQ(b.isKept(), c.kept);
    // Checked before the next step, which proves that the finishing policies run the last node
    // during construction and not in an update.
    EXPECT_EQ(traced(), c.endCalled ? std::vector<std::string>{"end"} : std::vector<std::string>{});
    step(1, 0.25f); // a finished graph ends in its next update
    EXPECT_EQ(ActionManager::instance()->hasCategory("Fx"), c.runningAfterPlay);
}

// Finish and FinishAndRemove share a row: both call "end" at build time, and by the check after
// the step the category is gone. Remove drops the earlier play without calling it.
INSTANTIATE_TEST_SUITE_P(Policies, PolicyTest,
                         ::testing::Values(PolicyCase{CategoryPolicy::Remove, false, false, false},
                                           PolicyCase{CategoryPolicy::FinishAndRemove, false, true, false},
                                           PolicyCase{CategoryPolicy::Keep, true, false, true},
                                           PolicyCase{CategoryPolicy::Finish, false, true, false},
                                           PolicyCase{CategoryPolicy::None, true, false, false}));

TEST_F(EffectBuilderTest, KeepWithNothingRunningBuilds)
{
    EffectBuilder b("Fx", CategoryPolicy::Keep);
    EXPECT_FALSE(b.isKept());
}

TEST_F(EffectBuilderTest, KeptPlayEndsAtOnceAndTheFirstFinishes)
{
    playRunning();
    EffectBuilder b("Fx", CategoryPolicy::Keep);
    ASSERT_TRUE(b.isKept());
    // A kept builder's graph can still be scheduled, so callers need no special path; it must end
    // without disturbing the first play.
    run(b, "Fx");
    step(1, 0.25f);
    EXPECT_TRUE(ActionManager::instance()->hasCategory("Fx"));
    // The 40 steps add 10 s to the 0.5 s already played, which passes the first graph's 10 s wait.
    // A single "end" shows that the second play added none.
    step(40, 0.25f);
    EXPECT_EQ(traced(), std::vector<std::string>{"end"});
    EXPECT_FALSE(ActionManager::instance()->hasCategory("Fx"));
}

TEST_F(EffectBuilderTest, ShowAndFadeInStartsHiddenAtZeroAndEndsOpaque)
{
    // The sprite starts opaque, hidden and disabled, the reverse of what the pattern must set up
    // as it is built.
    hero()->setAlpha(1.0f);
    hero()->setVisible(false);
    hero()->setEnabled(false);
    EffectBuilder b("Fx");
    const EffectBuilder::Steps steps = b.showAndFadeIn(hero());
    EXPECT_EQ(steps.first, 1u);
    EXPECT_EQ(steps.last, 1u);
    // The pattern is one node with id 1, so the indexer stands at 2, the id for the next node.
    EXPECT_EQ(b.graph()->getNodeIndexer(), 2u);
    // Before the first frame.
    EXPECT_EQ(alphaByte(hero()), 0);
    EXPECT_TRUE(hero()->isVisible());
    EXPECT_TRUE(hero()->isEnabled());

    run(b);
    step(1, 0.25f);
    EXPECT_GT(alphaByte(hero()), 127); // eased out: past half at half time
    EXPECT_LT(alphaByte(hero()), 255);
    // The second quarter second completes the 0.5 s fade, but the category goes only in the update
    // after that.
    step(1, 0.25f);
    EXPECT_EQ(alphaByte(hero()), 255);
    step(1, 0.25f);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("Fx"));
}

TEST_F(EffectBuilderTest, FadeAndHideFadesFromFullThenParksAndHides)
{
    hero()->setAlpha(0.25f);
    EffectBuilder b("Fx");
    // The pattern ends in two separate nodes, 3 and 4, and a follower has to wait for both.
    // Building it also lifts the alpha from 0.25 to full at once.
    const EffectBuilder::Steps steps = b.fadeAndHide(hero());
    EXPECT_EQ(steps.first, 1u);
    EXPECT_EQ(steps.last, 3u);
    EXPECT_EQ(steps.alsoLast, 4u);
    EXPECT_EQ(alphaByte(hero()), 255);
    // A node after the pattern waits for both of its ends.
    const std::uint32_t after = b.addNode<ActionCallback>("trace", "after");
    b.chain(steps, after);

    run(b);
    step(1, 0.25f);
    EXPECT_TRUE(hero()->isVisible());
    EXPECT_EQ(hero()->getPosition(), Vector2(10, 10));
    EXPECT_TRUE(traced().empty());
    // The fade ends in this update, and the nodes behind it take no time, so parking, hiding and
    // "after" all happen in the same step.
    step(1, 0.25f);
    EXPECT_EQ(alphaByte(hero()), 0);
    EXPECT_EQ(hero()->getPosition(), Vector2(0, 2000));
    EXPECT_FALSE(hero()->isVisible());
    EXPECT_FALSE(hero()->isEnabled());
    EXPECT_EQ(traced(), std::vector<std::string>{"after"});
}

TEST_F(EffectBuilderTest, WaitThenCallbackCallsAtItsTime)
{
    EffectBuilder b("Fx");
    // Neither pattern names a parent, so both start together: "now" comes first although it was
    // added second, and "late" follows one update later, at 0.5 s.
    b.waitThenCallback(0.5f, "trace", "late");
    b.waitThenCallback(0.0f, "trace", "now");
    run(b);
    step(1, 0.25f);
    ASSERT_EQ(gTrace.size(), 1u);
    EXPECT_EQ(gTrace[0].name, "now");
    step(1, 0.25f);
    ASSERT_EQ(gTrace.size(), 2u);
    EXPECT_EQ(gTrace[1].name, "late");
    EXPECT_EQ(gTrace[1].pass, gTrace[0].pass + 1);
}

TEST_F(EffectBuilderTest, StateAndVisibleCallbacksCarryItemAndNumber)
{
    EffectBuilder b("Fx");
    // Each call returns its node's id, and passing it on as the parent fixes the order. The
    // callback gets one string, with a bool written as 0 or 1.
    const std::uint32_t first = b.setStateByCallback("item1", 3);
    const std::uint32_t second = b.setVisibleByCallback("item1", false, first);
    b.setVisibleByCallback("door", true, second);
    run(b);
    step(1, 0.25f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"state item1 3", "visible item1 0", "visible door 1"}));
}

TEST_F(EffectBuilderTest, AlphaStepBringsAHiddenObjectBack)
{
    hero()->setAlpha(0.0f);
    EffectBuilder b("Fx");
    // The first step holds the alpha at zero and the second must lift it from there; scaling the
    // current alpha would leave it at zero.
    const std::uint32_t keep = b.alphaStep(hero(), 0.0f);
    b.alphaStep(hero(), 1.0f, keep);
    run(b);
    step(1, 0.25f);
    EXPECT_EQ(alphaByte(hero()), 255);
}

TEST_F(EffectBuilderTest, MoveToTakesItsOffsetAtBuildTime)
{
    EffectBuilder b("Fx");
    // From (10, 10) the target gives an offset of (40, 20), fixed here. After the outside move to
    // (15, 10), half the time gives (35, 20) and the end is (55, 30), not (50, 30).
    b.moveTo(hero(), 50.0f, 30.0f, 0.5f, LINEAR);
    // Moved by someone else after the build: the move still adds its offset.
    hero()->move(5.0f, 0.0f);
    run(b);
    step(1, 0.25f);
    EXPECT_EQ(hero()->getPosition(), Vector2(35, 20));
    step(1, 0.25f);
    EXPECT_EQ(hero()->getPosition(), Vector2(55, 30));
}

TEST_F(EffectBuilderTest, LoopBackRepeatsUntilTheCategoryIsRemoved)
{
    EffectBuilder b("Fx");
    const EffectBuilder::Steps beat = b.waitThenCallback(0.25f, "trace", "beat");
    EXPECT_TRUE(b.loopBack(beat.last, beat.first));
    run(b);
    // Each lap waits 0.25 s, so eight steps give eight beats.
    step(8, 0.25f);
    EXPECT_EQ(gTrace.size(), 8u);
    EXPECT_TRUE(ActionManager::instance()->hasCategory("Fx"));
    ActionManager::instance()->removeCategory("Fx");
    step(4, 0.25f);
    EXPECT_EQ(gTrace.size(), 8u);
}

TEST_F(EffectBuilderTest, FinishRunsALoopOnce)
{
    EffectBuilder b("Fx");
    const EffectBuilder::Steps beat = b.waitThenCallback(0.25f, "trace", "beat");
    EXPECT_TRUE(b.loopBack(beat.last, beat.first));
    run(b);
    // Half of the wait has passed, so no beat has been called yet.
    step(1, 0.125f);
    // Finish runs the remaining nodes once and does not follow the loop back, which would have no
    // end. The one beat is there before any further update.
    EffectBuilder next("Fx", CategoryPolicy::Finish);
    EXPECT_EQ(gTrace.size(), 1u);
    step(2, 0.25f);
    EXPECT_EQ(gTrace.size(), 1u);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("Fx"));
}

struct ArgumentCase {
    const char* name;
    bool withList;
    std::vector<const char*> elements; // "hero" stands for the sprite, "null" for a null pointer
    bool builds;
    // Null means the list is good, and then no refusal line may appear.
    const char* logged;
};

class ArgumentTest : public EffectBuilderTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentTest, ShortOrBadListsLogAndBuildNothing)
{
    const ArgumentCase& c = GetParam();
    EffectRegistry::Arguments list;
    for (const char* element : c.elements) {
        // Compared as std::string because two const char pointers would compare addresses, not
        // text.
        if (std::string(element) == "hero")
            list.push_back(hero());
        else if (std::string(element) == "null")
            list.push_back(nullptr);
        else
            list.push_back(const_cast<char*>(element));
    }
    ActionGraph* graph = buildNudge("EffectNudge", c.withList ? &list : nullptr);
    EXPECT_EQ(graph != nullptr, c.builds);
    // Nothing schedules this graph, so the test owns it; deleting the null of a refused list does
    // nothing.
    delete graph;
    if (c.logged != nullptr)
        EXPECT_TRUE(logged(c.logged)) << c.logged;
    else
        EXPECT_FALSE(logged("EffectNudge needs"));
}

// A null text counts as no words, "1 x" passes the count but fails as a number, and elements after
// the text are ignored.
INSTANTIATE_TEST_SUITE_P(
    Lists, ArgumentTest,
    ::testing::Values(
        ArgumentCase{"NoList", false, {}, false, "EffectNudge needs its subject: sprite != NULL failed"},
        ArgumentCase{"Empty", true, {}, false, "EffectNudge needs its subject: sprite != NULL failed"},
        ArgumentCase{"NullSubject", true, {"null", "1 2"}, false, "EffectNudge needs its subject: sprite != NULL failed"},
        ArgumentCase{"NoText", true, {"hero"}, false, "EffectNudge needs an offset x and y: exactly 2"},
        ArgumentCase{"NullText", true, {"hero", "null"}, false, "EffectNudge needs an offset x and y: exactly 2"},
        ArgumentCase{"OneWord", true, {"hero", "1"}, false, "EffectNudge needs an offset x and y: exactly 2"},
        ArgumentCase{"NotANumber", true, {"hero", "1 x"}, false, "is not"},
        ArgumentCase{"Good", true, {"hero", "4 -2"}, true, nullptr},
        ArgumentCase{"ExtraElements", true, {"hero", "4 -2", "null"}, true, nullptr}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

TEST_F(EffectBuilderTest, NudgeMovesByItsWords)
{
    EffectRegistry::Arguments list{hero(), const_cast<char*>("4 -2")};
    ActionManager::instance()->schedule(buildNudge("Nudge", &list), "Nudge", 2, true);
    step(1, 0.25f);
    // The words "4 -2" take the sprite from (10, 10) to (14, 8) in a single update.
    EXPECT_EQ(hero()->getPosition(), Vector2(14, 8));
}

TEST_F(EffectBuilderTest, ElementOneIsReadAsTextOnlyWhenWordsAreAsked)
{
    // Layouts whose element 1 points at something else: a flag, a position,
    // a count. Each block holds no zero byte and is exactly its size, so
    // reading it as text would run past its end.
    struct Layout {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Layout layouts[] = {
        {"flag", {0x01}},
        {"position", {0xcd, 0xcc, 0x8c, 0x3f, 0xcd, 0xcc, 0x0c, 0x40}},
        {"count", {0x07, 0x01, 0x01, 0x01}},
    };
    for (const Layout& layout : layouts) {
        // A heap block of exactly the layout's size lets a memory checker catch a read even one
        // byte past it.
        auto block = std::make_unique<unsigned char[]>(layout.bytes.size());
        std::copy(layout.bytes.begin(), layout.bytes.end(), block.get());
        EffectRegistry::Arguments list{hero(), block.get()};
        EffectArguments args("EffectLayout", &list, "no words");
        EXPECT_EQ(args.subject<GraphicObject>(), hero()) << layout.name;
        EXPECT_EQ(args.at<unsigned char>(1, "data != NULL"), block.get()) << layout.name;
        EXPECT_TRUE(args.isGood()) << layout.name;
    }
    EXPECT_FALSE(logged("EffectLayout"));
}

} // namespace

namespace {

// A node looped to itself: the move repeats every 0.25 s, lap after lap,
// until the category goes.
TEST_F(EffectBuilderTest, LoopBackOfANodeToItselfRepeatsIt)
{
    EffectBuilder b("Fx");
    const std::uint32_t move = b.moveBy(hero(), 10.0f, 0.0f, 0.25f, LINEAR);
    EXPECT_TRUE(b.loopBack(move, move));
    run(b);
    // Four laps of 10 take x from 10 to 50. The two half steps below add 5 each, so a lap may also
    // span updates.
    step(4, 0.25f);
    EXPECT_EQ(hero()->getPosition(), Vector2(50, 10));
    step(2, 0.125f);
    EXPECT_EQ(hero()->getPosition(), Vector2(60, 10));
    EXPECT_TRUE(ActionManager::instance()->hasCategory("Fx"));
    ActionManager::instance()->removeCategory("Fx");
    step(2, 0.25f);
    EXPECT_EQ(hero()->getPosition(), Vector2(60, 10));
}

} // namespace
