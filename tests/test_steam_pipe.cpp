// The steam-pipe board on the board fixture with an inventory bar: pieces
// collected into the inventory, held from their slots and put on the grid
// by presses; swaps of pieces of several cells; the finish item shown once
// solved; the saved grid restored into a fresh and into a started board and
// loaded twice; skip and reset with every piece accounted for; and the data
// the board refuses.

#include "BoardFixture.h"

#include "SteamPipeObject.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "RollerBufferAppender.h"
#include "SavingManager.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::SteamPipeCell;
using qor::gui::SteamPipeObject;

namespace {

// The flight into the inventory lands at once.
qor::ActionGraph* landAtOnce(const char*, EffectRegistry::Arguments* arguments)
{
    auto* object = static_cast<qor::GraphicObject*>((*arguments)[0]);
    if (qor::pa::PAItem* item = qor::pa::PAItem::fromObject(object))
        qor::pa::currentInventory()->addItem(item, true);
    return nullptr;
}

// A 4 x 3 grid of 40-unit cells whose picture spans (120..280, 90..210);
// cell (c, r) has its centre at (140 + 40c, 110 + 40r). Steam runs in at the
// left of row 1 and out at the right of row 0:
//   .    #    SE   H         SE: elbow south-east, H: straight
//   LONG LONG WN   .         LONG: two cells, WN: elbow west-north
//   .    .    .    #         #: blocked
struct BoardData {
    std::string conf = "empty blocker p_se p_h  p_long empty p_wn empty  empty empty empty blocker";
    std::string check = "- - ELSE STRH  LONG - ELWN -  - - - -";
    std::string columns = "4";
    std::string rows = "3";
    std::string cellWidth = "40";
    std::string gameBoard = "grid";
    std::string finish = "sp_steam";
    std::string door = "valve";
    std::string extra;
};

std::string boardElement(const BoardData& d)
{
    return "<steam-pipe-object><id>sp_board</id><position>200 160</position><size>260 180</size>"
           "<hotspot>0.5 0.5</hotspot><cell-conf>" + d.conf + "</cell-conf><cell-check>" + d.check +
           "</cell-check><game-board>" + d.gameBoard + "</game-board><cell-width>" + d.cellWidth +
           "</cell-width><cell-height>40</cell-height><column-count>" + d.columns + "</column-count><row-count>" +
           d.rows + "</row-count><finish-item>" + d.finish + "</finish-item><group-id>pipes</group-id><door-item>" +
           d.door + "</door-item>" + d.extra + "</steam-pipe-object>";
}

std::string piece(const std::string& id, const std::string& icon, const std::string& group = "pipes")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>"
           "<iconSpriteId>" + icon + "</iconSpriteId><groupItemId>" + group + "</groupItemId></item>";
}

std::string object(const std::string& id, int x, int y, int w, int h)
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>" + std::to_string(w) + " " + std::to_string(h) +
           "</size><hotspot>0.5 0.5</hotspot><transparent-pick>0</transparent-pick></graphic-object>";
}

const std::string kItems =
    "<item><id>sp_board</id><visible>1</visible><enabled>1</enabled></item>"
    "<item><id>sp_steam</id><visible>0</visible><enabled>1</enabled><state>0</state></item>"
    // The pipes' group keeps out of the inventory: each pipe is collected as itself.
    "<item><id>pipes</id><dontPickToInventory>1</dontPickToInventory></item>"
    "<item><id>rocks</id><iconSpriteId>SPR_steam__ROCK</iconSpriteId></item>" +
    piece("p_long", "SPR_steam__LONG") + piece("p_wn", "SPR_steam__ELWN") + piece("p_se", "SPR_steam__ELSE") +
    piece("p_h", "SPR_steam__STRH") + piece("p_v", "SPR_steam__STRV") + piece("p_big", "SPR_steam__BIGG") +
    // An icon id of exactly eleven characters: it carries no code at all.
    piece("p_blank", "SPR_steam__") + piece("stone", "SPR_steam__ROCK", "rocks") +
    "<item><id>apple</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>"
    "<iconSpriteId>SPR_steam__ROCK</iconSpriteId></item>";

const std::string kObjects = object("grid", 200, 150, 160, 120) + boxObject("valve", 290, 100) +
                             object("sp_steam", 400, 100, 40, 40) + object("p_long", 100, 400, 80, 40) +
                             object("p_wn", 180, 400, 40, 40) + object("p_se", 240, 400, 40, 40) +
                             object("p_h", 300, 400, 40, 40) + object("p_v", 360, 400, 40, 40) +
                             object("p_big", 440, 400, 80, 80) + object("p_blank", 520, 400, 40, 40) +
                             object("stone", 580, 400, 40, 40) + object("apple", 640, 400, 40, 40);

class SteamPipeTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        registerCallbacks({SteamPipeObject::callbacks()});
        registerBoard<SteamPipeObject>(SteamPipeObject::kElementName);
        EffectRegistry::instance()->registerEffect("EffectPickItem", &landAtOnce);
        textures = {"TEX_pipe"};
        for (const char* code : {"LONG", "ELWN", "ELSE", "STRH", "STRV", "BIGG", "ROCK", ""})
            sprites.emplace_back(std::string("SPR_steam__") + code, "TEX_pipe");
        soundIds = {SteamPipeObject::kPlaceSound, SteamPipeObject::kPickSound};
        withInventory = true;
    }

    void startWith(const BoardData& data, bool build = true) { startWithElement(boardElement(data), build); }
    void startWithElement(const std::string& element, bool build = true)
    {
        defineScene(kItems, element + kObjects);
        startBoard();
        if (build)
            callback("ActionLoadSteamPipeGame", "sp_board");
    }
    SteamPipeObject* steam() const { return board<SteamPipeObject>("sp_board"); }

    // Into the inventory, as a pick in the scene does.
    void collect(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            inventory()->pickItem(item(id), false, true);
    }
    bool inInventory(const char* id) const { return inventory()->findEntry(id) != nullptr; }
    qor::pa::PAItem* held() const { return inventory()->getHeldItem(); }

    static qor::Vector2 centre(int column, int row) { return qor::Vector2(140.0f + 40.0f * column, 110.0f + 40.0f * row); }
    void pressCell(int column, int row)
    {
        const qor::Vector2 at = centre(column, row);
        press(at.x, at.y);
        release(at.x, at.y);
    }
    // Holds the piece from its slot and presses the cell.
    void put(const char* id, int column, int row)
    {
        holdFromInventory(id);
        ASSERT_EQ(held(), item(id)) << id;
        pressCell(column, row);
    }

    // Every cell's occupant in row order, "." for none, "#" for blocked.
    std::string occupants() const
    {
        std::string text;
        for (const SteamPipeCell& cell : steam()->getCells()) {
            if (!text.empty())
                text += ' ';
            text += !cell.usable ? "#" : cell.empty ? "." : cell.occupant;
        }
        return text;
    }
    // The piece is shown on the board: its item out of play, one icon over
    // its cells, centred on them and as large as they are.
    void expectShown(const char* id, int column, int row, int columns, int rows)
    {
        SCOPED_TRACE(id);
        qor::pa::PAItem* p = item(id);
        EXPECT_FALSE(p->isVisible());
        EXPECT_FALSE(p->isEnabled());
        EXPECT_FALSE(p->isPickable());
        EXPECT_EQ(p->getLocationId(), 0);
        EXPECT_FALSE(inInventory(id));
        const SteamPipeCell& cell = steam()->getCells()[static_cast<std::size_t>(4 * row + column)];
        ASSERT_NE(cell.sprite, nullptr);
        EXPECT_EQ(object(cell.sprite->getId()), cell.sprite);
        EXPECT_TRUE(cell.sprite->isVisible());
        EXPECT_EQ(cell.sprite->getPosition(),
                  centre(column, row) + qor::Vector2(20.0f * (columns - 1), 20.0f * (rows - 1)));
        EXPECT_EQ(cell.sprite->getSize(), qor::Vector2(40.0f * columns, 40.0f * rows));
        EXPECT_EQ(cell.occupantIcon, p->getIconSpriteId());
    }
    // Back in the inventory, pickable again, and no icon of it on the board.
    void expectGivenBack(const char* id)
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(inInventory(id));
        EXPECT_TRUE(item(id)->isPickable());
        EXPECT_TRUE(item(id)->isEnabled());
        for (const SteamPipeCell& cell : steam()->getCells())
            EXPECT_NE(cell.occupant, id);
    }
    int icons() const
    {
        int count = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                count += object(("icon" + std::to_string(c) + "_" + std::to_string(r)).c_str()) != nullptr ? 1 : 0;
        return count;
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        collect({"p_se", "p_h"});
        put("p_se", 2, 0);
    }
};

const char* const kSolved = ". # p_se p_h p_long p_long p_wn . . . . #";

} // namespace

// Pieces held from their inventory slots go onto the cells pressed; a piece
// of two cells covers both; a piece on a cell that must stay empty keeps
// the board unsolved (also one whose icon carries no code), and pressing it
// with nothing held gives it back; the whole pipe shows the finish item,
// once, and the board then takes no more presses.
TEST_F(SteamPipeTest, PiecesHeldFromTheInventorySolveTheBoardAndShowTheFinishItem)
{
    startWith({});
    ASSERT_TRUE(steam()->isBuilt());
    EXPECT_EQ(steam()->getGridOrigin(), qor::Vector2(120.0f, 90.0f));
    EXPECT_EQ(occupants(), ". # . . . . . . . . . #");
    collect({"p_long", "p_wn", "p_se", "p_h", "p_blank"});
    for (const char* id : {"p_long", "p_wn", "p_se", "p_h", "p_blank"})
        ASSERT_TRUE(inInventory(id)) << id;

    put("p_se", 2, 0);
    EXPECT_EQ(held(), nullptr);
    expectShown("p_se", 2, 0, 1, 1);
    EXPECT_EQ(recorder.count(SteamPipeObject::kPlaceSound), 1);
    // A piece whose icon id ends at eleven characters, on a cell that must
    // stay empty.
    put("p_blank", 3, 1);
    put("p_h", 3, 0);
    put("p_wn", 2, 1);
    put("p_long", 0, 1);
    expectShown("p_long", 0, 1, 2, 1);
    EXPECT_EQ(steam()->getCells()[4].sprite, steam()->getCells()[5].sprite);
    EXPECT_EQ(occupants(), ". # p_se p_h p_long p_long p_wn p_blank . . . #");
    EXPECT_FALSE(steam()->isSolved());
    EXPECT_EQ(item("sp_steam")->getState(), 0);
    EXPECT_FALSE(item("sp_steam")->isVisible());

    // Nothing held: a press on it gives it back.
    pressCell(3, 1);
    expectGivenBack("p_blank");
    EXPECT_EQ(recorder.count(SteamPipeObject::kPickSound), 1);
    EXPECT_EQ(occupants(), kSolved);
    EXPECT_TRUE(steam()->isSolved());
    EXPECT_EQ(item("sp_steam")->getState(), 1);
    EXPECT_TRUE(item("sp_steam")->isVisible());
    EXPECT_EQ(icons(), 4);

    // Solved: presses pass, a held piece stays held until the frame lets go.
    item("sp_steam")->setState(0);
    pressCell(0, 1);
    EXPECT_EQ(occupants(), kSolved);
    holdFromInventory("p_blank");
    pressCell(0, 0);
    EXPECT_EQ(occupants(), kSolved);
    EXPECT_EQ(item("sp_steam")->getState(), 0);
}

// Where a held piece can go: every cell it would cover must be on the grid
// and open, interior cells too; over exactly one other piece it swaps (the
// other goes back to the inventory); over two it stays held.
TEST_F(SteamPipeTest, HeldPiecesSwapWithOnePieceAndStayHeldWhereTheyDoNotFit)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::pair<int, int>>> before;
        const char* piece;
        int column;
        int row;
        const char* after; // the occupants afterwards
        const char* givenBack;
    };
    const Case cases[] = {
        {"two cells over one", {{"p_h", {1, 2}}}, "p_long", 0, 2, ". # . . . . . . p_long p_long . #", "p_h"},
        {"one cell over two", {{"p_long", {0, 2}}}, "p_h", 1, 2, ". # . . . . . . . p_h . #", "p_long"},
        {"two cells over two", {{"p_h", {0, 2}}, {"p_v", {1, 2}}}, "p_long", 0, 2, ". # . . . . . . p_h p_v . #",
         nullptr},
        {"off the grid", {}, "p_long", 3, 1, ". # . . . . . . . . . #", nullptr},
        {"onto a blocked cell", {}, "p_long", 0, 0, ". # . . . . . . . . . #", nullptr},
        // Only the last cell of its square is blocked: first row and column open.
        {"interior cell blocked", {}, "p_big", 2, 1, ". # . . . . . . . . . #", nullptr},
        // One piece under its first cell, another under its last.
        {"interior cell taken", {{"p_v", {0, 1}}, {"p_h", {1, 2}}}, "p_big", 0, 1, ". # . . p_v . . . . p_h . #",
         nullptr},
        {"square over one", {{"p_h", {3, 1}}}, "p_big", 2, 0, ". # p_big p_big . . p_big p_big . . . #", "p_h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith({});
        collect({"p_long", "p_h", "p_v", "p_big"});
        for (const auto& [id, cell] : c.before)
            put(id, cell.first, cell.second);
        recorder.clear();
        holdFromInventory(c.piece);
        const qor::Vector2 at = centre(c.column, c.row);
        press(at.x, at.y);
        // Decided within the press's frame: placed, or still held.
        EXPECT_EQ(held(), c.givenBack != nullptr || std::string(c.after).find(c.piece) != std::string::npos
                              ? nullptr
                              : item(c.piece));
        release(at.x, at.y);
        EXPECT_EQ(occupants(), c.after);
        if (c.givenBack != nullptr) {
            expectGivenBack(c.givenBack);
            EXPECT_EQ(recorder.count(SteamPipeObject::kPickSound), 1);
        }
        stopBoard();
    }
}

// A held item of another group, or of none, passes through the board; the
// door answers a held piece with the place sound and lets it go back to the
// inventory; a blocked or empty cell pressed with nothing held changes
// nothing.
TEST_F(SteamPipeTest, ItemsOfOtherGroupsPassThroughAndTheDoorAnswers)
{
    startWith({});
    collect({"p_h"});
    for (const char* other : {"stone", "apple"}) {
        SCOPED_TRACE(other);
        inventory()->pickItem(item(other), true, false);
        ASSERT_EQ(held(), item(other));
        pressCell(2, 0);
        EXPECT_EQ(occupants(), ". # . . . . . . . . . #");
        // Not kept: the frame lets the item go.
        EXPECT_EQ(held(), nullptr);
    }
    holdFromInventory("p_h");
    recorder.clear();
    press(310, 120);
    EXPECT_EQ(held(), nullptr);
    EXPECT_TRUE(inInventory("p_h"));
    EXPECT_EQ(recorder.count(SteamPipeObject::kPlaceSound), 1);
    pressCell(1, 0);
    pressCell(0, 0);
    EXPECT_EQ(occupants(), ". # . . . . . . . . . #");
}

// Skip puts every solution piece on its cell, from the inventory, from the
// cursor or from a wrong cell, and gives back the pieces that do not
// belong; the cells are taken, so the pieces can be taken off again. Reset
// gives every piece back and deletes every icon; "ActionLoadSteamPipeGame"
// on a built board resets it too.
TEST_F(SteamPipeTest, SkipAndResetAccountForEveryPiece)
{
    startWith({});
    collect({"p_long", "p_wn", "p_se", "p_h", "p_v"});
    put("p_wn", 2, 0);  // a wrong cell, a solution cell of another piece
    put("p_v", 3, 1);   // a piece of no solution on a cell that stays empty
    holdFromInventory("p_se");
    callback("ActionSkipSteamPipeGame", "sp_board");
    EXPECT_EQ(held(), nullptr);
    EXPECT_EQ(occupants(), kSolved);
    expectShown("p_se", 2, 0, 1, 1);
    expectShown("p_wn", 2, 1, 1, 1);
    expectShown("p_long", 0, 1, 2, 1);
    expectGivenBack("p_v");
    EXPECT_TRUE(steam()->isSolved());
    EXPECT_EQ(item("sp_steam")->getState(), 1);
    step();
    EXPECT_EQ(icons(), 4);
    // A second skip changes nothing and tells the finish item nothing more.
    item("sp_steam")->setState(0);
    callback("ActionSkipSteamPipeGame", "sp_board");
    EXPECT_EQ(item("sp_steam")->getState(), 0);

    callback("ActionResetSteamPipeGame", "sp_board");
    step();
    EXPECT_EQ(occupants(), ". # . . . . . . . . . #");
    for (const char* id : {"p_long", "p_wn", "p_se", "p_h"})
        expectGivenBack(id);
    EXPECT_EQ(icons(), 0);
    EXPECT_FALSE(steam()->isSolved());

    // Played again after the reset, and reset by the build command.
    put("p_h", 3, 0);
    put("p_long", 0, 1);
    callback("ActionLoadSteamPipeGame", "sp_board");
    step();
    EXPECT_EQ(occupants(), ". # . . . . . . . . . #");
    expectGivenBack("p_h");
    expectGivenBack("p_long");
    EXPECT_EQ(icons(), 0);
}

// A save taken half-way keeps the grid; given back twice (as a replayed
// journal does) into a board not built yet, or into one already built with
// a piece of its own on it, the board shows the saved grid, keeps it over
// the following frames, and is solved by the rest of the pieces.
TEST_F(SteamPipeTest, ASavedGridIsRestoredInBothOrdersAndLoadedTwice)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        collect({"p_long", "p_se", "p_v"});
        put("p_long", 0, 1);
        put("p_se", 2, 0);
        const TiXmlElement saved = save(steam());
        const std::vector<TiXmlElement> items = {saveItem("p_long"), saveItem("p_se"), saveItem("p_h")};
        // Saved before the first update: a grid waiting to be restored is
        // written as it was read.
        restore({saved, saved}, items, order, [this] {
            callback("ActionLoadSteamPipeGame", "sp_board");
            collect({"p_h"});
            put("p_h", 1, 1);
        });
        EXPECT_TRUE(steam()->isRestorePending());
        const TiXmlElement early = save(steam());
        step(3);
        ASSERT_TRUE(steam()->isBuilt());
        EXPECT_FALSE(steam()->isRestorePending());
        EXPECT_EQ(occupants(), ". # p_se . p_long p_long . . . . . #");
        expectShown("p_long", 0, 1, 2, 1);
        expectShown("p_se", 2, 0, 1, 1);
        EXPECT_EQ(icons(), 2);

        collect({"p_wn", "p_h"});
        put("p_wn", 2, 1);
        put("p_h", 3, 0);
        EXPECT_EQ(occupants(), kSolved);
        EXPECT_EQ(item("sp_steam")->getState(), 1);

        // The save taken before the restore ran holds the same grid.
        restore({early}, items, RestoreOrder::BeforeStart);
        step();
        EXPECT_EQ(occupants(), ". # p_se . p_long p_long . . . . . #");
        stopBoard();
    }
}

// A saved grid that does not fit is logged with the board's id, its element
// and file, and dropped whole: the board is built afresh, with no piece
// laid from it, and the pieces it had hidden go back to the inventory.
// Missing sprite ids only make the icons anew.
TEST_F(SteamPipeTest, SavedGridsThatDoNotFitAreDroppedAndTheirPiecesGivenBack)
{
    struct Case {
        const char* what;
        std::string grid;
        const char* logs;
    };
    const std::string cell = "|1|1||||";
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += cell;
    const std::string longCell = "|1|0|p_long|SPR_steam__LONG|p_long|p_long";
    // Twelve open cells, the long pipe on those listed.
    auto longOn = [&](std::initializer_list<int> at) {
        std::string grid = "12";
        for (int i = 0; i < 12; ++i)
            grid += std::find(at.begin(), at.end(), i) != at.end() ? longCell : cell;
        return grid;
    };
    const Case cases[] = {
        {"fewer cells than counted", "12" + cell + cell + longCell, "whole cells"},
        {"count not the grid's", "6" + twelve.substr(0, 6 * cell.size()), "not the grid's"},
        {"no count", "x" + twelve, "no cell count"},
        {"bad flag", "12|1|maybe||||" + twelve.substr(cell.size()), "flags"},
        {"unknown piece", "12|1|0|ghost|SPR_steam__LONG|-|" + twelve.substr(cell.size()), "no item"},
        // Its footprint is two cells side by side.
        {"two-cell piece on one cell", longOn({4}), "not those it covers"},
        {"two-cell piece reaching off the grid", longOn({3}), "off the grid"},
        {"two-cell piece standing upright", longOn({4, 8}), "not those it covers"},
        {"two-cell piece on three cells", longOn({4, 5, 6}), "not those it covers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith({}, false);
        // The long pipe lies hidden on the board, as a save left it.
        item("p_long")->setPickable(false);
        item("p_long")->setEnabled(false);
        item("p_long")->setVisible(false);
        TiXmlElement saved = save(steam());
        TiXmlElement grid("saved-board-config");
        grid.InsertEndChild(TiXmlText(c.grid.c_str()));
        saved.InsertEndChild(grid);
        const int before = logged("saved steam-pipe grid is dropped", c.logs);
        steam()->load(&saved);
        step();
        EXPECT_EQ(logged("saved steam-pipe grid is dropped", c.logs), before + 1);
        EXPECT_EQ(logged("sp_board", c.logs), before + 1);
        EXPECT_EQ(logged("element: saved-board-config, file: ", c.logs), before + 1);
        ASSERT_TRUE(steam()->isBuilt());
        EXPECT_EQ(occupants(), ". # . . . . . . . . . #");
        EXPECT_EQ(icons(), 0);
        expectGivenBack("p_long");
        stopBoard();
    }

    // No "board-sprites": the icons are made anew.
    startWith({}, false);
    TiXmlElement saved = save(steam());
    std::string grid = "12";
    for (int i = 0; i < 12; ++i)
        grid += i == 4 || i == 5 ? longCell : i == 1 || i == 11 ? "|0|1|blocker||blocker|blocker" : cell;
    TiXmlElement config("saved-board-config");
    config.InsertEndChild(TiXmlText(grid.c_str()));
    saved.InsertEndChild(config);
    steam()->load(&saved);
    step();
    EXPECT_EQ(occupants(), ". # . . p_long p_long . . . . . #");
    expectShown("p_long", 0, 1, 2, 1);
    EXPECT_EQ(logged("names no sprite for some cells", "sp_board"), 1);
}

// A saved grid of other sides given to the built board (its own save with a
// side changed, or of no columns) is refused with one line; the pieces stay
// where they lie and the board plays on.
TEST_F(SteamPipeTest, ASavedStateOfAnotherShapeIsRefusedByTheBuiltBoard)
{
    expectSavedShapesJudged({{{"column-count"}, "3"},
                             {{"row-count"}, "4"},
                             {{"column-count"}, "0"}},
                            [this] { startPlayed(); },
                            [this] { return steam(); },
                            [this] {
                                put("p_h", 3, 0);
                                pressCell(2, 0);
                                callback("ActionSkipSteamPipeGame", "sp_board");
                                callback("ActionResetSteamPipeGame", "sp_board");
                                step(2);
                            },
                            [this] { return !steam()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(SteamPipeTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return steam(); },
        [this] {
            callback("ActionSkipSteamPipeGame", "sp_board");
            step(2);
            EXPECT_TRUE(steam()->isSolved());
        },
        [this] { return !steam()->isUsable(); },
        [this] { return std::vector<TiXmlElement>{saveItem("p_se"), saveItem("p_h")}; });
}

// Only a press that moved a piece marks the board for the next save: a
// press on an empty or blocked cell, and a held piece that does not fit,
// change nothing to write.
TEST_F(SteamPipeTest, OnlyPressesThatMovePiecesMarkTheBoardForSaving)
{
    startWith({});
    collect({"p_h", "p_long"});
    qor::SavingManager* saving = qor::SavingManager::instance();
    ASSERT_NE(saving, nullptr);
    saving->setSavingEnabled(true);
    auto marked = [saving] { return saving->getChangedObjects().count("sp_board") == 1; };
    struct Case {
        const char* what;
        std::function<void()> press;
        bool marks;
    };
    const Case cases[] = {
        {"an empty cell", [this] { pressCell(0, 2); }, false},
        {"a blocked cell", [this] { pressCell(1, 0); }, false},
        {"a piece put on", [this] { put("p_h", 0, 2); }, true},
        {"a piece that does not fit", [this] { put("p_long", 3, 1); }, false},
        {"a piece taken off", [this] { pressCell(0, 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saving->clearChangedObjects();
        c.press();
        EXPECT_EQ(marked(), c.marks);
        inventory()->releaseHeldItem(true);
        step();
    }
    saving->setSavingEnabled(false);
}

// A piece that can't be shown on the board (its icon sprite is unknown) is
// never left hidden: a saved grid that lays it, and a skip that puts it on
// its cell, give it back to the inventory and lay the other pieces.
TEST_F(SteamPipeTest, APieceThatCannotBeShownGoesBackToTheInventory)
{
    std::erase_if(sprites, [](const auto& sprite) { return sprite.first == "SPR_steam__LONG"; });
    startWith({}, false);
    for (const char* id : {"p_long", "p_se"}) {
        item(id)->setPickable(false);
        item(id)->setEnabled(false);
        item(id)->setVisible(false);
    }
    TiXmlElement saved = save(steam());
    // The grid as the board writes it, the long pipe and the south-east
    // elbow on their cells.
    const std::string grid = "12|1|1||||"
                             "|0|1|blocker||blocker|blocker"
                             "|1|0|p_se|SPR_steam__ELSE|ELSE|p_se"
                             "|1|1|||STRH|p_h"
                             "|1|0|p_long|SPR_steam__LONG|p_long|p_long"
                             "|1|0|p_long|SPR_steam__LONG|p_long|"
                             "|1|1|||ELWN|p_wn"
                             "|1|1||||" "|1|1||||" "|1|1||||" "|1|1||||"
                             "|0|1|blocker||blocker|blocker";
    TiXmlElement config("saved-board-config");
    config.InsertEndChild(TiXmlText(grid.c_str()));
    saved.InsertEndChild(config);
    steam()->load(&saved);
    step();
    ASSERT_TRUE(steam()->isBuilt());
    EXPECT_EQ(occupants(), ". # p_se . . . . . . . . #");
    expectShown("p_se", 2, 0, 1, 1);
    expectGivenBack("p_long");
    EXPECT_EQ(logged("can't be shown on the board", "piece: p_long"), 1);

    // Skip: the long pipe goes back again, the others onto their cells.
    collect({"p_wn", "p_h"});
    callback("ActionSkipSteamPipeGame", "sp_board");
    EXPECT_EQ(occupants(), ". # p_se p_h . . p_wn . . . . #");
    expectGivenBack("p_long");
    EXPECT_EQ(logged("can't be shown on the board", "piece: p_long"), 2);
    EXPECT_FALSE(steam()->isSolved());
}

// Data the board can't play is logged with the board's id; the board stays
// unbuilt and presses pass through it.
TEST_F(SteamPipeTest, DefinitionsItCannotPlayAreRefusedAndLogged)
{
    struct Bad {
        const char* what;
        void (*change)(BoardData&);
        const char* logs;
    };
    const Bad cases[] = {
        {"short cell-conf", [](BoardData& d) { d.conf = "empty blocker p_se"; }, "one word per cell"},
        {"short cell-check", [](BoardData& d) { d.check = "- - ELSE STRH LONG"; }, "cell-check needs one word"},
        {"long cell-check", [](BoardData& d) { d.check += " - ELSE"; }, "cell-check needs one word"},
        {"cell below one unit", [](BoardData& d) { d.cellWidth = "0.5"; }, "at least 1"},
        {"no grid picture", [](BoardData& d) { d.gameBoard = "nowhere"; }, "no grid picture"},
        {"no finish item", [](BoardData& d) { d.finish = "nothing"; }, "no finish item"},
        {"no door", [](BoardData& d) { d.door = "nodoor"; }, "no door"},
        {"no rows", [](BoardData& d) { d.rows = "0"; }, "no grid"},
        {"unknown piece", [](BoardData& d) { d.conf.replace(d.conf.find("p_h"), 3, "p_x"); }, "names no item"},
        {"piece of another group",
         [](BoardData& d) { d.conf.replace(d.conf.find("p_h"), 3, "stone"); }, "not of the board's group"},
        {"piece named twice", [](BoardData& d) { d.conf.replace(d.conf.find("p_h"), 3, "p_se"); }, "twice"},
        {"long piece off the grid",
         [](BoardData& d) { d.conf = "empty blocker p_se p_long  empty empty p_wn empty  empty empty empty blocker"; },
         "does not fit"},
        {"code too long", [](BoardData& d) { d.check.replace(d.check.find("ELSE"), 4, "ELSES"); }, "longer than 4"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        BoardData data;
        c.change(data);
        const int before = logged("steam-pipe board is disabled", c.logs);
        startWith(data);
        EXPECT_EQ(logged("steam-pipe board is disabled", c.logs), before + 1);
        EXPECT_EQ(logged("board: sp_board", c.logs), before + 1);
        EXPECT_FALSE(steam()->isBuilt());
        EXPECT_FALSE(steam()->isUsable());
        collect({"p_se"});
        put("p_se", 2, 0);
        EXPECT_TRUE(steam()->getCells().empty());
        stopBoard();
    }
}

// Every number of the definition and the saved grid at the extremes. A
// cell size, a side or a grid past the board's bounds leaves a definition
// inert with one line naming the element and the file; a saved element given
// to the built board is refused whole with such a line (it would otherwise
// divide presses by a cell of no size), and the board plays on. A saved grid
// whose count is out of bounds is dropped, logged once, and the board built
// afresh.
TEST_F(SteamPipeTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    const std::vector<NumberAt> numbers = {
        {"cell-width"},
        {"cell-height"},
        {"column-count", -1, {"0"}},
        {"row-count", -1, {"0"}},
    };
    const auto play = [this] {
        step();
        collect({"p_se", "p_h"});
        put("p_se", 2, 0);
        pressCell(2, 0);
        put("p_h", 3, 0);
        for (const char* command : {"ActionSkipSteamPipeGame", "ActionResetSteamPipeGame", "ActionLoadSteamPipeGame"})
            callback(command, "sp_board");
        pressCell(1, 1);
        step(2);
    };
    expectExtremesBothWays(
        numbers, boardElement({}), [this](const std::string& element) { startWithElement(element); }, play,
        [this] { return !steam()->isUsable(); }, {.board = [this] { return steam(); }});

    expectExtremesInSave(
        {{"saved-board-config", 0, {}, true, "%", '|', true}},
        [this] {
            startWith({});
            collect({"p_se"});
            put("p_se", 2, 0);
        },
        [this] { return steam(); }, play, [this] { return !steam()->isUsable(); });
}

// The commands log an item that holds no steam-pipe board, and skip and
// reset log a board not built yet, changing nothing.
TEST_F(SteamPipeTest, CommandsOnTheWrongItemOrAnUnbuiltBoardAreLogged)
{
    startWith({}, false);
    const int wrong = logged("needs a steam-pipe board's item", "p_h");
    callback("ActionLoadSteamPipeGame", "p_h");
    EXPECT_EQ(logged("needs a steam-pipe board's item", "p_h"), wrong + 1);
    for (const char* command : {"ActionSkipSteamPipeGame", "ActionResetSteamPipeGame"}) {
        const int before = logged(command, "needs a built steam-pipe board");
        callback(command, "sp_board");
        EXPECT_EQ(logged(command, "needs a built steam-pipe board"), before + 1);
    }
    EXPECT_FALSE(steam()->isBuilt());
    EXPECT_TRUE(steam()->getCells().empty());
    const int missing = logged("names no item", "nothing");
    callback("ActionSkipSteamPipeGame", "nothing");
    EXPECT_EQ(logged("names no item", "nothing"), missing + 1);
}
