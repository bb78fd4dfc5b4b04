/*
 * Checks the event classes through two routes: events taken from the pooled EventFactory and given
 * back, and events built on the stack and compared. The factory tests write to every payload field
 * they later check, release the event and ask for the same class again, so a stale value would
 * show. The ordering tests need no factory: they use lessThan alone, and two events count as equal
 * when neither is less than the other.
 */
#include "EventFactory.h"
#include "FloatEvent.h"
#include "GenericEvent.h"
#include "KeyPressEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "MouseWheelEvent.h"
#include "MultiTouchBeginEvent.h"
#include "StringEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

using namespace qor;

class EventTest : public ::testing::Test {
protected:
    // The factory is a singleton, so it is torn down after each test; otherwise pooled objects and
    // their state would carry over into the next one.
    void TearDown() override { EventFactory::destroyInstance(); }
};

bool before(const Event& a, const Event& b) { return a.lessThan(b); }
// Equality is derived from lessThan alone, the same way std::map decides that two keys are the
// same.
bool sameValue(const Event& a, const Event& b) { return !a.lessThan(b) && !b.lessThan(a); }

TEST_F(EventTest, ReacquiredEventsComeBackReset)
{
    EventFactory& factory = *EventFactory::instance();
    int sender = 0;

    auto* key = factory.create<KeyPressEvent>();
    key->mSender = &sender;
    key->mKey = 27;
    key->mCharacter = 5;
    factory.release(key);
    auto* key2 = factory.create<KeyPressEvent>();
    ASSERT_EQ(key2, key); // the pool hands the same object back
    EXPECT_EQ(key2->mSender, nullptr);
    EXPECT_EQ(key2->mKey, 0);
    EXPECT_EQ(key2->mCharacter, 0);
    factory.release(key2);

    // This goes by type id instead of by template argument, so the untyped create path must also
    // return a reset object.
    auto* text = static_cast<StringEvent*>(factory.create(StringEvent::sTypeId));
    text->mValue = "door";
    factory.release(text);
    EXPECT_TRUE(static_cast<StringEvent*>(factory.create(StringEvent::sTypeId))->mValue.empty());

    auto* press = factory.create<MouseButtonPressEvent>();
    press->mPosition = {3.0f, 4.0f};
    press->mButton = 2;
    factory.release(press);
    press = factory.create<MouseButtonPressEvent>();
    EXPECT_EQ(press->mPosition, Vector2(0.0f, 0.0f));
    EXPECT_EQ(press->mButton, 0);

    auto* wheel = factory.create<MouseWheelEvent>();
    wheel->mValue = -120;
    factory.release(wheel);
    EXPECT_EQ(factory.create<MouseWheelEvent>()->mValue, 0);

    auto* touch = factory.create<MultiTouchBeginEvent>();
    touch->mTouches.push_back({1, 2, 3, 4, 5});
    factory.release(touch);
    EXPECT_TRUE(factory.create<MultiTouchBeginEvent>()->mTouches.empty());
}

TEST(EventOrderTest, StringsOrderBytewiseUnsigned)
{
    // As a signed char, \xE9 would be negative and sort before "A"; as an unsigned byte it is 233
    // and sorts last. "B" (66) before "a" (97) shows that case is not folded. Checking neighbours
    // in both directions is enough for a strict order.
    const char* ordered[] = {"", "A", "AB", "B", "a", "z", "\xE9t\xE9"};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        StringEvent a, b;
        a.mValue = ordered[i];
        b.mValue = ordered[i + 1];
        EXPECT_TRUE(before(a, b)) << '"' << ordered[i] << "\" before \"" << ordered[i + 1] << '"';
        EXPECT_FALSE(before(b, a));
    }
}

TEST(EventOrderTest, KeysOrderByKeyThenCharacter)
{
    struct K { int key, character; };
    // {13, 5} comes before {27, 0}: the character decides only between equal keys.
    const K ordered[] = {{13, 0}, {13, 5}, {27, 0}};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        KeyPressEvent a, b;
        a.mKey = ordered[i].key;
        a.mCharacter = ordered[i].character;
        b.mKey = ordered[i + 1].key;
        b.mCharacter = ordered[i + 1].character;
        EXPECT_TRUE(before(a, b));
        EXPECT_FALSE(before(b, a));
    }
}

TEST(EventOrderTest, ButtonsIgnorePosition)
{
    MouseButtonPressEvent a, b, other;
    a.mPosition = {1.0f, 2.0f};
    b.mPosition = {300.0f, -5.0f};
    EXPECT_TRUE(sameValue(a, b));
    // The button -1 is less than the default 0 of a, so buttons compare as signed numbers.
    other.mButton = -1;
    EXPECT_TRUE(before(other, a));
}

TEST(EventOrderTest, GenericEventsAreAllEqual)
{
    GenericEvent a, b;
    int sender = 0;
    // Only one of the two events has a sender, so a sender must play no part in the order.
    a.mSender = &sender;
    EXPECT_TRUE(sameValue(a, b));
}

TEST(EventOrderTest, MousePositionsOrderByXThenY)
{
    MouseMoveEvent a, b, c;
    a.mPosition = {1.0f, 9.0f};
    b.mPosition = {2.0f, 0.0f};
    // b and c share x = 2, so y decides, while a with y = 9 still comes first because its x is 1.
    c.mPosition = {2.0f, 1.0f};
    EXPECT_TRUE(before(a, b));
    EXPECT_TRUE(before(b, c));
    EXPECT_FALSE(before(c, a));
}

// NaN used to compare equal to every number, which breaks the ordered map a
// router files its value listeners in.
TEST(EventOrderTest, FloatNaNOrdersAfterEveryNumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    FloatEvent half, one, notANumber, alsoNaN;
    half.mValue = 0.5f;
    one.mValue = 1.0f;
    notANumber.mValue = nan;
    // The sign of a NaN must not matter: both forms have to land in one group.
    alsoNaN.mValue = -nan;
    EXPECT_TRUE(before(half, one));
    EXPECT_TRUE(before(one, notANumber));
    EXPECT_FALSE(before(notANumber, half));
    EXPECT_TRUE(sameValue(notANumber, alsoNaN));

    struct Less {
        bool operator()(const FloatEvent* a, const FloatEvent* b) const { return a->lessThan(*b); }
    };
    // The map below keeps pointers into this vector, so it must not grow or be reallocated while
    // the map is in use.
    std::vector<FloatEvent> values(6);
    const float raw[] = {2.0f, nan, -1.0f, nan, 0.5f, 2.0f};
    for (size_t i = 0; i < values.size(); ++i)
        values[i].mValue = raw[i];
    std::map<const FloatEvent*, int, Less> buckets;
    for (const FloatEvent& v : values)
        ++buckets[&v];
    ASSERT_EQ(buckets.size(), 4u); // -1, 0.5, 2, NaN
    // The last bucket is NaN, counted twice. The two 2.0 values likewise share a bucket, so six
    // values make four keys.
    EXPECT_EQ(buckets.rbegin()->second, 2);
    EXPECT_TRUE(std::isnan(buckets.rbegin()->first->mValue));
}

TEST(EventOrderTest, TouchListsOrderByCountThenPoints)
{
    MultiTouchBeginEvent empty, one, onePlus, two;
    one.mTouches = {{1, 5, 5, 0, 0}};
    onePlus.mTouches = {{1, 6, 0, 0, 0}};
    // Two all-zero touches still sort after onePlus, whose x is 6, because the count is compared
    // before any point.
    two.mTouches = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    EXPECT_TRUE(before(empty, one));
    EXPECT_TRUE(before(one, onePlus));
    EXPECT_TRUE(before(onePlus, two));
}

TEST(EventTest2, CloneKeepsClassAndPayload)
{
    KeyPressEvent key;
    key.mKey = 27;
    key.mCharacter = 3;
    // The caller owns the clone, so the unique_ptr deletes it.
    std::unique_ptr<Event> copy(key.clone());
    EXPECT_EQ(copy->getType(), KeyPressEvent::sTypeId);
    EXPECT_TRUE(sameValue(*copy, key));
}

} // namespace
