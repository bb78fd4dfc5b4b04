// The geometry receivers against the fixture game: "itemPosition" in box
// mode (inclusive bounds, each axis tested alone, "not" per axis) and in
// area mode (by item and by tag, touching is not overlapping, collision
// polygons ignore scale), and "itemRotation" over ranges and sectors.

#include "AdventureGame.h"
#include "GameEventItemRotation.h"
#include "GameEventReceiver.h"
#include "GraphicObject.h"
#include "InstallFixture.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PARule.h"
#include "PASceneManager.h"
#include "RotationChangedEvent.h"
#include "RuleManager.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Builds one enabled rule around a single event element. The helper triggered() reads only the
// first event of a rule, so a second receiver in the same rule would go untested.
std::string rule(const std::string& id, const std::string& event)
{
    return "<rule><id>" + id + "</id><enabled>1</enabled><gameEvents>" + event + "</gameEvents></rule>";
}

// The body goes in as raw XML, so limits, tags and game actions can be mixed freely.
std::string position(const std::string& body)
{
    return "<itemPosition>" + body + "</itemPosition>";
}

// Each firing adds 1 to the state of the item it fired for.
const char* const kCountFired =
    "<gameActions><incItemProperty><itemIdMask>%</itemIdMask><state>1</state></incItemProperty></gameActions>";

class GeometryEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "p1" propagates the id "first", an item that has no object in SCN_hall and serves only
        // as the place where p1's firing is counted. "bell" is raised by name in the dial rule, as
        // a contrast to the mask.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            "<item><id>lamp</id><visible>1</visible><enabled>1</enabled></item>"
            "<item><id>key</id><visible>1</visible><enabled>1</enabled></item>"
            "<item><id>tray</id><visible>1</visible><enabled>1</enabled></item>"
            "<item><id>p1</id><visible>1</visible><enabled>1</enabled><tags>piece</tags>"
            "<propagateId>first</propagateId></item>"
            "<item><id>p2</id><visible>1</visible><enabled>1</enabled><tags>piece</tags></item>"
            "<item><id>p3</id><visible>1</visible><enabled>1</enabled><tags>piece</tags></item>"
            "<item><id>first</id></item>"
            "<item><id>dial</id><visible>1</visible><enabled>1</enabled><tags>turning</tags></item>"
            "<item><id>bell</id><visible>1</visible><enabled>1</enabled></item>");
        // The tray starts at (800, 600), clear of the key and of every piece, so an area rule can
        // fire only after a test has moved something.
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("lamp", 100, 100) + boxObject("key", 500, 100) +
                                 boxObject("tray", 800, 600) + boxObject("p1", 210, 210) +
                                 boxObject("p2", 240, 200) + boxObject("p3", 230, 230) +
                                 boxObject("dial", 600, 600) + boxObject("bell", 700, 700) + "</objects></scene>";
        // The ids and limits here are what the tests look up and calculate with. "box" and
        // "boxNot" share one range and differ only in "not"; "both" adds a y range to that;
        // "single" leaves its maximum out; "noArea" names an item that PAS_hall does not define.
        files.text["CFG_game_rules"] =
            "<rules>" +
            rule("box", position("<itemId>lamp</itemId><XMinValue>10</XMinValue><XMaxValue>20</XMaxValue>")) +
            rule("boxNot", position("<itemId>lamp</itemId><XMinValue>10</XMinValue><XMaxValue>20</XMaxValue>"
                                    "<not>1</not>")) +
            rule("both", position("<itemId>lamp</itemId><XMinValue>10</XMinValue><XMaxValue>20</XMaxValue>"
                                  "<YMinValue>0</YMinValue><YMaxValue>100</YMaxValue><not>1</not>")) +
            rule("single", position("<itemId>lamp</itemId><XMinValue>100</XMinValue>")) +
            rule("onKey", position("<itemId>key</itemId><areaItemId>tray</areaItemId>" + std::string(kCountFired))) +
            rule("onPieces", position("<tag>piece</tag><areaItemId>tray</areaItemId>" + std::string(kCountFired))) +
            rule("noArea", position("<itemId>lamp</itemId><areaItemId>nowhere</areaItemId>")) +
            rule("dial", "<itemRotation><tag>turning</tag><minAngle>80</minAngle><maxAngle>100</maxAngle>"
                         "<gameActions><incItemProperty><itemIdMask>%</itemIdMask><state>1</state>"
                         "</incItemProperty><incItemProperty><itemId>bell</itemId><state>1</state>"
                         "</incItemProperty></gameActions></itemRotation>") +
            "</rules>";
        manager = startAdventure(files);
    }
    void TearDown() override { stopAdventure(); }
    // The tests use the result unchecked, so the id must be one defined in PAS_hall.
    PAItem* item(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    // Gives the state left by the latest event. The rule must exist in CFG_game_rules and hold at
    // least one event, as neither is checked.
    bool triggered(const char* id) { return manager->getRuleManager()->findRule(id)->mLists.events[0]->isTriggered(); }
    // Counts the log lines of position events received for one item. The id is matched as the
    // start of what follows the label, so no fixture id may begin with another one: "p1" would
    // also count a "p10".
    int received(const std::vector<std::string>& lines, const std::string& itemId)
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find("ItemPosition.EventParameters - itemId: " + itemId) != std::string::npos;
        return n;
    }

    // Constructed before SetUp starts the game and destroyed after TearDown has stopped it.
    ScenePlatform platform;
    AdventureFiles files;
    // Null until SetUp has started the game, and not deleted here.
    PAManager* manager = nullptr;
};

TEST_F(GeometryEventTest, BoxModeTestsOnlyTheGivenAxesWithInclusiveBoundsAndNotPerAxis)
{
    // A lamp position, and for each rule of the same name whether it must be triggered there.
    struct Case {
        float x, y;
        bool box, boxNot, both, single;
    };
    const Case cases[] = {
        {15, 999, true, false, false, false}, // y is not tested by "box"
        {21, 0, false, true, false, false},
        {20, 5, true, false, false, false},   // bounds are inclusive
        {15, 0, true, false, false, false},
        {15, 500, true, false, false, false}, // x inside: "both" with not fails
        {30, 500, false, true, true, false},  // outside on both axes
        {100, 0, false, true, false, false},  // a lone minimum keeps its maximum at 0
    };
    for (const Case& c : cases) {
        // The receivers are not reset between rows, so a rule must also drop its trigger when the
        // lamp leaves: "box" goes from true at x 15 to false at x 21.
        item("lamp")->setPosition(c.x, c.y);
        EXPECT_EQ(triggered("box"), c.box) << c.x << "," << c.y;
        EXPECT_EQ(triggered("boxNot"), c.boxNot) << c.x << "," << c.y;
        EXPECT_EQ(triggered("both"), c.both) << c.x << "," << c.y;
        EXPECT_EQ(triggered("single"), c.single) << c.x << "," << c.y;
    }
}

// The key never moves here; the move of its area alone must bring on the test.
TEST_F(GeometryEventTest, MovingTheAreaOntoARestingItemFiresForItButTouchingDoesNot)
{
    // Removes the lines logged so far, so that the count below covers the two moves and nothing
    // earlier.
    takeLogLines();
    item("tray")->setPosition(460, 100); // shares the key's left edge
    EXPECT_FALSE(triggered("onKey"));
    // Boxes are 40 wide, so the tray now spans 461 to 501 and overlaps the key by one unit.
    item("tray")->setPosition(461, 100);
    EXPECT_TRUE(triggered("onKey"));
    EXPECT_EQ(received(takeLogLines(), "key"), 1);
    manager->update(0.016f);
    EXPECT_EQ(item("key")->getState(), 1); // the actions inherit the tested item
}

// The tray covers 200 to 240 on both axes. p1 starts at 210 and p3 at 230, both inside; p2 starts
// at x 240, right on the edge.
TEST_F(GeometryEventTest, AnAreaByTagFiresOncePerOverlappingPieceWithItsInheritedId)
{
    takeLogLines();
    item("tray")->setPosition(200, 200); // p1 and p3 overlap; p2 only touches
    const std::vector<std::string> lines = takeLogLines();
    EXPECT_EQ(received(lines, "p1"), 1);
    EXPECT_EQ(received(lines, "p2"), 0);
    EXPECT_EQ(received(lines, "p3"), 1);
    manager->update(0.016f);
    EXPECT_EQ(item("first")->getState(), 1); // p1 propagates "first"
    // The log names p1 as the tested item, but the mask receives the propagated id instead, so
    // p1's own state stays as it was.
    EXPECT_EQ(item("p1")->getState(), 0);
    EXPECT_EQ(item("p2")->getState(), 0);
    EXPECT_EQ(item("p3")->getState(), 1);
}

TEST_F(GeometryEventTest, ACollisionPolygonGivesTheAreaRectangleWhateverTheScale)
{
    GraphicObject* tray = item("tray")->peekGraphicObject();
    tray->setScale(3.0f, 3.0f); // bounds 120 wide: they would reach the key at 500
    tray->setCollisionPolygon({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    // The scaled bounds would run from 420 to 540, past the key's edge at 500. Without the scale
    // the area ends by 460.
    item("tray")->setPosition(420, 100);
    EXPECT_FALSE(triggered("onKey"));
    tray->setCollisionPolygon({});
    // With the polygon gone the scaled bounds count again. The same position is set once more
    // because the rule is tested on a position event.
    item("tray")->setPosition(420, 100);
    EXPECT_TRUE(triggered("onKey"));
}

TEST_F(GeometryEventTest, AMissingAreaItemIsLoggedAndNothingFires)
{
    takeLogLines();
    item("lamp")->setPosition(15, 15);
    const std::vector<std::string> lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "area item not found, skipped, areaItemId: nowhere"));
    EXPECT_FALSE(triggered("noArea"));
}

TEST_F(GeometryEventTest, RotationByTagInheritsNoItemId)
{
    takeLogLines();
    // The item takes radians while the rule's limits are degrees: 1.5708 is about 90, inside 80 to
    // 100.
    item("dial")->setRotation(1.5708f);
    EXPECT_TRUE(triggered("dial"));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Received Event ItemRotation, executing Game Actions"));
    manager->update(0.016f);
    EXPECT_EQ(item("dial")->getState(), 0); // the mask names no item
    // The bell is named outright, so its change proves that the actions ran and that only the mask
    // came up empty.
    EXPECT_EQ(item("bell")->getState(), 1);
    item("dial")->setRotation(0.0f);
    EXPECT_FALSE(triggered("dial"));
}

// The rotation test alone, on receivers loaded from their elements.
TEST(ItemRotationTest, RangesAndSectors)
{
    constexpr float kDegree = 3.14159274f / 180.0f;
    struct Case {
        const char* limits; // children after minAngle and maxAngle
        float min, max, degrees;
        bool expected;
    };
    // By default angles are directions: 450 less 360 is 90, and -300 plus 360 is 60. With mod 0
    // the plain numbers are compared, so 450 is outside 80 to 100, and limits of 100 and 80 hold
    // no angle until "not" turns the result round.
    const Case cases[] = {
        {"", 80, 100, 90, true},
        {"", 80, 100, 450, true}, // a direction: one turn later
        {"<mod>0</mod>", 80, 100, 450, false},
        {"<mod>0</mod>", 80, 100, 90, true},
        {"", 350, 10, 0, true}, // across the zero direction
        {"", 10, 350, 0, true}, // the limits' order does not matter
        {"", 350, 10, 180, false},
        {"", 0, 150, 75, false}, // wider than 120 degrees: the middle fails
        {"", 0, 90, -300, true}, // a negative turn: 60 degrees
        {"<mod>0</mod>", 100, 80, 90, false},
        {"<mod>0</mod><not>1</not>", 100, 80, 90, true},
        {"<not>1</not>", 80, 100, 90, false},
    };
    for (const Case& c : cases) {
        const std::string xml = "<itemRotation><minAngle>" + std::to_string(c.min) + "</minAngle><maxAngle>" +
                                std::to_string(c.max) + "</maxAngle>" + c.limits + "</itemRotation>";
        TiXmlDocument document;
        // The document owns the root element, so it has to live until load has read it.
        document.Parse(xml.c_str());
        // A new receiver for each row, so no trigger carries over. It is handed its event
        // directly, with no game started.
        GameEventItemRotation receiver;
        receiver.load(document.RootElement());
        RotationChangedEvent event;
        event.mAngle = c.degrees * kDegree;
        receiver.handle(&event);
        EXPECT_EQ(receiver.isTriggered(), c.expected) << xml << " at " << c.degrees;
        receiver.reset();
    }
}

} // namespace
