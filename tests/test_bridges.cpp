// The bridges board on the board fixture: solved by press, drag and release
// through the input router, the level advanced once; its bridges saved as
// "connections" come back before and after start, quietly, and over a won
// board; bridges that cannot be laid are logged with their file; skips
// finish once, advancing the level the item holds and telling the level the
// board started with; the bridges are drawn as centred planks; the frame is
// saved with the board; data it cannot play leaves it inert.

#include "BoardFixture.h"

#include "BridgesGameObject.h"

#include "LogManager.h"
#include "PAManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::BridgesGameObject;

namespace {

// Three nodes: 1 at (100, 100) needs 1, 2 at (300, 100) needs 3, 3 at
// (300, 300) needs 2. A single bridge 1-2 and a double one 2-3 solve it.
struct NodeData {
    int number;
    int x;
    int y;
    int goal;
};
constexpr NodeData kNodes[] = {{1, 100, 100, 1}, {2, 300, 100, 3}, {3, 300, 300, 2}};
// Two more, above and below the line 1-2, for the crossing test.
constexpr NodeData kCrossingNodes[] = {{4, 200, 20, 1}, {5, 200, 200, 1}};

struct BoardData {
    std::string texture = "<conn-texture-id>TEX_grid</conn-texture-id>";
    std::string notify = "br_done";
    std::string node3Tag = "node_value_2";
    bool highlights = true;
    bool crossing = false;
    bool audio = false;
    int level = 0; // the board's item's state
    std::string connections;
};

std::string boardElement(const BoardData& d)
{
    return "<bridges-game-object><id>br_board</id><layer>0</layer><items-prefix>br</items-prefix>" + d.texture +
           "<item-to-notiffy>" + d.notify + "</item-to-notiffy>" +
           (d.audio ? "<audio-logic-item>br_audio</audio-logic-item>" : "") + d.connections + "</bridges-game-object>";
}

std::string items(const BoardData& d)
{
    std::string text = "<item><id>br_board</id><visible>1</visible><enabled>1</enabled><state>" +
                       std::to_string(d.level) +
                       "</state></item>"
                       "<item><id>br_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    for (const NodeData& n : kNodes) {
        const std::string tag = n.number == 3 ? d.node3Tag : "node_value_" + std::to_string(n.goal);
        text += "<item><id>br_node_" + std::to_string(n.number) + "</id><visible>1</visible><enabled>1</enabled>"
                "<tags>" + tag + "</tags></item>";
    }
    if (d.audio)
        text += "<item><id>br_audio</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    if (d.crossing)
        for (const NodeData& n : kCrossingNodes)
            text += "<item><id>br_node_" + std::to_string(n.number) + "</id><visible>1</visible><enabled>1</enabled>"
                    "<tags>node_value_" + std::to_string(n.goal) + "</tags></item>";
    return text;
}

std::string objects(const BoardData& d)
{
    std::string text;
    std::vector<NodeData> nodes(std::begin(kNodes), std::end(kNodes));
    if (d.crossing)
        nodes.insert(nodes.end(), std::begin(kCrossingNodes), std::end(kCrossingNodes));
    for (const NodeData& n : nodes)
        text += "<sprite><id>br_node_" + std::to_string(n.number) + "</id><sprite-id>SPR_grid</sprite-id><position>" +
                std::to_string(n.x) + " " + std::to_string(n.y) + "</position><size>40 40</size></sprite>";
    if (d.highlights)
        for (const char* id : {"br_selected_highlight", "br_to_select_highlight"})
            text += std::string("<sprite><id>") + id +
                    "</id><sprite-id>SPR_grid</sprite-id><size>50 50</size><visible>0</visible></sprite>";
    return text;
}

// A saved "connections" list of (type, node1, node2).
std::string connectionList(std::initializer_list<std::array<int, 3>> links)
{
    std::string text = "<connections>";
    for (const auto& [type, node1, node2] : links)
        text += "<connection><type>" + std::to_string(type) + "</type><node1>" + std::to_string(node1) +
                "</node1><node2>" + std::to_string(node2) + "</node2></connection>";
    return text + "</connections>";
}

class BridgesTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        registerCallbacks({BridgesGameObject::callbacks()});
        registerBoard<BridgesGameObject>(BridgesGameObject::kElementName);
    }

    void startWith(const BoardData& data) { startWithElement(data, boardElement(data)); }
    void startWithElement(const BoardData& data, const std::string& element)
    {
        defineScene(items(data), objects(data) + element + boxObject("br_done", 700, 500));
        startBoard();
    }
    BridgesGameObject* bridges() const { return board<BridgesGameObject>("br_board"); }
    qor::pa::PAItem* boardItem() const { return item("br_board"); }
    std::int32_t notified() const { return item("br_done")->getState(); }
    int nodeFrame(int number) const
    {
        auto* sprite = dynamic_cast<qor::Sprite*>(object(("br_node_" + std::to_string(number)).c_str()));
        return sprite != nullptr ? sprite->getFrame() : -1;
    }
    std::vector<int> counts() const
    {
        std::vector<int> values;
        for (const auto& node : bridges()->getNodes())
            values.push_back(node->connectionsNumber);
        return values;
    }
    // Press on node `from`, drag halfway towards node `to`, release.
    void drag(int from, int to)
    {
        const NodeData& a = kNodes[from - 1];
        const NodeData& b = kNodes[to - 1];
        const float mx = (a.x + b.x) * 0.5f;
        const float my = (a.y + b.y) * 0.5f;
        press(static_cast<float>(a.x), static_cast<float>(a.y));
        move(mx, my);
        release(mx, my);
    }
    // The quads of the bridges (depth 0.4) drawn by one render.
    std::vector<RenderQuad> bridgeQuads()
    {
        platform.drawn.clear();
        render();
        std::vector<RenderQuad> quads;
        for (const RenderQuad& q : platform.drawn)
            if (q.vertices[0].z == 0.4f)
                quads.push_back(q);
        return quads;
    }
};

float centreY(const RenderQuad& q)
{
    return (q.vertices[0].y + q.vertices[1].y + q.vertices[2].y + q.vertices[3].y) * 0.25f;
}

} // namespace

// Drags lay single, double and no bridge in turn, with the node frames and
// the highlights following; solving it by drags clears the bridges, disables
// the board's item, advances its level once and tells the notify item the
// level won; input and skips after the win change nothing.
TEST_F(BridgesTest, SolvedByPressDragReleaseTheLevelAdvancesOnce)
{
    BoardData level1;
    level1.level = 1;
    startWith(level1);
    step();
    ASSERT_TRUE(bridges()->isUsable());
    ASSERT_EQ(bridges()->getNodes().size(), 3u);

    press(100, 100);
    ASSERT_NE(bridges()->getFirstNode(), nullptr);
    EXPECT_EQ(bridges()->getFirstNode()->number, 1);
    EXPECT_TRUE(object("br_selected_highlight")->isVisible());
    move(110, 100); // leans exactly 10 units: nothing offered
    EXPECT_EQ(bridges()->getSecondNode(), nullptr);
    move(200, 100);
    ASSERT_NE(bridges()->getSecondNode(), nullptr);
    EXPECT_EQ(bridges()->getSecondNode()->number, 2);
    EXPECT_TRUE(object("br_to_select_highlight")->isVisible());
    release(200, 100);
    EXPECT_EQ(bridges()->getFirstNode(), nullptr);
    EXPECT_FALSE(object("br_selected_highlight")->isVisible());
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(nodeFrame(1), 1);
    EXPECT_EQ(nodeFrame(2), 0);

    drag(2, 1); // the other way round: the same pair, now double
    ASSERT_EQ(bridges()->getConnections().size(), 1u);
    EXPECT_EQ(bridges()->getConnections()[0]->type, 2);
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(nodeFrame(1), 0); // beyond its goal
    drag(1, 2);
    EXPECT_TRUE(bridges()->getConnections().empty());
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));

    // Node 1 has no node below it: a drag down offers nothing.
    press(100, 100);
    move(100, 200);
    EXPECT_EQ(bridges()->getSecondNode(), nullptr);
    release(100, 200);
    EXPECT_TRUE(bridges()->getConnections().empty());

    drag(1, 2);
    drag(2, 3);
    EXPECT_EQ(boardItem()->getState(), 1);
    EXPECT_EQ(notified(), 0);
    drag(3, 2);
    EXPECT_TRUE(bridges()->getConnections().empty());
    EXPECT_TRUE(bridges()->isFinished());
    EXPECT_FALSE(boardItem()->isEnabled());
    EXPECT_EQ(boardItem()->getState(), 2);
    EXPECT_EQ(notified(), 1);
    EXPECT_EQ(bridges()->getFirstNode(), nullptr);
    EXPECT_FALSE(object("br_to_select_highlight")->isVisible());

    drag(1, 2);
    callback("ActionSkipBridgesGame", "br_board");
    step();
    EXPECT_TRUE(bridges()->getConnections().empty());
    EXPECT_EQ(boardItem()->getState(), 2);
    EXPECT_EQ(notified(), 1);
}

// A drag whose bridge would cross a laid one offers nothing; once that
// bridge is gone it is offered. The crossing test tells bridges that cross
// at a point inside both from bridges that share a node, touch or run side
// by side.
TEST_F(BridgesTest, ABridgeThatWouldCrossAnotherIsNotOffered)
{
    BoardData data;
    data.crossing = true;
    startWith(data);
    step();
    ASSERT_EQ(bridges()->getNodes().size(), 5u);
    drag(1, 2);
    press(200, 20);
    move(200, 110);
    EXPECT_EQ(bridges()->getSecondNode(), nullptr);
    release(200, 110);
    ASSERT_EQ(bridges()->getConnections().size(), 1u);
    callback("ActionResetBridgesGame", "br_board");
    press(200, 20);
    move(200, 110);
    ASSERT_NE(bridges()->getSecondNode(), nullptr);
    EXPECT_EQ(bridges()->getSecondNode()->number, 5);
    release(200, 110);
    EXPECT_EQ(bridges()->getConnections().size(), 1u);

    using V = qor::Vector2;
    EXPECT_TRUE(BridgesGameObject::crosses(V(0, 0), V(100, 0), V(50, -50), V(50, 50)));
    EXPECT_FALSE(BridgesGameObject::crosses(V(0, 0), V(100, 0), V(100, 0), V(100, 100)));
    EXPECT_FALSE(BridgesGameObject::crosses(V(0, 0), V(100, 0), V(50, 0), V(50, 100)));
    EXPECT_FALSE(BridgesGameObject::crosses(V(0, 0), V(100, 0), V(0, 10), V(100, 10)));
}

// One bridge is one plank centred on the line between the nodes; a double
// one is two planks on either side of it.
TEST_F(BridgesTest, BridgesAreDrawnAsCentredPlanks)
{
    startWith({});
    step();
    drag(1, 2);
    std::vector<RenderQuad> quads = bridgeQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(centreY(quads[0]), 100.0f, 0.5f);
    EXPECT_NEAR(quads[0].vertices[0].x, 100.0f, 0.5f);
    EXPECT_NEAR(quads[0].vertices[2].x, 300.0f, 0.5f);
    EXPECT_EQ(quads[0].vertices[0].colour >> 24, 0xFFu);

    drag(1, 2);
    quads = bridgeQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(std::fabs(centreY(quads[0]) - centreY(quads[1])), 2.0f * BridgesGameObject::kPlankOffset, 0.5f);
    EXPECT_NEAR((centreY(quads[0]) + centreY(quads[1])) * 0.5f, 100.0f, 0.5f);
}

// Bridges saved as "connections" are laid again whether the saved element
// comes before the board started or after; read twice, they are laid once;
// the restored board plays on to its win.
TEST_F(BridgesTest, ConnectionsAreRestoredInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        BoardData level1;
        level1.level = 1;
        startWith(level1);
        step();
        drag(1, 2);
        drag(2, 3);
        ASSERT_EQ(counts(), (std::vector<int>{1, 2, 1}));
        const TiXmlElement saved = save(bridges());
        std::vector<TiXmlElement> itemStates;
        for (const char* id : {"br_board", "br_done"})
            itemStates.push_back(saveItem(id));

        restore({saved}, itemStates, order);
        bridges()->load(const_cast<TiXmlElement*>(&saved));
        step();
        render();
        ASSERT_TRUE(bridges()->isUsable());
        ASSERT_EQ(bridges()->getConnections().size(), 2u);
        EXPECT_EQ(counts(), (std::vector<int>{1, 2, 1}));
        EXPECT_EQ(nodeFrame(1), 1);
        EXPECT_EQ(nodeFrame(3), 0);
        EXPECT_EQ(notified(), 0);
        // Saved again as it came back.
        const TiXmlElement again = save(bridges());
        const TiXmlElement* list = again.FirstChildElement("connections");
        ASSERT_NE(list, nullptr);
        int saved_count = 0;
        for (const TiXmlElement* c = list->FirstChildElement("connection"); c != nullptr;
             c = c->NextSiblingElement("connection"))
            ++saved_count;
        EXPECT_EQ(saved_count, 2);

        drag(3, 2);
        EXPECT_EQ(boardItem()->getState(), 2);
        EXPECT_EQ(notified(), 1);
        stopBoard();
    }
}

// Skips before the board started and again after: the level advances once
// and the notify item hears the level played. A reload of the re-enabled
// board plays the next level, whose skip advances it once more.
TEST_F(BridgesTest, SkipTwiceFinishesOnceAndAReloadPlaysTheNextLevel)
{
    BoardData level1;
    level1.level = 1;
    startWith(level1);
    callback("ActionSkipBridgesGame", "br_board");
    callback("ActionSkipBridgesGame", "br_board");
    step();
    callback("ActionSkipBridgesGame", "br_board");
    EXPECT_EQ(boardItem()->getState(), 2);
    EXPECT_FALSE(boardItem()->isEnabled());
    EXPECT_EQ(notified(), 1);

    boardItem()->setEnabled(true);
    callback("ActionReloadBridgesGame", "br_board");
    EXPECT_FALSE(bridges()->isFinished());
    drag(1, 2);
    callback("ActionResetBridgesGame", "br_board");
    EXPECT_TRUE(bridges()->getConnections().empty());
    EXPECT_EQ(nodeFrame(1), 0);
    callback("ActionSkipBridgesGame", "br_board");
    callback("ActionSkipBridgesGame", "br_board");
    EXPECT_EQ(boardItem()->getState(), 3);
    EXPECT_EQ(notified(), 2);
}

// Data the board cannot play is logged with the board's id; the board draws
// nothing of its own, takes no drag and reports nothing. A saved connection
// of an unknown type is skipped and the rest laid.
TEST_F(BridgesTest, UnplayableDataDisablesTheBoard)
{
    const struct {
        const char* name;
        void (*edit)(BoardData&);
    } cases[] = {
        {"no connection texture", [](BoardData& d) { d.texture = ""; }},
        {"unknown connection texture",
         [](BoardData& d) { d.texture = "<conn-texture-id>TEX_nowhere</conn-texture-id>"; }},
        {"no notify item", [](BoardData& d) { d.notify = "nowhere"; }},
        {"node without goal", [](BoardData& d) { d.node3Tag = "node_other"; }},
        {"no highlights", [](BoardData& d) { d.highlights = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::LogManager::instance()->getBufferAppender()->clear();
        BoardData data;
        c.edit(data);
        startWith(data);
        step();
        render();
        ASSERT_NE(bridges(), nullptr);
        EXPECT_FALSE(bridges()->isUsable());
        EXPECT_GE(logged("br_board"), 1);
        drag(1, 2);
        callback("ActionSkipBridgesGame", "br_board");
        callback("ActionResetBridgesGame", "br_board");
        step();
        EXPECT_TRUE(bridges()->getConnections().empty());
        EXPECT_EQ(notified(), 0);
        EXPECT_EQ(boardItem()->getState(), 0);
        stopBoard();
    }

    qor::LogManager::instance()->getBufferAppender()->clear();
    BoardData restored;
    restored.connections = "<connections><connection><type>3</type><node1>1</node1><node2>2</node2></connection>"
                              "<connection><type>1</type><node1>2</node1><node2>3</node2></connection>"
                              "<connection><type>1</type><node1>2</node1></connection></connections>";
    startWith(restored);
    step();
    EXPECT_TRUE(bridges()->isUsable());
    EXPECT_EQ(logged("br_board"), 2);
    ASSERT_EQ(bridges()->getConnections().size(), 1u);
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 1}));
}

// A saved game loaded over a board that has won its level: the saved
// bridges are laid again, the board takes drags, and its win advances the
// level the loaded item holds.
TEST_F(BridgesTest, ALoadAfterAWinLaysTheSavedBridgesAndPlaysOn)
{
    BoardData level1;
    level1.level = 1;
    startWith(level1);
    step();
    drag(1, 2);
    drag(2, 3);
    const TiXmlElement saved = save(bridges());
    const std::vector<TiXmlElement> itemStates = {saveItem("br_board"), saveItem("br_done")};
    drag(3, 2);
    ASSERT_TRUE(bridges()->isFinished());
    ASSERT_EQ(boardItem()->getState(), 2);

    loadSaved({saved}, itemStates);
    step();
    EXPECT_FALSE(bridges()->isFinished());
    EXPECT_EQ(boardItem()->getState(), 1);
    EXPECT_EQ(notified(), 0);
    ASSERT_EQ(bridges()->getConnections().size(), 2u);
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(nodeFrame(1), 1);
    drag(3, 2);
    EXPECT_TRUE(bridges()->isFinished());
    EXPECT_EQ(boardItem()->getState(), 2);
    EXPECT_EQ(notified(), 1);
}

// A win or a skip advances the level the board's item holds at that moment
// by one, and tells the notify item the level just played: the state the
// board's item held when the board started, whatever the data set since.
TEST_F(BridgesTest, AWinTellsTheLevelTheBoardStartedWithAndAdvancesTheOneHeld)
{
    struct Case {
        const char* what;
        int level;          // the board's item's state at the start
        int setAfterStart;  // the data sets the state after the start; -1: not
        bool won;           // won by drags, else skipped
        bool beforeUpdate;  // skipped before the board's first update
        int advanced;       // the board's item's state after
        int told;           // the notify item's state after
    };
    const Case cases[] = {
        {"won", 1, -1, true, false, 2, 1},
        {"won after the data set the level", 1, 4, true, false, 5, 1},
        {"skipped", 3, -1, false, false, 4, 3},
        {"skipped after the data set the level", 3, 7, false, false, 8, 3},
        {"skipped before the first update", 2, -1, false, true, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardData data;
        data.level = c.level;
        startWith(data);
        if (!c.beforeUpdate)
            step();
        if (c.setAfterStart >= 0)
            boardItem()->setState(c.setAfterStart);
        if (c.won) {
            drag(1, 2);
            drag(2, 3);
            drag(3, 2);
        } else {
            callback("ActionSkipBridgesGame", "br_board");
        }
        EXPECT_FALSE(boardItem()->isEnabled());
        EXPECT_EQ(boardItem()->getState(), c.advanced);
        EXPECT_EQ(notified(), c.told);
        stopBoard();
    }
}

// Saved bridges come back quietly: the audio item hears nothing, and a list
// that passes through the solution on its way wins nothing.
TEST_F(BridgesTest, SavedBridgesAreLaidQuietly)
{
    BoardData data;
    data.audio = true;
    data.connections = connectionList({{1, 1, 2}, {2, 2, 3}, {1, 1, 2}});
    startWith(data);
    step();
    render();
    ASSERT_TRUE(bridges()->isUsable());
    ASSERT_EQ(bridges()->getConnections().size(), 2u);
    EXPECT_EQ(counts(), (std::vector<int>{2, 4, 2}));
    EXPECT_EQ(item("br_audio")->getState(), 0);
    EXPECT_FALSE(bridges()->isFinished());
    EXPECT_EQ(boardItem()->getState(), 0);
    EXPECT_EQ(notified(), 0);
    EXPECT_EQ(nodeFrame(1), 0);
    EXPECT_EQ(nodeFrame(3), 1);
}

// A saved bridge naming no node, joining a node to itself or crossing one
// laid before it is logged with the board, the element and the file, and
// skipped; the others are laid.
TEST_F(BridgesTest, SavedBridgesThatCannotBeLaidAreLoggedAndSkipped)
{
    qor::LogManager::instance()->getBufferAppender()->clear();
    BoardData data;
    data.crossing = true;
    data.connections = connectionList({{1, 1, 2}, {1, 9, 2}, {1, 2, 2}, {1, 4, 5}, {1, 2, 3}});
    startWith(data);
    step();
    ASSERT_TRUE(bridges()->isUsable());
    ASSERT_EQ(bridges()->getConnections().size(), 2u);
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 1, 0, 0}));
    EXPECT_EQ(logged("br_board", "element: connection"), 3);
    EXPECT_EQ(logged("element: connection", "SCN_board.xml"), 3);
}

// The numbers of the saved bridges at the extremes: in a definition, a type
// or a node number out of the board's bounds skips that bridge, logged once
// with the element and the file, and the others are laid; a saved element
// given to the running board with one is refused whole with such a line, and
// the board plays on with its own bridges. A node's goal past what four
// double bridges give leaves the board inert.
TEST_F(BridgesTest, NumbersOutOfBoundsSkipTheirBridgeOrRefuseASavedStateOrLeaveTheBoardInert)
{
    BoardData data;
    data.level = 1;
    data.connections = connectionList({{1, 1, 2}, {1, 2, 3}});
    const std::vector<NumberAt> numbers = {
        {"type", -1, {}, true},
        {"node1", -1, {}, true},
        {"node2", -1, {}, true},
    };
    const std::string element = boardElement(data);
    const auto inert = [this] { return !bridges()->isUsable(); };
    expectExtremes(
        numbers,
        [&](const NumberAt& at, const std::string& value) {
            startWithElement(data, withNumber(element, at, value));
            step();
            render();
            ASSERT_EQ(bridges()->getConnections().size(), 1u);
            EXPECT_EQ(counts(), (std::vector<int>{0, 1, 1}));
            drag(2, 3);
            drag(1, 2);
            EXPECT_EQ(notified(), 1);
        },
        inert);
    expectSavedExtremesRefusedWhole(
        numbers,
        [&] {
            startWithElement(data, boardElement({}));
            step();
            render();
        },
        [&] { return element; }, [this] { return bridges(); },
        [this] {
            EXPECT_TRUE(bridges()->getConnections().empty());
            drag(1, 2);
            drag(2, 3);
            EXPECT_EQ(bridges()->getConnections().size(), 2u);
        },
        inert);

    for (const std::string& value : extremes()) {
        SCOPED_TRACE("node_value_" + value);
        qor::LogManager::instance()->getBufferAppender()->clear();
        BoardData goal;
        goal.node3Tag = "node_value_" + value;
        startWith(goal);
        step();
        render();
        drag(1, 2);
        callback("ActionSkipBridgesGame", "br_board");
        step();
        EXPECT_FALSE(bridges()->isUsable());
        EXPECT_EQ(logged("br_node_3", "node_value_"), 1);
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }
}

// The board is a frame: its frame settings survive a save.
TEST_F(BridgesTest, TheFrameIsSavedWithTheBoard)
{
    expectFrameSettingsSaved([this] { startWith({}); }, [this] { return bridges(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(BridgesTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    BoardData level1;
    level1.level = 1;
    expectSaveRestoredInBothOrdersAndTwice(
        [this, &level1] {
            startWith(level1);
            step();
            render();
            drag(1, 2);
        },
        [this] { return bridges(); },
        [this] {
            EXPECT_EQ(bridges()->getConnections().size(), 1u);
            callback("ActionSkipBridgesGame", "br_board");
            step();
            EXPECT_EQ(notified(), 1);
        },
        [this] { return !bridges()->isUsable(); });
}
