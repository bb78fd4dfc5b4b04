// The lights-out board on the board fixture: solved by clicks through the
// input router, its saved form restored before and after start, the reset
// and skip commands (also before the board's first update), the clicks it
// swallows, and the data it refuses.

#include "BoardFixture.h"

#include "LightsOutEffects.h"
#include "LightsOutObject.h"

#include "LogManager.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::LightsOutObject;

namespace {

// A 3 x 3 board centred at (300, 300), 40-unit tiles: tile (c, r) lies
// around (260 + 40 c, 260 + 40 r). A click switches the cross around it;
// clicking the top-left and the bottom-right tiles solves the start.
constexpr const char* kStart = "1 1 0 1 0 1 0 1 1";
constexpr const char* kFinish = "0 0 0 0 0 0 0 0 0";
constexpr const char* kCross = "0 0 1 0 -1 0 0 1 0 -1";

struct BoardData {
    std::string stateCount = "2";
    std::string offsets = kCross;
    std::string start = kStart;
    std::string finish = kFinish;
    std::string tileId = "lo_tile";
    std::string saved = {}; // "saved-config", left out when empty
};

std::string boardElement(const BoardData& d)
{
    return "<lights-out-game-object><id>lo_board</id><position>300 300</position><hotspot>0.5 0.5</hotspot>"
           "<column-count>3</column-count><line-count>3</line-count><tile-id>" +
           d.tileId + "</tile-id><state-count>" + d.stateCount + "</state-count><switch-offsets>" + d.offsets +
           "</switch-offsets><start-config>" + d.start + "</start-config><finish-config>" + d.finish +
           "</finish-config>" + (d.saved.empty() ? std::string() : "<saved-config>" + d.saved + "</saved-config>") +
           "<notify-item>lo_done</notify-item><set-effect-id>EffectLightsOutSet</set-effect-id>"
           "<switch-effect-id>EffectLightsOutSwitch</switch-effect-id>"
           "<highlight-effect-id>EffectLightsOutHighlight</highlight-effect-id></lights-out-game-object>";
}

const char* const kItems = "<item><id>lo_board</id><visible>1</visible><enabled>1</enabled></item>"
                           "<item><id>lo_tile</id><visible>0</visible><enabled>1</enabled></item>"
                           "<item><id>lo_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";

std::vector<std::int32_t> numbers(const std::string& text)
{
    std::vector<std::int32_t> values;
    std::istringstream in(text);
    for (std::int32_t v = 0; in >> v;)
        values.push_back(v);
    return values;
}

class LightsOutTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        registerEffects({LightsOutEffects::effects()});
        registerCallbacks({LightsOutObject::callbacks()});
        registerBoard<LightsOutObject>(LightsOutObject::kElementName);
        textures = {LightsOutEffects::kLitTexture, LightsOutEffects::kUnlitTexture};
        soundIds = {LightsOutObject::kPressSound};
    }
    void startWith(const BoardData& data) { startWithElement(boardElement(data)); }
    void startWithElement(const std::string& element)
    {
        defineScene(kItems, "<sprite><id>lo_tile</id><sprite-id>SPR_grid</sprite-id><position>-100 -100</position>"
                            "<size>40 40</size><visible>0</visible></sprite>" +
                                element + boxObject("lo_done", 700, 100));
        startBoard();
    }
    LightsOutObject* lights() const { return board<LightsOutObject>("lo_board"); }
    std::vector<std::int32_t> states() const { return lights()->getStates(); }
    std::int32_t notified() const { return item("lo_done")->getState(); }
    void clickTile(int column, int row, int button = PlatformInputEvent::Left)
    {
        click(260.0f + 40.0f * column, 260.0f + 40.0f * row, button);
    }
    // Clicks a tile and waits until its switch look is over and the finish
    // test has run.
    void play(int column, int row)
    {
        clickTile(column, row);
        settle(LightsOutObject::kRunName);
        step();
    }
};

} // namespace

// Two clicks solve the board: each switches its cross, plays the press
// sound and the fading switch look; the notify item turns 1 once the look is
// over, and the tiles show the lit texture only where their state is set.
TEST_F(LightsOutTest, ClicksSolveTheBoardAndTheNotifyItemTurnsOneOnce)
{
    startWith({});
    step();
    ASSERT_NE(lights(), nullptr);
    ASSERT_TRUE(lights()->isInitialized());
    EXPECT_EQ(states(), numbers(kStart));
    EXPECT_STREQ(lights()->getTiles()[0].sprite->getTextureId(), LightsOutEffects::kLitTexture);
    EXPECT_STREQ(lights()->getTiles()[2].sprite->getTextureId(), LightsOutEffects::kUnlitTexture);

    clickTile(0, 0);
    EXPECT_EQ(states(), numbers("0 0 0 0 0 1 0 1 1"));
    EXPECT_EQ(recorder.count(LightsOutObject::kPressSound), 1);
    EXPECT_TRUE(lights()->isBusy());
    // A click while the look plays is swallowed: no change, no sound.
    clickTile(2, 2);
    EXPECT_EQ(states(), numbers("0 0 0 0 0 1 0 1 1"));
    EXPECT_EQ(recorder.count(LightsOutObject::kPressSound), 1);
    settle(LightsOutObject::kRunName);
    step();
    EXPECT_EQ(notified(), 0);

    play(2, 2);
    EXPECT_EQ(states(), numbers(kFinish));
    EXPECT_EQ(notified(), 1);
    EXPECT_STREQ(lights()->getTiles()[0].sprite->getTextureId(), LightsOutEffects::kUnlitTexture);
    // Solved stays solved: the item is told once, not every frame.
    item("lo_done")->setState(0);
    step(3);
    EXPECT_EQ(notified(), 0);
}

// Clicks that change nothing: off the board, another button than the
// left, a board whose offsets leave the grid or reach only a fixed tile.
TEST_F(LightsOutTest, ClicksOffTheGridWithOtherButtonsOrOnFixedTilesChangeNothing)
{
    const struct {
        const char* name;
        BoardData data;
        float x, y;
        int button;
        bool sound;
    } cases[] = {
        {"off the board", {}, 100.0f, 100.0f, PlatformInputEvent::Left, false},
        {"right button", {}, 260.0f, 260.0f, PlatformInputEvent::Right, false},
        {"offsets off the grid", {.offsets = "-1 -1 5 0"}, 260.0f, 260.0f, PlatformInputEvent::Left, true},
        {"a fixed tile", {.offsets = "0 0", .start = "-1 1 0 1 0 1 0 1 1"}, 260.0f, 260.0f, PlatformInputEvent::Left,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.data);
        step();
        const std::vector<std::int32_t> before = states();
        click(c.x, c.y, c.button);
        EXPECT_EQ(states(), before);
        EXPECT_EQ(recorder.count(LightsOutObject::kPressSound), c.sound ? 1 : 0);
        recorder.clear();
        stopBoard();
    }
}

// A board saved half-way comes back with its tiles, whether the saved
// element reaches it before it started or after it was drawn; the second
// click then solves it. Fractional offsets survive the save as written.
TEST_F(LightsOutTest, ABoardSavedHalfWayIsRestoredInBothOrdersAndSolvedThere)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        // -0.5 from column 1 lands on column 0; truncated to 0 on save it
        // would switch column 1 instead.
        startWith({.offsets = "0 0 1 0 -1 0 0 1 0 -1 -0.5 -1", .start = "1 1 0 1 1 1 0 1 1"});
        step();
        play(0, 0);
        const std::vector<std::int32_t> half = states();
        const TiXmlElement saved = save(lights());
        EXPECT_STREQ(saved.Value(), LightsOutObject::kElementName);
        const TiXmlElement* offsets = saved.FirstChildElement("switch-offsets");
        ASSERT_NE(offsets, nullptr);
        EXPECT_STREQ(offsets->GetText(),
                     "0.000 0.000 1.000 0.000 -1.000 0.000 0.000 1.000 0.000 -1.000 -0.500 -1.000");
        // Given twice, as a journal replayed over a full save does: a load
        // replaces what the board read before.
        restore({saved, saved}, {saveItem("lo_done")}, order);
        EXPECT_STREQ(save(lights()).FirstChildElement("switch-offsets")->GetText(), offsets->GetText());
        step();
        EXPECT_EQ(states(), half);
        // The restored offsets still reach column 0 from column 1 and row 0
        // from row 1: a click on (1, 1) switches (0, 0) too.
        const std::vector<std::int32_t> before = states();
        play(1, 1);
        EXPECT_NE(states()[0], before[0]);
        play(1, 1);
        play(2, 2);
        EXPECT_EQ(states(), numbers(kFinish));
        EXPECT_EQ(notified(), 1);
        stopBoard();
    }
}

// The commands find the board through its item: reset goes back to the
// start, skip to the finish and reports it solved once its look is over;
// given before the board's first update, they start it first.
TEST_F(LightsOutTest, ResetAndSkipWorkThroughTheirCallbacksEvenBeforeTheFirstUpdate)
{
    const struct {
        const char* name;
        bool clickFirst;
        const char* command;
        const char* expected;
        int notify;
    } cases[] = {
        {"skip on an unstarted board", false, "ActionLightsOutSkip", kFinish, 1},
        {"reset on an unstarted board", false, "ActionLightsOutReset", kStart, 0},
        {"skip after a click", true, "ActionLightsOutSkip", kFinish, 1},
        {"reset after a click", true, "ActionLightsOutReset", kStart, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith({});
        if (c.clickFirst) {
            step();
            play(0, 0);
        }
        callback(c.command, "lo_board");
        ASSERT_TRUE(lights()->isInitialized());
        EXPECT_EQ(states(), numbers(c.expected));
        settle(LightsOutObject::kRunName);
        step();
        EXPECT_EQ(notified(), c.notify);
        stopBoard();
    }
}

// Data the board cannot play is logged with the board's id and leaves it
// inert; a command naming an item that is no board is logged and ignored.
TEST_F(LightsOutTest, UnplayableDataIsLoggedAndTheBoardStaysInert)
{
    const struct {
        const char* name;
        BoardData data;
        const char* log;
    } cases[] = {
        {"no states for switchable tiles", {.stateCount = "0"}, "state count of at least 1"},
        {"a start shorter than the grid", {.start = "1 1 0"}, "does not fit its grid"},
        {"no template tile", {.tileId = "lo_missing"}, "no template tile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = logged(c.log);
        startWith(c.data);
        step();
        clickTile(1, 1);
        callback("ActionLightsOutSkip", "lo_board");
        step(2);
        EXPECT_GE(logged(c.log), before + 1);
        EXPECT_FALSE(lights()->isUsable());
        EXPECT_EQ(notified(), 0);
        EXPECT_EQ(recorder.count(LightsOutObject::kPressSound), 0);
        recorder.clear();
        stopBoard();
    }
    startWith({});
    const int before = logged("needs a lights-out board");
    callback("ActionLightsOutSkip", "lo_done");
    EXPECT_EQ(logged("needs a lights-out board"), before + 1);
}

// Every number of the definition and the saved state at the extremes: a
// count, an offset or a tile state out of the board's bounds (a state past
// its count would overflow its step) leaves a definition inert with one line
// naming the element and the file; a saved element given to the running
// board is refused whole with such a line, and the board plays on.
TEST_F(LightsOutTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    const std::vector<NumberAt> numbers = {
        {"column-count"},
        {"line-count"},
        {"state-count", -1, {"0"}},
        {"switch-offsets", 0, {"-1", "0"}},
        {"switch-offsets", 1, {"-1", "0"}},
        {"start-config", 0, {"-1", "0"}},
        {"finish-config", 4, {"-1", "0"}},
        {"saved-config", 8, {"-1", "0"}},
    };
    expectExtremesBothWays(
        numbers, boardElement({.saved = kStart}),
        // Each element replaces a board that ran, as a scene started again does.
        [this](const std::string& element) {
            startWith({});
            step();
            stopBoard();
            startWithElement(element);
        },
        [this] {
            step();
            render();
            clickTile(0, 0);
            settle(LightsOutObject::kRunName);
            clickTile(2, 2);
            callback("ActionLightsOutSkip", "lo_board");
            callback("ActionLightsOutReset", "lo_board");
            step(2);
        },
        [this] { return !lights()->isUsable(); }, {.board = [this] { return lights(); }, .running = boardElement({})});
}

// A saved element of another grid or state count given to the running
// board (its own save with one number changed) is refused with one line and
// the board plays on with its tiles; a state count of 0 with configurations
// that fit no grid would make a click step by zero. A grid of no columns,
// out of the board's bounds, is refused alike.
TEST_F(LightsOutTest, ASavedStateOfAnotherShapeIsRefusedByTheRunningBoard)
{
    const auto start = [this] {
        startWith({});
        step();
        render();
        play(0, 0);
    };
    const auto playOn = [this] {
        clickTile(1, 1);
        settle(LightsOutObject::kRunName);
        clickTile(2, 2);
        callback("ActionLightsOutSkip", "lo_board");
        callback("ActionLightsOutReset", "lo_board");
        step(2);
    };
    const auto board = [this] { return lights(); };
    const auto inert = [this] { return !lights()->isUsable(); };
    expectSavedShapesJudged({{{"column-count"}, "4"},
                             {{"line-count"}, "2"},
                             {{"line-count"}, "30"},
                             {{"state-count"}, "3"},
                             {{"column-count"}, "0"}},
                            start, board, playOn, inert);
    // No configuration of the saved element fits a grid: only its count of
    // states is left to judge.
    const auto cutConfigs = [](std::string text) {
        for (const char* name : {"start-config", "finish-config", "saved-config"})
            text = withNumber(text, {name}, "1");
        return text;
    };
    expectSavedShapesJudged({{{"state-count"}, "0"}}, start, board, playOn, inert, cutConfigs);
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(LightsOutTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] {
            startWith({});
            step();
            render();
            play(0, 0);
        },
        [this] { return lights(); },
        [this] {
            clickTile(2, 2);
            settle(LightsOutObject::kRunName);
            step();
            EXPECT_EQ(notified(), 1);
        },
        [this] { return !lights()->isUsable(); });
}

// Two journals replayed over the running board, twice in one run: a removal
// record without an object id (an empty id, then the scene) is refused with
// a line and takes no tile, and the board's state in the next journal lays
// its tiles out again.
TEST_F(LightsOutTest, AJournalRemovalWithoutAnIdTakesNoTile)
{
    startWith({});
    step();
    render();
    play(0, 0);
    const TiXmlElement saved = save(lights());
    const std::vector<std::int32_t> half = states();
    const std::size_t children = lights()->getObjects().size();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clickTile(2, 2);
        settle(LightsOutObject::kRunName);
        qor::LogManager::instance()->getBufferAppender()->clear();
        TiXmlElement removal("journal");
        TiXmlElement removed("gORemoved");
        TiXmlElement entry("rGObj");
        entry.InsertEndChild(TiXmlText((std::string(" ") + kEngineScene).c_str()));
        removed.InsertEndChild(entry);
        removal.InsertEndChild(removed);
        TiXmlElement state("journal");
        TiXmlElement objects("gObjs");
        objects.InsertEndChild(saved);
        state.InsertEndChild(objects);
        scenes->loadScenesState({&removal, &state});
        EXPECT_EQ(logged("A removal record names no object, refused"), 1);
        EXPECT_EQ(lights()->getObjects().size(), children);
        settle(LightsOutObject::kRunName);
        step();
        EXPECT_EQ(states(), half);
    }
}

// The tile under the pointer shows frame 1, the one left frame 0 again;
// off the board nothing stays lit, even while a switch look plays, nor on a
// board disabled under the pointer.
TEST_F(LightsOutTest, TheHoveredTileShowsItsHighlightUntilThePointerLeaves)
{
    startWith({});
    step();
    auto frameOf = [this](std::size_t index) { return lights()->getTiles()[index].sprite->getFrame(); };
    move(300.0f, 300.0f); // (1, 1)
    EXPECT_EQ(frameOf(4), 1);
    move(260.0f, 260.0f); // (0, 0)
    EXPECT_EQ(frameOf(4), 0);
    EXPECT_EQ(frameOf(0), 1);
    clickTile(0, 0);
    ASSERT_TRUE(lights()->isBusy());
    move(100.0f, 100.0f);
    EXPECT_EQ(frameOf(0), 0);
    EXPECT_EQ(lights()->getHoverTile(), qor::Vector2(-1.0f, -1.0f));
    // Disabled under the pointer (a solved board the data lets rest), the
    // board hears no more moves: the tile loses its highlight at once.
    settle(LightsOutObject::kRunName);
    move(300.0f, 300.0f);
    ASSERT_EQ(frameOf(4), 1);
    lights()->setEnabled(false);
    EXPECT_EQ(frameOf(4), 0);
    EXPECT_EQ(lights()->getHoverTile(), qor::Vector2(-1.0f, -1.0f));
}
