// The magnet board on the board fixture: a maze solved by a tilt sequence
// through the game's commands, notified once; its balls, dropped flags and
// notification restored from a save in both orders; loads that replace;
// the data it refuses; and the rolls' effects with the journal's mark.

#include "BoardFixture.h"

#include "BallEffects.h"
#include "ItemStateCallbacks.h"
#include "MagnetGameObject.h"
#include "SceneObjectCallbacks.h"

#include "ActionLibrary.h"
#include "LogManager.h"
#include "PASavingManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::MagnetGameObject;

namespace {

// 5 x 5 cells of 40 units. Walls (#) and holes on walls (r, b):
//   # . . . .      balls: red (4, 2), red (0, 4), blue (1, 2)
//   . . . b .      holes: red (0, 3), red (3, 4), blue (3, 1)
//   . . # . .
//   r . . . .      solved by left, down, up, right
//   . . . r .
constexpr const char* kWalls = "1 0 0 0 0 0 0 0 1 0 0 0 1 0 0 1 0 0 0 0 0 0 0 1 0";

struct MazeData {
    std::string rows = "5";
    std::string columns = "5";
    std::string walls = kWalls;
    std::string ballConf = "red-SPR_ball 2 blue-SPR_ball";
    std::string ballPos = "4 2 0 4 1 2";
    std::string holeConf = "red-SPR_hole 2 blue-SPR_hole";
    std::string holePos = "0 3 3 4 3 1";
    std::string cellWidth = "40";
    std::string notify = "mg_done";
    std::string extra = "<need-load>1</need-load>";
};

std::string boardElement(const MazeData& d)
{
    return "<magnet-game-object><id>mg_board</id><position>100 100</position><size>200 200</size>"
           "<row-count>" + d.rows + "</row-count><column-count>" + d.columns + "</column-count>"
           "<ball-conf>" + d.ballConf + "</ball-conf><ball-pos>" + d.ballPos + "</ball-pos>"
           "<hole-conf>" + d.holeConf + "</hole-conf><hole-pos>" + d.holePos + "</hole-pos>"
           "<board-conf>" + d.walls + "</board-conf><wall-sprite>SPR_wall</wall-sprite>"
           "<cell-width>" + d.cellWidth + "</cell-width><cell-height>40</cell-height>"
           "<item-to-notify>" + d.notify + "</item-to-notify>" + d.extra + "</magnet-game-object>";
}

const char* const kItems = "<item><id>mg_board</id><visible>1</visible><enabled>1</enabled></item>"
                           "<item><id>mg_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";

// Where each ball stands: column, row and whether it dropped.
struct BallAt {
    int column;
    int row;
    bool dropped;
};

class MagnetBoardTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        qor::registerActionLibrary();
        registerEffects({BallEffects::effects()});
        registerCallbacks({MagnetGameObject::callbacks(), SceneObjectCallbacks::callbacks(),
                           ItemStateCallbacks::callbacks()});
        registerBoard<MagnetGameObject>(MagnetGameObject::kElementName);
        // Sounds start on the main thread then, never while a test's
        // resources go away under the sound thread.
        qor::SoundManager::instance()->stopThread();
        textures = {"TEX_magnet"};
        sprites = {{"SPR_ball", "TEX_magnet"}, {"SPR_hole", "TEX_magnet"}, {"SPR_wall", "TEX_magnet"}};
        soundIds = {BallEffects::kRollingSound, BallEffects::kEdgeSound, BallEffects::kHoleSound};
    }
    void startWith(const MazeData& data) { startWithElement(boardElement(data)); }
    void startWithElement(const std::string& element)
    {
        defineScene(kItems, element + boxObject("mg_done", 700, 100));
        startBoard();
    }
    MagnetGameObject* magnet() const { return board<MagnetGameObject>("mg_board"); }

    // One tilt through the game's command, played to its end.
    void tilt(int dx, int dy)
    {
        callback("ActionMagnetClick", ("mg_board " + std::to_string(dx) + " " + std::to_string(dy)).c_str());
        settle(MagnetGameObject::kRunName);
        step();
    }

    void expectBalls(const std::vector<BallAt>& expected)
    {
        const auto& balls = magnet()->getBalls();
        ASSERT_EQ(balls.size(), expected.size());
        for (std::size_t b = 0; b < balls.size(); ++b) {
            SCOPED_TRACE("ball " + std::to_string(b));
            EXPECT_EQ(balls[b]->column, expected[b].column);
            EXPECT_EQ(balls[b]->row, expected[b].row);
            EXPECT_EQ(balls[b]->dropped, expected[b].dropped);
            EXPECT_EQ(balls[b]->object->isVisible(), !expected[b].dropped);
            if (!expected[b].dropped) {
                // The sprite stands on its cell's centre, and the cell holds it.
                EXPECT_EQ(balls[b]->object->getPosition(),
                          qor::Vector2(40.0f * (expected[b].column + 0.5f), 40.0f * (expected[b].row + 0.5f)));
                EXPECT_EQ(magnet()->getGrid()[5 * expected[b].row + expected[b].column].ball, balls[b].get());
            }
        }
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        tilt(-1, 0);
    }
    // Three more tilts and the reset.
    void playOn()
    {
        for (const auto& [dx, dy] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, -1}})
            tilt(dx, dy);
        callback("ActionMagnetReset", "mg_board");
        step();
    }
};

struct Tilt {
    int dx;
    int dy;
    std::vector<BallAt> after;
};

const std::vector<Tilt> kSolution = {
    {-1, 0, {{3, 2, false}, {0, 4, false}, {0, 2, false}}},
    {0, 1, {{3, 4, true}, {0, 4, false}, {0, 2, false}}},  // blue stops on the red hole's wall
    {0, -1, {{3, 4, true}, {0, 3, true}, {0, 1, false}}},
    {1, 0, {{3, 4, true}, {0, 3, true}, {3, 1, true}}},
};

} // namespace

// Each tilt rolls every ball as far as it goes, front ball first; a ball
// drops only into a hole of its kind; the solved board tells its item once,
// and not again after a reset and a second solve.
TEST_F(MagnetBoardTest, ATiltSequenceSolvesTheMazeAndNotifiesOnce)
{
    startWith({});
    ASSERT_TRUE(magnet()->isBuilt());
    const auto& balls = magnet()->getBalls();
    ASSERT_EQ(balls.size(), 3u);
    // A count word carries the ids of its kind; the next kind follows it.
    EXPECT_STREQ(balls[0]->object->getId(), "ball10");
    EXPECT_STREQ(balls[1]->object->getId(), "ball11");
    EXPECT_STREQ(balls[2]->object->getId(), "ball20");
    for (std::size_t i = 0; i < kSolution.size(); ++i) {
        SCOPED_TRACE("tilt " + std::to_string(i));
        EXPECT_EQ(item("mg_done")->getState(), 0);
        tilt(kSolution[i].dx, kSolution[i].dy);
        expectBalls(kSolution[i].after);
    }
    EXPECT_EQ(recorder.count(BallEffects::kHoleSound), 3);
    EXPECT_EQ(item("mg_done")->getState(), 1);
    EXPECT_FALSE(magnet()->isArmed());

    item("mg_done")->setState(0);
    callback("ActionMagnetReset", "mg_board");
    expectBalls({{4, 2, false}, {0, 4, false}, {1, 2, false}});
    for (const auto& ball : balls)
        EXPECT_FLOAT_EQ(ball->object->getAlpha(), 1.0f);
    for (const Tilt& t : kSolution)
        tilt(t.dx, t.dy);
    expectBalls(kSolution.back().after);
    EXPECT_EQ(item("mg_done")->getState(), 0);
}

// The busy test is made at the click: a second tilt or a reset in the same
// frame as the first, or while its balls roll, changes nothing, not even
// the stored direction.
TEST_F(MagnetBoardTest, CommandsWhileBallsRollAreIgnoredEvenInTheSameFrame)
{
    startWith({});
    callback("ActionMagnetClick", "mg_board -1 0");
    ASSERT_TRUE(magnet()->isBusy());
    callback("ActionMagnetClick", "mg_board 0 1");
    callback("ActionMagnetReset", "mg_board");
    EXPECT_EQ(magnet()->getDirection(), qor::Vector2(-1.0f, 0.0f));
    step();
    callback("ActionMagnetClick", "mg_board 0 1");
    EXPECT_EQ(magnet()->getDirection(), qor::Vector2(-1.0f, 0.0f));
    settle(MagnetGameObject::kRunName);
    step();
    expectBalls(kSolution[0].after);
}

// Only one axis at +-1 tilts; anything else is logged and moves nothing.
TEST_F(MagnetBoardTest, DirectionsOffTheAxesAreLoggedAndMoveNothing)
{
    startWith({});
    for (const char* direction : {"1 1", "0.5 0", "0 0", "2 0", "0 -3", ""}) {
        SCOPED_TRACE(direction);
        const int before = logged("tilts along one axis");
        callback("ActionMagnetClick", (std::string("mg_board ") + direction).c_str());
        EXPECT_FALSE(magnet()->isBusy());
        EXPECT_EQ(logged("tilts along one axis"), before + 1);
        expectBalls({{4, 2, false}, {0, 4, false}, {1, 2, false}});
    }
}

// A save taken mid-way keeps every ball's cell, its dropped flag and
// whether the board still notifies; restored into a fresh board or into one
// that already ran, the rest of the solution finishes it, notifying once.
TEST_F(MagnetBoardTest, ASaveMidWayRestoresBallsAndFinishesOnceInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        tilt(kSolution[0].dx, kSolution[0].dy);
        tilt(kSolution[1].dx, kSolution[1].dy);
        const TiXmlElement saved = save(magnet());
        restore({saved}, {}, order);
        step();
        ASSERT_TRUE(magnet()->isBuilt());
        expectBalls(kSolution[1].after);
        tilt(kSolution[2].dx, kSolution[2].dy);
        expectBalls(kSolution[2].after);
        tilt(kSolution[3].dx, kSolution[3].dy);
        EXPECT_EQ(item("mg_done")->getState(), 1);

        // Solved and saved: the board comes back solved and quiet.
        const TiXmlElement solved = save(magnet());
        restore({solved}, {}, order);
        step(3);
        ASSERT_TRUE(magnet()->isBuilt());
        EXPECT_FALSE(magnet()->isArmed());
        expectBalls(kSolution.back().after);
        EXPECT_EQ(item("mg_done")->getState(), 0);
        stopBoard();
    }
}

// A second load replaces the walls and the balls, never appends to them.
TEST_F(MagnetBoardTest, LoadingTwiceReplacesTheBoard)
{
    startWith({});
    tilt(-1, 0);
    TiXmlElement saved = save(magnet());
    magnet()->load(&saved);
    magnet()->load(&saved);
    EXPECT_EQ(magnet()->getConfig().boardConf.size(), 25u);
    EXPECT_EQ(magnet()->getBalls().size(), 3u);
    for (auto [layer, count] : {std::pair{5u, 5u}, std::pair{3u, 3u}, std::pair{2u, 3u}}) { // walls, holes, balls
        ASSERT_NE(magnet()->getLayer(layer), nullptr);
        EXPECT_EQ(magnet()->getLayer(layer)->size(), count) << "layer " << layer;
    }
    expectBalls(kSolution[0].after);
}

// A hole on a passable cell: balls roll over it; a ball that comes to rest
// on it takes the cell, so a ball of the hole's kind stops against it
// instead of dropping in; when it rolls on, the cell is empty and no longer
// a hole. One row, its last cell a wall, the blue hole on cell 2.
TEST_F(MagnetBoardTest, ABallRestingOnAnOpenHoleTakesItsCellAndLeavesItEmpty)
{
    using Kind = MagnetGameObject::Kind;
    struct Case {
        const char* what;
        const char* ballConf;
        const char* ballPos;
        std::vector<std::pair<int, int>> tilts;
        std::vector<Kind> cells;     // the row after the tilts
        std::vector<int> columns;    // each ball's column
        std::vector<bool> dropped;   // each ball's dropped flag
    };
    const Case cases[] = {
        {"a red ball rests on the blue hole", "red-SPR_ball", "0 0", {{1, 0}},
         {Kind::Empty, Kind::Empty, Kind::Ball, Kind::Wall}, {2}, {false}},
        {"and rolls off it", "red-SPR_ball", "0 0", {{1, 0}, {-1, 0}},
         {Kind::Ball, Kind::Empty, Kind::Empty, Kind::Wall}, {0}, {false}},
        {"a blue ball stops against the red ball on the hole", "red-SPR_ball blue-SPR_ball", "1 0 0 0", {{1, 0}},
         {Kind::Empty, Kind::Ball, Kind::Ball, Kind::Wall}, {2, 1}, {false, false}},
        {"both roll back", "red-SPR_ball blue-SPR_ball", "1 0 0 0", {{1, 0}, {-1, 0}},
         {Kind::Ball, Kind::Ball, Kind::Empty, Kind::Wall}, {1, 0}, {false, false}},
        {"a blue ball rolls over its own hole", "blue-SPR_ball", "0 0", {{1, 0}},
         {Kind::Empty, Kind::Empty, Kind::Ball, Kind::Wall}, {2}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MazeData data;
        data.rows = "1";
        data.columns = "4";
        data.walls = "0 0 0 1";
        data.ballConf = c.ballConf;
        data.ballPos = c.ballPos;
        data.holeConf = "blue-SPR_hole";
        data.holePos = "2 0";
        startWith(data);
        ASSERT_TRUE(magnet()->isBuilt());
        for (const auto& [dx, dy] : c.tilts)
            tilt(dx, dy);
        std::vector<Kind> cells;
        for (const auto& cell : magnet()->getGrid())
            cells.push_back(cell.kind());
        EXPECT_EQ(cells, c.cells);
        std::vector<int> columns;
        std::vector<bool> dropped;
        for (const auto& ball : magnet()->getBalls()) {
            columns.push_back(ball->column);
            dropped.push_back(ball->dropped);
        }
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(dropped, c.dropped);
        stopBoard();
    }
    // Names of the same bytes are one kind.
    EXPECT_EQ(MagnetGameObject::typeCode("blue"), MagnetGameObject::typeCode("eulb"));
}

// Data the board can't play is logged with the board's id; the board stays
// empty and its commands do nothing.
TEST_F(MagnetBoardTest, DefinitionsItCannotPlayAreRefusedAndLogged)
{
    struct Bad {
        const char* what;
        void (*change)(MazeData&);
        const char* logs;
    };
    const Bad cases[] = {
        {"short wall list", [](MazeData& d) { d.walls = "0 0 0"; }, "one flag per cell"},
        {"ball outside", [](MazeData& d) { d.ballPos = "4 2 0 5 1 2"; }, "outside the grid"},
        {"negative hole", [](MazeData& d) { d.holePos = "0 3 3 4 -1 1"; }, "outside the grid"},
        {"short positions", [](MazeData& d) { d.ballPos = "4 2 0 4 1"; }, "two numbers per piece"},
        {"kind without sprite", [](MazeData& d) { d.ballConf = "red 2 blue-SPR_ball"; }, "type-sprite"},
        {"no rows", [](MazeData& d) { d.rows = "0"; }, "no grid"},
        {"zero cell width", [](MazeData& d) { d.cellWidth = "0"; }, "no size"},
        {"missing notify item", [](MazeData& d) { d.notify = "nowhere"; }, "item to notify"},
        {"no ball sprite", [](MazeData& d) { d.ballConf = "red-SPR_none 2 blue-SPR_ball"; }, "for a ball"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        MazeData data;
        c.change(data);
        startWith(data);
        ASSERT_NE(magnet(), nullptr);
        EXPECT_FALSE(magnet()->isBuilt());
        EXPECT_FALSE(magnet()->isUsable());
        EXPECT_GE(logged(c.logs, "board: mg_board"), 1);
        callback("ActionMagnetClick", "mg_board 1 0");
        callback("ActionMagnetReset", "mg_board");
        step(2);
        EXPECT_FALSE(magnet()->isBusy());
        EXPECT_EQ(item("mg_done") != nullptr ? item("mg_done")->getState() : 0, 0);
        stopBoard();
    }
}

// Every number of the definition and the saved balls at the extremes. A
// side, a piece count (which must not pass the positions given: one of
// 4294967295 would ask for billions of balls), a cell or a cell size out of
// the board's bounds leaves a definition inert with one line naming the
// element and the file; a saved element given to the running board, a saved
// ball out of them included, is refused whole with such a line, and the board
// plays on with its balls where they were.
TEST_F(MagnetBoardTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    const std::vector<NumberAt> definition = {
        {"row-count", -1, {"0"}}, {"column-count", -1, {"0"}}, {"ball-conf", 1},         {"hole-conf", 1},
        {"ball-pos", 0, {"0"}},   {"ball-pos", 5, {"0"}},      {"hole-pos", 2, {"0"}},   {"hole-pos", 3, {"0"}},
        {"cell-width", -1, {"0"}}, {"cell-height", -1, {"0"}},
    };
    const auto play = [this] {
        step();
        callback("ActionLoadMagnetGame", "mg_board");
        callback("ActionMagnetClick", "mg_board 1 0");
        settle(MagnetGameObject::kRunName);
        callback("ActionMagnetReset", "mg_board");
        step(2);
    };
    expectExtremesBothWays(
        definition, boardElement({}), [this](const std::string& element) { startWithElement(element); }, play,
        [this] { return !magnet()->isBuilt() && !magnet()->isUsable(); }, {.board = [this] { return magnet(); }});

    const std::vector<NumberAt> savedBalls = {
        {"ball-state", 0, {"0"}}, {"ball-state", 4, {"0"}}, {"ball-state", 5, {"0"}}};
    expectExtremesInSave(
        savedBalls,
        [this] {
            startWith({});
            step();
            tilt(-1, 0);
        },
        [this] { return magnet(); }, play, [this] { return !magnet()->isBuilt(); });
}

// A board without "need-load" waits for its build command.
TEST_F(MagnetBoardTest, ABoardWithoutNeedLoadIsBuiltByItsCommand)
{
    MazeData data;
    data.extra = "";
    startWith(data);
    step(2);
    EXPECT_FALSE(magnet()->isBuilt());
    callback("ActionMagnetClick", "mg_board -1 0");
    EXPECT_FALSE(magnet()->isBusy());
    callback("ActionLoadMagnetGame", "mg_board");
    ASSERT_TRUE(magnet()->isBuilt());
    tilt(-1, 0);
    expectBalls(kSolution[0].after);
}

// A roll keeps the journal waiting and lets it go at its end; a roll
// stopped half-way lets it go at the board's next update. Saving itself is
// never switched off.
TEST_F(MagnetBoardTest, RollsHoldTheJournalOnlyWhileTheyRun)
{
    startWith({});
    qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance();
    ASSERT_NE(saving, nullptr);
    callback("ActionMagnetClick", "mg_board -1 0");
    EXPECT_TRUE(saving->isAnimationInProgress());
    settle(MagnetGameObject::kRunName);
    EXPECT_FALSE(saving->isAnimationInProgress());

    callback("ActionMagnetClick", "mg_board 0 1"); // red drops into its hole
    EXPECT_TRUE(saving->isAnimationInProgress());
    step();
    qor::ActionManager::instance()->removeCategory(MagnetGameObject::kRunName);
    step(2);
    EXPECT_FALSE(saving->isAnimationInProgress());
}

// The ball effects on their own: a roll to where the ball stands plays
// nothing but ends; a drop moves, fades and hides the ball with its sounds.
TEST_F(MagnetBoardTest, TheBallEffectsRollAndDrop)
{
    startWith({});
    qor::Sprite* ball = magnet()->getBalls()[0]->object;
    qor::Vector2 here = ball->getPosition();
    float seconds = 1.0f;
    std::vector<void*> arguments{ball, &here, &seconds, const_cast<char*>("mg_board")};
    EffectRegistry::instance()->playEffect(BallEffects::kMoveBall, "ball", false, &arguments, 2);
    settle("ball");
    EXPECT_EQ(recorder.count(BallEffects::kRollingSound), 0);
    EXPECT_EQ(ball->getPosition(), here);

    qor::Vector2 target(20.0f, 20.0f);
    EffectRegistry::instance()->playEffect(BallEffects::kMoveBallInHole, "ball", false, &arguments, 2);
    arguments[1] = &target;
    EffectRegistry::instance()->playEffect(BallEffects::kMoveBallInHole, "hole", false, &arguments, 2);
    settle("hole");
    settle("ball");
    EXPECT_EQ(ball->getPosition(), target);
    EXPECT_FALSE(ball->isVisible());
    EXPECT_FLOAT_EQ(ball->getAlpha(), 0.0f);
    EXPECT_GE(recorder.count(BallEffects::kRollingSound), 1);
    EXPECT_GE(recorder.count(BallEffects::kHoleSound), 1);

    // A short list builds nothing and says so.
    std::vector<void*> shortList{ball, &target};
    const int before = logged("objectList->size()==4");
    EffectRegistry::instance()->playEffect(BallEffects::kMoveBall, "short", false, &shortList, 2);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("short"));
    EXPECT_EQ(logged("objectList->size()==4"), before + 1);
}

// The commands find the board through its item: an item of another class
// or no item at all is logged and changes nothing.
TEST_F(MagnetBoardTest, CommandsOnAnItemThatIsNoMagnetBoardAreLogged)
{
    startWith({});
    for (const char* name : {"ActionMagnetClick", "ActionMagnetReset", "ActionLoadMagnetGame"}) {
        SCOPED_TRACE(name);
        const int wrongClass = logged(name, "needs a magnet board's item");
        callback(name, "mg_done 1 0");
        EXPECT_EQ(logged(name, "needs a magnet board's item"), wrongClass + 1);
        callback(name, "nowhere 1 0");
        EXPECT_FALSE(magnet()->isBusy());
    }
    expectBalls({{4, 2, false}, {0, 4, false}, {1, 2, false}});
}

// "ActionMagnetMaze" nudges its item 0.9 units to the right.
TEST_F(MagnetBoardTest, TheMazeNudgeMovesItsItemRight)
{
    startWith({});
    callback("ActionMagnetMaze", "mg_done");
    EXPECT_FLOAT_EQ(object("mg_done")->getPosition().x, 700.9f);
    EXPECT_FLOAT_EQ(object("mg_done")->getPosition().y, 100.0f);
}

// A saved element of another grid given to the built board, without
// "need-load" (which alone builds it again): refused with one line, the
// board keeps its balls and tilts on its own cells; a 60 x 60 grid over the
// 5 x 5 cells would have a tilt walk past them.
TEST_F(MagnetBoardTest, ASavedStateOfAnotherShapeIsRefusedByTheBuiltBoard)
{
    const auto withoutRebuild = [](std::string text) {
        const std::string needLoad = "<need-load>1</need-load>";
        const std::size_t at = text.find(needLoad);
        if (at != std::string::npos)
            text.erase(at, needLoad.size());
        return text;
    };
    expectSavedShapesJudged({{{"row-count"}, "60"},
                             {{"column-count"}, "60"},
                             {{"row-count"}, "4"},
                             {{"row-count"}, "0"},
                             {{"board-conf", 24}, "1 1"}},
                            [this] { startPlayed(); },
                            [this] { return magnet(); },
                            [this] { playOn(); },
                            [this] { return !magnet()->isUsable(); }, withoutRebuild);
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(MagnetBoardTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return magnet(); },
        [this] { playOn(); },
        [this] { return !magnet()->isUsable() || !magnet()->isBuilt(); });
}
