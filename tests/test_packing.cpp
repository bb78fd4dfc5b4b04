// The packing board on the board fixture with a cursor to hold its pieces:
// pieces taken by a press on their sprite, turned by the right button,
// placed on the grid by a left press and sent back, until the grid is full;
// the grid's look-up and the placement on one grid whatever the picture's
// hotspot; the turns of a shape; the commands; a game saved mid-way and
// restored before and after the board started; and the data it refuses.

#include "BoardFixture.h"

#include "BoardTurnEffects.h"
#include "KanBoard.h"
#include "KanPiece.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "RollerBufferAppender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace boardtest;
using qor::KanBoard;
using qor::KanPiece;

namespace {

constexpr const char* kPick = "pk_snd_pick";
constexpr const char* kPlace = "pk_snd_place";
constexpr const char* kRotate = "pk_snd_rotate";
constexpr const char* kDrop = "pk_snd_drop";

// Six free cells: column 0 of rows 0 to 2 (the bar, turned upright) and an
// L at columns 1 and 2 of rows 3 and 4.
constexpr const char* kStart = "0111111 0111111 0111111 1011111 1001111";
const KanBoard::Rows kEmpty{};

struct BoardData {
    std::string gridHotspot = "0.5 0.5";
    std::string gridPosition = "300 250"; // with the hotspot at the centre: left 160, top 150
    std::string start = kStart;
    std::string current; // none: no covered cell at the start
    std::string pieces = "pk_bar_config pk_ell_config";
    std::string barRows = "1";
    std::string barConfig = "1110000 0000000 0000000 0000000 0000000";
};

std::string piece(const std::string& id, const std::string& rows, const std::string& columns, const std::string& shape)
{
    return "<kan-piece><id>" + id + "_config</id><layer>0</layer><piece-id>" + id + "_config</piece-id><piece-rows>" +
           rows + "</piece-rows><piece-columns>" + columns + "</piece-columns><piece-sprite-id>" + id +
           "</piece-sprite-id><piece-config>" + shape + "</piece-config></kan-piece>";
}

std::string sprite(const std::string& id, int x, int y, int w, int h, const std::string& hotspot = "0.5 0.5")
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>" + std::to_string(w) + " " + std::to_string(h) + "</size><hotspot>" + hotspot +
           "</hotspot><layer>2</layer><transparent-pick>0</transparent-pick></graphic-object>";
}

std::string objects(const BoardData& d)
{
    std::string current = d.current.empty() ? "" : "<board-current-config>" + d.current + "</board-current-config>";
    // The pieces come first: a left press off the picture is then the
    // held piece's own, which sends it back with the pick sound.
    return piece("pk_bar", d.barRows, "3", d.barConfig) +
           piece("pk_ell", "2", "2", "1000000 1100000 0000000 0000000 0000000") +
           piece("pk_loose", "1", "1", "1000000 0000000 0000000 0000000 0000000") +
           "<kan-board><id>pk_board</id><layer>0</layer><board-logic-item>pk_done</board-logic-item>"
           "<board-sprite-id>pk_grid</board-sprite-id><wrong-frame-id>0</wrong-frame-id><right-frame-id>1"
           "</right-frame-id><board-pieces-ids>" + d.pieces + "</board-pieces-ids><board-config>" + d.start +
           "</board-config>" + current + "<board-sound-id-pick>" + kPick + "</board-sound-id-pick>"
           "<board-sound-id-place>" + kPlace + "</board-sound-id-place><board-sound-id-rotate>" + kRotate +
           "</board-sound-id-rotate><board-sound-id-drop>" + kDrop + "</board-sound-id-drop></kan-board>"
           "<graphic-object><id>pk_grid</id><position>" + d.gridPosition + "</position><size>280 200</size>"
           "<hotspot>" + d.gridHotspot + "</hotspot><layer>4</layer></graphic-object>" +
           sprite("pk_bar", 600, 300, 120, 40) + sprite("pk_ell", 600, 450, 80, 80) +
           sprite("pk_loose", 800, 450, 40, 40);
}

std::string pieceItems(const std::string& id)
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>"
           "<dontPickToInventory>1</dontPickToInventory><iconSpriteId>SPR_pk_piece</iconSpriteId></item>"
           "<item><id>" + id + "_config</id><visible>1</visible><enabled>1</enabled></item>";
}

const std::string kItems = "<item><id>pk_board</id><visible>1</visible><enabled>1</enabled></item>"
                           "<item><id>pk_done</id><visible>0</visible><enabled>1</enabled><state>0</state></item>" +
                           pieceItems("pk_bar") + pieceItems("pk_ell") + pieceItems("pk_loose");

class PackingTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        registerCallbacks({KanBoard::callbacks()});
        registerEffects({BoardTurnEffects::effects()});
        registerBoard<KanBoard>(KanBoard::kElementName);
        registerBoard<KanPiece>(KanPiece::kElementName);
        textures = {"TEX_pk"};
        sprites = {{"SPR_pk_piece", "TEX_pk"}};
        soundIds = {kPick, kPlace, kRotate, kDrop};
        withInventory = true;
    }

    void startWith(const BoardData& data) { startWithObjects(objects(data)); }
    void startWithObjects(const std::string& text)
    {
        defineScene(kItems, text);
        startBoard();
        step();
    }

    KanBoard* packing() const { return board<KanBoard>("pk_board"); }
    KanPiece* pieceOf(const char* spriteId) const
    {
        return board<KanPiece>((std::string(spriteId) + "_config").c_str());
    }
    qor::pa::PAItem* held() const { return inventory()->getHeldItem(); }

    // Takes the piece by a press on its sprite where it lies.
    void take(const char* id)
    {
        const qor::Vector2 at = object(id)->getPosition();
        click(at.x, at.y);
        ASSERT_EQ(held(), item(id)) << id;
    }
    // A right press, and the turn played to its end.
    void turn()
    {
        click(900.0f, 650.0f, PlatformInputEvent::Right);
        settle(KanPiece::kRotateRun);
    }
    // Where a left press puts the held piece's top-left cell on (column, row):
    // the piece is centred on the pointer.
    static qor::Vector2 footprintCentre(const KanPiece& piece, int column, int row)
    {
        return qor::Vector2(160.0f + 40.0f * static_cast<float>(column) + piece.getPieceWidth() * 0.5f,
                            150.0f + 40.0f * static_cast<float>(row) + piece.getPieceHeight() * 0.5f);
    }
    void putAt(const char* id, int column, int row)
    {
        const qor::Vector2 at = footprintCentre(*pieceOf(id), column, row);
        click(at.x, at.y);
    }
    static KanBoard::Rows rows(const std::string& text)
    {
        KanBoard::Rows r{};
        EXPECT_TRUE(KanBoard::readRows("test", "rows", "rows", "", text, &r)) << text;
        return r;
    }
    std::string current() const { return KanBoard::formatRows(packing()->getCurrentConfig()); }
    std::int32_t done() const { return item("pk_done")->getState(); }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        callback("ActionKanBoardReset", "pk_board");
        take("pk_bar");
        turn();
        putAt("pk_bar", 0, 0);
    }
};

// The whole game: the bar is taken, refused lying flat, turned upright and
// placed; the L refused over fixed cells and off the grid's bottom, placed,
// taken off the board by a press off it and placed again: the grid is full
// and the logic item says so once.
TEST_F(PackingTest, PiecesArePlacedTurnedAndReturnedUntilTheGridIsFull)
{
    startWith({});
    ASSERT_TRUE(packing()->isInitialized());
    ASSERT_TRUE(packing()->isUsable());
    EXPECT_EQ(current(), "0000000 0000000 0000000 0000000 0000000"); // no current cells in the data
    callback("ActionKanBoardReset", "pk_board");
    EXPECT_EQ(current(), kStart);
    // Off the board a piece lies at half scale at its start.
    EXPECT_FLOAT_EQ(object("pk_bar")->getScale().x, 0.5f);

    take("pk_bar");
    putAt("pk_bar", 0, 0); // lying flat it covers fixed cells
    EXPECT_EQ(held(), nullptr);
    EXPECT_EQ(current(), kStart);
    EXPECT_EQ(object("pk_bar")->getPosition(), qor::Vector2(600.0f, 300.0f));
    EXPECT_EQ(recorder.count(kDrop), 1);

    take("pk_bar");
    turn();
    EXPECT_NEAR(item("pk_bar")->getRotation(), KanPiece::kQuarterTurn, 1e-3f);
    EXPECT_EQ(recorder.count(kRotate), 1);
    EXPECT_EQ(pieceOf("pk_bar")->getRowCount(), 3);
    EXPECT_FLOAT_EQ(pieceOf("pk_bar")->getPieceHeight(), 120.0f);
    ASSERT_EQ(held(), item("pk_bar")) << "a turn keeps the piece held";
    putAt("pk_bar", 0, 0);
    EXPECT_EQ(held(), nullptr);
    EXPECT_EQ(current(), "1111111 1111111 1111111 1011111 1001111");
    EXPECT_EQ(object("pk_bar")->getPosition(), qor::Vector2(180.0f, 210.0f));
    EXPECT_FLOAT_EQ(object("pk_bar")->getScale().x, 1.0f);
    EXPECT_TRUE(item("pk_bar")->isVisible());
    EXPECT_EQ(recorder.count(kPlace), 1);

    take("pk_ell");
    putAt("pk_ell", 4, 3); // over fixed cells
    EXPECT_EQ(current(), "1111111 1111111 1111111 1011111 1001111");
    take("pk_ell");
    const qor::Vector2 low = footprintCentre(*pieceOf("pk_ell"), 1, 4); // half off the bottom
    click(low.x, std::min(low.y, 349.0f));
    EXPECT_EQ(current(), "1111111 1111111 1111111 1011111 1001111");
    EXPECT_EQ(recorder.count(kDrop), 3);

    take("pk_ell");
    putAt("pk_ell", 1, 3);
    EXPECT_EQ(current(), "1111111 1111111 1111111 1111111 1111111");
    EXPECT_EQ(done(), 1);

    // Taken off the board again: its cells stay covered while it is held,
    // and a press off the board sends it back and frees them.
    item("pk_done")->setState(0);
    take("pk_ell");
    click(900.0f, 650.0f);
    EXPECT_EQ(held(), nullptr);
    EXPECT_EQ(current(), "1111111 1111111 1111111 1011111 1001111");
    EXPECT_EQ(object("pk_ell")->getPosition(), qor::Vector2(600.0f, 450.0f));
    EXPECT_FLOAT_EQ(object("pk_ell")->getScale().x, 0.5f);
    EXPECT_EQ(recorder.count(kPick), 1);

    take("pk_ell");
    putAt("pk_ell", 1, 3);
    EXPECT_EQ(done(), 1);
}

// A placed piece moved: only its own old cells may lie under its new place,
// and they are freed.
TEST_F(PackingTest, APlacedPieceMovesOverItsOwnCells)
{
    BoardData data;
    data.start = "0000000 0000000 0000000 0000000 0000000";
    startWith(data);
    take("pk_bar");
    putAt("pk_bar", 1, 0);
    EXPECT_EQ(current(), "0111000 0000000 0000000 0000000 0000000");
    take("pk_bar");
    putAt("pk_bar", 2, 0);
    EXPECT_EQ(current(), "0011100 0000000 0000000 0000000 0000000");
    EXPECT_EQ(pieceOf("pk_bar")->getPlacedRows(), rows("0011100 0000000 0000000 0000000 0000000"));
    take("pk_ell");
    putAt("pk_ell", 3, 0); // over the bar
    EXPECT_EQ(current(), "0011100 0000000 0000000 0000000 0000000");
    EXPECT_EQ(pieceOf("pk_ell")->getPlacedRows(), kEmpty);
    // Off the picture's left and top, the corner snaps to column and row 0.
    take("pk_ell");
    click(161.0f, 151.0f);
    EXPECT_EQ(current(), "1011100 1100000 0000000 0000000 0000000");
    EXPECT_EQ(done(), 0);
}

// The grid's look-up and the placement use one grid: the picture's
// top-left corner found through its hotspot. With any hotspot a piece put
// on a cell covers that cell and lies centred on it.
TEST_F(PackingTest, LookUpAndPlacementAgreeForAnyHotspot)
{
    struct Case {
        const char* hotspot;
        const char* position; // each puts the picture's top-left at (160, 150)
    };
    for (const Case& c : {Case{"0 0", "160 150"}, Case{"0.5 0.5", "300 250"}, Case{"1 1", "440 350"},
                          Case{"0.25 0.75", "230 300"}}) {
        SCOPED_TRACE(c.hotspot);
        BoardData data;
        data.start = "0000000 0000000 0000000 0000000 0000000";
        data.gridHotspot = c.hotspot;
        data.gridPosition = c.position;
        startWith(data);
        EXPECT_EQ(packing()->gridOrigin(), qor::Vector2(160.0f, 150.0f));
        EXPECT_EQ(packing()->columnAt(159.0f), -1);
        EXPECT_EQ(packing()->columnAt(181.0f), 1);
        EXPECT_EQ(packing()->columnAt(440.0f), 7);
        EXPECT_EQ(packing()->rowAt(229.0f), 2);
        take("pk_ell");
        putAt("pk_ell", 4, 2);
        EXPECT_EQ(current(), "0000000 0000000 0000100 0000110 0000000");
        EXPECT_EQ(object("pk_ell")->getPosition(), qor::Vector2(360.0f, 270.0f));
        stopBoard();
    }
}

// A quarter turn clockwise on screen, the shape back at the top-left; four
// turns give the shape, the sizes and the angle plus a full turn back.
TEST_F(PackingTest, TurnsKeepTheShapeAtTheTopLeft)
{
    startWith({});
    KanPiece* ell = pieceOf("pk_ell");
    const char* const turns[] = {"1100000 1000000 0000000 0000000 0000000", "1100000 0100000 0000000 0000000 0000000",
                                 "0100000 1100000 0000000 0000000 0000000", "1000000 1100000 0000000 0000000 0000000"};
    for (const char* expected : turns) {
        ell->rotateShape();
        EXPECT_EQ(KanBoard::formatRows(ell->getShape()), expected);
    }
    KanPiece* bar = pieceOf("pk_bar");
    bar->rotateShape();
    EXPECT_EQ(KanBoard::formatRows(bar->getShape()), "1000000 1000000 1000000 0000000 0000000");
    EXPECT_EQ(bar->getRowCount(), 3);
    EXPECT_EQ(bar->getColumnCount(), 1);
    EXPECT_FLOAT_EQ(bar->getPieceWidth(), 40.0f);
    bar->rotateShape();
    EXPECT_EQ(KanBoard::formatRows(bar->getShape()), "1110000 0000000 0000000 0000000 0000000");
    EXPECT_FLOAT_EQ(bar->getPieceWidth(), 120.0f);

    take("pk_ell");
    for (int i = 0; i < 4; ++i)
        turn();
    EXPECT_NEAR(item("pk_ell")->getRotation(), 4.0f * KanPiece::kQuarterTurn, 1e-2f);
    EXPECT_EQ(KanBoard::formatRows(ell->getShape()), "1000000 1100000 0000000 0000000 0000000");
    EXPECT_EQ(recorder.count(kRotate), 4);
    EXPECT_EQ(held(), item("pk_ell"));
}

// Shapes over five cells on a side would be written past the turn's five
// rows: refused at load with the element and the file, and the board that
// names one stays inert. So are shapes without cells or with cells outside
// their size.
TEST_F(PackingTest, ShapesThatCannotBeTurnedAreRefused)
{
    struct Case {
        const char* rows;
        const char* config;
        const char* why;
    };
    for (const Case& c : {Case{"6", "1110000 0000000 0000000 0000000 0000000", "6 x 3 cells"},
                          Case{"0", "1110000 0000000 0000000 0000000 0000000", "0 x 3 cells"},
                          Case{"1", "0000000 0000000 0000000 0000000 0000000", "no cell in its shape"},
                          Case{"1", "1111000 0000000 0000000 0000000 0000000", "cells outside its 1 x 3"},
                          Case{"1", "1110000 1000000 0000000 0000000 0000000", "cells outside its 1 x 3"},
                          Case{"1", "1120000 0000000 0000000 0000000 0000000", "not five rows of seven cells"}}) {
        SCOPED_TRACE(c.why);
        BoardData data;
        data.barRows = c.rows;
        data.barConfig = c.config;
        startWith(data);
        EXPECT_EQ(logged("The packing piece is refused", c.why), 1);
        EXPECT_EQ(logged("The packing piece is refused", "element: piece-"), 1);
        EXPECT_EQ(logged("The packing piece is refused", "file: "), 1);
        EXPECT_FALSE(pieceOf("pk_bar")->isUsable());
        EXPECT_FALSE(packing()->isUsable());
        EXPECT_EQ(logged("The packing board is disabled", "pk_bar_config"), 1);
        take("pk_bar");
        click(600.0f, 600.0f, PlatformInputEvent::Right);
        putAt("pk_bar", 0, 0);
        EXPECT_EQ(current(), "0000000 0000000 0000000 0000000 0000000");
        qor::LogManager::instance()->getBufferAppender()->clear();
        stopBoard();
    }
}

// Every number of a piece's definition and saved state at the extremes: a
// side, a start place or a size out of the piece's bounds in its definition
// refuses the piece and leaves its board inert, with one line naming the
// element and the file; a saved element given to the piece on its running
// board is refused whole with such a line, and piece and board play on.
TEST_F(PackingTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedPiece)
{
    std::string text = objects({});
    text.replace(text.find("</kan-piece>"), 12,
                 "<piece-start-position>600 300</piece-start-position><piece-current-width>120</piece-current-width>"
                 "<piece-current-height>40</piece-current-height></kan-piece>");
    const std::vector<NumberAt> numbers = {
        {"piece-rows"},
        {"piece-columns"},
        {"piece-start-position", 0, {"-1", "0"}},
        {"piece-start-position", 1, {"-1", "0"}},
        {"piece-current-width", -1, {"0"}},
        {"piece-current-height", -1, {"0"}},
    };
    const auto play = [this] {
        take("pk_bar");
        turn();
        putAt("pk_bar", 0, 0);
        click(900.0f, 650.0f);
        callback("ActionKanBoardSkip", "pk_board");
        callback("ActionKanBoardReset", "pk_board");
        step(2);
    };
    const auto inert = [this] { return !pieceOf("pk_bar")->isUsable() && !packing()->isUsable(); };
    expectExtremesInSave(
        numbers, [&] { startWithObjects(text); }, [this] { return pieceOf("pk_bar"); }, play, inert);
    expectExtremes(
        numbers,
        [&](const NumberAt& at, const std::string& value) {
            startWithObjects(withNumber(text, at, value));
            play();
        },
        inert);
}

// A saved element of other pieces given to the running board (its own save
// with the piece list changed) is refused with one line; the placed piece
// stays and play goes on. (A piece's rows and columns are its turn, saved
// and restored with it.)
TEST_F(PackingTest, ASavedStateOfOtherPiecesIsRefusedByTheRunningBoard)
{
    expectSavedShapesJudged({{{"board-pieces-ids", 0}, "pk_bar pk_loose"}, {{"board-pieces-ids", 1}, ""}},
                            [this] { startPlayed(); },
                            [this] { return packing(); },
                            [this] {
                                take("pk_ell");
                                putAt("pk_ell", 1, 3);
                                EXPECT_EQ(done(), 1);
                                callback("ActionKanBoardReset", "pk_board");
                                step(2);
                            },
                            [this] { return !packing()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(PackingTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return packing(); },
        [this] {
            callback("ActionKanBoardSkip", "pk_board");
            EXPECT_EQ(done(), 1);
        },
        [this] { return !packing()->isUsable(); });
}

// The board's two cells of its sprite at the extremes: one out of the
// board's bounds leaves it inert with one line naming the element and the
// file.
TEST_F(PackingTest, FrameNumbersOutOfBoundsLeaveTheBoardInert)
{
    const std::vector<NumberAt> numbers = {{"wrong-frame-id", -1, {"0"}}, {"right-frame-id", -1, {"0"}}};
    expectExtremes(
        numbers,
        [&](const NumberAt& at, const std::string& value) {
            startWithObjects(withNumber(objects({}), at, value));
            take("pk_bar");
            turn();
            putAt("pk_bar", 0, 0);
            callback("ActionKanBoardSkip", "pk_board");
            step(2);
        },
        [this] { return !packing()->isUsable(); });
}

// A piece no board has attached hears presses on its held sprite and
// changes nothing: it has no board to free cells on.
TEST_F(PackingTest, APieceNotAttachedIgnoresPresses)
{
    startWith({});
    KanPiece* loose = pieceOf("pk_loose");
    ASSERT_FALSE(loose->isAttached());
    take("pk_loose");
    click(900.0f, 650.0f, PlatformInputEvent::Right);
    EXPECT_EQ(KanBoard::formatRows(loose->getShape()), "1000000 0000000 0000000 0000000 0000000");
    EXPECT_EQ(recorder.count(kRotate), 0);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory(KanPiece::kRotateRun));
    click(900.0f, 650.0f);
    EXPECT_EQ(recorder.count(kPick), 0);
    // Nor does the board take it.
    take("pk_loose");
    putAt("pk_loose", 0, 0);
    EXPECT_EQ(current(), "0000000 0000000 0000000 0000000 0000000");
}

// Skip reports the board full and leaves the pieces; Reset sends every
// piece back, lets go of a held one and covers the start cells again. The
// logic item is set once however often the board is reported full.
TEST_F(PackingTest, SkipReportsFullAndResetSendsEveryPieceBack)
{
    startWith({});
    callback("ActionKanBoardReset", "pk_board");
    take("pk_bar");
    turn();
    putAt("pk_bar", 0, 0);
    const std::string before = current();
    callback("ActionKanBoardSkip", "pk_board");
    EXPECT_EQ(done(), 1);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(object("pk_bar")->getScale().x, 1.0f);

    take("pk_bar");
    callback("ActionKanBoardReset", "pk_board");
    EXPECT_EQ(held(), nullptr);
    EXPECT_TRUE(item("pk_bar")->isVisible());
    EXPECT_EQ(current(), kStart);
    EXPECT_EQ(object("pk_bar")->getPosition(), qor::Vector2(600.0f, 300.0f));
    EXPECT_EQ(pieceOf("pk_bar")->getPlacedRows(), kEmpty);

    // A command on another kind of item, or without one, is logged.
    callback("ActionKanBoardSkip", "pk_done");
    EXPECT_EQ(logged("ActionKanBoardSkip needs a packing board's item"), 1);
    callback("ActionKanBoardReset", "nothing_here");
    EXPECT_EQ(logged("ActionKanBoardReset names no item"), 1);
    // A second start changes nothing.
    callback("ActionKanBoardInit", "pk_board");
    EXPECT_EQ(packing()->getPieces().size(), 2u);
}

// Saved mid-way, the board's cells and the pieces' shapes, sizes and places
// come back whether the saved game is loaded before the board started or
// after; loaded twice it is the same; played on it fills the grid.
TEST_F(PackingTest, SavedBoardAndPiecesComeBackInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        callback("ActionKanBoardReset", "pk_board");
        take("pk_bar");
        turn();
        putAt("pk_bar", 0, 0);
        const std::string cells = current();
        std::vector<TiXmlElement> saved = {save(packing()), save(pieceOf("pk_bar")), save(pieceOf("pk_ell"))};
        std::vector<TiXmlElement> items = {saveItem("pk_bar"), saveItem("pk_ell")};

        restore(saved, items, order);
        loadSaved(saved, items); // a second load replaces, never adds
        step();
        ASSERT_TRUE(packing()->isInitialized());
        EXPECT_EQ(current(), cells);
        EXPECT_EQ(packing()->getPieceIds().size(), 2u);
        KanPiece* bar = pieceOf("pk_bar");
        EXPECT_EQ(KanBoard::formatRows(bar->getShape()), "1000000 1000000 1000000 0000000 0000000");
        EXPECT_EQ(KanBoard::formatRows(bar->getPlacedRows()), "1000000 1000000 1000000 0000000 0000000");
        EXPECT_FLOAT_EQ(bar->getPieceHeight(), 120.0f);
        EXPECT_EQ(object("pk_bar")->getPosition(), qor::Vector2(180.0f, 210.0f));
        EXPECT_FLOAT_EQ(object("pk_bar")->getScale().x, 1.0f);
        EXPECT_EQ(bar->getStartPosition(), qor::Vector2(600.0f, 300.0f));

        take("pk_ell");
        putAt("pk_ell", 1, 3);
        EXPECT_EQ(done(), 1);
        stopBoard();
    }
}

// Cell rows: five words of seven cells, the first column 0; a short word an
// empty row, a long one its last seven characters; other characters and a
// wrong word count are logged and read empty.
TEST_F(PackingTest, CellRowsReadAsTheBoardsWriteThem)
{
    struct Case {
        const char* text;
        const char* rows;
        bool good;
    };
    for (const Case& c : {Case{"1000000 0100000 0010000 0001000 0000001", "1000000 0100000 0010000 0001000 0000001", true},
                          Case{"1 11 111 1111 1111111", "0000000 0000000 0000000 0000000 1111111", true},
                          Case{"001000000 0 0 0 0", "1000000 0000000 0000000 0000000 0000000", true},
                          Case{"1111111\n1111111  1111111 1111111 1111111", "1111111 1111111 1111111 1111111 1111111", true},
                          Case{"1111111 1111111 1111111 1111111", "0000000 0000000 0000000 0000000 0000000", false},
                          Case{"1111111 11x1111 1111111 1111111 1111111", "1111111 0000000 1111111 1111111 1111111", false},
                          Case{"nan -1 1e30 1 0", "0000000 0000000 0000000 0000000 0000000", false},
                          Case{"x1111111 0 0 0 1111111", "0000000 0000000 0000000 0000000 1111111", false}}) {
        SCOPED_TRACE(c.text);
        KanBoard::Rows r{};
        EXPECT_EQ(KanBoard::readRows("test", "rows", "board-config", "f.xml", c.text, &r), c.good);
        EXPECT_EQ(KanBoard::formatRows(r), c.rows);
    }
    EXPECT_EQ(logged("element: board-config", "file: f.xml"), 6);
}

} // namespace
