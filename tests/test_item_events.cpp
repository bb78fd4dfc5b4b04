// The receivers of item properties against the fixture game: each hears
// every change of its property and its flag follows the item, with "not",
// the frame kind's state filter, tag subscriptions and the inherited id.

#include "AdventureGame.h"
#include "GameEventReceiver.h"
#include "InstallFixture.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PARule.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "RuleManager.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// The event text goes in unescaped, so it must be well-formed XML with an ampersand already
// written as an entity, as the "cond" rule does. Callers pass one receiver element, which is why
// triggered() can look at the first event of the rule alone.
std::string rule(const std::string& id, const std::string& event)
{
    return "<rule><id>" + id + "</id><enabled>1</enabled><gameEvents>" + event + "</gameEvents></rule>";
}

class ItemEventTest : public ::testing::Test {
protected:
    // The rules have to be in the files before startAdventure() is handed them. Every test starts
    // the game anew, so states set by one test do not reach the next.
    void SetUp() override
    {
        // The ids are the keys the tests give to triggered(). A rule that names an item hears that
        // item, while "locked" and "leave" hear whichever item carries their tag.
        files.text["CFG_game_rules"] =
            "<rules>" +
            rule("state", "<itemState><itemId>chest</itemId><value>3</value><not>1</not></itemState>") +
            rule("visible", "<itemVisible><itemId>lamp</itemId></itemVisible>") +
            rule("locked", "<itemLocked><tag>Box</tag><value>1</value><gameActions><setItemProperty>"
                           "<itemIdMask>%</itemIdMask><state>42</state></setItemProperty></gameActions></itemLocked>") +
            rule("frame", "<itemFrame><itemId>clock</itemId><value>2</value><state>1</state></itemFrame>") +
            rule("enabled", "<itemEnabled><itemId>key</itemId></itemEnabled>") +
            rule("cond", "<itemState><itemId>key</itemId><value>5</value>"
                         "<logicExpression>\"$sentItem$\" == \"key\" &amp;&amp; #object[key].visible# == 0"
                         "</logicExpression></itemState>") +
            rule("ghost", "<itemState><itemId>nobody</itemId></itemState>") +
            rule("enter", "<itemMouseEnter><itemId>lamp</itemId><state>0</state></itemMouseEnter>") +
            rule("leave", "<itemMouseLeave><tag>light</tag></itemMouseLeave>") +
            rule("over", "<itemMouseOver><itemId>lamp</itemId><inInventory>1</inInventory></itemMouseOver>") +
            "</rules>";
        manager = startAdventure(files);
    }
    void TearDown() override { stopAdventure(); }
    PAItem* item(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    // Neither the rule nor its event list is checked, so the id must be one SetUp() defined with a
    // receiver. The flag tells how the last event delivered to the receiver was judged, not
    // whether it ever passed.
    bool triggered(const char* id) { return manager->getRuleManager()->findRule(id)->mLists.events[0]->isTriggered(); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    // TearDown() has stopped the adventure by then.
    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

TEST_F(ItemEventTest, TheFlagFollowsEachPropertyChange)
{
    // One step: the change to make, then the flag expected of one rule straight after it. The text
    // is printed when the expectation fails.
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* rule;
        bool expected;
    };
    // The steps share one game and build on each other, so their order matters. For the clock,
    // state 1 arrives while the frame is already 2, yet the flag stays false because a state
    // change is no frame event. Frame 1 then moves it away, so that setting frame 2 again is a
    // real change, now judged in state 1. For the key, state 5 matches the value at once, but the
    // expression also wants visible to be 0, so it passes after the key is hidden and 5 is set
    // again.
    const std::vector<Case> cases = {
        {"state 1, not 3", [&] { item("chest")->setState(1); }, "state", true},
        {"state 3", [&] { item("chest")->setState(3); }, "state", false},
        {"state 4, not 3", [&] { item("chest")->setState(4); }, "state", true},
        {"hidden, no value means 0", [&] { item("lamp")->setVisible(false); }, "visible", true},
        {"shown", [&] { item("lamp")->setVisible(true); }, "visible", false},
        {"tag item unlocked", [&] { item("chest")->setLocked(false); }, "locked", false},
        {"tag item locked", [&] { item("chest")->setLocked(true); }, "locked", true},
        {"frame 2 in state 0", [&] { item("clock")->setFrame(2); }, "frame", false},
        {"state alone delivers no frame event", [&] { item("clock")->setState(1); }, "frame", false},
        {"frame 1", [&] { item("clock")->setFrame(1); }, "frame", false},
        {"frame 2 in state 1", [&] { item("clock")->setFrame(2); }, "frame", true},
        {"disabled", [&] { item("key")->setEnabled(false); }, "enabled", true},
        {"condition fails: key shown", [&] { item("key")->setState(5); }, "cond", false},
        {"condition holds", [&] { item("key")->setVisible(false); item("key")->setState(0); item("key")->setState(5); }, "cond", true},
    };
    for (const Case& c : cases) {
        // The flag is read directly after the change, with no update between: delivery happens
        // inside the setter.
        c.change();
        EXPECT_EQ(triggered(c.rule), c.expected) << c.what;
    }
}

TEST_F(ItemEventTest, EveryDeliveryFiresAgainAndTagActionsInheritTheChangedItem)
{
    // Drops what start-up logged, so that the count below covers the two setter calls alone.
    takeLogLines();
    item("chest")->setState(1);
    // The same state again on purpose: a setter delivers its event even when the value stays as it
    // was. Both calls pass "not 3", hence two received lines.
    item("chest")->setState(1);
    std::vector<std::string> lines = takeLogLines();
    int received = 0;
    // A line that contains the text adds 1, any other adds 0.
    for (const std::string& line : lines)
        received += line.find("Received Event ItemState, executing Game Actions") != std::string::npos;
    EXPECT_EQ(received, 2);
    EXPECT_TRUE(anyLineContains(lines, "QOR_Logger.ItemState.EventParameters - not: 1"));

    // Unlocked first, so that the next call is a change to locked, the value 1 the rule waits for.
    item("chest")->setLocked(false);
    item("chest")->setLocked(true); // the tag's receiver queues its action for the chest
    // The queued action runs in an update, not in the setter. Without this frame the chest would
    // still have state 1 instead of the 42 the action sets.
    manager->update(0.016f);
    EXPECT_EQ(item("chest")->getState(), 42);
}

} // namespace

namespace {

TEST_F(ItemEventTest, HoverEventsFilterByStateInventoryAndTag)
{
    // The steps below rely on the lamp starting in state 0, which the first enter event needs to
    // pass.
    PAItem* lamp = item("lamp");
    takeLogLines();
    lamp->fireCursorEnterEvent();
    EXPECT_TRUE(triggered("enter"));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "QOR_Logger.ItemMouseEnter.EventParameters - state: 0"));
    // The state moves off the wanted 0 after the flag was raised. The second enter event must
    // therefore lower the flag, not merely leave it alone.
    lamp->setState(2);
    lamp->fireCursorEnterEvent();
    EXPECT_FALSE(triggered("enter")); // wants state 0
    item("chest")->fireCursorLeaveEvent(); // chest carries the tag too
    EXPECT_TRUE(triggered("leave"));
    lamp->fireCursorMoveEvent(); // fired out of the inventory: the key wants in-inventory
    EXPECT_FALSE(triggered("over"));
}

} // namespace

namespace {

// Two scenes may each have an item of one id. A receiver judges the item
// that fired, not the first of that id the scenes list (the cellar's).
TEST(ItemEventSourceTest, AReceiverJudgesTheItemThatFiredNotAnotherOfItsId)
{
    // This test has no fixture class, so it starts and stops the adventure itself. The platform is
    // declared first so that it outlives both.
    ScenePlatform platform;
    AdventureFiles files;
    // The hall's twin has state 2, which the rule asks for. The cellar's twin is given no state
    // and so has 0. Both carry the tag "pair", so both reach the same receiver.
    files.text["PAS_hall"] = adventureScene(
        "hall", 10, "SCN_hall",
        "<item><id>twin</id><visible>1</visible><enabled>1</enabled><state>2</state><tags>pair</tags></item>");
    files.text["SCN_hall"] = "<scene><objects/></scene>";
    files.text["PAS_cellar"] = adventureScene(
        "cellar", 5, "SCN_cellar",
        "<item><id>twin</id><visible>1</visible><enabled>1</enabled><tags>pair</tags></item>");
    files.text["SCN_cellar"] = "<scene><objects/></scene>";
    files.text["CFG_game_rules"] =
        "<rules>" + rule("enter", "<itemMouseEnter><tag>pair</tag><state>2</state></itemMouseEnter>") + "</rules>";
    PAManager* manager = startAdventure(files);
    // Each twin is fetched through its own scene, since a lookup by id over all scenes can return
    // just one of them.
    PAItem* hallTwin = manager->getSceneManager()->getScene("hall")->findItem("twin", false);
    PAItem* cellarTwin = manager->getSceneManager()->getScene("cellar")->findItem("twin", false);
    ASSERT_NE(hallTwin, nullptr);
    ASSERT_NE(cellarTwin, nullptr);
    // The premise of the test: the general lookup gives the cellar's twin. A receiver that looked
    // its item up by id would then see state 0 even when the hall's twin fires, and the first
    // expectation below would fail.
    ASSERT_EQ(manager->getSceneManager()->findItem("twin", false), cellarTwin);
    GameEventReceiver* enter = manager->getRuleManager()->findRule("enter")->mLists.events[0];

    hallTwin->fireCursorEnterEvent(); // state 2: passes
    EXPECT_TRUE(enter->isTriggered());
    // The flag is still up from the hall's twin, so a false afterwards shows that this event was
    // delivered and judged by the cellar's state.
    cellarTwin->fireCursorEnterEvent(); // state 0: filtered out
    EXPECT_FALSE(enter->isTriggered());
    stopAdventure();
}

} // namespace
