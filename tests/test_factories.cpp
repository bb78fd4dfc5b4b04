/*
 * Exercises the two look-up layers behind event creation: a table that links names, ids and
 * values, and the singleton factory that turns a name or type id into a pooled event. Type ids are
 * hashes of the class names, so both routes must agree for each registered class. The factory also
 * remembers the outcome of its last look-up, which makes the order of calls matter in the checks.
 * Its teardown after each test undoes registrations and pool contents.
 */
#include "EventFactory.h"
#include "GenericEvent.h"
#include "KeyPressEvent.h"
#include "MouseButtonPressEvent.h"
#include "MultiTouchEvent.h"
#include "NameIdTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qor;

TEST(NameIdTableTest, AddHandsOutIdsAndFirstNameWins)
{
    NameIdTable table;
    EXPECT_EQ(table.add("a", 10), 0u);
    EXPECT_EQ(table.add("b", 11), 1u);
    // A repeated name still gets its own entry and id. Look-up by name finds the first entry (id
    // 0, value 10), and the later one can be reached only by its id 2.
    EXPECT_EQ(table.add("a", 12), 2u);
    std::uint32_t id = 99;
    ASSERT_TRUE(table.findId("a", &id));
    EXPECT_EQ(id, 0u);
    NameIdTable::Value value = 0;
    ASSERT_TRUE(table.findValue("a", &value));
    EXPECT_EQ(value, 10u);
    ASSERT_NE(table.findById(2), nullptr);
    EXPECT_EQ(table.findById(2)->value, 12u);
}

TEST(NameIdTableTest, LookupRules)
{
    NameIdTable table;
    table.add("", 1);
    table.add("Sprite", 2);
    // The start value 77 lets the test see that a failed look-up leaves the output untouched.
    std::uint32_t id = 77;
    NameIdTable::Value value = 0;
    EXPECT_FALSE(table.findId("", &id));
    EXPECT_FALSE(table.findId(nullptr, &id));
    EXPECT_EQ(id, 77u);
    EXPECT_TRUE(table.findValue("", &value)); // an empty name is found by value look-up
    EXPECT_FALSE(table.findValue(nullptr, &value));
    EXPECT_FALSE(table.findId("sprite", &id));
    // Removing the entry frees neither its id nor its place in the count: id 1 stays empty and the
    // next add gets 2, although 500 was given out by hand in between.
    table.remove("Sprite");
    EXPECT_FALSE(table.findId("Sprite", &id));
    EXPECT_EQ(table.findById(1), nullptr);
    table.addWithId("x", 500, 3);
    EXPECT_EQ(table.add("y", 4), 2u); // addWithId does not move the counter
}

class EventFactoryTest : public ::testing::Test {
protected:
    // The tests below clear pools and add classes, so each one must start with a newly built
    // factory.
    void TearDown() override { EventFactory::destroyInstance(); }
};

TEST_F(EventFactoryTest, RegistersTheCoreEventClassesByName)
{
    EventFactory& factory = *EventFactory::instance();
    const std::vector<std::string> expected = {
        "FloatEvent", "GenericEvent", "IntEvent", "KeyEvent", "KeyPressEvent", "KeyReleaseEvent",
        "KeyRepeatEvent", "MouseButtonDragEvent", "MouseButtonEvent", "MouseButtonPressEvent",
        "MouseButtonReleaseEvent", "MouseEnterEvent", "MouseEvent", "MouseLeaveEvent", "MouseMoveEvent",
        "MouseOverEvent", "MouseWheelEvent", "MultiTouchBeginEvent", "MultiTouchEndEvent",
        "MultiTouchMoveEvent", "PlaybackKeyPressEvent", "PlaybackKeyReleaseEvent", "StringEvent",
    };
    for (const std::string& name : expected) {
        ASSERT_TRUE(factory.findTypeId(name.c_str())) << name;
        // findTypeId returns only whether the name was found; the id itself is left in
        // mLastTypeId.
        EXPECT_EQ(factory.mLastTypeId, hashTypeName(name.c_str())) << name;
        Event* event = factory.createByName(name.c_str());
        ASSERT_NE(event, nullptr) << name;
        EXPECT_EQ(event->getType(), hashTypeName(name.c_str())) << name;
        factory.release(event);
        // Releasing an event does not change the recorded outcome of the creation before it.
        EXPECT_TRUE(factory.mFound);
    }
    // These two base classes are known to the code but not registered, so the factory cannot
    // create them. The check that succeeds comes last, because mLastName is then expected to hold
    // its name.
    EXPECT_FALSE(factory.isRegistered(Event::sTypeId));
    EXPECT_FALSE(factory.isRegistered(MultiTouchEvent::sTypeId));
    EXPECT_TRUE(factory.isRegistered(MouseButtonPressEvent::sTypeId));
    EXPECT_STREQ(factory.mLastName, "MouseButtonPressEvent");
}

TEST_F(EventFactoryTest, UnknownClassesGiveNull)
{
    EventFactory& factory = *EventFactory::instance();
    EXPECT_NE(factory.create(MouseButtonPressEvent::sTypeId), nullptr);
    EXPECT_TRUE(factory.mFound);
    EXPECT_EQ(factory.create(hashTypeName("NoSuchEvent")), nullptr);
    // The flag follows the latest request, so it goes from true to false here.
    EXPECT_FALSE(factory.mFound);
    EXPECT_NE(factory.createByName("KeyPressEvent"), nullptr);
    // Names are hashed or matched with their case, so the lower-case spelling is a different,
    // unknown class.
    EXPECT_EQ(factory.createByName("keypressevent"), nullptr);
    EXPECT_EQ(factory.createByName(nullptr), nullptr);
    EXPECT_FALSE(factory.findTypeId(""));
}

TEST_F(EventFactoryTest, ClearPoolsForgetsEverything)
{
    EventFactory& factory = *EventFactory::instance();
    factory.create<KeyPressEvent>(); // held by nobody: clearing must delete it
    factory.clearPools();
    // The pool is a static of the event class, so it can be inspected without going through the
    // factory.
    EXPECT_EQ(KeyPressEvent::sPool().size(), 0u);
    // Clearing drops the registrations as well as the objects: afterwards even a core class gives
    // null until a new factory is built.
    EXPECT_EQ(factory.create<KeyPressEvent>(), nullptr);
    EXPECT_EQ(factory.createByName("GenericEvent"), nullptr);
}

// A later subsystem's events, registered the way the adventure and widget
// events will be.
class LaterFamilyEvent : public GenericEvent {
public:
    QOR_EVENT(LaterFamilyEvent)
};
void registerLaterFamily(EventFactory& factory) { factory.registerClass<LaterFamilyEvent>(); }

TEST_F(EventFactoryTest, LaterFamiliesRegisterNowAndOnEveryCreation)
{
    // Creates the factory first, so that addFamily has to register with an instance that already
    // exists.
    EventFactory::instance();
    EventFactory::addFamily(&registerLaterFamily);
    EXPECT_NE(EventFactory::instance()->create<LaterFamilyEvent>(), nullptr);
    EventFactory::destroyInstance();
    // The list of families survives destroyInstance, and so the new factory knows the class
    // without another addFamily. For the same reason, the family stays for tests that run later in
    // this process.
    EXPECT_NE(EventFactory::instance()->createByName("LaterFamilyEvent"), nullptr);
}

} // namespace
