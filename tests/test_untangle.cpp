// The untangle board on the board fixture: solved by drags through the input
// router, its connections drawn in the wrong colour while they cross and in
// the right one after; a win waits for the release and advances the level
// once; a skip or reload while a point is held ends the drag; the level and
// the designed places survive a saved game in both orders, and a saved game
// loaded over a won board brings it back to play; bad saved places and
// colours are logged with their file; the frame is saved with the board;
// item states change only on change; data it cannot play leaves it inert.

#include "BoardFixture.h"

#include "UntangleGameObject.h"

#include "LogManager.h"
#include "PAManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"
#include "Texture.h"
#include "TextureRegistry.h"
#include "GameEventReceiver.h"
#include "IntEvent.h"
#include "StatePropertyChangedEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::UntangleGameObject;
using V = qor::Vector2;

namespace {

// A cycle 1-2-3-4-1 laid as a bow: 1-2 crosses 3-4. The board spans
// (100, 100) to (700, 500); the slot lies under point 2.
struct PointData {
    int number;
    int x;
    int y;
    const char* tags;
};
constexpr PointData kPoints[] = {
    {1, 200, 200, "point_2"}, {2, 400, 400, "point_3"}, {3, 400, 200, "point_4"}, {4, 200, 400, "point_1"}};
constexpr std::uint32_t kCorrect = 0xFF20C040u;
constexpr std::uint32_t kWrong = 0xFFE02010u;

struct BoardData {
    std::string texture = "<conn-texture-id>TEX_line</conn-texture-id>";
    std::string notify = "un_done";
    bool slot = true;
    bool tags = true;
    std::string extra;
};

std::string boardElement(const BoardData& d)
{
    return "<untangle-game-object><id>un_board</id><layer>5</layer><position>400 300</position><size>600 400</size>"
           "<items-prefix>un</items-prefix>" +
           d.extra + d.texture + "<item-to-notiffy>" + d.notify +
           "</item-to-notiffy><correct-argb>255 32 192 64</correct-argb><wrong-argb>255 224 32 16</wrong-argb>"
           "</untangle-game-object>";
}

std::string items(const BoardData& d)
{
    std::string text = "<item><id>un_board</id><visible>1</visible><enabled>1</enabled><state>1</state></item>"
                       "<item><id>un_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    for (const PointData& p : kPoints)
        text += "<item><id>un_point_" + std::to_string(p.number) + "</id><visible>1</visible><enabled>1</enabled>" +
                (d.tags ? std::string("<tags>") + p.tags + "</tags>" : std::string()) + "</item>";
    if (d.slot)
        text += "<item><id>un_slot_1</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    return text;
}

std::string objects(const BoardData& d)
{
    std::string text;
    for (const PointData& p : kPoints)
        text += "<sprite><id>un_point_" + std::to_string(p.number) + "</id><sprite-id>SPR_grid</sprite-id><position>" +
                std::to_string(p.x) + " " + std::to_string(p.y) + "</position><size>40 40</size><layer>1</layer>"
                "</sprite>";
    if (d.slot)
        text += "<sprite><id>un_slot_1</id><sprite-id>SPR_grid</sprite-id><position>400 400</position>"
                "<size>40 40</size><layer>3</layer></sprite>";
    return text;
}

// The state changes an item dispatches.
struct StateChanges : qor::pa::GameEventReceiver {
    std::vector<std::int32_t> values;
    bool handle(const qor::Event* event) override
    {
        if (const auto* e = dynamic_cast<const qor::IntEvent*>(event))
            values.push_back(e->mValue);
        return false;
    }
    void listen(qor::EventRouter& router)
    {
        router.addListener(qor::pa::StatePropertyChangedEvent::sTypeId, this,
                           &qor::pa::GameEventReceiver::eventCallback);
    }
    void stop(qor::EventRouter& router) { router.removeListener(qor::pa::StatePropertyChangedEvent::sTypeId, this); }
};

// Lines naming the board and the scene file it came from.
int loggedWithFile(const std::string& board)
{
    int count = 0;
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        count += line.find(board) != std::string::npos && line.find("SCN_board") != std::string::npos ? 1 : 0;
    return count;
}

class UntangleTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        textures = {"TEX_grid", "TEX_line"};
        sprites = {{"SPR_grid", "TEX_grid"}};
        registerCallbacks({UntangleGameObject::callbacks()});
        registerBoard<UntangleGameObject>(UntangleGameObject::kElementName);
    }

    void startWith(const BoardData& data) { startWithElement(data, boardElement(data)); }
    void startWithElement(const BoardData& data, const std::string& element)
    {
        defineScene(items(data), objects(data) + element + boxObject("un_done", 750, 550));
        startBoard();
    }
    UntangleGameObject* untangle() const { return board<UntangleGameObject>("un_board"); }
    qor::pa::PAItem* boardItem() const { return item("un_board"); }
    std::int32_t notified() const { return item("un_done")->getState(); }
    V at(int number) const { return object(("un_point_" + std::to_string(number)).c_str())->getPosition(); }
    // Press on the point, move there in two steps, release.
    void drag(int number, float x, float y)
    {
        const V from = at(number);
        press(from.x, from.y);
        move((from.x + x) * 0.5f, (from.y + y) * 0.5f);
        move(x, y);
        release(x, y);
    }
    // The colours of the connection strips drawn by one render, in order:
    // correct strips lie at depth 0.5, wrong ones at 0.4.
    std::vector<std::uint32_t> strips()
    {
        platform.drawn.clear();
        render();
        const qor::Texture* line = qor::findTexture("TEX_line");
        std::vector<std::uint32_t> colours;
        for (const RenderQuad& q : platform.drawn)
            if (line != nullptr && q.texture == line->getHandle()) {
                EXPECT_EQ(q.vertices[0].z == 0.5f, q.vertices[0].colour == kCorrect);
                colours.push_back(q.vertices[0].colour);
            }
        return colours;
    }
};

} // namespace

// Two drags untangle the bow and cover the slot: the crossing strips are
// drawn wrong until then, right after. Solved while the point is still held,
// the win waits for the release; then the board's item is disabled, the
// notify item holds the level won and the board's the next; further skips
// advance nothing.
TEST_F(UntangleTest, SolvedByDragsTheLevelAdvancesOnce)
{
    startWith({});
    step();
    ASSERT_TRUE(untangle()->isUsable());
    ASSERT_EQ(untangle()->getPoints().size(), 4u);
    ASSERT_EQ(untangle()->getConnections().size(), 4u);
    EXPECT_EQ(strips(), (std::vector<std::uint32_t>{kWrong, kCorrect, kWrong, kCorrect}));
    EXPECT_EQ(item("un_slot_1")->getState(), 1);
    EXPECT_EQ(item("un_point_1")->getState(), 1);

    drag(2, 550, 250);
    EXPECT_EQ(at(2).x, 550.0f);
    EXPECT_EQ(at(2).y, 250.0f);
    EXPECT_FALSE(untangle()->isDragging());
    EXPECT_EQ(item("un_slot_1")->getState(), 0);
    EXPECT_EQ(strips(), (std::vector<std::uint32_t>{kWrong, kCorrect, kWrong, kCorrect}));
    EXPECT_EQ(notified(), 0);

    press(400, 200);
    ASSERT_NE(untangle()->getHeldPoint(), nullptr);
    EXPECT_EQ(untangle()->getHeldPoint()->number, 3);
    move(400, 300);
    move(400, 400);
    step();
    EXPECT_EQ(strips(), (std::vector<std::uint32_t>{kCorrect, kCorrect, kCorrect, kCorrect}));
    EXPECT_EQ(item("un_slot_1")->getState(), 1);
    EXPECT_EQ(notified(), 0); // held: not yet
    EXPECT_TRUE(boardItem()->isEnabled());
    release(400, 400);
    step();
    EXPECT_TRUE(untangle()->isFinished());
    EXPECT_FALSE(boardItem()->isEnabled());
    EXPECT_EQ(notified(), 1);
    EXPECT_EQ(boardItem()->getState(), 2);
    EXPECT_EQ(untangle()->getLevelNr(), 2);

    callback("ActionSkipUntangleGame", "un_board");
    step();
    EXPECT_EQ(notified(), 1);
    EXPECT_EQ(untangle()->getLevelNr(), 2);
}

// The crossing test, case by case: proper crossings, shared points off and
// on one line, points on one spot, parallel and touching segments.
TEST_F(UntangleTest, CrossingsFollowTheSharedPointRules)
{
    const bool apart[4] = {true, true, true, true};
    const bool a1IsB1[4] = {false, true, true, true};
    const struct {
        const char* name;
        V a1, a2, b1, b2;
        const bool* distinct;
        bool crossing;
    } cases[] = {
        {"proper crossing", {0, 0}, {100, 100}, {0, 100}, {100, 0}, apart, true},
        {"apart", {0, 0}, {100, 0}, {0, 50}, {100, 50}, apart, false},
        {"shared point, an angle", {0, 0}, {100, 0}, {0, 0}, {0, 100}, a1IsB1, false},
        {"shared point, one horizontal line, opposite sides", {0, 0}, {100, 0}, {0, 0}, {-100, 0}, a1IsB1, true},
        {"shared point, one vertical line, opposite sides", {0, 0}, {0, 100}, {0, 0}, {0, -100}, a1IsB1, true},
        {"one line, wholly beside", {0, 0}, {100, 0}, {200, 0}, {300, 0}, apart, false},
        {"two points on one spot", {0, 0}, {100, 30}, {0, 0}, {-50, 80}, apart, true},
        {"touching at an end", {0, 0}, {100, 0}, {50, 0}, {50, 100}, apart, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UntangleGameObject::crosses(c.a1, c.a2, c.b1, c.b2, c.distinct), c.crossing);
    }
}

// A point dragged beyond the board's area is put back and dropped; a press
// outside the board picks nothing, even on a point lying there.
TEST_F(UntangleTest, DragsStayInsideTheBoard)
{
    startWith({});
    step();
    press(200, 200);
    ASSERT_TRUE(untangle()->isDragging());
    move(680, 200); // the last point's half width inside the right edge
    EXPECT_EQ(at(1).x, 680.0f);
    EXPECT_TRUE(untangle()->isDragging());
    move(681, 200);
    EXPECT_EQ(at(1).x, 680.0f);
    EXPECT_FALSE(untangle()->isDragging());
    move(500, 200);
    EXPECT_EQ(at(1).x, 680.0f);
    release(500, 200);

    object("un_point_4")->setPosition(V(60, 60));
    press(60, 60);
    EXPECT_FALSE(untangle()->isDragging());
    release(60, 60);
}

// A skip or a reload while a point is held ends the drag: the moves and the
// release that follow touch no point (a rebuilt board's old point is gone).
TEST_F(UntangleTest, SkipOrReloadDuringADragEndsIt)
{
    for (const char* command : {"ActionSkipUntangleGame", "ActionReloadUntangleGame"}) {
        SCOPED_TRACE(command);
        startWith({});
        step();
        press(200, 200);
        move(250, 200);
        ASSERT_TRUE(untangle()->isDragging());
        callback(command, "un_board");
        EXPECT_FALSE(untangle()->isDragging());
        EXPECT_EQ(untangle()->getHeldPoint(), nullptr);
        move(300, 250);
        release(300, 250);
        step();
        EXPECT_EQ(at(1).x, 250.0f);
        EXPECT_EQ(at(1).y, 200.0f);
        stopBoard();
    }
}

// The level and the places the scene designed come back from a saved game
// given before or after start, read twice; a reset then returns the points
// to the designed places, not the restored ones.
TEST_F(UntangleTest, LevelAndDesignedPlacesAreRestoredInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        step();
        callback("ActionSetUntangleNr", "un_board 3");
        drag(1, 300, 150);
        const TiXmlElement saved = save(untangle());
        const TiXmlElement point = save(object("un_point_1"));
        const TiXmlElement* level = saved.FirstChildElement("level-nr");
        ASSERT_NE(level, nullptr);
        EXPECT_STREQ(level->GetText(), "3");

        restore({saved, point}, {saveItem("un_board")}, order);
        untangle()->load(const_cast<TiXmlElement*>(&saved));
        step();
        render();
        ASSERT_TRUE(untangle()->isUsable());
        EXPECT_EQ(untangle()->getLevelNr(), 3);
        EXPECT_EQ(at(1).x, 300.0f);
        EXPECT_EQ(at(1).y, 150.0f);
        callback("ActionResetUntangleGame", "un_board");
        EXPECT_EQ(at(1).x, 200.0f);
        EXPECT_EQ(at(1).y, 200.0f);
        // Saved again as it came back.
        const TiXmlElement again = save(untangle());
        EXPECT_STREQ(again.FirstChildElement("start-positions")->GetText(),
                     saved.FirstChildElement("start-positions")->GetText());

        callback("ActionSkipUntangleGame", "un_board");
        EXPECT_EQ(notified(), 3);
        EXPECT_EQ(boardItem()->getState(), 4);
        stopBoard();
    }
}

// Evaluated every frame, the items' states are set only when they change:
// a still board dispatches no state change; a point leaving the slot
// dispatches one.
TEST_F(UntangleTest, StatesAreSetOnlyOnChange)
{
    startWith({});
    step();
    StateChanges slot;
    StateChanges point;
    slot.listen(*item("un_slot_1"));
    point.listen(*item("un_point_2"));
    step(5);
    EXPECT_TRUE(slot.values.empty());
    EXPECT_TRUE(point.values.empty());
    drag(2, 550, 250);
    step(3);
    EXPECT_EQ(slot.values, std::vector<std::int32_t>{0});
    EXPECT_TRUE(point.values.empty());
    slot.stop(*item("un_slot_1"));
    point.stop(*item("un_point_2"));
}

// Data the board cannot play is logged with the board's id and its file; the
// board draws nothing of its own, takes no drag and reports nothing. A board
// with nothing to untangle and nothing to cover would be won at once.
TEST_F(UntangleTest, UnplayableDataDisablesTheBoard)
{
    const struct {
        const char* name;
        void (*edit)(BoardData&);
    } cases[] = {
        {"no connection texture", [](BoardData& d) { d.texture = ""; }},
        {"unknown connection texture",
         [](BoardData& d) { d.texture = "<conn-texture-id>TEX_nowhere</conn-texture-id>"; }},
        {"no notify item", [](BoardData& d) { d.notify = "nowhere"; }},
        {"no connections and no slots",
         [](BoardData& d) {
             d.tags = false;
             d.slot = false;
         }},
        {"a colour of three numbers", [](BoardData& d) { d.extra = "<wrong-argb>1 2 3</wrong-argb>"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::LogManager::instance()->getBufferAppender()->clear();
        BoardData data;
        c.edit(data);
        startWith(data);
        step();
        render();
        ASSERT_NE(untangle(), nullptr);
        EXPECT_GE(loggedWithFile("un_board"), 1);
        if (data.extra.empty()) {
            EXPECT_FALSE(untangle()->isUsable());
            press(200, 200);
            EXPECT_FALSE(untangle()->isDragging());
            release(200, 200);
            callback("ActionSkipUntangleGame", "un_board");
            callback("ActionResetUntangleGame", "un_board");
            step();
            EXPECT_EQ(notified(), 0);
            EXPECT_TRUE(boardItem()->isEnabled());
        } else {
            EXPECT_TRUE(untangle()->isUsable()); // the default colour stays
        }
        stopBoard();
    }
}

// A saved game loaded over a board that has won its level, first a won game
// and then one mid-level: the won one leaves the board still, the other
// brings it back to play: it takes drags and reports its win once.
TEST_F(UntangleTest, ALoadAfterAWinBringsBackAPlayableBoard)
{
    startWith({});
    step();
    const TiXmlElement midLevel = save(untangle());
    const std::vector<TiXmlElement> midItems = {saveItem("un_board"), saveItem("un_done")};
    callback("ActionSkipUntangleGame", "un_board");
    ASSERT_TRUE(untangle()->isFinished());
    ASSERT_EQ(notified(), 1);
    const TiXmlElement won = save(untangle());
    const std::vector<TiXmlElement> wonItems = {saveItem("un_board"), saveItem("un_done")};

    loadSaved({won}, wonItems);
    step();
    EXPECT_TRUE(untangle()->isFinished());
    press(200, 200);
    EXPECT_FALSE(untangle()->isDragging());
    release(200, 200);

    loadSaved({midLevel}, midItems);
    step();
    EXPECT_FALSE(untangle()->isFinished());
    EXPECT_EQ(untangle()->getLevelNr(), 1);
    EXPECT_EQ(notified(), 0);
    drag(2, 550, 250);
    EXPECT_EQ(at(2), V(550, 250));
    drag(3, 400, 400);
    step();
    EXPECT_TRUE(untangle()->isFinished());
    EXPECT_EQ(notified(), 1);
    EXPECT_EQ(boardItem()->getState(), 2);
    EXPECT_EQ(untangle()->getLevelNr(), 2);
}

// A saved game's designed places and colours with bad values, given to the
// running board: an empty list keeps the places known; a badly formed triple
// or a colour number beyond 0 to 255 refuses the saved element whole, logged
// once with the element and the file, and the places and colours stay.
TEST_F(UntangleTest, BadSavedPlacesAndColoursRefuseTheSavedStateWhole)
{
    startWith({});
    step();
    drag(1, 300, 150);
    drag(3, 450, 250);
    const auto loadSaved = [this](const std::string& extra) {
        BoardData data;
        data.extra = extra;
        TiXmlDocument document("slot_7.sav");
        document.Parse(boardElement(data).c_str());
        ASSERT_NE(document.RootElement(), nullptr);
        untangle()->load(document.RootElement());
    };
    const auto lines = [](const char* text) {
        int count = 0;
        for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
            count += line.find(text) != std::string::npos && line.find("un_board") != std::string::npos &&
                             line.find("slot_7.sav") != std::string::npos
                         ? 1
                         : 0;
        return count;
    };

    const auto places = [this] {
        const TiXmlElement saved = save(untangle());
        const TiXmlElement* list = saved.FirstChildElement("start-positions");
        return std::string(list != nullptr && list->GetText() != nullptr ? list->GetText() : "");
    };
    const std::string designed = places();
    ASSERT_FALSE(designed.empty());

    qor::LogManager::instance()->getBufferAppender()->clear();
    loadSaved("<start-positions></start-positions>");
    EXPECT_EQ(places(), designed);
    callback("ActionResetUntangleGame", "un_board");
    EXPECT_EQ(at(1), V(200, 200));
    EXPECT_EQ(at(3), V(400, 200));
    EXPECT_EQ(lines("start-positions"), 0);

    const auto& correct = untangle()->getConfig().correctColor;
    const std::vector<std::int32_t> colour(std::begin(correct), std::end(correct));
    loadSaved("<start-positions>1 210 220 3 x 230 4 240</start-positions>");
    EXPECT_EQ(lines("element: start-positions"), 1);
    EXPECT_EQ(lines("refused whole"), 1);
    EXPECT_EQ(places(), designed);
    callback("ActionResetUntangleGame", "un_board");
    EXPECT_EQ(at(1), V(200, 200));
    EXPECT_EQ(at(3), V(400, 200));

    loadSaved("<correct-argb>255 300 -4 64</correct-argb>");
    EXPECT_EQ(lines("element: correct-argb"), 1);
    EXPECT_EQ((std::vector<std::int32_t>(std::begin(correct), std::end(correct))), colour);
    EXPECT_TRUE(untangle()->isUsable());
}

// Every number of the definition and the saved state at the extremes. In a
// definition, a level out of the board's bounds (one more after the last
// whole number would overflow) leaves the board inert with one line naming
// the element and the file; a place out of them is skipped and a colour
// held to its range, logged once, and the board plays on. A saved element
// given to the running board with any of them is refused whole with such a
// line, and the board plays on.
TEST_F(UntangleTest, NumbersOutOfBoundsLeaveADefinitionInertOrHeldAndRefuseASavedState)
{
    BoardData data;
    data.extra = "<level-nr>1</level-nr><start-positions>1 200 200 2 400 400</start-positions>";
    const std::vector<NumberAt> numbers = {
        {"level-nr", -1, {"0"}},
        {"start-positions", 0, {}, true},
        {"start-positions", 1, {"-1", "0"}, true},
        {"start-positions", 5, {"-1", "0"}, true},
        {"correct-argb", 1, {"0"}, true},
        {"wrong-argb", 3, {"0"}, true},
    };
    expectExtremesBothWays(
        numbers, boardElement(data), [&](const std::string& element) { startWithElement(data, element); },
        [this] {
            step();
            render();
            drag(1, 300, 150);
            callback("ActionResetUntangleGame", "un_board");
            callback("ActionSkipUntangleGame", "un_board");
            callback("ActionReloadUntangleGame", "un_board");
            step(2);
            render();
        },
        [this] { return !untangle()->isUsable(); }, {.board = [this] { return untangle(); }});
}

// The board is a frame: its frame settings survive a save.
TEST_F(UntangleTest, TheFrameIsSavedWithTheBoard)
{
    expectFrameSettingsSaved([this] { startWith({}); }, [this] { return untangle(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(UntangleTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] {
            startWith({});
            step();
            drag(2, 550, 250);
        },
        [this] { return untangle(); },
        [this] {
            callback("ActionSkipUntangleGame", "un_board");
            step();
            EXPECT_TRUE(untangle()->isFinished());
        },
        [this] { return !untangle()->isUsable(); });
}
