// The node-rotation board on the board fixture: its commands solve it, its
// saved contents and node frames come back before and after start (a save
// taken while a move plays too), commands before the first update start it
// first, node numbers outside the board are refused, data it cannot play
// leaves it inert, and a move holds the journal back without ever switching
// saving off.

#include "BoardFixture.h"

#include "MoveAndFadeEffects.h"
#include "NodeRotationEffects.h"
#include "NodeRotationObject.h"

#include "ActionLibrary.h"
#include "CallbackManager.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::NodeRotationObject;

namespace {

// Four nodes in a row at x = 100, 200, 300, 400 (y = 100). Rotating all four
// in order solves the start.
constexpr const char* kStart = "2 3 4 1";
constexpr const char* kFinish = "1 2 3 4";
constexpr const char* kRotateAll = "nr_board 1 2 3 4";
constexpr std::int32_t kCorrect = 2;
constexpr std::int32_t kIncorrect = 3;

struct BoardData {
    std::string start = kStart;
    std::string finish = kFinish;
    std::string nodeCount = "4";
    std::string notify = "nr_done";
    std::string contentPrefix = "piece";
    std::string extra = {}; // more children of the element
};

std::string boardElement(const BoardData& d)
{
    return "<node-rotation-game-object><id>nr_board</id><layer>0</layer><node-prefix>node</node-prefix>"
           "<node-count>" +
           d.nodeCount + "</node-count><content-prefix>" + d.contentPrefix + "</content-prefix><start-config>" +
           d.start + "</start-config><finish-config>" + d.finish + "</finish-config><notify-item>" + d.notify +
           "</notify-item><switch-effect-id>EffectNodeRotationSwitch</switch-effect-id>"
           "<rotation-sound-id>SND_rotate</rotation-sound-id>"
           "<change-frame-effect-id>EffectNodeRotationChangeFrame</change-frame-effect-id>"
           "<node-correct-frame>2</node-correct-frame><node-incorrect-frame>3</node-incorrect-frame>" +
           d.extra + "</node-rotation-game-object>";
}

std::string items()
{
    std::string text = "<item><id>nr_board</id><visible>1</visible><enabled>1</enabled></item>"
                       "<item><id>nr_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    for (int k = 1; k <= 4; ++k) {
        text += "<item><id>node" + std::to_string(k) +
                "</id><visible>1</visible><enabled>1</enabled><tags>node_missing</tags></item>";
        text += "<item><id>piece" + std::to_string(k) + "</id><visible>0</visible><enabled>0</enabled></item>";
    }
    return text;
}

std::string objects()
{
    std::string text;
    for (int k = 1; k <= 4; ++k) {
        text += "<sprite><id>node" + std::to_string(k) + "</id><sprite-id>SPR_grid</sprite-id><position>" +
                std::to_string(100 * k) + " 100</position><size>40 40</size></sprite>";
        // Each content is told apart by its colour.
        text += "<sprite><id>piece" + std::to_string(k) +
                "</id><sprite-id>SPR_grid</sprite-id><position>-100 -100</position><size>30 30</size>"
                "<visible>0</visible><blend-color>0xff0000" +
                std::to_string(10 * k) + "</blend-color></sprite>";
    }
    return text;
}

std::vector<std::int32_t> numbers(const std::string& text)
{
    std::vector<std::int32_t> values;
    std::istringstream in(text);
    for (std::int32_t v = 0; in >> v;)
        values.push_back(v);
    return values;
}

// What "ActionSetSaveBeforeQuitting" was called with: a move must never
// switch saving off.
std::vector<std::string> gSaveOnQuit;
void recordSaveOnQuit(const char* parameter)
{
    gSaveOnQuit.emplace_back(parameter != nullptr ? parameter : "");
}

// The game's "ActionSetAnimationInProgress" (the magnet board's module
// registers it in the game), with what it was called with, in order.
std::vector<std::string> gAnimationMarks;
void setAnimationInProgress(const char* parameter)
{
    const std::string text = parameter != nullptr ? parameter : "";
    gAnimationMarks.push_back(text);
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->setAnimationInProgress(text == "1");
}

class NodeRotationTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        qor::registerActionLibrary(); // the moves' action classes
        registerEffects({NodeRotationEffects::effects(), MoveAndFadeEffects::effects()});
        registerCallbacks({NodeRotationObject::callbacks()});
        qor::CallbackManager::instance()->registerCallback("ActionSetSaveBeforeQuitting", &recordSaveOnQuit);
        qor::CallbackManager::instance()->registerCallback("ActionSetAnimationInProgress", &setAnimationInProgress);
        registerBoard<NodeRotationObject>(NodeRotationObject::kElementName);
        soundIds = {"SND_rotate"};
        gSaveOnQuit.clear();
        gAnimationMarks.clear();
    }

public:
    void startWith(const BoardData& data) { startWithElement(boardElement(data)); }
    void startWithElement(const std::string& element)
    {
        defineScene(items(), objects() + element + boxObject("nr_done", 700, 500));
        startBoard();
        // Plays are heard by the recorder; the sound thread would open the
        // tone while a restore clears the resources under it.
        qor::SoundManager::instance()->stopThread();
    }
    NodeRotationObject* nodes() const { return board<NodeRotationObject>("nr_board"); }
    std::vector<std::int32_t> contents() const
    {
        std::vector<std::int32_t> states;
        for (int k = 1; k <= 4; ++k)
            states.push_back(item(("node" + std::to_string(k)).c_str())->getState());
        return states;
    }
    std::int32_t notified() const { return item("nr_done")->getState(); }
    qor::pa::PASavingManager::Clock::time_point clockNow{}; // the journal's turns, when a test drives them
    bool journalHeld() const { return manager->getSavingManager()->isAnimationInProgress(); }
    // Steps until the contents are on their way: none stands on a node.
    void stepToHalfWay()
    {
        stepUntil([&] {
            for (const NodeRotationObject::Node& node : nodes()->getNodes())
                for (int k = 1; k <= 4; ++k)
                    if (node.content->getPosition() == qor::Vector2(100.0f * k, 100.0f))
                        return false;
            return true;
        });
        ASSERT_TRUE(nodes()->isBusy());
    }
    qor::Sprite* nodeSprite(int k) const { return dynamic_cast<qor::Sprite*>(object(("node" + std::to_string(k)).c_str())); }
    bool isMissing(int k) const
    {
        return manager->getTagRegistry()->hasItem("node_missing", item(("node" + std::to_string(k)).c_str()));
    }
    // Waits until the moves are over and the finish test has run.
    void settleBoard()
    {
        settle(NodeRotationObject::kSwitchRun);
        step();
    }
    // Every content sits on its node and shows the frame its correctness gives.
    void expectLaidOut(const std::vector<std::int32_t>& finish)
    {
        const auto& list = nodes()->getNodes();
        ASSERT_EQ(list.size(), 4u);
        for (std::size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE("node " + std::to_string(i + 1));
            EXPECT_EQ(list[i].content->getPosition(), qor::Vector2(100.0f * (i + 1), 100.0f));
            EXPECT_EQ(list[i].content->getFrame(), list[i].item->getState() == finish[i] ? kCorrect : kIncorrect);
        }
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        step();
        render();
        callback("ActionNodeRotationRotate", "nr_board 1 2");
        settleBoard();
    }
};

} // namespace

// One rotation of all four nodes solves the board: each content moves on to
// the next node, the node items' states follow, the rotation sound plays,
// moves while the contents travel are ignored, the journal waits for the
// move (saving stays on), and the notify item turns 1 once the move is over,
// once.
TEST_F(NodeRotationTest, RotateCommandsSolveTheBoardAndNotifyOnce)
{
    startWith({});
    step();
    ASSERT_NE(nodes(), nullptr);
    ASSERT_TRUE(nodes()->isInitialized());
    EXPECT_EQ(contents(), numbers(kStart));
    expectLaidOut(numbers(kFinish));
    const qor::Sprite* firstContent = nodes()->getNodes()[0].content;

    callback("ActionNodeRotationRotate", kRotateAll);
    EXPECT_EQ(contents(), numbers(kFinish));
    EXPECT_EQ(nodes()->getNodes()[1].content, firstContent);
    EXPECT_EQ(recorder.count("SND_rotate"), 1);
    EXPECT_TRUE(nodes()->isBusy());
    EXPECT_TRUE(journalHeld());
    step();
    EXPECT_TRUE(journalHeld());
    // A move while the contents travel changes nothing.
    callback("ActionNodeRotationRotate", "nr_board 1 2");
    EXPECT_EQ(contents(), numbers(kFinish));
    EXPECT_EQ(recorder.count("SND_rotate"), 1);
    EXPECT_EQ(notified(), 0);

    settleBoard();
    EXPECT_FALSE(journalHeld());
    EXPECT_EQ(gAnimationMarks, std::vector<std::string>{"0"});
    EXPECT_TRUE(gSaveOnQuit.empty());
    EXPECT_EQ(notified(), 1);
    expectLaidOut(numbers(kFinish));
    // Solved stays solved: the item is told once.
    item("nr_done")->setState(0);
    step(3);
    EXPECT_EQ(notified(), 0);

    // Moves stay possible afterwards; a shorter cycle undoes the solution.
    callback("ActionNodeRotationRotate", "nr_board 3 1");
    EXPECT_EQ(contents(), numbers("3 2 1 4"));
    settleBoard();
    expectLaidOut(numbers(kFinish));
}

// Reset and skip bring every content to the configuration's node, one swap
// at a time; a node holding its wanted number keeps its content, and the
// content comes from the first later node that does not.
TEST_F(NodeRotationTest, ResetAndSkipRearrangeKeepingContentsAlreadyInPlace)
{
    startWith({.start = "1 2 2 1", .finish = "2 2 1 1"});
    step();
    const std::vector<qor::Sprite*> before = {nodes()->getNodes()[0].content, nodes()->getNodes()[1].content,
                                              nodes()->getNodes()[2].content, nodes()->getNodes()[3].content};
    callback("ActionNodeRotationSkip", "nr_board");
    EXPECT_EQ(contents(), numbers("2 2 1 1"));
    EXPECT_EQ(nodes()->getNodes()[0].content, before[2]);
    EXPECT_EQ(nodes()->getNodes()[1].content, before[1]);
    EXPECT_EQ(nodes()->getNodes()[2].content, before[0]);
    EXPECT_EQ(nodes()->getNodes()[3].content, before[3]);
    settleBoard();
    EXPECT_EQ(notified(), 1);
    expectLaidOut(numbers("2 2 1 1"));

    callback("ActionNodeRotationReset", "nr_board");
    EXPECT_EQ(contents(), numbers("1 2 2 1"));
    settleBoard();
    expectLaidOut(numbers("2 2 1 1"));
    // A skip of a board already solved moves nothing but still plays the move.
    callback("ActionNodeRotationSkip", "nr_board");
    settleBoard();
    callback("ActionNodeRotationSkip", "nr_board");
    EXPECT_TRUE(nodes()->isBusy());
    EXPECT_EQ(contents(), numbers("2 2 1 1"));
    settleBoard();
    EXPECT_EQ(recorder.count("SND_rotate"), 0);
}

// Node numbers outside 1..count, or not numbers at all, are refused with a
// log line and change nothing; a show of a node in range reveals it.
TEST_F(NodeRotationTest, NodeNumbersOutsideTheBoardAreRefused)
{
    startWith({});
    step();
    const struct {
        const char* callback;
        const char* parameters;
    } cases[] = {
        {"ActionNodeRotationRotate", "nr_board 0 1"},  {"ActionNodeRotationRotate", "nr_board 1 5"},
        {"ActionNodeRotationRotate", "nr_board -3 2"}, {"ActionNodeRotationRotate", "nr_board 1 x"},
        {"ActionNodeRotationRotate", "nr_board"},      {"ActionNodeRotationShow", "nr_board 0"},
        {"ActionNodeRotationShow", "nr_board 5"},      {"ActionNodeRotationShow", "nr_board 1 2"},
        {"ActionNodeRotationMoveBy", "nr_board 10 0 0.5 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " " + c.parameters);
        qor::LogManager::instance()->getBufferAppender()->clear();
        callback(c.callback, c.parameters);
        step();
        EXPECT_EQ(contents(), numbers(kStart));
        EXPECT_FALSE(nodes()->isBusy());
        EXPECT_EQ(recorder.count("SND_rotate"), 0);
        for (const NodeRotationObject::Node& node : nodes()->getNodes()) {
            EXPECT_EQ(node.content->getPosition().y, 100.0f);
            EXPECT_EQ(node.content->getFrame(), kIncorrect);
        }
        EXPECT_GE(logged("ERROR"), 1);
    }

    ASSERT_TRUE(isMissing(2));
    callback("ActionNodeRotationShow", "nr_board 2");
    EXPECT_EQ(nodes()->getNodes()[1].content->getFrame(), 1);
    EXPECT_EQ(nodeSprite(2)->getFrame(), 1);
    EXPECT_FALSE(isMissing(2));
    EXPECT_TRUE(isMissing(1));
}

// Each command given before the board's first update starts it first and
// takes effect.
TEST_F(NodeRotationTest, CommandsBeforeTheFirstUpdateStartTheBoardFirst)
{
    const struct {
        const char* callback;
        const char* parameters;
        std::function<void(NodeRotationTest&)> check;
    } cases[] = {
        {"ActionNodeRotationSkip", "nr_board",
         [](NodeRotationTest& t) { EXPECT_EQ(t.contents(), numbers(kFinish)); }},
        {"ActionNodeRotationReset", "nr_board",
         [](NodeRotationTest& t) { EXPECT_EQ(t.contents(), numbers(kStart)); }},
        {"ActionNodeRotationRotate", kRotateAll,
         [](NodeRotationTest& t) { EXPECT_EQ(t.contents(), numbers(kFinish)); }},
        {"ActionNodeRotationShow", "nr_board 3",
         [](NodeRotationTest& t) {
             EXPECT_EQ(t.nodeSprite(3)->getFrame(), 1);
             EXPECT_FALSE(t.isMissing(3));
         }},
        {"ActionNodeRotationMoveBy", "nr_board 10 -20 0.25 2 4",
         [](NodeRotationTest& t) {
             EXPECT_EQ(t.nodes()->getNodes()[1].content->getPosition(), qor::Vector2(210.0f, 80.0f));
             EXPECT_EQ(t.nodes()->getNodes()[3].content->getPosition(), qor::Vector2(410.0f, 80.0f));
             EXPECT_EQ(t.nodes()->getNodes()[0].content->getPosition(), qor::Vector2(100.0f, 100.0f));
             EXPECT_EQ(t.contents(), numbers(kStart));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " " + c.parameters);
        startWith({});
        ASSERT_FALSE(nodes()->isInitialized());
        callback(c.callback, c.parameters);
        ASSERT_TRUE(nodes()->isInitialized());
        stepUntil([] {
            std::vector<std::string> names;
            qor::ActionManager::instance()->getCategoryNames(names);
            return std::none_of(names.begin(), names.end(), [](const std::string& n) {
                return n.rfind(NodeRotationObject::kSwitchRun, 0) == 0 || n.rfind("EffectMoveBy", 0) == 0;
            });
        });
        step();
        c.check(*this);
        EXPECT_EQ(nodes()->getNodes().size(), 4u);
        stopBoard();
    }
}

// A board saved mid-way comes back with its contents on their nodes and the
// node items' frames, whether the saved state reaches it before its start or
// after it ran; a second load replaces the first, and a solved board is not
// reported again by its restore.
TEST_F(NodeRotationTest, SavedContentsAndFramesAreRestoredInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        step();
        callback("ActionNodeRotationRotate", "nr_board 1 4");
        settleBoard();
        callback("ActionNodeRotationShow", "nr_board 4");
        const std::vector<std::int32_t> midway = numbers("1 3 4 2");
        ASSERT_EQ(contents(), midway);
        const TiXmlElement saved = save(nodes());
        std::vector<TiXmlElement> itemStates;
        for (const char* id : {"node1", "node2", "node3", "node4", "nr_done"})
            itemStates.push_back(saveItem(id));

        restore({saved}, itemStates, order);
        // The journal's element given again: read twice, laid out once.
        nodes()->load(const_cast<TiXmlElement*>(&saved));
        step();
        render();
        EXPECT_EQ(contents(), midway);
        ASSERT_EQ(nodes()->getNodes().size(), 4u);
        expectLaidOut(numbers(kFinish));
        EXPECT_EQ(nodeSprite(4)->getFrame(), 1);
        EXPECT_EQ(nodeSprite(1)->getFrame(), 0);
        int contentSprites = 0;
        for (const NodeRotationObject::Node& node : nodes()->getNodes())
            contentSprites += node.content != nullptr ? 1 : 0;
        EXPECT_EQ(contentSprites, 4);
        EXPECT_EQ(notified(), 0);

        // Solved, saved, restored: the notify item is not told again.
        callback("ActionNodeRotationRotate", "nr_board 2 3 4");
        settleBoard();
        ASSERT_EQ(notified(), 1);
        const TiXmlElement solved = save(nodes());
        restore({solved}, {saveItem("nr_done")}, order);
        item("nr_done")->setState(0);
        step(2);
        EXPECT_EQ(contents(), numbers(kFinish));
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }
}

// A saved game given while a move plays: the move ends first, the journal is
// let go, and the saved contents are laid out.
TEST_F(NodeRotationTest, ALoadDuringAMoveEndsItAndLetsTheJournalGo)
{
    startWith({});
    step();
    const TiXmlElement saved = save(nodes());
    callback("ActionNodeRotationRotate", kRotateAll);
    step();
    ASSERT_TRUE(nodes()->isBusy());
    ASSERT_TRUE(journalHeld());
    nodes()->load(const_cast<TiXmlElement*>(&saved));
    EXPECT_FALSE(journalHeld());
    EXPECT_FALSE(nodes()->isBusy());
    EXPECT_EQ(contents(), numbers(kStart));
    settleBoard();
    expectLaidOut(numbers(kFinish));
    EXPECT_EQ(notified(), 0);
    EXPECT_TRUE(gSaveOnQuit.empty());
}

// A save taken while the contents travel holds the move's result: restored
// before or after the board started, every content stands on the node it was
// going to with its frame, and the solving move it caught tells the notify
// item once, after the restore.
TEST_F(NodeRotationTest, ASaveTakenHalfWayThroughAMoveRestoresTheBoardAsTheMoveLeavesIt)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        step();
        callback("ActionNodeRotationRotate", kRotateAll);
        stepToHalfWay();
        ASSERT_EQ(notified(), 0);
        const TiXmlElement saved = save(nodes());
        std::vector<TiXmlElement> itemStates;
        for (const char* id : {"node1", "node2", "node3", "node4", "nr_done"})
            itemStates.push_back(saveItem(id));
        ASSERT_NE(saved.FirstChildElement("current-config"), nullptr);
        EXPECT_STREQ(saved.FirstChildElement("current-config")->GetText(), kFinish);

        restore({saved}, itemStates, order);
        EXPECT_FALSE(journalHeld());
        step();
        render();
        settleBoard();
        EXPECT_EQ(contents(), numbers(kFinish));
        expectLaidOut(numbers(kFinish));
        EXPECT_EQ(notified(), 1);
        item("nr_done")->setState(0);
        step(3);
        EXPECT_EQ(notified(), 0);
        // It plays on from there.
        callback("ActionNodeRotationRotate", "nr_board 1 2");
        settleBoard();
        EXPECT_EQ(contents(), numbers("2 1 3 4"));
        stopBoard();
    }
}

// A move whose actions go half-way (a loaded game ends them all) leaves
// every content on its node and lets the journal go at the board's next
// update; the finish test still runs.
TEST_F(NodeRotationTest, AMoveRemovedHalfWayLeavesEveryContentOnItsNodeAndLetsTheJournalGo)
{
    startWith({});
    step();
    callback("ActionNodeRotationRotate", kRotateAll);
    stepToHalfWay();
    ASSERT_TRUE(journalHeld());
    qor::ActionManager::instance()->removeCategory(NodeRotationObject::kSwitchRun);
    stepUntil([this] { return !journalHeld(); });
    EXPECT_TRUE(gAnimationMarks.empty()); // the move's own end never came
    step();
    expectLaidOut(numbers(kFinish));
    EXPECT_EQ(notified(), 1);
}

// Journaling goes on through a move: saving stays on, the changes are
// recorded, and a pass asked for while the contents travel is built as soon
// as they have arrived.
TEST_F(NodeRotationTest, JournalingGoesOnThroughAMoveAndItsPassFollowsIt)
{
    startWith({});
    step();
    settleBoard();
    qor::pa::PASavingManager* saving = manager->getSavingManager();
    ASSERT_NE(saving, nullptr);
    saving->setClock([this] { return clockNow; });
    manager->setSaveStateEnabled(true);
    saving->setSavingEnabled(true);
    saving->clearChangedItems();

    callback("ActionNodeRotationRotate", kRotateAll);
    EXPECT_EQ(saving->changedItems().count("node1"), 1u);
    saving->setUpToDate(false);
    clockNow += qor::pa::PASavingManager::kTurn;
    const std::uint64_t built = saving->getJournalsBuilt();
    int heldFrames = 0;
    while (nodes()->isBusy() && heldFrames < 6000) {
        step();
        ++heldFrames;
        if (nodes()->isBusy()) {
            ASSERT_EQ(saving->getJournalsBuilt(), built);
            ASSERT_TRUE(manager->isSaveStateEnabled());
        }
    }
    EXPECT_GT(heldFrames, 1);
    step();
    EXPECT_EQ(saving->getJournalsBuilt(), built + 1);
    EXPECT_FALSE(journalHeld());
    EXPECT_TRUE(gSaveOnQuit.empty());
}

// An idle board marks nothing for the journal: only a move does.
TEST_F(NodeRotationTest, AnIdleBoardMarksNoItemForSaving)
{
    startWith({});
    step();
    settleBoard();
    qor::pa::PASavingManager* saving = manager->getSavingManager();
    ASSERT_NE(saving, nullptr);
    saving->setSavingEnabled(true);
    saving->clearChangedItems();
    step(5);
    EXPECT_EQ(saving->changedItems().count("node1"), 0u);
    callback("ActionNodeRotationRotate", "nr_board 1 2");
    EXPECT_EQ(saving->changedItems().count("node1"), 1u);
}

// A board saved before its start writes no progress and starts again from
// its start configuration.
TEST_F(NodeRotationTest, ABoardSavedBeforeItsStartStartsFromItsStartConfiguration)
{
    startWith({});
    TiXmlElement saved = save(nodes());
    EXPECT_EQ(saved.FirstChildElement("current-config"), nullptr);
    EXPECT_EQ(saved.FirstChildElement("nodes-current-frame"), nullptr);
    EXPECT_STREQ(saved.Value(), NodeRotationObject::kElementName);
    restore({saved}, {}, RestoreOrder::BeforeStart);
    step();
    EXPECT_EQ(contents(), numbers(kStart));
}

// Data the board cannot play is logged with the board's id; the board stays
// inert and its commands do nothing.
TEST_F(NodeRotationTest, UnplayableDataDisablesTheBoard)
{
    const struct {
        const char* name;
        BoardData data;
    } cases[] = {
        {"short start", {.start = "2 3 4"}},
        {"long finish", {.finish = "1 2 3 4 1"}},
        {"more nodes than items", {.start = "1 2 3 4 1", .finish = "1 2 3 4 1", .nodeCount = "5"}},
        {"no notify item", {.notify = "nowhere"}},
        {"no content template", {.start = "2 3 4 7"}},
        {"unknown content prefix", {.contentPrefix = "tile"}},
        {"no nodes", {.start = "", .finish = "", .nodeCount = "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::LogManager::instance()->getBufferAppender()->clear();
        startWith(c.data);
        step();
        render();
        ASSERT_NE(nodes(), nullptr);
        EXPECT_FALSE(nodes()->isUsable());
        EXPECT_GE(logged("nr_board"), 1);
        callback("ActionNodeRotationSkip", "nr_board");
        callback("ActionNodeRotationRotate", "nr_board 1 2");
        callback("ActionNodeRotationShow", "nr_board 1");
        callback("ActionNodeRotationMoveBy", "nr_board 1 1 0.1 1");
        step();
        EXPECT_TRUE(nodes()->getNodes().empty());
        EXPECT_FALSE(nodes()->isBusy());
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }
}

// Every number of the definition and the saved state at the extremes: a
// node count, a content or a frame out of the board's bounds leaves a
// definition inert with one line naming the element and the file; a saved
// element given to the running board is refused whole with such a line, and
// the board plays on.
TEST_F(NodeRotationTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    BoardData data;
    data.extra = "<current-config>2 3 4 1</current-config><nodes-current-frame>3 3 3 3</nodes-current-frame>";
    const std::vector<NumberAt> numbers = {
        {"node-count"},
        {"start-config", 0, {"0"}},
        {"finish-config", 3, {"0"}},
        {"current-config", 1, {"0"}},
        {"nodes-current-frame", 2, {"0"}},
        {"node-correct-frame", -1, {"0"}},
        {"node-incorrect-frame", -1, {"0"}},
    };
    expectExtremesBothWays(
        numbers, boardElement(data), [this](const std::string& element) { startWithElement(element); },
        [this] {
            step();
            render();
            callback("ActionNodeRotationRotate", kRotateAll);
            settle(NodeRotationObject::kSwitchRun);
            callback("ActionNodeRotationSkip", "nr_board");
            callback("ActionNodeRotationReset", "nr_board");
            step(2);
        },
        [this] { return !nodes()->isUsable() && nodes()->getNodes().empty(); },
        {.board = [this] { return nodes(); }});
}

// A saved element of another number of nodes given to the running board
// (its own save with the count or a list's length changed) is refused with
// one line; the contents stay on their nodes and the board plays on. No
// nodes at all, out of its bounds, is refused alike.
TEST_F(NodeRotationTest, ASavedStateOfAnotherShapeIsRefusedByTheRunningBoard)
{
    expectSavedShapesJudged({{{"node-count"}, "3"},
                             {{"node-count"}, "5"},
                             {{"current-config", 3}, "1 2"},
                             {{"nodes-current-frame", 0}, "3 3"},
                             {{"node-count"}, "0"}},
                            [this] { startPlayed(); },
                            [this] { return nodes(); },
                            [this] {
                                callback("ActionNodeRotationRotate", kRotateAll);
                                settleBoard();
                                callback("ActionNodeRotationSkip", "nr_board");
                                callback("ActionNodeRotationReset", "nr_board");
                                step(2);
                            },
                            [this] { return !nodes()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(NodeRotationTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return nodes(); },
        [this] {
            callback("ActionNodeRotationSkip", "nr_board");
            settleBoard();
            step(2);
        },
        [this] { return !nodes()->isUsable(); });
}

// A command naming an item that is no node-rotation board is logged and
// ignored.
TEST_F(NodeRotationTest, CommandsOnAnotherKindOfItemAreRefused)
{
    startWith({});
    step();
    qor::LogManager::instance()->getBufferAppender()->clear();
    callback("ActionNodeRotationSkip", "nr_done");
    callback("ActionNodeRotationRotate", "nowhere 1 2");
    EXPECT_EQ(logged("nodeObj != NULL"), 1);
    EXPECT_GE(logged("nowhere"), 1);
    EXPECT_EQ(contents(), numbers(kStart));
}

// The switch effect moves every complete pair together and holds the
// journal from its start until after its last move; a leftover element is
// not used, and a list without a complete pair builds nothing and holds
// nothing. The frame effect clamps to the sprite's cells.
TEST_F(NodeRotationTest, SwitchAndFrameEffectsOnTheirArgumentLists)
{
    startWith({});
    auto* a = nodeSprite(1);
    auto* b = dynamic_cast<qor::Sprite*>(object("node2"));
    auto* c = dynamic_cast<qor::Sprite*>(object("node3"));
    qor::Vector2 ta(150.0f, 300.0f);
    qor::Vector2 tb(250.0f, 300.0f);
    std::vector<void*> arguments{a, &ta, b, &tb, c};
    std::vector<void*> incomplete{a};
    EffectRegistry::instance()->playEffect(NodeRotationEffects::kSwitch, "switch_none", false, &incomplete, 2);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("switch_none"));
    EXPECT_FALSE(journalHeld());
    EffectRegistry::instance()->playEffect(NodeRotationEffects::kSwitch, "switch_test", false, &arguments, 2);
    EXPECT_TRUE(journalHeld());
    step();
    EXPECT_TRUE(journalHeld());
    EXPECT_NE(a->getPosition(), qor::Vector2(100.0f, 100.0f));
    EXPECT_NE(b->getPosition(), qor::Vector2(200.0f, 100.0f));
    settle("switch_test");
    EXPECT_EQ(a->getPosition(), ta);
    EXPECT_EQ(b->getPosition(), tb);
    EXPECT_EQ(c->getPosition(), qor::Vector2(300.0f, 100.0f));
    EXPECT_FALSE(journalHeld());
    EXPECT_EQ(gAnimationMarks, std::vector<std::string>{"0"});
    EXPECT_TRUE(gSaveOnQuit.empty());

    std::string three = "3";
    std::string many = "40";
    std::vector<void*> frames{a, three.data(), b, many.data(), c};
    EffectRegistry::instance()->playEffect(NodeRotationEffects::kChangeFrame, "frames_test", false, &frames, 2);
    EXPECT_EQ(a->getFrame(), 3);
    EXPECT_EQ(b->getFrame(), 3);
    EXPECT_EQ(c->getFrame(), 0);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("frames_test"));
}
