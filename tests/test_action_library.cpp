// The action library: per-family traces (set-up, time steps, the target's
// property after each), the save/restore round trip of all 52 element names
// and the saved text of each, and the mended faults (missing targets,
// deletion while other effects run, unplayed sounds, clamping, the Bezier
// easing's bound, the thread wait's saved form).

#include "ActionLibraryFixture.h"

#include "ActionAddObjectToScene.h"
#include "ActionAlpha.h"
#include "ActionAlphaTo.h"
#include "ActionBlendColorTo.h"
#include "ActionChangeLayer.h"
#include "ActionDeleteObject.h"
#include "ActionDeleteScene.h"
#include "ActionDisplaceTexture.h"
#include "ActionEnable.h"
#include "ActionEnableMouseCursor.h"
#include "ActionEnablePAItem.h"
#include "ActionJitter.h"
#include "ActionMasterSoundVolume.h"
#include "ActionMove.h"
#include "ActionMoveItem.h"
#include "ActionMoveMask.h"
#include "ActionMovePath.h"
#include "ActionPARotateTo.h"
#include "ActionParticleEmitting.h"
#include "ActionPlayAnimation.h"
#include "ActionPlaySound.h"
#include "ActionProgressValue.h"
#include "ActionRemoveObjectFromScene.h"
#include "ActionRotate.h"
#include "ActionRotateAround.h"
#include "ActionRotateMask.h"
#include "ActionRotateTo.h"
#include "ActionScale.h"
#include "ActionScaleMask.h"
#include "ActionScaleTo.h"
#include "ActionSceneAlphaTo.h"
#include "ActionSceneVisible.h"
#include "ActionSetFrame.h"
#include "ActionSetMask.h"
#include "ActionSetText.h"
#include "ActionSize.h"
#include "ActionSizeTo.h"
#include "ActionSoundGroupVolume.h"
#include "ActionSoundVolume.h"
#include "ActionStopSound.h"
#include "ActionStopSoundGroup.h"
#include "ActionTextScale.h"
#include "ActionTextScaleTo.h"
#include "ActionVisible.h"
#include "ActionWaitForAnimation.h"
#include "ActionWaitForEffect.h"
#include "ActionWaitForSound.h"
#include "ActionWaitForThread.h"
#include "Assert.h"
#include "CursorManager.h"
#include "Curve.h"
#include "Mask.h"
#include "SavingManager.h"
#include "Text.h"
#include "ThreadManager.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <functional>
#include <map>
#include <sstream>

using namespace qor;
using namespace librarytest;

namespace {

// Calling AddGlobalTestEnvironment from a namespace-scope initialiser registers the environment
// during static initialisation, so it is in place before the tests are run, whoever supplies main.
// The variable is never read; it exists only so that the call happens. Google Test takes ownership
// of the environment object, so nothing here deletes it.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

qor::ActionFactory* factory() { return qor::ActionFactory::instance(); }

// Makes a node of class A through the action factory, so callers keep the concrete type and can
// call its own setup. A node that goes into a scheduled graph belongs to that graph from then on;
// a node that a test drives by hand has to be given back with factory()->release.
template <class A>
A* make()
{
    return factory()->create<A>();
}

std::string print(const TiXmlElement& element)
{
    // Stream printing drops the line breaks and the indentation, so an element comes out as one
    // line of text. The saved forms further down are compared character by character with that
    // line, so a change of printer settings would fail them all.
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// Colours are packed with alpha in the top byte, so shifting by 24 leaves the alpha alone:
// 0x7FFFFFFF gives 127. Reading the byte shows the rounding that the float getter would hide.
std::uint8_t alphaByte(const GraphicObject* object) { return static_cast<std::uint8_t>(object->getColor() >> 24); }

// ---- per-family traces --------------------------------------------------------------

class TraceTest : public LibraryFixture {
protected:
    // Plays the node and returns the probe's value after each step.
    std::vector<float> run(ActionNode* node, const std::vector<float>& steps, const std::function<float()>& probe)
    {
        // Scheduling comes first; time passes only through the updates below, so the first value
        // belongs to the end of the first step and not to the start of the effect. The category is
        // left running when the steps do not reach the end of the node, and a caller may go on
        // updating it afterwards.
        play(node);
        std::vector<float> values;
        for (float dt : steps) {
            qor::ActionManager::instance()->update(dt);
            // One value is taken after each update, so the result has as many entries as there are
            // steps. A comparison with the expected list relies on that.
            values.push_back(probe());
        }
        return values;
    }
};

// One row of the trace table: build a node, let the given times pass, and compare one property of
// the target after each of them. The steps are lengths of time and not points in time, and there
// must be as many expected values as steps.
struct TraceCase {
    const char* name;
    // A function and not a finished node, because the table is built when no scene is loaded. It
    // is called inside the test body, after the fixture's set-up, so its lookups of hero, ref or
    // bar find the objects of that very test.
    std::function<ActionNode*(LibraryFixture&)> make;
    std::vector<float> steps;
    // Reads the property under test as a float whatever its real type is: a flag becomes 0 or 1, a
    // layer or frame its number, a colour byte its value. Thus one expected list serves all
    // families.
    std::function<float(LibraryFixture&)> probe;
    std::vector<float> expected;
};

// The fixture is set up again for each row, so a row may move, turn or recolour the shared objects
// without putting them back.
class FamilyTrace : public TraceTest, public ::testing::WithParamInterface<TraceCase> {};

// Looks the object up by id on each call and keeps no pointer, so the helper can be used in static
// tables that outlive the scenes of a single test.
GraphicObject* find(const char* id) { return SceneManager::instance()->findObject(id); }
// The cast is unchecked, so it may only be used with ids known to belong to a sprite. The result
// for a text or an emitter would be a pointer of the wrong type.
Sprite* sprite(const char* id) { return static_cast<Sprite*>(find(id)); }

TEST_P(FamilyTrace, TargetFollowsTheSteps)
{
    const TraceCase& c = GetParam();
    // The make function may also place the target first, for example at (10, 0) before a turn
    // around a reference object. It therefore has to run before the node is scheduled, and exactly
    // once.
    ActionNode* node = c.make(*this);
    ASSERT_NE(node, nullptr);
    const std::vector<float> values = run(node, c.steps, [&] { return c.probe(*this); });
    // A fatal check, because the loop below indexes both lists with one counter; with a shorter
    // expected list it would read past the end.
    ASSERT_EQ(values.size(), c.expected.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], c.expected[i], 1e-4f) << c.name << " after step " << i;
}

const float kPi = 3.14159265f;

// Each row becomes a test of its own, named by the function at the end. Google Test accepts only
// letters, digits and underscores in such a name and wants it unique, so a new row needs a plain
// name that no other row has.
INSTANTIATE_TEST_SUITE_P(
    Families, FamilyTrace,
    ::testing::Values(
        TraceCase{"MoveLinear",
                  [](LibraryFixture&) {
                      // The hero starts at x = 10, so half of 100 brings it to 60 and the whole to
                      // 110. The third step comes after the end and must leave x at 110, which
                      // shows that a finished move is neither repeated nor overshot.
                      auto* a = make<ActionMove>();
                      a->setup(find("hero"), 100, 0, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f, 0.5f}, [](LibraryFixture&) { return find("hero")->getX(); }, {60, 110, 110}},
        TraceCase{"MovePathLine",
                  [](LibraryFixture&) {
                      // The array lives only inside this lambda while the node runs after it has
                      // returned, so the setup has to take its own copy of the points. One second
                      // of two is half the time, and EASEINOUT is symmetric with a share of 0.5
                      // there, hence x = 50 on a line of length 100.
                      const Vector2 path[2] = {{0, 0}, {100, 0}};
                      find("hero")->setPosition(0, 0);
                      auto* a = make<ActionMovePath>();
                      a->setup(find("hero"), path, 2, CURVE_LINE, true, 2.0f, EASEINOUT, nullptr, 0);
                      return a;
                  },
                  {1.0f, 1.0f}, [](LibraryFixture&) { return find("hero")->getX(); }, {50, 100}},
        TraceCase{"RotateToDoesNotWrap",
                  [](LibraryFixture&) {
                      // The rotation is interpolated as a plain number: 6.0 + 0.5 * (0.5 - 6.0) =
                      // 3.25 half way. Going the short way round through 2 pi would pass through
                      // larger angles instead, so this row fixes the direction of the turn.
                      find("hero")->setRotation(6.0f);
                      auto* a = make<ActionRotateTo>();
                      a->setup(find("hero"), 0.5f, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f}, [](LibraryFixture&) { return find("hero")->getRotation(); }, {3.25f, 0.5f}},
        TraceCase{"RotateAroundQuarterTurnX",
                  [](LibraryFixture&) {
                      // The reference object sits at the origin, so the hero circles it at a
                      // radius of 10. After half of a quarter turn x is 10 * cos(pi / 4), about
                      // 7.07, and at the end it is 0.
                      find("hero")->setPosition(10, 0);
                      auto* a = make<ActionRotateAround>();
                      a->setup(find("hero"), find("ref"), kPi / 2, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f}, [](LibraryFixture&) { return find("hero")->getX(); },
                  {10 * std::cos(kPi / 4), 0}},
        TraceCase{"RotateAroundQuarterTurnY",
                  [](LibraryFixture&) {
                      // The same turn seen on the other axis: y grows from 0 to 10 * sin(pi / 4)
                      // and then to 10. The two rows together fix the sense of the rotation, which
                      // x alone could not tell.
                      find("hero")->setPosition(10, 0);
                      auto* a = make<ActionRotateAround>();
                      a->setup(find("hero"), find("ref"), kPi / 2, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f}, [](LibraryFixture&) { return find("hero")->getY(); },
                  {10 * std::sin(kPi / 4), 10}},
        TraceCase{"ScaleToAndEnd",
                  [](LibraryFixture&) {
                      // The value given is the final scale and not a change: from 1 to 2, so 1.5
                      // half way.
                      auto* a = make<ActionScaleTo>();
                      a->setup(find("hero"), 2, 2, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f}, [](LibraryFixture&) { return find("hero")->getScaleY(); }, {1.5f, 2.0f}},
        TraceCase{"ScaleByAmountAdds",
                  [](LibraryFixture&) {
                      // Here the value is an amount to add, unlike the row above: 1 + (-0.5) =
                      // 0.5. Read as a factor it would give -0.5, and read as a target it would
                      // end at -0.5 as well.
                      auto* a = make<ActionScale>();
                      a->setup(find("hero"), -0.5f, 0, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {1.0f}, [](LibraryFixture&) { return find("hero")->getScaleX(); }, {0.5f}},
        TraceCase{"SizeToLeavesHeight",
                  [](LibraryFixture&) {
                      // The hero is 16 wide, so half way the width is 16 + 0.5 * (200 - 16) = 108.
                      // The height asked for is the 16 it already has, so no change is due on that
                      // axis.
                      auto* a = make<ActionSizeTo>();
                      a->setup(find("hero"), 200, 16, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f}, [](LibraryFixture&) { return find("hero")->getWidth(); }, {108, 200}},
        TraceCase{"AlphaHalfIsByte127",
                  [](LibraryFixture&) {
                      // With a duration of 0 the target is reached in the first update, whatever
                      // its length. 0.5 * 255 is 127.5 and the fraction is cut off, not rounded
                      // up, so the byte is 127.
                      auto* a = make<ActionAlphaTo>();
                      a->setup(find("hero"), 0.5f, 0.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.1f}, [](LibraryFixture&) { return float(alphaByte(find("hero"))); }, {127}},
        TraceCase{"AlphaAmountClamped",
                  [](LibraryFixture&) {
                      // The fade goes from 1 to 0 and not to -1: half way it is at 0.5, stored as
                      // byte 127. Without the limit the alpha would already be 0 after the first
                      // step, so the first expected value is the one that proves where the
                      // clamping happens.
                      auto* a = make<ActionAlpha>();
                      a->setup(find("hero"), -2.0f, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f}, [](LibraryFixture&) { return find("hero")->getAlpha(); }, {127 / 255.0f, 0}},
        TraceCase{"AlphaToOverOneFadesToOne",
                  [](LibraryFixture&) {
                      // The hero is made transparent first so that the fade has somewhere to go. A
                      // target of 1.5 must end at 1.0, the highest alpha there is.
                      find("hero")->setAlpha(0.0f);
                      auto* a = make<ActionAlphaTo>();
                      a->setup(find("hero"), 1.5f, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {1.0f}, [](LibraryFixture&) { return find("hero")->getAlpha(); }, {1.0f}},
        TraceCase{"BlendColorHalfway",
                  [](LibraryFixture&) {
                      // Starting from white, green and blue go from 1 to 0 while red and alpha
                      // stay. Half way each of the two is 127, or 0x7F, so the low 16 bits read
                      // 0x7F7F. Values of 16 bits fit a float exactly, so the conversion loses
                      // nothing.
                      auto* a = make<ActionBlendColorTo>();
                      a->setup(find("hero"), 0xFFFF0000u, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f, 0.5f}, [](LibraryFixture&) { return float(find("hero")->getColor() & 0xFFFFu); },
                  {float(0x7F7F), 0}},
        TraceCase{"PlayAnimationAfterDelay",
                  [](LibraryFixture&) {
                      // The delay of 0.5 s is compared with the time gathered so far: 0.2 and 0.4
                      // are too early, and 0.6 starts the animation. The sprite is not playing
                      // beforehand, so the zeros mean something.
                      auto* a = make<ActionPlayAnimation>();
                      a->setup(sprite("hero"), "once", 0.5f);
                      return a;
                  },
                  {0.2f, 0.2f, 0.2f}, [](LibraryFixture&) { return float(sprite("hero")->isPlaying()); },
                  {0, 0, 1}},
        TraceCase{"SetFrameAfterDelay",
                  [](LibraryFixture&) {
                      // 0.2 s is before the delay of 0.3 s and 0.4 s is past it, so the frame
                      // jumps from 0 to 5 in the second step. No frames in between are expected.
                      auto* a = make<ActionSetFrame>();
                      a->setup(sprite("hero"), 5, 0.3f);
                      return a;
                  },
                  {0.2f, 0.2f}, [](LibraryFixture&) { return float(sprite("hero")->getFrame()); }, {0, 5}},
        TraceCase{"EnableOff",
                  [](LibraryFixture&) {
                      auto* a = make<ActionEnable>();
                      a->setup(find("hero"), false);
                      return a;
                  },
                  {0.1f}, [](LibraryFixture&) { return float(find("hero")->isEnabled()); }, {0}},
        TraceCase{"VisibleOff",
                  [](LibraryFixture&) {
                      auto* a = make<ActionVisible>();
                      a->setup(find("hero"), false);
                      return a;
                  },
                  {0.1f}, [](LibraryFixture&) { return float(find("hero")->isVisible()); }, {0}},
        TraceCase{"ChangeLayerToZero",
                  [](LibraryFixture&) {
                      auto* a = make<ActionChangeLayer>();
                      a->setup(find("ref"), 0u);
                      return a;
                  },
                  {0.1f}, [](LibraryFixture&) { return float(find("ref")->getLayer()); }, {0}},
        TraceCase{"EmitterOn",
                  [](LibraryFixture&) {
                      // The lookup returns the common object type, so the cast relies on the
                      // object named sparks being an emitter in the fixture's scene.
                      auto* a = make<ActionParticleEmitting>();
                      a->setup(static_cast<ParticleEmitter*>(find("sparks")), true);
                      return a;
                  },
                  {0.1f}, [](LibraryFixture&) { return float(static_cast<ParticleEmitter*>(find("sparks"))->isEmitting()); },
                  {1}},
        TraceCase{"SceneHidden",
                  [](LibraryFixture&) {
                      auto* a = make<ActionSceneVisible>();
                      a->setup(SceneManager::instance()->findById("SCN_extra"), false);
                      return a;
                  },
                  {0.1f}, [](LibraryFixture&) { return float(SceneManager::instance()->findById("SCN_extra")->isVisible()); },
                  {0}},
        TraceCase{"ProgressValue",
                  [](LibraryFixture&) {
                      // The bar starts at 0. A quarter of the time gives 0.25 * 2 = 0.5, and the
                      // next 0.75 s completes the second and gives the full 2.0. Unequal steps
                      // show that the value follows the elapsed time and not the number of
                      // updates.
                      auto* a = make<ActionProgressValue>();
                      a->setup(static_cast<gui::BaseProgressBar*>(find("bar")), 2.0f, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.25f, 0.75f}, [](LibraryFixture&) { return static_cast<gui::BaseProgressBar*>(find("bar"))->getValue(); },
                  {0.5f, 2.0f}},
        TraceCase{"ScaleMaskHalfway",
                  [](LibraryFixture&) {
                      // Only the vertical scale is read: from 1 to 0.5, so 0.75 half way. The
                      // effect acts on the mask the hero carries; an object without a mask would
                      // leave the probe with a null pointer.
                      auto* a = make<ActionScaleMask>();
                      a->setup(find("hero"), 2.0f, 0.5f, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {0.5f}, [](LibraryFixture&) { return find("hero")->getMask()->getScaleY(); }, {0.75f}},
        TraceCase{"RotateMaskQuarter",
                  [](LibraryFixture&) {
                      auto* a = make<ActionRotateMask>();
                      a->setup(find("hero"), kPi / 2, 1.0f, LINEAR, nullptr, 0);
                      return a;
                  },
                  {1.0f}, [](LibraryFixture&) { return find("hero")->getMask()->getRotation(); }, {kPi / 2}}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

// Two moves of one object at the same time both take full effect, because each adds only the
// difference to its own last position. If either wrote an absolute position, it would wipe out
// what the other had done.
TEST_F(TraceTest, TwoConcurrentMovesAddUp)
{
    auto* right = make<ActionMove>();
    right->setup(hero(), 100, 0, 1.0f, LINEAR, nullptr, 0);
    auto* down = make<ActionMove>();
    down->setup(hero(), 0, 50, 0.5f, EASEINOUT, nullptr, 0);
    actiontest::GraphBuilder b;
    // Both nodes are roots, so they run side by side from the first update. Four steps of 0.25 s
    // cover the longer move; the shorter one ends after two. The hero goes from (10, 10) by (100,
    // 0) and by (0, 50) to (110, 60).
    b.root(b.add(right)).root(b.add(down));
    qor::ActionManager::instance()->schedule(b.graph, "fx", 2, true);
    actiontest::step(4, 0.25f);
    EXPECT_EQ(hero()->getPosition(), Vector2(110, 60));
}

// A finished displacement that is started again continues from where the texture now stands. The
// node is driven by hand, without the manager, because a graph would let it go after its first
// end.
TEST_F(TraceTest, DisplaceRestartedTwiceAccumulates)
{
    auto* a = make<ActionDisplaceTexture>();
    a->setup(hero(), 10, 0, 0.5f, LINEAR, nullptr, 0);
    float x0 = 0, y0 = 0, w = 0, h = 0;
    // The texture rectangle at rest is the base for the comparison, so the test does not depend on
    // where the sprite's texture begins.
    hero()->getTextureRect(&x0, &y0, &w, &h);
    for (int run = 0; run < 2; ++run) {
        // Starting again has to clear the finished state and take the current offset as the new
        // beginning. Each run then adds 10, so two runs give 20; going back to the first offset
        // would give 10.
        a->start();
        a->update(0.25f, false);
        a->update(0.25f, false);
        EXPECT_TRUE(a->isDone());
    }
    float x = 0, y = 0;
    hero()->getTextureRect(&x, &y, &w, &h);
    EXPECT_FLOAT_EQ(x - x0, 20.0f);
    EXPECT_FLOAT_EQ(y - y0, 0.0f);
    // The node was never put in a graph, so nobody else gives it back to the factory.
    factory()->release(a);
}

// A mask is moved by differences, so a movement from outside during the effect is kept and not
// overwritten.
TEST_F(TraceTest, MaskMovesByDifferencesWithItsObject)
{
    Mask* mask = hero()->getMask();
    ASSERT_NE(mask, nullptr);
    // Taken as the base so that all checks below speak of displacement and not of the mask's own
    // position.
    const Vector2 start = mask->getPosition();
    auto* a = make<ActionMoveMask>();
    a->setup(hero(), 100, 0, 1.0f, LINEAR, nullptr, 0);
    play(a);
    qor::ActionManager::instance()->update(0.5f);
    EXPECT_FLOAT_EQ(mask->getPosition().x - start.x, 50.0f);
    // Expected at the end: 50 from the first half, 10 from here and 50 from the second half, 110
    // in all. An action that wrote start plus share times distance would end at 100.
    mask->move(10, 0); // something else moves it meanwhile
    qor::ActionManager::instance()->update(0.5f);
    EXPECT_FLOAT_EQ(mask->getPosition().x - start.x, 110.0f);
    // A scene's mask reports no target; an object's reports the object.
    auto* sceneMask = make<ActionMoveMask>();
    // This node is set up and asked for its target only; it is never scheduled and so has to be
    // released below.
    sceneMask->setup(extra, 0, -768, 1.5f, LINEAR, nullptr, 0);
    EXPECT_STREQ(sceneMask->getTargetId(), "");
    factory()->release(sceneMask);
}

// The wait also starts the animation it waits for: the sprite is at rest before the first update
// and plays after it. The effect lasts as long as the sprite plays, and the looping animation
// would not end by itself, so the test stops it.
TEST_F(TraceTest, WaitForAnimationEndsWhenTheSpriteStops)
{
    auto* a = make<ActionWaitForAnimation>();
    a->setup(hero(), "loop");
    play(a);
    qor::ActionManager::instance()->update(0.1f);
    EXPECT_TRUE(hero()->isPlaying());
    EXPECT_TRUE(qor::ActionManager::instance()->hasCategory("fx"));
    hero()->stop();
    // The stop is noticed only when the node is next updated. The category goes in that same
    // update, because the wait was its only node.
    qor::ActionManager::instance()->update(0.1f);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("fx"));
}

// The last argument of the setup says whether the text is literal. With false the string is taken
// as a key, and a key that is not found is shown in angle brackets, so a missing text can be seen
// on the screen.
TEST_F(TraceTest, SetTextLiteralAndKey)
{
    auto* text = static_cast<Text*>(find("label"));
    auto* a = make<ActionSetText>();
    a->setup(text, "no_such_key", false);
    play(a);
    qor::ActionManager::instance()->update(0.1f);
    EXPECT_STREQ(text->getText(), "<no_such_key>");
}

TEST_F(TraceTest, SwitchesOnItemsGoThroughTheItem)
{
    auto* enable = make<pa::ActionEnablePAItem>();
    enable->setup(&standInItem(), false);
    auto* turn = make<pa::ActionPARotateTo>();
    turn->setup(&standInItem(), 1.0f, 1.0f, LINEAR, nullptr, 0);
    auto* move = make<ActionMoveItem>();
    move->setup(&standInItem(), 5, 5, 1.0f, LINEAR, nullptr, 0);
    // The two classes differ on purpose here: the rotation reports the item's id as its target,
    // while the move reports an empty one. Code that looks for effects by target id therefore does
    // not find the move.
    EXPECT_STREQ(turn->getTargetId(), "item1");
    EXPECT_STREQ(move->getTargetId(), "");
    actiontest::GraphBuilder b;
    b.root(b.add(enable)).root(b.add(turn)).root(b.add(move));
    qor::ActionManager::instance()->schedule(b.graph, "fx", 2, true);
    // Two half seconds complete both effects of one second. The hero is disabled and turned by 1,
    // and it moves from (10, 10) by (5, 5) to (15, 15).
    actiontest::step(2, 0.5f);
    EXPECT_FALSE(hero()->isEnabled());
    EXPECT_FLOAT_EQ(hero()->getRotation(), 1.0f);
    EXPECT_EQ(hero()->getPosition(), Vector2(15, 15));
    // A lower limit and not an exact number, since how often an action asks the item in each step
    // is free to change. It only proves that the work went through the item.
    EXPECT_GE(standInItem().calls, 5);
}

// ---- sound -----------------------------------------------------------------------------

TEST_F(TraceTest, SoundFadesAgainstTheSoundManager)
{
    // The number 7 is the sound group; the group fade below addresses this same instance by it.
    const std::uint32_t id = sound()->createInstanceByName("tone", 7);
    ASSERT_TRUE(sound()->hasInstance(id));
    sound()->setInstanceVolume(id, 1.0f);
    auto* fade = make<ActionSoundVolume>();
    fade->setup(id, 0.0f, 2.0f, LINEAR, nullptr, 0);
    // From 1 to 0 in two seconds, so 0.5 after the first. The instance is left at volume 0, which
    // matters for the group fade that follows.
    auto values = run(fade, {1.0f, 1.0f}, [&] { return sound()->getInstanceVolume(id); });
    EXPECT_NEAR(values[0], 0.5f, 1e-5f);
    EXPECT_NEAR(values[1], 0.0f, 1e-5f);

    // A group fade starts from the builder's volume and ends clamped.
    auto* group = make<ActionSoundGroupVolume>();
    // The fade begins at the given 0.2 and not at the 0 the instance was left with. Half way it is
    // 0.2 + 0.5 * 1.3 = 0.85, so the target of 1.5 is not cut down beforehand (that would give
    // 0.6); only the volume that is set is limited, and the end is 1.0.
    group->setup(7, 0.2f, 1.5f, 1.0f, LINEAR, nullptr, 0);
    values = run(group, {0.5f, 0.5f}, [&] { return sound()->getInstanceVolume(id); });
    EXPECT_NEAR(values[0], 0.85f, 1e-5f);
    EXPECT_NEAR(values[1], 1.0f, 1e-5f);

    auto* master = make<ActionMasterSoundVolume>();
    // The volume of a whole sound type, which stands at 1 before: 1 - 0.5 * 0.75 = 0.625 half way.
    // No sound instance is needed for it.
    master->setup(SoundManager::MUSIC, 0.25f, 1.0f, LINEAR, nullptr, 0);
    values = run(master, {0.5f, 0.5f}, [&] { return sound()->getTypeVolume(SoundManager::MUSIC); });
    EXPECT_NEAR(values[0], 0.625f, 1e-5f);
    EXPECT_NEAR(values[1], 0.25f, 1e-5f);

    // A type that is none of the three changes nothing.
    auto* none = make<ActionMasterSoundVolume>();
    // A duration of 0 makes the node finish in the single update below, so any effect it had would
    // show at once. The probe returns a constant because the volume is checked directly
    // afterwards.
    none->setup(9, 0.0f, 0.0f, LINEAR, nullptr, 0);
    run(none, {0.1f}, [] { return 0.0f; });
    EXPECT_NEAR(sound()->getTypeVolume(SoundManager::SFX), 1.0f, 1e-6f);
}

// The wait plays a sound of its own and lasts until the sound manager no longer has that instance.
// The longest wait of 3600 s is far beyond the few tenths that pass here, so the end can only come
// from the instance going away.
TEST_F(TraceTest, WaitForSoundEndsWhenItsInstanceGoes)
{
    auto* wait = make<ActionWaitForSound>();
    wait->setup("tone", 50, 3600.0f);
    play(wait);
    qor::ActionManager::instance()->update(0.1f);
    // The id is read after the first update, when the sound is known to be playing. It must also
    // be read before the effect ends, because the node then belongs to nobody the test could ask.
    const std::uint32_t id = wait->getSoundInstance();
    ASSERT_TRUE(sound()->hasInstance(id));
    EXPECT_TRUE(sound()->isPlaying(id));
    qor::ActionManager::instance()->update(0.1f);
    EXPECT_TRUE(qor::ActionManager::instance()->hasCategory("fx"));
    sound()->removeInstance(id); // what the sound thread does when it has played
    qor::ActionManager::instance()->update(0.1f);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("fx"));
}

// A played sound is marked to be removed by itself once it is over, and stopping works both for a
// single instance and for a group.
TEST_F(TraceTest, PlayAndStopSoundActOnTheInstance)
{
    const std::uint32_t id = sound()->createInstanceByName("tone", 3);
    auto* playNode = make<ActionPlaySound>();
    playNode->setup(id);
    auto* stopNode = make<ActionStopSound>();
    stopNode->setup(id);
    actiontest::GraphBuilder b;
    const std::uint32_t p = b.add(playNode);
    const std::uint32_t w = b.wait(0.5f);
    const std::uint32_t s = b.add(stopNode);
    // Play, wait and stop run one after the other. The play node ends in its first pass, so the
    // wait starts in the same update and takes its 0.25 s; the second update completes the 0.5 s
    // and the stop still runs within it.
    b.chain({p, w, s});
    qor::ActionManager::instance()->schedule(b.graph, "fx", 2, true);
    qor::ActionManager::instance()->update(0.25f);
    EXPECT_TRUE(sound()->isPlaying(id));
    EXPECT_TRUE(sound()->getAutoRemove(id));
    qor::ActionManager::instance()->update(0.25f);
    EXPECT_FALSE(sound()->isPlaying(id));

    // A second instance in a group of its own, started directly through the sound manager, so the
    // group stop is tested apart from the play action.
    const std::uint32_t other = sound()->createInstanceByName("tone", 4);
    sound()->play(other);
    auto* stopGroup = make<ActionStopSoundGroup>();
    stopGroup->setup(4u);
    play(stopGroup);
    qor::ActionManager::instance()->update(0.1f);
    EXPECT_FALSE(sound()->isPlaying(other));
}

// ---- the round trip of every element name ------------------------------------------

struct NamedSetup {
    bool deferred; // placed behind a 1 s wait, so it is saved before it runs
    // Gets the node as the base class because the factory made it from a name alone. Each entry
    // casts it to the class that belongs to its key, without a check, so key and cast have to
    // agree.
    std::function<void(ActionNode*, LibraryFixture&)> setup;
};

// A free function, because the table's lambdas capture nothing and cannot use the members of the
// fixture.
GraphicObject* hero0() { return find("hero"); }

// The sound instance the round trip's sound actions act on.
std::uint32_t gFixtureSound = 0xFFFFFFFFu;
// The table is built once for the whole program while the sound is created anew in each test. Its
// entries call this function when they run and so see the current id and not the one at the time
// of building.
std::uint32_t fixtureSound() { return gFixtureSound; }

// The one list of element names that drives the round trip, the saved forms and the generated test
// names. A new action needs an entry here, one in the saved forms, and a new count in the test of
// the registered names.
const std::map<std::string, NamedSetup>& namedSetups()
{
    // Static because the lambdas use the arrays after this function has returned, and because a
    // lambda without captures can reach only static locals.
    static const Vector2 path[4] = {{0, 0}, {40, 0}, {40, 40}, {80, 40}};
    // The middle point lies above 1, so the curve runs ahead of time: at t = 0.5 it gives 0.5 *
    // 1.5 + 0.25 * 1 = 1.0, the full change after half the time. The saved form of the colour
    // blend holds this result.
    static const Vector2 bezierEase[3] = {{0, 0}, {0.5f, 1.5f}, {1, 1}};
    // A local static is built at the first call, so it is ready even when the names are asked for
    // while the tests are being registered. Most timed entries last 1 s, which makes half a second
    // the middle of the effect.
    static const std::map<std::string, NamedSetup> setups = {
        {"action-node", {true, [](ActionNode*, LibraryFixture&) {}}},
        {"action-alpha", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionAlpha*>(n)->setup(hero0(), -0.6f, 1, LINEAR, nullptr, 0); }}},
        {"action-alpha-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionAlphaTo*>(n)->setup(hero0(), 0.2f, 1, EASEIN, nullptr, 0); }}},
        {"action-scene-alpha-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSceneAlphaTo*>(n)->setup(SceneManager::instance()->findById("SCN_extra"), 0.3f, 1, LINEAR, nullptr, 0); }}},
        {"action-blend-color-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionBlendColorTo*>(n)->setup(hero0(), 0x80FF2040u, 1, BEZIER, bezierEase, 3); }}},
        {"action-callback", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionCallback*>(n)->setup("trace", "ran"); }}},
        {"action-change-layer", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionChangeLayer*>(n)->setup(find("ref"), 0u); }}},
        {"action-delete-object", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionDeleteObject*>(n)->setup(find("ref")); }}},
        {"action-delete-scene", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionDeleteScene*>(n)->setup(SceneManager::instance()->findById("SCN_extra")); }}},
        {"action-displace-texture", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionDisplaceTexture*>(n)->setup(sprite("hero"), 8, 4, 1, LINEAR, nullptr, 0); }}},
        {"action-enable", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionEnable*>(n)->setup(hero0(), false); }}},
        {"action-enable-mouse-cursor", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionEnableMouseCursor*>(n)->setup(false); }}},
        {"action-enable-pa-item", {true, [](ActionNode* n, LibraryFixture&) { static_cast<pa::ActionEnablePAItem*>(n)->setup(&standInItem(), false); }}},
        {"action-jitter", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionJitter*>(n)->setup(hero0(), 3, 2, 1); }}},
        {"action-move", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionMove*>(n)->setup(hero0(), 100, -20, 1, EASEOUT, nullptr, 0); }}},
        {"action-move-path", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionMovePath*>(n)->setup(hero0(), path, 4, CURVE_BEZIER, true, 1, LINEAR, nullptr, 0); }}},
        {"action-move-item", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionMoveItem*>(n)->setup(&standInItem(), 30, 30, 1, LINEAR, nullptr, 0); }}},
        {"action-particle-emitting", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionParticleEmitting*>(n)->setup(static_cast<ParticleEmitter*>(find("sparks")), true); }}},
        {"action-play-animation", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionPlayAnimation*>(n)->setup(sprite("hero"), "once", 1.0f); }}},
        {"action-play-sound", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionPlaySound*>(n)->setup(fixtureSound()); }}},
        {"action-progress-value", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionProgressValue*>(n)->setup(static_cast<gui::BaseProgressBar*>(find("bar")), 3, 1, LINEAR, nullptr, 0); }}},
        {"action-rotate", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionRotate*>(n)->setup(hero0(), 0.7f, 1, LINEAR, nullptr, 0); }}},
        {"action-rotate-around", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionRotateAround*>(n)->setup(hero0(), find("ref"), 1.2f, 1, LINEAR, nullptr, 0); }}},
        {"action-rotate-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionRotateTo*>(n)->setup(hero0(), -2.0f, 1, EASEMIDDLE, nullptr, 0); }}},
        {"action-pa-rotate-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<pa::ActionPARotateTo*>(n)->setup(&standInItem(), 2.0f, 1, LINEAR, nullptr, 0); }}},
        {"action-scale", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionScale*>(n)->setup(hero0(), 0.5f, 1.0f, 1, LINEAR, nullptr, 0); }}},
        {"action-scale-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionScaleTo*>(n)->setup(hero0(), 3, 0.5f, 1, LINEAR, nullptr, 0); }}},
        {"action-scene-visible", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSceneVisible*>(n)->setup(SceneManager::instance()->findById("SCN_extra"), false); }}},
        {"action-set-frame", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSetFrame*>(n)->setup(sprite("hero"), 6, 1.0f); }}},
        {"action-set-text", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSetText*>(n)->setup(static_cast<Text*>(find("label")), "changed", true); }}},
        {"action-size", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSize*>(n)->setup(hero0(), 0, 50, 1, LINEAR, nullptr, 0); }}},
        {"action-size-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSizeTo*>(n)->setup(hero0(), 64, 32, 1, LINEAR, nullptr, 0); }}},
        {"action-sound-group-volume", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSoundGroupVolume*>(n)->setup(5, 0.9f, 0.1f, 1, LINEAR, nullptr, 0); }}},
        {"action-sound-volume", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSoundVolume*>(n)->setup(fixtureSound(), 0.3f, 1, LINEAR, nullptr, 0); }}},
        {"action-master-sound-volume", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionMasterSoundVolume*>(n)->setup(SoundManager::VO, 0.4f, 1, LINEAR, nullptr, 0); }}},
        {"action-stop-sound", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionStopSound*>(n)->setup(fixtureSound()); }}},
        {"action-stop-sound-group", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionStopSoundGroup*>(n)->setup(5u); }}},
        {"action-text-scale", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionTextScale*>(n)->setup(static_cast<Text*>(find("label")), 1.0f, 0, 1, LINEAR, nullptr, 0); }}},
        {"action-text-scale-to", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionTextScaleTo*>(n)->setup(static_cast<Text*>(find("label")), 3, 2, 1, LINEAR, nullptr, 0); }}},
        {"action-visible", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionVisible*>(n)->setup(hero0(), false); }}},
        {"action-wait", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionWait*>(n)->setup(1.0f); }}},
        {"action-wait-for-animation", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionWaitForAnimation*>(n)->setup(sprite("hero"), "loop"); }}},
        {"action-wait-random", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionWaitRandom*>(n)->setup(0.8f, 1.2f); }}},
        {"action-wait-for-sound", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionWaitForSound*>(n)->setup(fixtureSound(), 3600.0f); }}},
        {"action-wait-for-thread", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionWaitForThread*>(n)->setup(-1, -1.0f); }}},
        {"action-wait-for-effect", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionWaitForEffect*>(n)->setup("fx"); }}},
        {"action-add-object-to-scene", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionAddObjectToScene*>(n)->setup(find("ref"), SceneManager::instance()->findById("SCN_extra")); }}},
        {"action-remove-object-from-scene", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionRemoveObjectFromScene*>(n)->setup(find("ref"), SceneManager::instance()->findById("SCN_main")); }}},
        {"action-move-mask", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionMoveMask*>(n)->setup(hero0(), 12, 6, 1, LINEAR, nullptr, 0); }}},
        {"action-set-mask", {true, [](ActionNode* n, LibraryFixture&) { static_cast<ActionSetMask*>(n)->setup(SceneManager::instance()->findById("SCN_extra"), "Grid"); }}},
        {"action-scale-mask", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionScaleMask*>(n)->setup(SceneManager::instance()->findById("SCN_extra"), 2, 3, 1, LINEAR, nullptr, 0); }}},
        {"action-rotate-mask", {false, [](ActionNode* n, LibraryFixture&) { static_cast<ActionRotateMask*>(n)->setup(hero0(), 1.5f, 1, EASEINOUT, nullptr, 0); }}},
    };
    return setups;
}

// Compares two ways to the same end: an effect that runs through, and one that is saved half way,
// loaded into rebuilt scenes and finished there. Both ends are turned into text by the same
// function, so a difference shows up as a readable change in one line.
class RoundTrip : public LibraryFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // Everything the actions can change: every scene's saved form, and what
    // scenes do not save.
    std::string snapshot()
    {
        std::ostringstream out;
        // The scenes are printed in the manager's order with their layer, so the rebuilt ones have
        // to come back in the same order on the same layers for the texts to be equal.
        for (Scene* s : SceneManager::instance()->getObjects()) {
            TiXmlElement saved("scene");
            s->save(&saved);
            out << s->getId() << " layer " << s->getSceneLayer() << ": " << print(saved) << "\n";
            if (s->getMask() != nullptr)
                out << " mask " << s->getMask()->getTextureId() << " " << s->getMask()->getScaleX() << "\n";
        }
        // A dynamic_cast of a null pointer gives null, so an object that is missing or of another
        // class just adds no line. Both snapshots leave it out in the same way and remain
        // comparable.
        if (auto* bar = dynamic_cast<gui::BaseProgressBar*>(find("bar")))
            out << "bar " << bar->getValue() << "\n";
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(find("sparks")))
            out << "emitting " << emitter->isEmitting() << "\n";
        const std::uint32_t id = fixtureSound();
        // The existence and the playing flag are printed side by side, so 11 means present and
        // playing, 10 present and silent. The instance is created once per test and outlives both
        // phases, so the second phase begins with what the first one left.
        out << "sound " << sound()->hasInstance(id) << sound()->isPlaying(id) << " " << sound()->getInstanceVolume(id)
            << " vo " << sound()->getTypeVolume(SoundManager::VO) << " cursor "
            << CursorManager::instance()->spriteCursorsEnabled() << " traces " << actiontest::gTrace.size();
        actiontest::gTrace.clear(); // each phase counts its own callbacks
        return out.str();
    }

    // Saves every scene, then rebuilds them from what was saved.
    std::vector<std::pair<std::string, std::string>> saveScenes()
    {
        // Pairs of id and text and not a map, because the order of the scenes has to survive for
        // the rebuild.
        std::vector<std::pair<std::string, std::string>> saved;
        for (Scene* s : SceneManager::instance()->getObjects()) {
            TiXmlElement element("scene");
            s->save(&element);
            saved.emplace_back(s->getId(), print(element));
        }
        return saved;
    }
    void rebuildScenes(const std::vector<std::pair<std::string, std::string>>& saved)
    {
        // Layers are handed out from 1 upwards in the saved order, so the first scene saved
        // becomes layer 1, the next one layer 2. The layer is not taken from the saved text.
        std::uint32_t layer = 1;
        for (const auto& [id, xml] : saved)
            makeScene(xml, id.c_str(), layer++);
    }
    // An object taken out of its scene belongs to the test.
    void deleteRemoved(const std::string& name, GraphicObject* removed)
    {
        // The name has to be tested first: for the action that deletes the object, the pointer
        // handed in is already dangling, and asking it for its scene would read freed memory. For
        // the removal action an object without a scene has no other owner, so it would leak if it
        // were not deleted here.
        if (name == "action-remove-object-from-scene" && removed != nullptr && removed->getScene() == nullptr)
            delete removed;
    }
};

std::string savedCategories()
{
    // The element is only a container for the manager to write into. The same text is later parsed
    // and its root handed to loadState, so saving and loading see the same structure.
    TiXmlElement element("x");
    qor::ActionManager::instance()->saveState(&element);
    return print(element);
}

// Runs once for every element name. The order matters throughout: the graph and the scenes are
// saved at the same moment, the first ending is recorded, everything is torn down, and only then
// is the saved state brought back.
TEST_P(RoundTrip, SavedHalfWayAndRestoredIntoFreshScenesEndsTheSame)
{
    const std::string name = GetParam();
    const auto it = namedSetups().find(name);
    ASSERT_NE(it, namedSetups().end()) << name;
    // A new instance in group 5, the group that the group actions of the table address. Its volume
    // of 0.8 differs from the default, so a fade that began at 1 by mistake would not go
    // unnoticed.
    gFixtureSound = sound()->createInstanceByName("tone", 5);
    sound()->setInstanceVolume(gFixtureSound, 0.8f);

    // Phase one: set up, run half way, save, finish.
    ActionNode* node = factory()->createByName(name.c_str());
    ASSERT_NE(node, nullptr) << name;
    it->second.setup(node, *this);
    actiontest::GraphBuilder b;
    const std::uint32_t id = b.add(node);
    // Actions that act in a single pass would be over before the save. Behind a wait of 1 s they
    // are still to come at half a second, so the save catches them before they run.
    if (it->second.deferred)
        b.chain({b.wait(1.0f), id});
    else
        b.root(id);
    qor::ActionManager::instance()->schedule(b.graph, "fx", 2, true);
    // Two quarters make 0.5 s: half of a timed action of 1 s, and half of the wait in front of a
    // deferred one.
    actiontest::step(2, 0.25f);
    const std::string saved = savedCategories();
    const auto scenes = saveScenes();
    // Callbacks traced up to here belong to the part both phases share; the snapshot must count
    // only those of the ending.
    actiontest::gTrace.clear();
    // Taken before the ending, because afterwards a removed object can no longer be found through
    // any scene.
    GraphicObject* ref = find("ref");
    qor::ActionManager::instance()->finishCategory("fx");
    // A step of no length lets the manager do its work after the finish without moving any effect
    // further in time.
    actiontest::step(1, 0.0f);
    const std::string first = snapshot();
    deleteRemoved(name, ref);
    // The manager is emptied before the scenes go, so no node is left holding a pointer to an
    // object that is about to be deleted.
    qor::ActionManager::instance()->clear();
    SceneManager::instance()->deleteAllScenes();

    // Phase two: fresh scenes from their saved form, the graph from its own.
    rebuildScenes(scenes);
    // The scenes stand again before the graph is loaded, because a saved node names its target
    // only by scene id and object id and has to find it on loading.
    TiXmlDocument doc;
    doc.Parse(saved.c_str());
    ASSERT_TRUE(qor::ActionManager::instance()->loadState(doc.RootElement()));
    const std::string resaved = savedCategories();
    // These two names write the element of another class, action-wait and action-wait-for-sound,
    // and with it some fields that class does not write itself. What is loaded is therefore a node
    // of that other class, and its text cannot equal the first one.
    if (name != "action-wait-random" && name != "action-wait-for-thread") {
        EXPECT_EQ(resaved, saved) << name;
    } else {
        // Saved under another class's name: the re-saved form is that class's
        // and stays the same from then on.
        TiXmlDocument again;
        again.Parse(resaved.c_str());
        // Loading the re-saved text and saving once more must change nothing, so the switch of
        // class happens exactly once and repeated saving is stable.
        qor::ActionManager::instance()->loadState(again.RootElement());
        EXPECT_EQ(savedCategories(), resaved) << name;
    }
    // The earlier pointer belongs to a scene that has been deleted, so the object is looked up
    // again in the rebuilt one.
    ref = find("ref");
    qor::ActionManager::instance()->finishCategory("fx");
    actiontest::step(1, 0.0f);
    EXPECT_EQ(snapshot(), first) << name;
    deleteRemoved(name, ref);
}

// The names come out of a map and are therefore sorted, which keeps the numbering of the generated
// tests steady from run to run.
std::vector<std::string> allNames()
{
    std::vector<std::string> names;
    for (const auto& entry : namedSetups())
        names.push_back(entry.first);
    return names;
}

// A test's name from its element name.
std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    // Google Test allows no hyphen in a test name, so action-move-path becomes action_move_path.
    // The element names contain no underscores of their own, so two names cannot fall together.
    std::string n = info.param;
    for (char& ch : n)
        if (ch == '-')
            ch = '_';
    return n;
}

// The names are read from the table, so a new entry there brings its test with it.
INSTANTIATE_TEST_SUITE_P(AllElementNames, RoundTrip, ::testing::ValuesIn(allNames()), testName);

TEST(RoundTripNames, EveryRegisteredNameHasASetupAndEveryNameIsRegistered)
{
    // The fixed number makes a change of the table a conscious step. The loop checks the other
    // direction, that the factory can make a node for each name the table holds.
    EXPECT_EQ(namedSetups().size(), 52u);
    for (const auto& entry : namedSetups()) {
        ActionNode* node = factory()->createByName(entry.first.c_str());
        EXPECT_NE(node, nullptr) << entry.first;
        factory()->release(node);
    }
}

// ---- mended faults ---------------------------------------------------------------------

using FaultTest = TraceTest;

// Counts lines and not occurrences: a line that holds the text twice counts once. It searches the
// whole buffer, so a test that logs similar lines in several rounds has to compare with the count
// from before.
int countLogged(const char* text)
{
    int count = 0;
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

// Every kind of target the library knows, set up with none: each node ends
// in its first pass without effect and says so once.
TEST_F(FaultTest, ActionsWithoutTargetEndAtOnceAndLogOnce)
{
    std::vector<std::pair<const char*, ActionNode*>> nodes;
    // Notes the name that the log line is expected to begin with, next to the node. The blocks
    // below each open a scope of their own, so the short variable name can be used again.
    auto add = [&](const char* name, ActionNode* node) { nodes.emplace_back(name, node); };
    { auto* a = make<ActionMove>(); a->setup(nullptr, 5, 5, 1, LINEAR, nullptr, 0); add("ActionMove", a); }
    { auto* a = make<ActionMovePath>(); a->setup(hero(), nullptr, 0, 7, true, 1, LINEAR, nullptr, 0); add("ActionMovePath", a); }
    { auto* a = make<ActionMoveItem>(); a->setup(nullptr, 5, 5, 1, LINEAR, nullptr, 0); add("ActionMoveItem", a); }
    { auto* a = make<ActionJitter>(); a->setup(nullptr, 5, 5, 1); add("ActionJitter", a); }
    { auto* a = make<ActionRotateAround>(); a->setup(hero(), nullptr, 1, 1, LINEAR, nullptr, 0); add("ActionRotateAround", a); }
    { auto* a = make<ActionScaleTo>(); a->setup(nullptr, 2, 2, 1, LINEAR, nullptr, 0); add("ActionScaleTo", a); }
    { auto* a = make<ActionTextScaleTo>(); a->setup(nullptr, 2, 2, 1, LINEAR, nullptr, 0); add("ActionTextScaleTo", a); }
    { auto* a = make<ActionAlphaTo>(); a->setup(nullptr, 0, 1, LINEAR, nullptr, 0); add("ActionAlphaTo", a); }
    { auto* a = make<ActionSceneAlphaTo>(); a->setup(nullptr, 0, 1, LINEAR, nullptr, 0); add("ActionSceneAlphaTo", a); }
    { auto* a = make<ActionDisplaceTexture>(); a->setup(nullptr, 1, 1, 1, LINEAR, nullptr, 0); add("ActionDisplaceTexture", a); }
    { auto* a = make<ActionProgressValue>(); a->setup(nullptr, 1, 1, LINEAR, nullptr, 0); add("ActionProgressValue", a); }
    { auto* a = make<ActionMoveMask>(); a->setup(find("ref"), 1, 1, 1, LINEAR, nullptr, 0); add("ActionMoveMask", a); } // no mask
    { auto* a = make<ActionSetMask>(); a->setup(static_cast<GraphicObject*>(nullptr), "Grid"); add("ActionSetMask", a); }
    { auto* a = make<ActionPlayAnimation>(); a->setup(nullptr, "once", 0); add("ActionPlayAnimation", a); }
    { auto* a = make<ActionWaitForAnimation>(); a->setup(nullptr, "once"); add("ActionWaitForAnimation", a); }
    { auto* a = make<ActionSetText>(); a->setup(nullptr, "x", true); add("ActionSetText", a); }
    { auto* a = make<ActionEnable>(); a->setup(nullptr, false); add("ActionEnable", a); }
    { auto* a = make<pa::ActionEnablePAItem>(); a->setup(nullptr, false); add("ActionEnablePAItem", a); }
    { auto* a = make<pa::ActionPARotateTo>(); a->setup(nullptr, 1, 1, LINEAR, nullptr, 0); add("ActionPARotateTo", a); }
    { auto* a = make<ActionAddObjectToScene>(); a->setup(hero(), nullptr); add("ActionAddObjectToScene", a); }
    { auto* a = make<ActionDeleteObject>(); a->setup(nullptr); add("ActionDeleteObject", a); }
    actiontest::GraphBuilder b;
    // All nodes are roots of one graph, so a single update starts every one of them. One node that
    // kept waiting would keep the whole category alive, which is what the check after the update
    // looks for.
    for (auto& [name, node] : nodes)
        b.root(b.add(node));
    qor::ActionManager::instance()->schedule(b.graph, "fx", 2, true);
    const Vector2 before = hero()->getPosition();
    // Most of these nodes were given a duration of 1 s. That 0.1 s is enough to end them shows
    // that they stop because of the missing target and not because their time has run out.
    qor::ActionManager::instance()->update(0.1f);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("fx")) << "every node ends in its first pass";
    EXPECT_EQ(hero()->getPosition(), before);
    // Only the names are used here, since the nodes went with their graph. The colon matters:
    // without it, a search for ActionMove would also find the lines of ActionMovePath and
    // ActionMoveItem and count too many.
    for (auto& [name, node] : nodes)
        EXPECT_EQ(countLogged((std::string(name) + ":").c_str()), 1) << name;
    EXPECT_TRUE(logged("Object was NULL on start!"));
}

// Saved targets that name nothing, or an object of the wrong class.
TEST_F(FaultTest, RestoredActionsWhoseTargetIsGoneOrWrongEndWithoutEffect)
{
    // Each text is a node as a saved game would hold it, with a target that does not fit: an
    // object of another class, a scene that does not exist, or an item nobody knows. The ids must
    // be well formed, so that the lookup and not the parsing is what fails.
    const char* saved[] = {
        "<action-text-scale-to><done>0</done><duration>1</duration><interpolation>LINEAR</interpolation>"
        "<target-scale>3 3</target-scale><scale>2 2</scale><object-scene-id>SCN_main</object-scene-id>"
        "<object-id>hero</object-id></action-text-scale-to>", // a sprite is no text
        "<action-displace-texture><done>0</done><duration>1</duration><interpolation>LINEAR</interpolation>"
        "<offset>5 5</offset><object-scene-id>SCN_main</object-scene-id><object-id>label</object-id>"
        "</action-displace-texture>", // a text is no sprite
        "<action-move><done>0</done><duration>1</duration><interpolation>LINEAR</interpolation>"
        "<translation>50 0</translation><object-scene-id>SCN_gone</object-scene-id><object-id>hero</object-id>"
        "</action-move>",
        "<action-particle-emitting><done>0</done><emitting>1</emitting><object-scene-id>SCN_main</object-scene-id>"
        "<object-id>hero</object-id></action-particle-emitting>",
        "<action-move-item><done>0</done><duration>1</duration><interpolation>LINEAR</interpolation>"
        "<translation>50 0</translation><item-id>nobody</item-id></action-move-item>",
    };
    const Vector2 before = hero()->getPosition();
    const Vector2 textScale = static_cast<Text*>(find("label"))->getTextScale();
    for (const char* xml : saved) {
        TiXmlDocument doc;
        doc.Parse(xml);
        ActionNode* node = factory()->createByName(doc.RootElement()->Value());
        ASSERT_NE(node, nullptr) << xml;
        // Loading still succeeds. A missing target is no reason to reject the saved state; it only
        // makes this one node end without effect, so the rest of an effect can go on.
        ASSERT_TRUE(node->loadState(doc.RootElement()));
        // Half of the saved duration of 1 s is enough to end the node, so it does not run on
        // without a target.
        node->update(0.5f, false);
        EXPECT_TRUE(node->isDone()) << xml;
        factory()->release(node);
    }
    EXPECT_EQ(hero()->getPosition(), before);
    EXPECT_EQ(static_cast<Text*>(find("label"))->getTextScale(), textScale);
    // One line for each of the five texts. Neither the loading nor the update may report the same
    // missing target a second time.
    EXPECT_EQ(countLogged("saved target not found"), 5);
}

TEST_F(FaultTest, AnObjectInNoSceneIsSavedWithoutIds)
{
    // A sprite on the stack that was added to no scene. The node only points at it, so it has to
    // be released before the sprite leaves its scope.
    Sprite loose(8.0f, 8.0f);
    loose.setId("loose");
    auto* a = make<ActionMove>();
    a->setup(&loose, 1, 1, 1, LINEAR, nullptr, 0);
    TiXmlElement element("action-node");
    a->saveState(&element);
    // Without a scene the object could not be found again, so neither id is written. The node can
    // still tell the target's id while it runs, as the last check shows.
    EXPECT_EQ(element.FirstChildElement("object-id"), nullptr);
    EXPECT_EQ(element.FirstChildElement("object-scene-id"), nullptr);
    EXPECT_STREQ(a->getTargetId(), "loose");
    factory()->release(a);
}

TEST_F(FaultTest, BezierEasingOfManyPointsStaysExactAndIsCapped)
{
    // Bernstein weights sum to 1: with every y at 1 the eased share is x at
    // any fraction. 64-bit binomials wrap from about 62 points.
    std::vector<Vector2> ones(63, Vector2(0, 1));
    // 63 points stay just below the limit of 64, so the whole curve is used and its weights are
    // really put to the test. The fraction 0.37 is arbitrary; the sum of the weights must be 1 at
    // any point.
    auto* a = make<ActionAlphaTo>();
    a->setup(hero(), 0.0f, 1.0f, BEZIER, ones.data(), static_cast<std::uint32_t>(ones.size()));
    a->start();
    a->update(0.37f, false);
    // With all y at 1, ease(1.0) returns the plain sum of the weights. A wrapped binomial would
    // show here as a value far from 1.
    EXPECT_NEAR(a->ease(1.0f), 1.0f, 1e-4f);
    factory()->release(a);

    // More points than are allowed, passed by code: the setup keeps the first 64, says so in the
    // log and goes on. The effect is changed, not refused.
    std::vector<Vector2> many(200, Vector2(0, 1));
    a = make<ActionAlphaTo>();
    a->setup(hero(), 0.0f, 1.0f, BEZIER, many.data(), static_cast<std::uint32_t>(many.size()));
    EXPECT_EQ(a->getControlPoints().size(), InterpolatableAction::kMaxControlPoints);
    EXPECT_TRUE(logged("control points, the first 64 kept"));
    // The same limit for points that come from a saved text. Here 500 are given and the node still
    // ends with 64, so the length of a saved list cannot decide how much a node stores.
    std::string xml = "<action-alpha-to><interpolation>BEZIER</interpolation><bezier-points>";
    for (int i = 0; i < 500; ++i)
        xml += "<point>0 1</point>";
    xml += "</bezier-points></action-alpha-to>";
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    // The node already holds 64 points from the setup. The count of 64 after loading also shows
    // that the loaded points replace the old ones and are not added to them.
    ASSERT_TRUE(a->loadState(doc.RootElement()));
    EXPECT_EQ(a->getControlPoints().size(), InterpolatableAction::kMaxControlPoints);
    EXPECT_TRUE(logged("saved control points past 64 ignored"));
    factory()->release(a);
}

TEST_F(FaultTest, OvershootingColourCurveNeverSpillsIntoTheNextChannel)
{
    // The starting colour and the target have the same alpha of 0xFF. The top byte therefore has
    // no reason to change at all, and any change in it could only come from its neighbour, red.
    hero()->setColor(0xFF808080u);
    const Vector2 overshoot[4] = {{0, 0}, {0.3f, 3.0f}, {0.7f, -2.0f}, {1, 1}};
    auto* a = make<ActionBlendColorTo>();
    a->setup(hero(), 0xFFFFFF00u, 1.0f, BEZIER, overshoot, 4);
    play(a);
    for (int i = 0; i < 10; ++i) {
        qor::ActionManager::instance()->update(0.1f);
        const std::uint32_t c = hero()->getColor();
        EXPECT_EQ(c >> 24, 0xFFu) << "step " << i; // alpha never touched by a spilling channel
    }
    // After ten steps of 0.1 s the blend is complete, and the colour has to be the target exactly,
    // without a rounding error left over from the curve.
    EXPECT_EQ(hero()->getColor(), 0xFFFFFF00u);
}

// Four effects run at once: two hold the object that will be deleted, one holds another object,
// and one does the deleting. Only the first two may be stopped.
TEST_F(FaultTest, DeletingAnObjectStopsTheEffectsThatStillMoveIt)
{
    auto* move = make<ActionMove>();
    move->setup(find("ref"), 100, 0, 2.0f, LINEAR, nullptr, 0);
    play(move, "Mover");
    // Looking for effects by target id would miss this one, so the deletion has to ask each node
    // whether it holds the object itself.
    auto* fade = make<ActionDisplaceTexture>(); // reports no target id, still holds the sprite
    fade->setup(static_cast<Sprite*>(find("ref")), 4, 0, 2.0f, LINEAR, nullptr, 0);
    play(fade, "Scroller");
    auto* other = make<ActionMove>();
    other->setup(hero(), 10, 0, 2.0f, LINEAR, nullptr, 0);
    play(other, "Other");
    auto* remove = make<ActionDeleteObject>();
    remove->setup(find("ref"));
    actiontest::GraphBuilder b;
    // The wait lets the other effects get going first, so they are stopped in the middle of their
    // work and not before their first update.
    b.chain({b.wait(0.5f), b.add(remove)});
    qor::ActionManager::instance()->schedule(b.graph, "Deleter", 2, true);

    qor::ActionManager::instance()->update(0.25f);
    // The wait has 0.25 s left, so the deletion runs within this update while the manager is still
    // walking through its categories. Stopping others from inside that walk is the delicate part.
    qor::ActionManager::instance()->update(0.5f); // the delete runs, then the later categories
    EXPECT_EQ(find("ref"), nullptr);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("Mover"));
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("Scroller"));
    EXPECT_TRUE(qor::ActionManager::instance()->hasCategory("Other"));
    // Two more seconds pass, beyond the 2 s of the remaining move. The hero ends at 10 + 10 = 20,
    // so the effect on the other object was neither stopped nor disturbed.
    actiontest::step(8, 0.25f); // and nothing touches the freed sprite (ASan)
    EXPECT_FLOAT_EQ(hero()->getX(), 20.0f);
}

TEST_F(FaultTest, DeletingASceneStopsEffectsOnItAndItsObjects)
{
    // Built from the same text as another scene, so its objects carry ids that exist elsewhere
    // too. The object is therefore looked up in this scene and not through the manager.
    Scene* doomed = makeScene(kScene, "SCN_doomed", 5);
    GraphicObject* inside = doomed->findObject("hero");
    auto* move = make<ActionMove>();
    move->setup(inside, 100, 0, 2.0f, LINEAR, nullptr, 0);
    play(move, "Inside");
    auto* fade = make<ActionSceneAlphaTo>();
    fade->setup(doomed, 0.0f, 2.0f, LINEAR, nullptr, 0);
    play(fade, "Fade");
    auto* remove = make<ActionDeleteScene>();
    remove->setup(doomed);
    // Scheduled last, so in the one update below the two effects have been scheduled ahead of the
    // deletion. One works on an object inside the scene and one on the scene itself, and both have
    // to go with it.
    play(remove, "Deleter");
    qor::ActionManager::instance()->update(0.25f);
    EXPECT_EQ(SceneManager::instance()->findById("SCN_doomed"), nullptr);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("Inside"));
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("Fade"));
    // Time goes on for as long as both effects would have lasted. A node that was left behind
    // would touch the deleted scene or its object here.
    actiontest::step(4, 0.5f);
}

TEST_F(FaultTest, StoppingAnEffectBeforeItsNamedSoundPlaysLeavesNoInstance)
{
    // Other tests and the fixture may have instances of their own, so everything is compared with
    // this number.
    const std::size_t before = sound()->instanceCount();
    for (int round = 0; round < 3; ++round) {
        auto* playNode = make<ActionPlaySound>();
        // Setting up by name creates the instance at once, before the node is scheduled, as the
        // next check shows. Until the sound has been played the node is responsible for it.
        playNode->setup("tone", 50);
        EXPECT_EQ(sound()->instanceCount(), before + 1);
        actiontest::GraphBuilder b;
        b.chain({b.wait(1.0f), b.add(playNode)});
        qor::ActionManager::instance()->schedule(b.graph, "Chime", 2, true);
        qor::ActionManager::instance()->update(0.25f);
        // Each round ends the effect in another way: through the action manager, through the
        // effect registry and by clearing everything. All three have to give the unplayed instance
        // back, because the wait of 1 s has not let the sound start.
        if (round == 0)
            qor::ActionManager::instance()->removeCategory("Chime"); // stopped
        else if (round == 1)
            EffectRegistry::instance()->stopEffectCategory("Chime");
        else
            qor::ActionManager::instance()->clear();
        EXPECT_EQ(sound()->instanceCount(), before) << "round " << round;
    }
    // Played, the instance is the sound manager's to remove.
    auto* playNode = make<ActionPlaySound>();
    playNode->setup("tone", 50);
    play(playNode, "Chime");
    qor::ActionManager::instance()->update(0.1f);
    // The effect is over, but the instance stays because the sound is playing. If the node removed
    // it when it ended, the sound would be cut off at once.
    EXPECT_EQ(sound()->instanceCount(), before + 1);
}

TEST_F(FaultTest, AddingAnObjectMovesItNeverDuplicates)
{
    GraphicObject* ref = find("ref");
    // The object starts in the main scene. The list moves it to the extra scene, adds it again to
    // the scene it is already in, and moves it back, so both the change of owner and the repeated
    // adding are covered.
    for (Scene* target : {extra, extra, scene}) {
        auto* add = make<ActionAddObjectToScene>();
        add->setup(ref, target);
        play(add);
        qor::ActionManager::instance()->update(0.1f);
        EXPECT_EQ(ref->getScene(), target);
        EXPECT_EQ(ref->getLayer(), 0u);
        // Counts the object over both scenes. Two would mean that it was drawn twice and would
        // later be deleted twice; none would mean that it was lost on the way.
        int held = 0;
        for (Scene* s : {scene, extra})
            held += static_cast<int>(std::count(s->getObjects().begin(), s->getObjects().end(), ref));
        EXPECT_EQ(held, 1);
    }
}

TEST_F(FaultTest, TextScaleStartsFromTheTextScaleAndWritesEveryChangingAxis)
{
    auto* text = static_cast<Text*>(find("label"));
    // Different from the graphic scale, which is 1. Starting from the text scale the half-way
    // value is 2.5; starting from the graphic scale it would be 2.0.
    text->setTextScale(2.0f, 2.0f);
    auto* to = make<ActionTextScaleTo>();
    to->setup(text, 3, 3, 1.0f, LINEAR, nullptr, 0);
    auto values = run(to, {0.5f, 0.5f}, [&] { return text->getTextScaleX(); });
    EXPECT_FLOAT_EQ(values[0], 2.5f);
    EXPECT_FLOAT_EQ(values[1], 3.0f);
    EXPECT_FLOAT_EQ(text->getScaleX(), 1.0f); // the graphic scale is not the text scale

    auto* by = make<ActionTextScale>();
    by->setup(text, 1.0f, 0.0f, 1.0f, LINEAR, nullptr, 0); // a change of exactly 1 is written
    // Set after the setup, so the action cannot know this value from then. The vertical change is
    // 0, and that axis must not be written at all; a restored old value would show as 3 instead of
    // 7.
    text->setTextScaleY(7.0f);
    run(by, {1.0f}, [] { return 0.0f; });
    // The horizontal scale was left at 3 by the first effect, and the amount of 1 is added: 4.
    EXPECT_FLOAT_EQ(text->getTextScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(text->getTextScaleY(), 7.0f); // a still axis is left alone
}

// A thread cannot be saved, so a wait for one is written as a wait for a sound. When it is loaded
// there is nothing to wait for; it ends in its first pass and lets the nodes behind it run.
TEST_F(FaultTest, ThreadWaitSavedMidWayComesBackAsASoundWaitThatEndsAtOnce)
{
    // The gate decides when the thread may end, so the test does not depend on timing: the save
    // surely happens while the thread is still at work.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // The thread's function captures nothing, so it reaches the gate through this static pointer.
    // The pointer leads to a local of the test, hence the thread must have ended before the test
    // returns.
    static std::shared_future<void>* sGate = nullptr;
    sGate = &gate;
    const int thread = ThreadManager::instance()->startThread(
        [](void*) -> bool {
            sGate->wait();
            return true;
        },
        nullptr);
    ASSERT_GE(thread, 0);
    auto* wait = make<ActionWaitForThread>();
    wait->setup(thread, -1.0f);
    actiontest::GraphBuilder b;
    b.chain({b.add(wait), b.trace("after")});
    qor::ActionManager::instance()->schedule(b.graph, "Prefetch", 2, true);
    actiontest::step(3, 0.25f);
    EXPECT_TRUE(actiontest::gTrace.empty()); // still waiting for the thread

    const std::string saved = savedCategories();
    EXPECT_NE(saved.find("<action-wait-for-sound>"), std::string::npos);
    // Opened only after the save, so the saved state is that of an unfinished wait.
    release.set_value();
    // Waits until the thread has really ended and no longer uses the gate. Yielding lets it have
    // the processor in the meantime.
    while (ThreadManager::instance()->isRunning(thread))
        std::this_thread::yield();

    TiXmlDocument doc;
    doc.Parse(saved.c_str());
    // The effect that was saved is still scheduled under the same name. The trace must
    // nevertheless hold a single entry afterwards, so the loaded graph takes the place of the old
    // one and does not run beside it.
    ASSERT_TRUE(qor::ActionManager::instance()->loadState(doc.RootElement()));
    ASSERT_TRUE(qor::ActionManager::instance()->hasCategory("Prefetch"));
    actiontest::step(1, 0.25f);
    ASSERT_EQ(actiontest::gTrace.size(), 1u); // the rest of the effect ran
    EXPECT_EQ(actiontest::gTrace[0].name, "after");
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("Prefetch"));
}

TEST_F(FaultTest, RotateAroundAFullTurnComesBackAndSizeLeavesStillAxes)
{
    // The hero is at a distance of 10 from the reference object at the origin. The turn is made in
    // three unequal steps, so errors of the separate rotations would add up; the way back to (10,
    // 0) shows that they stay within 0.0001.
    hero()->setPosition(10, 0);
    auto* around = make<ActionRotateAround>();
    around->setup(hero(), find("ref"), 2 * kPi, 1.0f, LINEAR, nullptr, 0);
    run(around, {0.3f, 0.3f, 0.4f}, [] { return 0.0f; });
    EXPECT_NEAR(hero()->getX(), 10.0f, 1e-4f);
    EXPECT_NEAR(hero()->getY(), 0.0f, 1e-4f);

    auto* size = make<ActionSize>();
    size->setup(hero(), 0, 50, 1.0f, LINEAR, nullptr, 0);
    // Only half of the effect runs here and it stays scheduled. The update further down completes
    // it, which leaves room to change the width in between.
    run(size, {0.5f}, [] { return 0.0f; });
    hero()->setWidth(99.0f); // something else sets the width meanwhile
    qor::ActionManager::instance()->update(0.5f);
    // The width has a change of 0 and is not written, so the 99 set from outside remains. The
    // height gets its full change: 16 + 50 = 66.
    EXPECT_FLOAT_EQ(hero()->getWidth(), 99.0f);
    EXPECT_FLOAT_EQ(hero()->getHeight(), 66.0f);
}

// The actions on items hold them as the action library's item interface; they
// still answer for the item's own address, which deleting code passes.
TEST_F(FaultTest, ItemActionsReferToTheItemItself)
{
    // The conversion to the item's own type matters. The interface the actions hold can lie at
    // another address within the same object, and refersTo receives only a bare address, so the
    // action has to compare with the address of the item.
    qor::pa::PAItem* item = &standInItem();
    for (const char* name : {"action-enable-pa-item", "action-pa-rotate-to", "action-move-item"}) {
        ActionNode* node = factory()->createByName(name);
        namedSetups().at(name).setup(node, *this);
        // The watch interface is separate from the node class, so it is reached through a
        // dynamic_cast, which gives null for a node that does not offer it.
        const auto* watch = dynamic_cast<const ActionTargetWatch*>(node);
        ASSERT_NE(watch, nullptr) << name;
        EXPECT_TRUE(watch->refersTo(static_cast<const void*>(item))) << name;
        EXPECT_FALSE(watch->refersTo(static_cast<const void*>(hero()))) << name;
        factory()->release(node);
    }
}

// ---- saved forms --------------------------------------------------------------------

// The text each element name saves, set up as in the round trip and saved
// half way (a deferred node before it starts). Saved games hold these texts,
// so they must not change when the classes behind the names do.
const std::map<std::string, std::string>& savedForms()
{
    // Keyed like the setups, with deferred nodes still at an elapsed time of 0. The numbers can be
    // recalculated: for action-move the EASEOUT curve gives 0.839 at half time, so the last
    // position is 10 + 100 * 0.839 = 93.9 and 10 - 20 * 0.839 = -6.78. The texts of the thread
    // wait and the random wait open with the element name of another class. SOUND takes the place
    // of a number that differs between runs.
    static const std::map<std::string, std::string> forms = {
        {"action-add-object-to-scene", R"(<action-add-object-to-scene><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><object-scene-id>SCN_main</object-scene-id><object-id>ref</object-id><scene-id>SCN_extra</scene-id></action-add-object-to-scene>)"},
        {"action-alpha", R"(<action-alpha><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-alpha>1.000</initial-alpha><target-alpha>-0.600</target-alpha><alpha>-0.600</alpha><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-alpha>)"},
        {"action-alpha-to", R"(<action-alpha-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>EASEIN</interpolation><result>0.709 0.135</result><bezier-points><point>0.000 0.000</point><point>0.558 0.005</point><point>1.000 0.021</point><point>1.000 1.000</point></bezier-points><initial-alpha>1.000</initial-alpha><target-alpha>0.200</target-alpha><alpha>-0.800</alpha><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-alpha-to>)"},
        {"action-blend-color-to", R"(<action-blend-color-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>BEZIER</interpolation><result>0.500 1.000</result><bezier-points><point>0.000 0.000</point><point>0.500 1.500</point><point>1.000 1.000</point></bezier-points><initial-red>1.000</initial-red><initial-green>1.000</initial-green><initial-blue>1.000</initial-blue><initial-alpha>1.000</initial-alpha><target-red>1.000</target-red><target-green>0.125</target-green><target-blue>0.251</target-blue><target-alpha>0.502</target-alpha><color-red>0.000</color-red><color-green>-0.875</color-green><color-blue>-0.749</color-blue><color-alpha>-0.498</color-alpha><duration>0.000</duration><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-blend-color-to>)"},
        {"action-callback", R"(<action-callback><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><callbackId>trace</callbackId><parameters>ran</parameters></action-callback>)"},
        {"action-change-layer", R"(<action-change-layer><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><layer>0</layer><object-scene-id>SCN_main</object-scene-id><object-id>ref</object-id></action-change-layer>)"},
        {"action-delete-object", R"(<action-delete-object><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><object-scene-id>SCN_main</object-scene-id><object-id>ref</object-id></action-delete-object>)"},
        {"action-delete-scene", R"(<action-delete-scene><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><scene-id>SCN_extra</scene-id></action-delete-scene>)"},
        {"action-displace-texture", R"(<action-displace-texture><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-offset>0.000 0.000</initial-offset><offset>8.000 4.000</offset><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-displace-texture>)"},
        {"action-enable", R"(<action-enable><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><enabled>0</enabled><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-enable>)"},
        {"action-enable-mouse-cursor", R"(<action-enable-mouse-cursor><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><enabled>0</enabled></action-enable-mouse-cursor>)"},
        {"action-enable-pa-item", R"(<action-enable-pa-item><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><enabled>0</enabled><pa-object-id>item1</pa-object-id></action-enable-pa-item>)"},
        {"action-jitter", R"(<action-jitter><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><duration>1.000</duration><max-jitter>3.000 2.000</max-jitter><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-jitter>)"},
        {"action-master-sound-volume", R"(<action-master-sound-volume><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><sound-type>2</sound-type><final-volume>0.400</final-volume><initial-volume>1.000</initial-volume><offset-volume>-0.600</offset-volume></action-master-sound-volume>)"},
        {"action-move", R"(<action-move><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>EASEOUT</interpolation><result>0.294 0.839</result><bezier-points><point>0.000 0.000</point><point>0.097 0.931</point><point>0.353 0.973</point><point>1.000 1.000</point></bezier-points><initial-position>10.000 10.000</initial-position><last-position>93.900 -6.780</last-position><translation>100.000 -20.000</translation><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-move>)"},
        {"action-move-item", R"(<action-move-item><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-position>10.000 10.000</initial-position><last-position>25.000 25.000</last-position><translation>30.000 30.000</translation><item-id>item1</item-id></action-move-item>)"},
        {"action-move-mask", R"(<action-move-mask><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-position>0.000 0.000</initial-position><last-position>6.000 3.000</last-position><translation>12.000 6.000</translation><scene-mode>0</scene-mode><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-move-mask>)"},
        {"action-move-path", R"(<action-move-path><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><last-position>40.000 20.000</last-position><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id><curve-type>BEZIER</curve-type><curve><num-segments>1</num-segments><segment-granularity>10</segment-granularity><length>92.352</length><normalize-progress>1</normalize-progress><points><point>0.000 0.000</point><point>40.000 0.000</point><point>40.000 40.000</point><point>80.000 40.000</point></points><segment-progress><progress>0.000</progress><progress>1.000</progress></segment-progress></curve></action-move-path>)"},
        {"action-node", R"(<action-node><initialized>0</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left></action-node>)"},
        {"action-pa-rotate-to", R"(<action-pa-rotate-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-rotation>0.000</initial-rotation><target-rotation>2.000</target-rotation><rotation>2.000</rotation><object-scene-id>item1</object-scene-id><object-id>item1</object-id></action-pa-rotate-to>)"},
        {"action-particle-emitting", R"(<action-particle-emitting><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><emitting>1</emitting><object-scene-id>SCN_main</object-scene-id><object-id>sparks</object-id></action-particle-emitting>)"},
        {"action-play-animation", R"(<action-play-animation><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><delay>1.000</delay><animation-id>once</animation-id><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-play-animation>)"},
        {"action-play-sound", R"(<action-play-sound><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><sound-instance>SOUND</sound-instance></action-play-sound>)"},
        {"action-progress-value", R"(<action-progress-value><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-progress>0.000</initial-progress><final-progress>3.000</final-progress><offset-progress>3.000</offset-progress><object-scene-id>SCN_main</object-scene-id><object-id>bar</object-id></action-progress-value>)"},
        {"action-remove-object-from-scene", R"(<action-remove-object-from-scene><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><object-scene-id>SCN_main</object-scene-id><object-id>ref</object-id><scene-id>SCN_main</scene-id></action-remove-object-from-scene>)"},
        {"action-rotate", R"(<action-rotate><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-rotation>0.000</initial-rotation><target-rotation>0.700</target-rotation><rotation>0.700</rotation><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-rotate>)"},
        {"action-rotate-around", R"(<action-rotate-around><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><last-rotation>0.600</last-rotation><target-rotation>1.200</target-rotation><rotation>1.200</rotation><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id><ref-object-scene-id>SCN_main</ref-object-scene-id><ref-object-id>ref</ref-object-id></action-rotate-around>)"},
        {"action-rotate-mask", R"(<action-rotate-mask><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>EASEINOUT</interpolation><result>0.500 0.500</result><bezier-points><point>0.000 0.000</point><point>0.800 0.000</point><point>0.200 1.000</point><point>1.000 1.000</point></bezier-points><initial-rotation>0.000</initial-rotation><target-rotation>1.500</target-rotation><rotation>1.500</rotation><scene-mode>0</scene-mode><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-rotate-mask>)"},
        {"action-rotate-to", R"(<action-rotate-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>EASEMIDDLE</interpolation><result>0.500 0.500</result><bezier-points><point>0.000 0.000</point><point>0.200 1.000</point><point>0.800 0.000</point><point>1.000 1.000</point></bezier-points><initial-rotation>0.000</initial-rotation><target-rotation>-2.000</target-rotation><rotation>-2.000</rotation><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-rotate-to>)"},
        {"action-scale", R"(<action-scale><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-scale>1.000 1.000</initial-scale><target-scale>0.500 1.000</target-scale><scale>0.500 1.000</scale><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-scale>)"},
        {"action-scale-mask", R"(<action-scale-mask><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-scale>1.000 1.000</initial-scale><target-scale>2.000 3.000</target-scale><scale>1.000 2.000</scale><scene-mode>1</scene-mode><scene-id>SCN_extra</scene-id></action-scale-mask>)"},
        {"action-scale-to", R"(<action-scale-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-scale>1.000 1.000</initial-scale><target-scale>3.000 0.500</target-scale><scale>2.000 -0.500</scale><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-scale-to>)"},
        {"action-scene-alpha-to", R"(<action-scene-alpha-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-alpha>1.000</initial-alpha><target-alpha>0.300</target-alpha><alpha>-0.700</alpha><scene-id>SCN_extra</scene-id></action-scene-alpha-to>)"},
        {"action-scene-visible", R"(<action-scene-visible><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><visible>0</visible><scene-id>SCN_extra</scene-id></action-scene-visible>)"},
        {"action-set-frame", R"(<action-set-frame><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><delay>1.000</delay><frame>6</frame><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-set-frame>)"},
        {"action-set-mask", R"(<action-set-mask><initialized>0</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><scene-mode>1</scene-mode><scene-id>SCN_extra</scene-id><texture-id>Grid</texture-id></action-set-mask>)"},
        {"action-set-text", R"(<action-set-text><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><text>changed</text><literal>1</literal><object-scene-id>SCN_main</object-scene-id><object-id>label</object-id></action-set-text>)"},
        {"action-size", R"(<action-size><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-size>16.000 16.000</initial-size><target-size>0.000 50.000</target-size><size>0.000 50.000</size><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-size>)"},
        {"action-size-to", R"(<action-size-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-size>16.000 16.000</initial-size><target-size>64.000 32.000</target-size><size>48.000 16.000</size><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-size-to>)"},
        {"action-sound-group-volume", R"(<action-sound-group-volume><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><sound-group>5</sound-group><start-volume>0.900</start-volume><final-volume>0.100</final-volume><initial-volume>0.900</initial-volume><offset-volume>-0.800</offset-volume></action-sound-group-volume>)"},
        {"action-sound-volume", R"(<action-sound-volume><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><sound-instance>SOUND</sound-instance><final-volume>0.300</final-volume><initial-volume>0.800</initial-volume><offset-volume>-0.500</offset-volume></action-sound-volume>)"},
        {"action-stop-sound", R"(<action-stop-sound><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><sound-instance>SOUND</sound-instance></action-stop-sound>)"},
        {"action-stop-sound-group", R"(<action-stop-sound-group><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><sound-group>5</sound-group></action-stop-sound-group>)"},
        {"action-text-scale", R"(<action-text-scale><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-scale>1.000 1.000</initial-scale><target-scale>1.000 0.000</target-scale><scale>1.000 0.000</scale><object-scene-id>SCN_main</object-scene-id><object-id>label</object-id></action-text-scale>)"},
        {"action-text-scale-to", R"(<action-text-scale-to><initialized>1</initialized><done>0</done><elapsed-time>0.500</elapsed-time><delta-left>-1.000</delta-left><time-fraction>0.500</time-fraction><duration>1.000</duration><interpolation>LINEAR</interpolation><result>0.000 0.000</result><initial-scale>1.000 1.000</initial-scale><target-scale>3.000 2.000</target-scale><scale>2.000 1.000</scale><object-scene-id>SCN_main</object-scene-id><object-id>label</object-id></action-text-scale-to>)"},
        {"action-visible", R"(<action-visible><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><visible>0</visible><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-visible>)"},
        {"action-wait", R"(<action-wait><initialized>1</initialized><done>0</done><elapsed-time>0.000</elapsed-time><delta-left>0.250</delta-left><duration>1.000</duration></action-wait>)"},
        {"action-wait-for-animation", R"(<action-wait-for-animation><initialized>1</initialized><done>0</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><animation-id>loop</animation-id><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id></action-wait-for-animation>)"},
        {"action-wait-for-effect", R"(<action-wait-for-effect><initialized>1</initialized><done>0</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><effect-instance-id>fx</effect-instance-id></action-wait-for-effect>)"},
        {"action-wait-for-sound", R"(<action-wait-for-sound><initialized>0</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><sound-id /><sound-instance>4294967295</sound-instance><sound-group>0</sound-group><max-wait-time>0.000</max-wait-time><duration>0.000</duration></action-wait-for-sound>)"},
        {"action-wait-for-thread", R"(<action-wait-for-sound><initialized>1</initialized><done>1</done><elapsed-time>0.000</elapsed-time><delta-left>-1.000</delta-left><thread-id>-1</thread-id><max-wait-time>-1.000</max-wait-time><duration>0.250</duration></action-wait-for-sound>)"},
        {"action-wait-random", R"(<action-wait><initialized>1</initialized><done>0</done><elapsed-time>0.000</elapsed-time><delta-left>0.250</delta-left><duration>0.953</duration><min-duration>0.800</min-duration><max-duration>1.200</max-duration></action-wait>)"},
    };
    return forms;
}

// Checks the exact text of a saved node, where the round trip only asks that saving and loading
// agree with each other. A field renamed in both directions would pass there and fail here.
class SavedForm : public LibraryFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(SavedForm, EveryElementNameSavesTheSameTextAndLoadsItBack)
{
    const std::string name = GetParam();
    // at throws when the name is missing, which ends the test with a clear failure instead of a
    // default entry with an empty function.
    const NamedSetup& setup = namedSetups().at(name);
    gFixtureSound = sound()->createInstanceByName("tone", 5);
    sound()->setInstanceVolume(gFixtureSound, 0.8f);
    ActionNode* node = factory()->createByName(name.c_str());
    ASSERT_NE(node, nullptr) << name;
    setup.setup(node, *this);
    actiontest::GraphBuilder b;
    const std::uint32_t id = b.add(node);
    // The same placing and the same half second as in the round trip, because the expected texts
    // were written for that moment.
    if (setup.deferred)
        b.chain({b.wait(1.0f), id});
    else
        b.root(id);
    qor::ActionManager::instance()->schedule(b.graph, "fx", 2, true);
    actiontest::step(2, 0.25f);
    // The name x does not last: the node writes its own element name when it saves, which is why
    // the expected texts open with it.
    TiXmlElement element("x");
    node->saveState(&element);
    // The sound's number depends on the tests run before: SOUND stands for it.
    const std::string sound = "<sound-instance>" + std::to_string(gFixtureSound) + "<";
    // Replaces every occurrence and works on its own copy of the text. The search goes on behind
    // the inserted piece, so a replacement that contained the searched text could not keep the
    // loop going for ever. The local string named sound hides the fixture's function from its
    // declaration on, so the manager has to be used before it.
    const auto withSound = [&](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    // The tag in front and the bracket behind belong to the searched text, so the id 12 is not
    // found inside 123 or in another field with the same number.
    const std::string saved = withSound(print(element), sound, "<sound-instance>SOUND<");
    const auto expected = savedForms().find(name);
    // The message prints the text that was saved, so the missing entry of a new action can be read
    // from the failure. The random wait also has a fixed duration of 0.953 in its text, so the
    // random numbers have to be the same in each run.
    ASSERT_NE(expected, savedForms().end()) << name << " saves " << saved;
    EXPECT_EQ(saved, expected->second) << name;

    // The fixture's text loads into a fresh node that saves it unchanged; the
    // waits on a thread or a random time save as other classes, which load
    // as those (the round trip checks them).
    TiXmlDocument doc;
    // The way back: the placeholder becomes the id of this test's sound, so the loaded node refers
    // to an instance that exists.
    doc.Parse(withSound(expected->second, "<sound-instance>SOUND<", sound).c_str());
    ASSERT_FALSE(doc.Error()) << name;
    // The element in the text names another class than the one under test, so loading it into a
    // node of this name would prove nothing.
    if (name != doc.RootElement()->Value())
        return;
    ActionNode* loaded = factory()->createByName(name.c_str());
    ASSERT_NE(loaded, nullptr) << name;
    ASSERT_TRUE(loaded->loadState(doc.RootElement())) << name;
    TiXmlElement again("x");
    loaded->saveState(&again);
    // Nothing is started between loading and saving, so each field must come back from what was
    // read alone. A field that is written but not read would show its default here.
    EXPECT_EQ(withSound(print(again), sound, "<sound-instance>SOUND<"), expected->second) << name;
    factory()->release(loaded);
}

INSTANTIATE_TEST_SUITE_P(AllElementNames, SavedForm, ::testing::ValuesIn(allNames()), testName);

TEST(SavedFormNames, TheTableCoversEveryElementName)
{
    // Each name of the setups is already looked up among the saved forms by its own test. With
    // equal sizes there can be no left-over form for a name that no longer exists.
    EXPECT_EQ(savedForms().size(), namedSetups().size());
}

// A saved node, the line its loading logs and a part of what it saves again.
struct SavedFieldCase {
    // The text is parsed from memory; the element's own name decides which class the factory
    // makes.
    const char* xml;
    const char* logged;
    // Searched for as a part of the saved text, so it may break off in the middle of a field and
    // leave out all the others.
    const char* kept;
};

// A saved field that is there but cannot be read keeps the node's default
// and is logged once, naming the element, the value and the file; an absent
// field is silent.
TEST_F(FaultTest, UnreadableSavedFieldsAreLoggedOnceAndKeepTheDefault)
{
    // Each entry spoils one field only, so exactly one line is due. The last one is subtler than
    // the others: 3 is a number, but a translation needs two, so the pair as a whole cannot be
    // read and both parts stay 0.
    const SavedFieldCase cases[] = {
        {"<action-visible><visible>maybe</visible><object-scene-id>SCN_main</object-scene-id>"
         "<object-id>hero</object-id></action-visible>",
         "element: action-visible/visible, value: \"maybe\", file: saved.xml", "<visible>0</visible>"},
        {"<action-rotate-to><target-rotation>left</target-rotation><object-scene-id>SCN_main</object-scene-id>"
         "<object-id>hero</object-id></action-rotate-to>",
         "element: action-rotate-to/target-rotation, value: \"left\", file: saved.xml",
         "<target-rotation>0.000</target-rotation>"},
        {"<action-stop-sound-group><sound-group>some</sound-group></action-stop-sound-group>",
         "element: action-stop-sound-group/sound-group, value: \"some\", file: saved.xml",
         "<sound-group>0</sound-group>"},
        {"<action-move-item><translation>3</translation><item-id>item1</item-id></action-move-item>",
         "element: action-move-item/translation, value: \"3\", file: saved.xml",
         "<translation>0.000 0.000</translation>"},
    };
    for (const SavedFieldCase& c : cases) {
        // The name given to the document is only a label; no file is opened. It has to appear in
        // the logged line, so that a damaged saved game can be traced to its file.
        TiXmlDocument doc("saved.xml");
        doc.Parse(c.xml);
        ActionNode* node = factory()->createByName(doc.RootElement()->Value());
        ASSERT_NE(node, nullptr) << c.xml;
        // The log keeps the lines of the earlier rounds, so the general word is compared with the
        // count before loading, while the full line of this case must be there once.
        const int before = countLogged("Unreadable");
        ASSERT_TRUE(node->loadState(doc.RootElement())) << c.xml;
        EXPECT_EQ(countLogged(c.logged), 1) << c.xml;
        // The texts also leave out many fields a node normally has, such as done or duration.
        // Exactly one new line shows that those were passed over without a word.
        EXPECT_EQ(countLogged("Unreadable"), before + 1) << c.xml;
        TiXmlElement saved("x");
        node->saveState(&saved);
        EXPECT_NE(print(saved).find(c.kept), std::string::npos) << print(saved);
        factory()->release(node);
    }

    // Absent fields: nothing to say.
    TiXmlDocument doc("saved.xml");
    // Both ids are there, but the visible field itself is missing. That is how a field added later
    // looks in an older saved game, and it must not raise any alarm.
    doc.Parse("<action-visible><object-scene-id>SCN_main</object-scene-id><object-id>hero</object-id>"
              "</action-visible>");
    ActionNode* node = factory()->createByName("action-visible");
    const int before = countLogged("Unreadable");
    ASSERT_TRUE(node->loadState(doc.RootElement()));
    EXPECT_EQ(countLogged("Unreadable"), before);
    factory()->release(node);
}

// Saved random ranges come back ordered, said once; the generator never sees
// reversed bounds.
int gAssertions = 0;

TEST_F(FaultTest, ReversedSavedRandomRangesAreOrderedAndLoggedOnce)
{
    // A negative reach loses its sign, so -3 becomes 3; bounds in the wrong order change places,
    // so 2 and 1 become 1 and 2. The expected texts show that the corrected values are saved, so
    // the next load has nothing more to correct.
    const SavedFieldCase cases[] = {
        {"<action-jitter><duration>1</duration><max-jitter>-3 2</max-jitter><object-scene-id>SCN_main"
         "</object-scene-id><object-id>hero</object-id></action-jitter>",
         "ActionJitter: negative max-jitter", "<max-jitter>3.000 2.000</max-jitter>"},
        {"<action-wait-random><min-duration>2</min-duration><max-duration>1</max-duration></action-wait-random>",
         "ActionWaitRandom: min-duration above max-duration", "<min-duration>1.000</min-duration><max-duration>2.000"},
    };
    // The handler counts and returns, so a failed assertion does not end the program. It captures
    // nothing, and therefore its counter has to be a global.
    const qor::AssertHandler previous = qor::setAssertHandler([](const char*, const char*, int) { ++gAssertions; });
    gAssertions = 0;
    for (const SavedFieldCase& c : cases) {
        TiXmlDocument doc("saved.xml");
        doc.Parse(c.xml);
        ActionNode* node = factory()->createByName(doc.RootElement()->Value());
        ASSERT_NE(node, nullptr) << c.xml;
        ASSERT_TRUE(node->loadState(doc.RootElement())) << c.xml;
        EXPECT_EQ(countLogged(c.logged), 1) << c.xml;
        TiXmlElement saved("x");
        node->saveState(&saved);
        EXPECT_NE(print(saved).find(c.kept), std::string::npos) << print(saved);
        // Loading alone would not use the bounds. Playing makes the nodes work with the loaded
        // ranges, and an assertion about reversed ones would be counted. The graph owns the node
        // from here on, so it is not released in the loop.
        play(node);
        qor::ActionManager::instance()->update(0.1f);
    }
    // The earlier handler is put back before the count is checked, so the tests that follow do not
    // lose their assertions to this counter.
    qor::setAssertHandler(previous);
    EXPECT_EQ(gAssertions, 0);
}

// An unknown callback is said once, by the callback manager.
TEST_F(FaultTest, AnUnknownCallbackIsLoggedOnceByTheManager)
{
    auto* node = make<ActionCallback>();
    node->setup("noSuchCallback", "x");
    play(node);
    qor::ActionManager::instance()->update(0.1f);
    // This check finds any line that mentions the name, the next one only the manager's own
    // wording. With one hit each it is the same line, so the action adds no message of its own.
    EXPECT_EQ(countLogged("noSuchCallback"), 1);
    EXPECT_EQ(countLogged("Callback not registered, skipped: noSuchCallback"), 1);
}

// The mask is saved with its object: moving it is a change the next journal
// writes.
TEST_F(TraceTest, AMaskMovedByAnActionRecordsItsObjectForTheJournal)
{
    qor::SavingManager* saving = qor::SavingManager::instance();
    saving->clearChangedObjects();
    // Turned on only for the time of the test and off again before the check, so other tests do
    // not gather changes.
    saving->setSavingEnabled(true);
    auto* a = make<ActionMoveMask>();
    a->setup(hero(), 100, 0, 1.0f, LINEAR, nullptr, 0);
    play(a);
    // Setting up and scheduling may leave records as well. Emptying the list here makes sure that
    // what is found later comes from the moving mask.
    saving->clearChangedObjects(); // only what the walk does
    qor::ActionManager::instance()->update(0.5f);
    // A copy by value, because the manager's own list is cleared two lines further down, before
    // the check.
    const qor::SavingManager::ChangedRecords records = saving->getChangedObjects();
    saving->setSavingEnabled(false);
    saving->clearChangedObjects();
    // The record is kept under the topmost ancestor of the object that carries the mask, and not
    // under the mask or a nested object. Asking for the ancestor here keeps the test right even if
    // the hero is placed inside another object.
    EXPECT_EQ(records.count(qor::SavingManager::topMostAncestor(hero())->getIdString()), 1u);
}

} // namespace
