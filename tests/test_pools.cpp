/*
 * Pins down two things: the hash that turns class names into type ids, and the object pool's rules
 * for creating, handing out, taking back and deleting objects. The hash tests compare known
 * values, the constant built into an event class, and a long list of names that must all give
 * different ids. The pool tests share a counting object: its constructor and destructor keep a
 * static count of living objects, and its acquire hook counts resets. The fixture zeroes that
 * count before each pool test and expects zero afterwards.
 */
#include "Event.h"
#include "MouseButtonPressEvent.h"
#include "ObjectPool.h"
#include "TypeId.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct HashCase {
    const char* name;
    TypeId expected;
};

TEST(TypeIdTest, HashOfKnownNames)
{
    // Each step multiplies by 33 and adds the character, starting from 5381. For "A" that is
    // 177573 + 65 = 177638. The byte E9 gives 177573 - 23 = 177550; read as unsigned it would give
    // 177806, so ids would depend on the platform's char type.
    const HashCase cases[] = {
        {"", 5381u},
        {"\xE9", 177550u}, // the byte counts as -23, not 233
        {"Event", 0x0D220BE7u},
        {"A", 5381u * 33u + 'A'},
    };
    for (const HashCase& c : cases)
        EXPECT_EQ(hashTypeName(c.name), c.expected) << "name: " << c.name;
}

TEST(TypeIdTest, ClassConstantIsHashOfPlainName)
{
    // Checked at compile time, so the hash must stay usable in constant expressions. The run-time
    // checks below then show that an object reports its own class's id and not that of the mouse
    // button event class.
    static_assert(qor::MouseButtonPressEvent::sTypeId == hashTypeName("MouseButtonPressEvent"));
    qor::MouseButtonPressEvent event;
    EXPECT_EQ(event.getType(), hashTypeName("MouseButtonPressEvent"));
    EXPECT_NE(event.getType(), qor::MouseButtonEvent::sTypeId);
}

// Every class that is created or recognised by type id, across all factories
// and routers: their ids must never collide.
TEST(TypeIdTest, AllClassNamesHashDistinctly)
{
    const std::vector<std::string> names = {
        "Event", "GenericEvent", "IntEvent", "FloatEvent", "StringEvent", "MouseEvent", "MouseButtonEvent",
        "KeyEvent", "MultiTouchEvent", "MouseMoveEvent", "MouseButtonPressEvent", "MouseButtonReleaseEvent",
        "MouseButtonDragEvent", "MouseWheelEvent", "KeyPressEvent", "KeyReleaseEvent", "KeyRepeatEvent",
        "PlaybackKeyPressEvent", "PlaybackKeyReleaseEvent", "MultiTouchBeginEvent", "MultiTouchMoveEvent",
        "MultiTouchEndEvent", "Frame", "ClickEvent", "ItemMouseReleaseEvent", "PositionChangedEvent",
        "RotationChangedEvent", "CursorEnterEvent", "CursorLeaveEvent", "CursorMoveEvent", "PadlockUsedEvent",
        "LockedPropertyChangedEvent", "VisiblePropertyChangedEvent", "FramePropertyChangedEvent",
        "EnabledPropertyChangedEvent", "StatePropertyChangedEvent", "LayerPropertyChangedEvent", "GraphicObject",
        "MouseEnterEvent", "MouseLeaveEvent", "MouseOverEvent", "InputBox", "TextEnteredEvent",
        "TextCanceledEvent", "Button", "ButtonClickEvent", "EnterSceneEvent", "InventoryItemCompleteEvent",
        "Sprite", "ActionWait", "ActionDisplaceTexture", "ActionCallback", "ActionMasterSoundVolume",
        "ActionEnable", "ActionProgressValue", "ActionSceneAlphaTo", "ActionJitter", "ActionSoundVolume",
        "ActionRotate", "ActionAlpha", "ActionMoveItem", "ActionParticleEmitting", "ActionEnablePAItem",
        "ActionPARotateTo", "ActionPlayAnimation", "ActionMove", "ActionWaitForThread", "ActionStopSound",
        "ActionPlaySound", "ActionWaitRandom", "ActionAlphaTo", "ActionRotateMask", "ActionWaitForEffect",
        "ActionWaitForSound", "ActionChangeLayer", "ActionMoveMask", "ActionVisible", "ActionSetFrame",
        "ActionMovePath", "ActionScaleTo", "ActionRotateTo", "ActionDeleteObject", "Text", "ScrollBar",
        "FrameClosedEvent", "VideoStateEvent", "SliderBar", "SliderEvent", "ActionNode", "InterpolatableAction",
        "ActionSizeTo", "ActionBlendColorTo", "ActionStopSoundGroup", "ActionSetText", "ActionWaitForAnimation",
        "ActionScale", "ActionAddObjectToScene", "ActionRemoveObjectFromScene", "ActionRotateAround",
        "ActionTextScaleTo", "ActionSceneVisible", "ActionEnableMouseCursor", "ActionTextScale", "ActionSize",
        "ActionSoundGroupVolume", "ActionDeleteScene", "ActionScaleMask", "ActionSetMask", "LinearProgressBar",
        "CircularProgressBar", "GameEventButtonClicked", "GameEventItemMouseEnter", "GameEventPadlockUsed",
        "GameEventSliderChanged", "GameEventItemLockedMouseClick", "GameEventActiveFrameClosed",
        "GameEventItemRotation", "GameEventEnterScene", "GameEventInventoryItemComplete", "GameEventItemLayer",
        "GameEventItemFrame", "GameEventItemMouseRelease", "GameEventItemEnabled", "GameEventItemVisible",
        "GameEventItemMouseLeave", "GameEventItemState", "GameEventSceneVisible", "GameEventItemPosition",
        "GameEventItemMouseClick", "GameEventItemMouseOver", "GameEventItemLocked", "BaseProgressBar",
        "GameEventReceiver",
    };
    // The count catches a name dropped from the list by accident; change it together with the
    // list.
    ASSERT_EQ(names.size(), 133u);
    std::set<TypeId> ids;
    for (const std::string& name : names)
        ids.insert(hashTypeName(name.c_str()));
    // A set keeps one copy of equal ids, so a collision makes it smaller than the list. A name
    // listed twice fails here as well.
    EXPECT_EQ(ids.size(), names.size());
}

// A pooled object that counts its lives and its resets.
struct Tracked final : public qor::PoolableObject {
    static int sAlive;
    Tracked() { ++sAlive; }
    ~Tracked() { --sAlive; }
    void onAcquire() override
    {
        // Only value is reset; resets keeps adding up over the object's lives, which lets a test
        // see how often it was handed out.
        value = 0;
        ++resets;
    }
    int value = 0;
    int resets = 0;
};
int Tracked::sAlive = 0;

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::sAlive = 0; }
    // Each test's pool is a local of the test body, so it is already destroyed here. A count above
    // zero means that the pool left an object undeleted, even one still handed out.
    void TearDown() override { EXPECT_EQ(Tracked::sAlive, 0); }
};

TEST_F(PoolTest, FreshPoolCreatesOneObjectOnDemand)
{
    ObjectPool<Tracked> pool;
    EXPECT_EQ(pool.size(), 0u);
    Tracked* a = pool.acquire();
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool.freeCount(), 0u);
    EXPECT_FALSE(pool.isFree(a));
    pool.release(a);
}

TEST_F(PoolTest, HandsOutLastReleasedFirst)
{
    ObjectPool<Tracked> pool;
    Tracked* a = pool.acquire();
    Tracked* b = pool.acquire();
    pool.release(a);
    pool.release(b);
    // Both objects are free and b went back last, so b comes out first. Size and living count stay
    // at 2 because neither acquire had to create anything.
    EXPECT_EQ(pool.acquire(), b);
    EXPECT_EQ(pool.acquire(), a);
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(Tracked::sAlive, 2);
}

TEST_F(PoolTest, ReleasedObjectKeepsValuesUntilReacquired)
{
    ObjectPool<Tracked> pool;
    Tracked* a = pool.acquire();
    a->value = 42;
    pool.release(a);
    // Release leaves the contents alone; the reset happens on the next acquire, which makes it the
    // second one for this object.
    EXPECT_EQ(a->value, 42);
    EXPECT_EQ(pool.acquire(), a);
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(a->resets, 2);
}

TEST_F(PoolTest, ClearDeletesHandedOutObjectsToo)
{
    ObjectPool<Tracked> pool;
    pool.acquire();
    // The first object is still out, so this acquire has to create a second one. One object is
    // then free and one handed out when clear runs.
    pool.release(pool.acquire());
    EXPECT_EQ(Tracked::sAlive, 2);
    pool.clear();
    EXPECT_EQ(Tracked::sAlive, 0);
    EXPECT_EQ(pool.size(), 0u);
    pool.acquire();
    EXPECT_EQ(pool.size(), 1u);
}

int gAssertions = 0;
void countAssertion(const char*, const char*, int) { ++gAssertions; }

TEST_F(PoolTest, SecondReleaseIsRefused)
{
    ObjectPool<Tracked> pool;
    Tracked* a = pool.acquire();
    pool.release(a);
    gAssertions = 0;
    // The counting handler stands in only for the second release. The previous one is put back
    // before any expectation runs, so that later assertions are not swallowed.
    qor::AssertHandler previous = qor::setAssertHandler(&countAssertion);
    pool.release(a);
    qor::setAssertHandler(previous);
    EXPECT_EQ(gAssertions, 1);
    EXPECT_EQ(pool.freeCount(), 1u);
    // Handing out twice would give one object to two owners.
    Tracked* first = pool.acquire();
    // The free list holds the object once, so this acquire finds it empty and creates a new one.
    Tracked* second = pool.acquire();
    EXPECT_NE(first, second);
}

} // namespace
