// The mail-slide board on the board fixture, with the game's own move and
// wriggle effects: pieces are carried from the HUD onto the places between
// the tubes by pointer presses and given back; the letter, sent off by the
// start command, follows tubes and connections to the bottom row, where an
// armed box is told it was reached and any other bottom node reports its
// column; a letter that comes down into a node joined on both sides
// wriggles and goes back; a save taken while the letter moves comes back in
// both orders and the run completes; a letter left off its node by a
// restore still arrives; data the board can't play is refused with its
// element and file, never used.

#include "BoardFixture.h"

#include "MailSlideObject.h"

#include "ActionManager.h"
#include "GameRegistration.h"
#include "LogManager.h"
#include "MotionEffects.h"
#include "MoveAndFadeEffects.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::MailSlideObject;

namespace {

// Four tubes 100 apart, two rows of places: nodes 1-4 on top, 13-16 at the
// bottom. The board's centre is (400, 300), so node n lies at
// (250 + 100 * column, 195 + 70 * row). Places 5, 6, 9, 10 and 11 are the
// player's; 7 is joined to 8 by the data. Boxes 13, 14 and 15 hold the
// rewards; 16 is an empty node.
constexpr float kBoardX = 400.0f;
constexpr float kBoardY = 300.0f;

struct BoardData {
    std::string vertNum = "4";
    std::string size = "300 210";
    std::string ending = "13 14 15";
    std::string reward3 = "<reward3-logic-id>ms_box3</reward3-logic-id>";
    std::string extra;
};

std::string boardElement(const BoardData& d)
{
    return "<mail-slide-object><id>ms_board</id><layer>5</layer><position>400 300</position><size>" + d.size +
           "</size><vert-num>" + d.vertNum +
           "</vert-num><horiz-num>2</horiz-num><starting-node>1</starting-node><ending-nodes>" + d.ending +
           "</ending-nodes><first-active>5</first-active><last-active>12</last-active>"
           "<avalable-elements>3</avalable-elements><speed>400</speed>"
           "<nodes-connected-to-right>7</nodes-connected-to-right><solution>5 6</solution>"
           "<notiffy-item-id>ms_done</notiffy-item-id><hud-frame-id>ms_hud</hud-frame-id>"
           "<reward1-logic-id>ms_box1</reward1-logic-id><reward2-logic-id>ms_box2</reward2-logic-id>" +
           d.reward3 +
           "<no-reward-logic-id>ms_empty</no-reward-logic-id><go-button-id>ms_go</go-button-id>"
           "<letter-sprite>SPR_grid</letter-sprite><piece-sprite>SPR_grid</piece-sprite>"
           "<connection-top-sprite>SPR_grid</connection-top-sprite>"
           "<connection-bottom-sprite>SPR_grid</connection-bottom-sprite>" +
           d.extra + "</mail-slide-object>";
}

std::string items()
{
    std::string text = "<item><id>ms_board</id><visible>1</visible><enabled>1</enabled></item>"
                       "<item><id>ms_hud</id><visible>1</visible><enabled>1</enabled></item>"
                       "<item><id>ms_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>"
                       "<item><id>ms_empty</id><visible>1</visible><enabled>1</enabled><state>-1</state></item>";
    // The first box is armed; the others are empty.
    for (int box = 1; box <= 3; ++box)
        text += "<item><id>ms_box" + std::to_string(box) + "</id><visible>1</visible><enabled>1</enabled><state>" +
                (box == 1 ? "2" : "0") + "</state></item>";
    return text;
}

std::string objects(const std::string& element)
{
    std::string text = element +
                       "<frame><id>ms_hud</id><position>700 500</position><size>120 200</size>"
                       "<hotspot>0.5 1</hotspot><layer>8</layer><crop-content>0</crop-content></frame>" +
                       boxObject("ms_go", 600, 600) + boxObject("ms_done", 900, 700) +
                       boxObject("ms_empty", 900, 650);
    // Each box under its bottom node.
    for (int box = 1; box <= 3; ++box)
        text += "<graphic-object><id>ms_box" + std::to_string(box) + "</id><position>" +
                std::to_string(150 + 100 * box) + " 405</position><size>20 20</size></graphic-object>";
    return text;
}

qor::Vector2 nodeAt(int n)
{
    const int column = (n - 1) % 4;
    const int row = (n - 1) / 4;
    return {kBoardX - 150.0f + 100.0f * static_cast<float>(column), kBoardY - 105.0f + 70.0f * static_cast<float>(row)};
}

int loggedLines(const std::string& text)
{
    int count = 0;
    for (const std::string& line : qor::LogManager::instance()->getBufferAppender()->getLines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class MailSlideTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        textures = {"TEX_grid"};
        sprites = {{"SPR_grid", "TEX_grid"}, {"invisibleImageMap", "TEX_grid"}};
        soundIds = {"MG_14_MailPipes_PickBridge", "MG_14_MailPipes_PlaceBridge", "MG_14_MailPipes_Loop"};
        registerEffects({MoveAndFadeEffects::effects(), MotionEffects::effects()});
        registerCallbacks({MailSlideObject::callbacks()});
        registerBoard<MailSlideObject>(MailSlideObject::kElementName);
    }

    void startWith(const BoardData& data = {}) { startWithElement(boardElement(data)); }
    void startWithElement(const std::string& element)
    {
        defineScene(items(), objects(element));
        startBoard();
    }
    MailSlideObject* mail() const { return board<MailSlideObject>("ms_board"); }
    std::int32_t state(const char* id) const { return item(id)->getState(); }
    int connection(int n) const { return mail()->node(n)->connectedTo; }
    int piecesInHud() const
    {
        int shown = 0;
        for (qor::Sprite* piece : mail()->hudPieces())
            shown += piece->isVisible() ? 1 : 0;
        return shown;
    }

    // A press on the HUD's first shown piece (or its first slot when none
    // shows), then one on the place right of node n.
    void pressHudPiece()
    {
        press(700.0f, 469.0f);
    }
    void pressPlace(int n)
    {
        const qor::Vector2 at = nodeAt(n);
        press(at.x + 50.0f, at.y);
    }
    void lay(const std::vector<int>& places)
    {
        for (int n : places) {
            // The first shown piece: the pieces stack upwards from the HUD's foot.
            for (qor::Sprite* piece : mail()->hudPieces())
                if (piece->isVisible()) {
                    press(700.0f + piece->getPosition().x, 500.0f + piece->getPosition().y);
                    break;
                }
            ASSERT_TRUE(mail()->isSpriteOnCursor()) << n;
            pressPlace(n);
            ASSERT_FALSE(mail()->isSpriteOnCursor()) << n;
        }
    }
    // Sends the letter and waits until its run is over.
    void run()
    {
        callback("ActionStartMailSlideGame", "ms_board");
        ASSERT_TRUE(mail()->isStarted());
        stepUntil([this] { return !mail()->isStarted(); });
    }
    void expectIdleAtStart()
    {
        EXPECT_FALSE(mail()->isStarted());
        EXPECT_FALSE(mail()->isStuck());
        EXPECT_EQ(mail()->getLetter().actualNode->number, 1u);
        const qor::Vector2 at = mail()->getLetter().sprite->getPosition();
        EXPECT_EQ(at.x, -150.0f);
        EXPECT_EQ(at.y, -105.0f);
        EXPECT_TRUE(object("ms_go")->isEnabled());
        EXPECT_TRUE(item("ms_hud")->isEnabled());
        EXPECT_FALSE(mail()->isSoundPlaying());
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith();
        step();
        lay({5});
    }
};

TEST_F(MailSlideTest, BuildsTubesNodesPlacesAndHudPiecesAtTheFirstUpdate)
{
    startWith();
    ASSERT_NE(mail(), nullptr);
    EXPECT_FALSE(mail()->isLoaded());
    step();
    ASSERT_TRUE(mail()->isLoaded());
    ASSERT_EQ(mail()->getNodes().size(), 16u);
    std::vector<int> places;
    for (const auto& n : mail()->getNodes())
        if (n->active)
            places.push_back(static_cast<int>(n->number));
    // 8 is in the last column, 12 is "last-active" itself, 7 is fixed.
    EXPECT_EQ(places, (std::vector<int>{5, 6, 9, 10, 11}));
    EXPECT_EQ(connection(7), 1);
    EXPECT_EQ(connection(8), -1);
    EXPECT_EQ(mail()->getVerticalBarsOffset(), 100);
    EXPECT_EQ(mail()->node(16)->position.x, 150.0f);
    EXPECT_EQ(mail()->node(16)->position.y, 105.0f);
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(mail()->findChildById(("ms_board_vertical_bar_" + std::to_string(i)).c_str()), nullptr) << i;
    const std::vector<qor::Sprite*> pieces = mail()->hudPieces();
    ASSERT_EQ(pieces.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[i]->getPosition().y, -31.0f - 62.0f * static_cast<float>(i));
        EXPECT_TRUE(pieces[i]->isVisible());
    }
    ASSERT_EQ(mail()->getRewards().size(), 3u);
    EXPECT_EQ(mail()->getRewards()[2]->node, 15);
    // A second update builds nothing twice.
    step();
    EXPECT_EQ(mail()->getNodes().size(), 16u);
    EXPECT_EQ(mail()->hudPieces().size(), 3u);
}

TEST_F(MailSlideTest, PiecesAreCarriedLaidTakenBackAndGivenBack)
{
    startWith();
    step();
    pressHudPiece();
    EXPECT_TRUE(mail()->isSpriteOnCursor());
    EXPECT_EQ(piecesInHud(), 2);
    EXPECT_EQ(recorder.count("MG_14_MailPipes_PickBridge"), 1);
    pressPlace(6); // next to the fixed connection 7-8
    EXPECT_FALSE(mail()->isSpriteOnCursor());
    EXPECT_EQ(connection(6), 1);
    EXPECT_EQ(connection(7), 2);
    EXPECT_TRUE(mail()->node(6)->activeSpriteTop->isVisible());
    EXPECT_EQ(recorder.count("MG_14_MailPipes_PlaceBridge"), 1);

    // Taken back: the fixed side stays.
    pressPlace(6);
    EXPECT_TRUE(mail()->isSpriteOnCursor());
    EXPECT_EQ(connection(6), 0);
    EXPECT_EQ(connection(7), 1);
    // A press elsewhere gives the carried piece back to the HUD.
    press(50.0f, 700.0f);
    EXPECT_FALSE(mail()->isSpriteOnCursor());
    EXPECT_EQ(piecesInHud(), 3);

    // A right press gives back only a piece that shows by the pointer.
    pressHudPiece();
    ASSERT_TRUE(mail()->isSpriteOnCursor());
    move(50.0f, 650.0f);
    ASSERT_TRUE(mail()->getObjectToDrag()->isVisible());
    press(50.0f, 650.0f, PlatformInputEvent::Right);
    EXPECT_FALSE(mail()->isSpriteOnCursor());
    EXPECT_EQ(piecesInHud(), 3);

    // While the letter runs nothing is laid, but a carried piece still goes back.
    lay({5});
    pressHudPiece();
    callback("ActionStartMailSlideGame", "ms_board");
    pressPlace(9);
    EXPECT_EQ(connection(9), 0);
    EXPECT_FALSE(mail()->isSpriteOnCursor()); // a press off the HUD gives it back
    EXPECT_EQ(piecesInHud(), 2);
}

struct RunCase {
    const char* name;
    std::vector<int> pieces;
    std::vector<int> path; // the nodes the letter makes for
    std::int32_t box1, box2, box3, empty;
};

TEST_F(MailSlideTest, TheLetterFollowsTubesAndConnectionsToTheBottomRow)
{
    const RunCase cases[] = {
        // Straight down into the armed box: told it was reached.
        {"armed box", {}, {5, 9, 13}, 3, 0, 0, -1},
        // Across 5-6, back down at 6 (its only connection leads back), into
        // the second box, which the letter passes over.
        {"box passed over", {5}, {5, 6, 10, 14}, 2, 1, 0, -1},
        // Across 5-6-7-8 (6 joined on both sides: straight on) to node 16,
        // no box: its column is told.
        {"empty node", {5, 6}, {5, 6, 7, 8, 12, 16}, 2, 0, 0, 3},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        startWith();
        step();
        lay(c.pieces);
        std::vector<int> path;
        callback("ActionStartMailSlideGame", "ms_board");
        EXPECT_FALSE(object("ms_go")->isEnabled());
        EXPECT_FALSE(item("ms_hud")->isEnabled());
        stepUntil([&] {
            const int target = static_cast<int>(mail()->getLetter().targetNode->number);
            if (mail()->isStarted() && target != 1 && (path.empty() || path.back() != target))
                path.push_back(target);
            return !mail()->isStarted();
        });
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(state("ms_box1"), c.box1);
        EXPECT_EQ(state("ms_box2"), c.box2);
        EXPECT_EQ(state("ms_box3"), c.box3);
        EXPECT_EQ(state("ms_empty"), c.empty);
        EXPECT_EQ(state("ms_done"), 0);
        expectIdleAtStart();
        stopBoard();
    }
}

TEST_F(MailSlideTest, ALetterComingDownIntoADoubleJunctionWrigglesBackToTheStart)
{
    startWith();
    step();
    // 1 across 5-6, down to 10, which is joined to 9 and to 11.
    lay({5, 9, 10});
    callback("ActionStartMailSlideGame", "ms_board");
    stepUntil([this] { return mail()->isStuck(); });
    EXPECT_EQ(mail()->getLetter().actualNode->number, 10u);
    EXPECT_TRUE(qor::ActionManager::instance()->hasCategory(MailSlideObject::kWriggleRun));
    EXPECT_TRUE(mail()->isStarted());
    stepUntil([this] { return !mail()->isStarted(); });
    expectIdleAtStart();
    EXPECT_EQ(state("ms_box1"), 2);
    EXPECT_EQ(state("ms_box2"), 0);
    EXPECT_EQ(state("ms_box3"), 0);
    EXPECT_EQ(state("ms_empty"), -1);
    // The pieces stay where they were laid.
    EXPECT_EQ(connection(10), 2);
}

TEST_F(MailSlideTest, ASaveTakenWhileTheLetterMovesComesBackAndTheRunCompletes)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith();
        step();
        lay({5, 6});
        callback("ActionStartMailSlideGame", "ms_board");
        // Caught between node 6 and node 7.
        stepUntil([this] {
            const qor::Vector2 at = mail()->getLetter().sprite->getPosition();
            return mail()->getLetter().targetNode->number == 7u && at.x > -45.0f;
        });
        const std::vector<TiXmlElement> saved = {save(mail()), save(object("ms_hud"))};
        const std::vector<TiXmlElement> savedItems = {saveItem("ms_box1"), saveItem("ms_empty")};
        restore(saved, savedItems, order);
        // A second load replaces what the first read.
        loadSaved(saved, savedItems);
        ASSERT_TRUE(mail()->isUsable());
        ASSERT_EQ(mail()->getNodes().size(), 16u);
        EXPECT_TRUE(mail()->isStarted());
        EXPECT_EQ(mail()->getLetter().targetNode->number, 7u);
        EXPECT_EQ(connection(6), 2);
        step();
        EXPECT_EQ(piecesInHud(), 1);
        EXPECT_EQ(mail()->hudPieces().size(), 3u);
        stepUntil([this] { return !mail()->isStarted(); });
        EXPECT_EQ(state("ms_empty"), 3);
        expectIdleAtStart();
        stopBoard();
    }
}

TEST_F(MailSlideTest, ALetterLeftOffItsNodeByARestoreStillArrives)
{
    startWith();
    step();
    callback("ActionStartMailSlideGame", "ms_board");
    // Mid-way down to node 5, the letter is put where three decimals would
    // put it; its move then ends a hair away from the node.
    stepUntil([this] { return mail()->getLetter().targetNode->number == 5u; });
    step(2);
    qor::Sprite* letter = mail()->getLetter().sprite;
    letter->setPosition(letter->getPosition().x + 0.0004f, letter->getPosition().y - 0.0003f);
    stepUntil([this] { return !mail()->isStarted(); });
    EXPECT_EQ(state("ms_box1"), 3);
    expectIdleAtStart();
}

// A saved board finds its reward items the way a built one does, enabled or
// not: a disabled box is still told it was reached.
TEST_F(MailSlideTest, ARestoredBoardFindsADisabledRewardItem)
{
    startWith();
    step();
    item("ms_box1")->setEnabled(false);
    const std::vector<TiXmlElement> saved = {save(mail()), save(object("ms_hud"))};
    restore(saved, {saveItem("ms_box1")}, RestoreOrder::AfterStart);
    ASSERT_FALSE(item("ms_box1")->isEnabled());
    run();
    EXPECT_TRUE(mail()->isUsable());
    EXPECT_EQ(state("ms_box1"), 3);
}

TEST_F(MailSlideTest, StartBeforeTheFirstUpdateFindsTheGoButton)
{
    startWith();
    callback("ActionStartMailSlideGame", "ms_board");
    EXPECT_TRUE(mail()->isStarted());
    EXPECT_FALSE(object("ms_go")->isEnabled());
    stepUntil([this] { return !mail()->isStarted(); });
    EXPECT_EQ(state("ms_box1"), 3);
}

TEST_F(MailSlideTest, ResetGivesEveryLaidPieceBackAndSkipTellsTheNotifyItemOnce)
{
    startWith();
    callback("ActionSkipMailSlideGame", "ms_board"); // unbuilt: nothing
    EXPECT_EQ(state("ms_done"), 0);
    step();
    lay({5, 10});
    pressHudPiece();
    callback("ActionStartMailSlideGame", "ms_board");
    step(3);
    callback("ActionResetMailSlideGame", "ms_board");
    expectIdleAtStart();
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("EffectLetterMoveToNode"));
    EXPECT_EQ(piecesInHud(), 3);
    EXPECT_FALSE(mail()->isSpriteOnCursor());
    for (int n : {5, 6, 10, 11})
        EXPECT_EQ(connection(n), 0) << n;
    EXPECT_EQ(connection(7), 1); // fixed
    EXPECT_EQ(connection(8), -1);

    callback("ActionSkipMailSlideGame", "ms_board");
    callback("ActionSkipMailSlideGame", "ms_board");
    EXPECT_EQ(state("ms_done"), 1);
    EXPECT_EQ(loggedLines("ActionSkipMailSlideGame"), 0);
    // A command naming an item without a board is logged and ignored.
    callback("ActionSkipMailSlideGame", "ms_hud");
    EXPECT_EQ(loggedLines("ActionSkipMailSlideGame"), 1);
}

struct BadCase {
    const char* name;
    BoardData data;
    const char* logged;
};

TEST_F(MailSlideTest, DataTheBoardCannotPlayIsRefusedWithItsElementAndFile)
{
    BoardData oneTube;
    oneTube.vertNum = "1";
    BoardData narrow; // four tubes on two units: every tube at one place
    narrow.size = "2 210";
    BoardData twoEnds;
    twoEnds.ending = "13 14";
    BoardData noEnds;
    noEnds.ending = "";
    BoardData midEnd;
    midEnd.ending = "9 14 15";
    BoardData twoRewards;
    twoRewards.reward3 = "";
    BoardData unknownReward;
    unknownReward.reward3 = "<reward3-logic-id>ms_nothing</reward3-logic-id>";
    BoardData outOfRange;
    outOfRange.extra = "<loaded>1</loaded><horizontal-bars-offset>70</horizontal-bars-offset>"
                       "<vertical-bars-offset>100</vertical-bars-offset>";
    const BadCase cases[] = {
        {"one tube", oneTube, "vert-num"},
        {"narrow", narrow, "too narrow"},
        {"two ending nodes", twoEnds, "ending-nodes"},
        {"no ending nodes", noEnds, "ending-nodes"},
        {"ending node above the bottom", midEnd, "ending-nodes"},
        {"two rewards", twoRewards, "reward3-logic-id"},
        {"unknown reward item", unknownReward, "ms_nothing"},
        {"saved board without its parts", outOfRange, "object-to-drag"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        qor::LogManager::instance()->getBufferAppender()->clear();
        startWith(c.data);
        step();
        render();
        callback("ActionStartMailSlideGame", "ms_board");
        step();
        ASSERT_NE(mail(), nullptr);
        EXPECT_FALSE(mail()->isUsable());
        EXPECT_FALSE(mail()->isStarted());
        EXPECT_EQ(loggedLines("The mail-slide board is disabled"), 1);
        EXPECT_EQ(loggedLines(c.logged), 1);
        EXPECT_EQ(loggedLines("SCN_board.xml"), 2); // the file read, and the refusal
        stopBoard();
    }
}

// A saved letter whose nodes lie outside the board, restored before or after
// the board started, refuses the saved element whole with one line naming
// the element: the board keeps its state and the letter still runs.
TEST_F(MailSlideTest, SavedLetterNodesOutsideTheBoardRefuseTheSavedStateWhole)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith();
        step();
        TiXmlElement saved = save(mail());
        TiXmlElement* letter = saved.FirstChildElement("letter");
        ASSERT_NE(letter, nullptr);
        TiXmlElement* target = letter->FirstChildElement("target-node-number");
        ASSERT_NE(target, nullptr);
        target->FirstChild()->SetValue("99");
        qor::LogManager::instance()->getBufferAppender()->clear();
        restore({saved}, {}, order);
        EXPECT_TRUE(mail()->isUsable());
        EXPECT_EQ(loggedLines("target-node-number"), 1);
        EXPECT_EQ(loggedLines("refused whole"), 1);
        step();
        callback("ActionStartMailSlideGame", "ms_board");
        step();
        EXPECT_TRUE(mail()->isStarted());
        stopBoard();
    }
}

// A saved board read by a board that holds no state yet, whose first node
// names a sprite only its own children bring (built by the frame's load,
// after the read) and whose second node is out of order: the element is
// refused with the node named, the board stays inert, and the sprite
// found later goes into no node the read dropped.
TEST_F(MailSlideTest, ASavedNodeOutOfOrderAfterOneNamingALaterSpriteIsRefused)
{
    BoardData saved;
    saved.extra = "<loaded>1</loaded><horizontal-bars-offset>70</horizontal-bars-offset>"
                  "<vertical-bars-offset>100</vertical-bars-offset><object-to-drag>ms_drag</object-to-drag>"
                  "<children><sprite><id>ms_drag</id><sprite-id>SPR_grid</sprite-id></sprite>"
                  "<sprite><id>ms_pipe</id><sprite-id>SPR_grid</sprite-id></sprite></children>"
                  "<game-nodes><node><number>1</number><active-sprite-top-id>ms_pipe</active-sprite-top-id>"
                  "<active-sprite-bottom-id>ms_pipe</active-sprite-bottom-id>"
                  "<unactive-sprite-id>ms_pipe</unactive-sprite-id></node>"
                  "<node><number>3</number><active-sprite-top-id>ms_pipe</active-sprite-top-id></node>"
                  "</game-nodes>";
    qor::LogManager::instance()->getBufferAppender()->clear();
    startWith(saved);
    ASSERT_NE(mail(), nullptr);
    EXPECT_FALSE(mail()->isUsable());
    EXPECT_EQ(loggedLines("the nodes must be numbered 1, 2, ... in order, node 3"), 1);
    EXPECT_TRUE(mail()->getNodes().empty());
    EXPECT_EQ(mail()->getObjectToDrag(), nullptr);
    step();
    render();
    callback("ActionStartMailSlideGame", "ms_board");
    EXPECT_FALSE(mail()->isStarted());
}

// A saved element of other tubes, rows or pieces given to the laid-out
// board (its own save with a count changed) is refused with one line; the
// pieces stay laid and the letter still runs. One tube, out of the board's
// bounds, is refused alike.
TEST_F(MailSlideTest, ASavedStateOfAnotherShapeIsRefusedByTheLaidOutBoard)
{
    expectSavedShapesJudged({{{"vert-num"}, "5"},
                             {{"horiz-num"}, "3"},
                             {{"avalable-elements"}, "2"},
                             {{"vert-num"}, "1"}},
                            [this] { startPlayed(); },
                            [this] { return mail(); },
                            [this] {
                                pressHudPiece();
                                pressPlace(10);
                                callback("ActionStartMailSlideGame", "ms_board");
                                step(3);
                                callback("ActionResetMailSlideGame", "ms_board");
                                callback("ActionSkipMailSlideGame", "ms_board");
                                step(2);
                                render();
                            },
                            [this] { return !mail()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(MailSlideTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return mail(); },
        [this] {
            callback("ActionStartMailSlideGame", "ms_board");
            step(3);
            EXPECT_TRUE(mail()->isStarted());
            callback("ActionResetMailSlideGame", "ms_board");
            step(2);
        },
        [this] { return !mail()->isUsable(); });
}

// Every number of the definition and the saved board at the extremes. A
// count, a node number, a speed, a size (a NaN or infinite one would reach
// the whole-number conversions), a bar offset or a place out of the board's
// bounds leaves a definition inert with one line naming the element and the
// file; a saved element given to the running board is refused whole with
// such a line, and the board plays on.
TEST_F(MailSlideTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    const std::vector<NumberAt> definition = {
        {"size", 0, {"0"}}, {"size", 1, {"0"}}, {"vert-num"},     {"horiz-num"},
        {"starting-node"},  {"ending-nodes", 1}, {"first-active"}, {"last-active"},
        {"speed"},          {"nodes-connected-to-right", 0},       {"avalable-elements"},
        {"solution", 0},    {"solution", 1},
    };
    const auto play = [this] {
        step();
        render();
        press(700.0f, 469.0f);
        pressPlace(5);
        callback("ActionStartMailSlideGame", "ms_board");
        step(3);
        callback("ActionSkipMailSlideGame", "ms_board");
        callback("ActionResetMailSlideGame", "ms_board");
        step(2);
        render();
    };
    const auto inert = [this] { return !mail()->isUsable() && !mail()->isStarted(); };
    expectExtremesBothWays(
        definition, boardElement({}), [this](const std::string& element) { startWithElement(element); }, play,
        inert, {.board = [this] { return mail(); }});

    const std::vector<NumberAt> saved = {
        {"horizontal-bars-offset"}, {"vertical-bars-offset"}, {"number"},
        {"connected-to", -1, {"-1", "0"}}, {"pos-x", -1, {"-1", "0"}}, {"pos-y", -1, {"-1", "0"}},
        {"reward-node"},            {"actual-node-number"},
    };
    expectExtremesInSave(
        saved,
        [this] {
            startWith();
            step();
            render();
        },
        [this] { return mail(); }, play, inert);
}

} // namespace
