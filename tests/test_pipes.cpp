// The pipes board on the board fixture: tiles swapped by clicks until the
// water check reports 1, the leaks of a wrong layout shown where the water
// runs out, wherever the board's hotspot lies; the layout saved mid-way and
// restored (loaded twice) before and after start; the reset and finish
// commands; the water walk's rules; the hover look; and the data it refuses.

#include "BoardFixture.h"

#include "ItemStateCallbacks.h"
#include "PipesEffects.h"
#include "PipesObject.h"

#include "ActionManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace boardtest;
using qor::Vector2;
using qor::gui::PipesObject;

namespace {

// A 3 x 3 board of 40-unit cells whose grid lies from (240, 240) to
// (360, 360): cell (c, r) is centred on (260 + 40 c, 260 + 40 r) on the
// screen. The water comes from (3, 0), right of the top row, and must leave
// at (-1, 1), left of the middle row. Two swaps, (0, 0) with (1, 0) and
// (1, 1) with (2, 2), solve the start.
constexpr const char* kStart = "SE X EW EW NS X X X NW";
constexpr const char* kMidway = "X SE EW EW NS X X X NW";
constexpr const char* kFinish = "X SE EW EW NW X X X NS";

struct BoardData {
    std::string position = "300 300";
    std::string hotspot = "0.5 0.5";
    std::string columns = "3";
    std::string start = kStart;
    std::string finish = kFinish;
    std::string sources = "3 0";
    std::string drains = "-1 1";
    std::string notifyEffect = PipesEffects::kNotify;
    std::string notifyItem = "pp_done";
    bool withDrains = true;
};

std::string boardElement(const BoardData& d)
{
    return "<pipes-game-object><id>pp_board</id><position>" + d.position + "</position><hotspot>" + d.hotspot +
           "</hotspot><column-count>" + d.columns +
           "</column-count><line-count>3</line-count><tile-size>40 40</tile-size><tile-id>pp_</tile-id>"
           "<start-config>" +
           d.start + "</start-config><finish-config>" + d.finish +
           "</finish-config><highlight-effect-id>EffectPipesObjectHighlight</highlight-effect-id>"
           "<select-effect-id>EffectPipesObjectSelect</select-effect-id>"
           "<switch-effect-id>EffectPipesObjectSwitch</switch-effect-id>"
           "<switch-without-highlight-effect-id>EffectPipesObjectSwitchWithoutHighlight"
           "</switch-without-highlight-effect-id><unselect-effect-id>EffectPipesObjectUnselect</unselect-effect-id>"
           "<notify-effect-id>" +
           d.notifyEffect + "</notify-effect-id><notify-item>" + d.notifyItem + "</notify-item><initial-index>" +
           d.sources + "</initial-index>" +
           (d.withDrains ? "<final-indexes>" + d.drains + "</final-indexes>" : std::string()) +
           "</pipes-game-object>";
}

// The tile items: each name's picture; "EWL" and "NSL" are locked (state 1).
const char* const kTileNames[] = {"X", "SE", "EW", "NW", "NS", "NE", "EWW", "EWL", "NSL"};

std::string items()
{
    std::string text = "<item><id>pp_board</id><visible>1</visible><enabled>1</enabled></item>"
                       "<item><id>pp_done</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
    for (const std::string name : kTileNames)
        text += "<item><id>pp_" + name + "</id><visible>0</visible><enabled>0</enabled><state>" +
                (name.back() == 'L' ? "1" : "0") + "</state></item>";
    return text;
}

std::string objects(const std::string& element)
{
    std::string text;
    for (const std::string name : kTileNames)
        text += "<sprite><id>pp_" + name +
                "</id><sprite-id>SPR_grid</sprite-id><position>-100 -100</position><size>40 40</size>"
                "<visible>0</visible><layer>5</layer></sprite>";
    return text + element + boxObject("pp_done", 700, 100);
}

Vector2 screenCentre(int column, int row)
{
    return Vector2(260.0f + 40.0f * column, 260.0f + 40.0f * row);
}

class PipesTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        registerEffects({PipesEffects::effects()});
        registerCallbacks({PipesObject::callbacks(), ItemStateCallbacks::callbacks()});
        registerBoard<PipesObject>(PipesObject::kElementName);
        textures = {"TEX_water"};
        sprites = {{PipesEffects::kWaterRight, "TEX_water"},
                   {PipesEffects::kWaterDown, "TEX_water"},
                   {PipesEffects::kWaterLeft, "TEX_water"},
                   {PipesEffects::kWaterUp, "TEX_water"}};
        soundIds = {PipesEffects::kPickSound, PipesEffects::kPlaceSound};
    }

public:
    void startWith(const BoardData& data) { startWithElement(boardElement(data)); }
    void startWithElement(const std::string& element)
    {
        defineScene(items(), objects(element));
        startBoard();
        qor::SoundManager::instance()->stopThread();
    }
    PipesObject* pipes() const { return board<PipesObject>("pp_board"); }
    std::int32_t notified() const { return item("pp_done")->getState(); }
    qor::Sprite* tile(int column, int row) const
    {
        return pipes()->getCells()[static_cast<std::size_t>(row * 3 + column)].sprite;
    }
    void clickCell(int column, int row)
    {
        const Vector2 at = screenCentre(column, row);
        click(at.x, at.y);
    }
    // Swaps two tiles by clicks and waits until they have landed.
    void swap(int c1, int r1, int c2, int r2)
    {
        clickCell(c1, r1);
        clickCell(c2, r2);
        settle(PipesObject::kSwitchRun);
    }
    // The check as the data runs it, played until its water is gone.
    void check()
    {
        callback("ActionPipesObjectCheckFinish", "pp_board");
        settle(PipesObject::kNotifyRun);
    }
    // Every tile stands on the centre of its cell, at rest.
    void expectLaidOut()
    {
        ASSERT_EQ(pipes()->getCells().size(), 9u);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                SCOPED_TRACE("cell " + std::to_string(c) + " " + std::to_string(r));
                const qor::Sprite* sprite = tile(c, r);
                EXPECT_EQ(pipes()->getPosition() + sprite->getPosition(), screenCentre(c, r));
                EXPECT_EQ(sprite->getFrame(), 0);
                EXPECT_EQ(sprite->getLayer(), 5u);
            }
        EXPECT_EQ(pipes()->getObjects().size(), 9u);
    }
    // The water spouts the notify effect shows, by their places.
    std::vector<Vector2> waterShown() const
    {
        std::vector<Vector2> places;
        qor::Scene* scene = qor::SceneManager::instance()->findById(kEngineScene);
        for (qor::GraphicObject* object : scene->getObjects())
            if (std::string(object->getId()) == std::string(PipesObject::kNotifyRun) + "__water")
                places.push_back(object->getPosition());
        return places;
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        step();
        swap(0, 0, 1, 0);
    }
    // The swap that wins from there.
    void winFromPlayed()
    {
        swap(1, 1, 2, 2);
        check();
        EXPECT_EQ(notified(), 1);
    }
};

// The board's hotspot moves its grid's corner, never the grid itself: each
// case puts the same grid on the same screen cells.
struct Placement {
    const char* name;
    const char* position;
    const char* hotspot;
};

class PipesPlacementTest : public PipesTest, public ::testing::WithParamInterface<Placement> {};

} // namespace

// Two swaps by clicks make the water run from the source to the drain: the
// first check shows the leak at the tile the water cannot enter and reports
// 0, the one after the swaps reports 1 and shows no water. Tiles land on
// their cells, look selected while picked, and a click while they glide is
// swallowed.
TEST_P(PipesPlacementTest, ClicksLayThePipesAndTheCheckReportsOne)
{
    BoardData data;
    data.position = GetParam().position;
    data.hotspot = GetParam().hotspot;
    startWith(data);
    step();
    ASSERT_NE(pipes(), nullptr);
    ASSERT_TRUE(pipes()->isInitialized());
    EXPECT_EQ(pipes()->getLayout(), kStart);
    expectLaidOut();

    // The water leaves the top right tile westward into "X", which is shut.
    const PipesObject::WaterResult wrong = pipes()->runWater();
    EXPECT_FALSE(wrong.solved);
    ASSERT_EQ(wrong.leaks.size(), 1u);
    EXPECT_EQ(wrong.leaks[0].position, screenCentre(1, 0));
    EXPECT_STREQ(wrong.leaks[0].direction, "W");
    callback("ActionPipesObjectCheckFinish", "pp_board");
    step();
    EXPECT_EQ(notified(), 0);
    EXPECT_EQ(waterShown(), std::vector<Vector2>{screenCentre(1, 0)});
    settle(PipesObject::kNotifyRun);
    EXPECT_TRUE(waterShown().empty());

    // Picking a tile shows it selected, with the pick sound; picking it
    // again puts it back.
    clickCell(0, 0);
    EXPECT_TRUE(pipes()->hasSelection());
    EXPECT_EQ(tile(0, 0)->getFrame(), 2);
    EXPECT_EQ(recorder.count(PipesEffects::kPickSound), 1);
    clickCell(0, 0);
    EXPECT_FALSE(pipes()->hasSelection());
    EXPECT_EQ(tile(0, 0)->getFrame(), 0);

    clickCell(0, 0);
    clickCell(1, 0);
    EXPECT_EQ(pipes()->getLayout(), kMidway);
    EXPECT_FALSE(pipes()->hasSelection());
    EXPECT_EQ(recorder.count(PipesEffects::kPlaceSound), 1);
    ASSERT_TRUE(qor::ActionManager::instance()->hasCategory(PipesObject::kSwitchRun));
    // A click while the tiles glide changes nothing.
    clickCell(1, 1);
    EXPECT_FALSE(pipes()->hasSelection());
    settle(PipesObject::kSwitchRun);
    expectLaidOut();

    swap(1, 1, 2, 2);
    EXPECT_EQ(pipes()->getLayout(), kFinish);
    expectLaidOut();
    check();
    EXPECT_EQ(notified(), 1);
    EXPECT_TRUE(pipes()->runWater().leaks.empty());

    // A win already told is not told again; once the item is cleared, the
    // next check tells it anew.
    callback("ActionPipesObjectCheckFinish", "pp_board");
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory(PipesObject::kNotifyRun));
    item("pp_done")->setState(0);
    check();
    EXPECT_EQ(notified(), 1);
    // Breaking the path again reports 0.
    swap(0, 1, 0, 2);
    check();
    EXPECT_EQ(notified(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hotspots, PipesPlacementTest,
                         ::testing::Values(Placement{"Centre", "300 300", "0.5 0.5"},
                                           Placement{"TopLeft", "240 240", "0 0"},
                                           Placement{"BottomRight", "360 360", "1 1"}),
                         [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

// A board saved after one swap comes back in that layout, whether the saved
// element reaches it before its start or after it was drawn, and given
// twice: its drains are not doubled, so the second swap still wins.
TEST_F(PipesTest, ASavedLayoutIsRestoredInBothOrdersAndStillWins)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({});
        step();
        swap(0, 0, 1, 0);
        ASSERT_EQ(pipes()->getLayout(), kMidway);
        const TiXmlElement saved = save(pipes());
        EXPECT_STREQ(saved.Value(), PipesObject::kElementName);
        ASSERT_NE(saved.FirstChildElement("current-config"), nullptr);
        EXPECT_STREQ(saved.FirstChildElement("current-config")->GetText(), kMidway);
        EXPECT_STREQ(saved.FirstChildElement("initial-index")->GetText(), "3.000 0.000");
        EXPECT_STREQ(saved.FirstChildElement("final-indexes")->GetText(), "-1.000 1.000");

        restore({saved, saved}, {saveItem("pp_done")}, order);
        step();
        render();
        EXPECT_EQ(pipes()->getLayout(), kMidway);
        EXPECT_EQ(pipes()->getDrains().size(), 1u);
        EXPECT_EQ(pipes()->getSources().size(), 1u);
        expectLaidOut();

        swap(1, 1, 2, 2);
        check();
        EXPECT_EQ(notified(), 1);
        stopBoard();
    }
}

// A board saved before its start writes no layout and starts again from
// its start layout.
TEST_F(PipesTest, ABoardSavedBeforeItsStartStartsFromItsStartLayout)
{
    startWith({});
    const TiXmlElement saved = save(pipes());
    EXPECT_EQ(saved.FirstChildElement("current-config"), nullptr);
    restore({saved}, {}, RestoreOrder::AfterStart);
    step();
    EXPECT_EQ(pipes()->getLayout(), kStart);
    expectLaidOut();
}

// The commands find the board through its item; reset and finish bring
// every tile to its place in one pass (also before the first update, and
// while a swap still glides) and drop a selection.
TEST_F(PipesTest, ResetAndApplyFinishRearrangeTheTiles)
{
    const struct {
        const char* name;
        bool started;
        bool selectFirst;
        bool duringSwap;
        const char* command;
        const char* layout;
        int notify;
    } cases[] = {
        {"finish before the first update", false, false, false, "ActionPipesObjectApplyFinish", kFinish, 1},
        {"reset before the first update", false, false, false, "ActionPipesObjectReset", kStart, 0},
        {"finish with a tile selected", true, true, false, "ActionPipesObjectApplyFinish", kFinish, 1},
        {"reset while a swap glides", true, false, true, "ActionPipesObjectReset", kStart, 0},
        {"finish while a swap glides", true, false, true, "ActionPipesObjectApplyFinish", kFinish, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith({});
        if (c.started)
            step();
        if (c.selectFirst)
            clickCell(2, 2);
        if (c.duringSwap) {
            clickCell(0, 1);
            clickCell(1, 2);
            step();
            ASSERT_TRUE(qor::ActionManager::instance()->hasCategory(PipesObject::kSwitchRun));
        }
        callback(c.command, "pp_board");
        ASSERT_TRUE(pipes()->isInitialized());
        EXPECT_EQ(pipes()->getLayout(), c.layout);
        EXPECT_FALSE(pipes()->hasSelection());
        settle(PipesObject::kSwitchWithoutHighlightRun);
        expectLaidOut();
        check();
        EXPECT_EQ(notified(), c.notify);
        stopBoard();
    }
}

// The water walk on small boards: what reaches the drains, what leaks and
// where, and what a locked tile does.
TEST_F(PipesTest, TheWaterRunsByTheTilesOpenings)
{
    const struct {
        const char* name;
        BoardData data;
        bool solved;
        std::vector<std::pair<Vector2, std::string>> leaks; // cell, direction
    } cases[] = {
        {"no sources and no drains", {.start = kStart, .finish = kStart, .sources = "", .drains = ""}, true, {}},
        {"drains but no source", {.start = kStart, .finish = kStart, .sources = ""}, false, {}},
        {"a straight pipe", {.start = "X X X EW EW EW X X X", .finish = "X X X EW EW EW X X X", .sources = "3 1"},
         true, {}},
        {"a source listed as a drain too",
         {.start = "X X X EW EW EW X X X", .finish = "X X X EW EW EW X X X", .sources = "3 1", .drains = "-1 1 3 1"},
         true, {}},
        {"a drain reached twice leaks the second time",
         {.start = "X X X EWW EW EW X X X", .finish = "X X X EWW EW EW X X X", .sources = "3 1"},
         false, {{{-1, 1}, "W"}}},
        {"a drain listed twice takes both",
         {.start = "X X X EWW EW EW X X X", .finish = "X X X EWW EW EW X X X", .sources = "3 1",
          .drains = "-1 1 -1 1"},
         true, {}},
        {"a repeated letter leaks twice",
         {.start = "X X X X EWW EW X X X", .finish = "X X X X EWW EW X X X", .sources = "3 1"},
         false, {{{0, 1}, "W"}, {{0, 1}, "W"}}},
        {"a pipe off the edge leaks outside",
         {.start = "X NS X EW NE EW X X X", .finish = "X NS X EW NE EW X X X", .sources = "3 1"},
         false, {{{1, -1}, "N"}}},
        {"a locked tile that opens back stops the water",
         {.start = "X X X EW EWL EW X X X", .finish = "X X X EW EWL EW X X X", .sources = "3 1"}, false, {}},
        {"a locked tile that does not open back leaks",
         {.start = "X X X EW NSL EW X X X", .finish = "X X X EW NSL EW X X X", .sources = "3 1"}, false,
         {{{1, 1}, "W"}}},
        {"a source inside the grid feeds its left, its own tile ignored",
         {.start = "X X X EW EW NS X X X", .finish = "X X X EW EW NS X X X", .sources = "2 1"}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.data);
        step();
        ASSERT_TRUE(pipes()->isUsable());
        const PipesObject::WaterResult water = pipes()->runWater();
        EXPECT_EQ(water.solved, c.solved);
        ASSERT_EQ(water.leaks.size(), c.leaks.size());
        std::vector<Vector2> expectedWater;
        for (std::size_t i = 0; i < c.leaks.size(); ++i) {
            const Vector2 at = screenCentre(static_cast<int>(c.leaks[i].first.x), static_cast<int>(c.leaks[i].first.y));
            EXPECT_EQ(water.leaks[i].position, at) << i;
            EXPECT_EQ(water.leaks[i].direction, c.leaks[i].second) << i;
            expectedWater.push_back(at);
        }
        callback("ActionPipesObjectCheckFinish", "pp_board");
        step();
        EXPECT_EQ(waterShown(), expectedWater);
        EXPECT_EQ(notified(), c.solved ? 1 : 0);
        stopBoard();
    }
}

// Every number of the definition at the extremes: a grid side, a tile size
// or a source or drain off the grid's border (whose whole cell would
// overflow) leaves a definition inert with one line naming the element and
// the file; a saved element given to the running board is refused whole with
// such a line, and the board plays on.
TEST_F(PipesTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    const std::vector<NumberAt> numbers = {
        {"column-count", -1, {"0"}},
        {"line-count", -1, {"0"}},
        {"tile-size", 0},
        {"tile-size", 1},
        {"initial-index", 0, {"-1", "0"}},
        {"initial-index", 1, {"-1", "0"}},
        {"final-indexes", 0, {"-1", "0"}},
        {"final-indexes", 1, {"-1", "0"}},
    };
    expectExtremesBothWays(
        numbers, boardElement({}), [this](const std::string& element) { startWithElement(element); },
        [this] {
            step();
            render();
            clickCell(0, 0);
            clickCell(1, 0);
            settle(PipesObject::kSwitchRun);
            check();
            callback("ActionPipesObjectApplyFinish", "pp_board");
            check();
            callback("ActionPipesObjectReset", "pp_board");
            step(2);
        },
        [this] { return !pipes()->isUsable() && pipes()->getCells().empty(); },
        {.board = [this] { return pipes(); }});
}

// A saved layout of another grid given to the running board (its own save
// with a side, a side of 0 or a layout's length changed) is refused with one
// line; the tiles stay laid out and the board still wins.
TEST_F(PipesTest, ASavedStateOfAnotherShapeIsRefusedByTheRunningBoard)
{
    expectSavedShapesJudged({{{"column-count"}, "4"},
                             {{"line-count"}, "2"},
                             {{"line-count"}, "0"},
                             {{"current-config", 8}, "NS NS"}},
                            [this] { startPlayed(); },
                            [this] { return pipes(); },
                            [this] {
                                winFromPlayed();
                                callback("ActionPipesObjectReset", "pp_board");
                                step(2);
                            },
                            [this] { return !pipes()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(PipesTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return pipes(); },
        [this] { winFromPlayed(); },
        [this] { return !pipes()->isUsable(); });
}

// The tile under the pointer shows frame 1 (a selected or locked one
// keeps its look); leaving the board turns every tile off once.
TEST_F(PipesTest, TheHoveredTileLightsAndLeavingTheBoardClearsItOnce)
{
    startWith({.start = "X X X EW NSL EW X X X", .finish = "X X X EW NSL EW X X X", .sources = "3 1"});
    step();
    move(screenCentre(0, 0).x, screenCentre(0, 0).y);
    EXPECT_EQ(tile(0, 0)->getFrame(), 1);
    move(screenCentre(2, 0).x, screenCentre(2, 0).y);
    EXPECT_EQ(tile(0, 0)->getFrame(), 0);
    EXPECT_EQ(tile(2, 0)->getFrame(), 1);
    move(screenCentre(1, 1).x, screenCentre(1, 1).y); // locked
    EXPECT_EQ(tile(1, 1)->getFrame(), 0);
    EXPECT_EQ(tile(2, 0)->getFrame(), 0);
    clickCell(0, 2);
    move(screenCentre(1, 2).x, screenCentre(1, 2).y);
    EXPECT_EQ(tile(0, 2)->getFrame(), 2);
    EXPECT_EQ(tile(1, 2)->getFrame(), 1);
    EXPECT_FALSE(pipes()->isHighlightCleared());
    move(100.0f, 100.0f);
    EXPECT_TRUE(pipes()->isHighlightCleared());
    EXPECT_EQ(tile(1, 2)->getFrame(), 0);
    EXPECT_EQ(tile(0, 2)->getFrame(), 2);

    // A locked tile can't be picked; a press on it keeps the selection.
    clickCell(1, 1);
    EXPECT_TRUE(pipes()->hasSelection());
    EXPECT_EQ(pipes()->getSelected(), Vector2(0.0f, 2.0f));
    EXPECT_EQ(pipes()->getLayout(), "X X X EW NSL EW X X X");
    // Another button than the left picks nothing.
    clickCell(0, 2);
    click(screenCentre(2, 2).x, screenCentre(2, 2).y, PlatformInputEvent::Right);
    EXPECT_FALSE(pipes()->hasSelection());
}

// Data the board cannot play is logged with the board's id; the board stays
// inert and its commands do nothing. A command on an item that is no pipes
// board is logged and ignored.
TEST_F(PipesTest, UnplayableDataLeavesTheBoardInert)
{
    const struct {
        const char* name;
        BoardData data;
        const char* log;
    } cases[] = {
        {"no drain list", {.withDrains = false}, "lacks final-indexes"},
        {"an odd source list", {.sources = "3 0 1"}, "initial-index needs pairs of column and row"},
        {"a layout shorter than the grid", {.start = "SE X EW"}, "has 3 tiles for 9 cells"},
        {"a finish that is no rearrangement", {.finish = "X SE EW EW NW X X X X"}, "no rearrangement"},
        {"a finish moving a locked tile",
         {.start = "X X X EW NSL EW X X X", .finish = "X NSL X EW X EW X X X"}, "moves the locked tile"},
        {"no tile item", {.start = "Q X EW EW NS X X X NW", .finish = "Q X EW EW NS X X X NW"}, "\"pp_Q\""},
        {"no notify item", {.notifyItem = "pp_nowhere"}, "no notify item"},
        {"an unregistered notify effect", {.notifyEffect = "EffectNobodyOffers"}, "no effect \"EffectNobodyOffers\""},
        {"a notify effect reading another list", {.notifyEffect = "EffectPipesObjectSwitch"},
         "\"EffectPipesObjectSwitch\" (notify-effect-id) reads pairs of an object and a target point, not leaks"},
        {"no cells", {.columns = "0"}, "at least one cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qor::LogManager::instance()->getBufferAppender()->clear();
        startWith(c.data);
        step();
        render();
        ASSERT_NE(pipes(), nullptr);
        EXPECT_FALSE(pipes()->isUsable());
        EXPECT_EQ(logged("pp_board"), 1);
        EXPECT_EQ(logged(c.log), 1);
        clickCell(0, 0);
        clickCell(1, 0);
        callback("ActionPipesObjectApplyFinish", "pp_board");
        callback("ActionPipesObjectCheckFinish", "pp_board");
        step();
        EXPECT_TRUE(pipes()->getCells().empty());
        EXPECT_FALSE(qor::ActionManager::instance()->hasCategory(PipesObject::kNotifyRun));
        EXPECT_EQ(notified(), 0);
        stopBoard();
    }

    startWith({});
    qor::LogManager::instance()->getBufferAppender()->clear();
    callback("ActionPipesObjectCheckFinish", "pp_done");
    callback("ActionPipesObjectReset", "nowhere");
    EXPECT_EQ(logged("pipeObj != NULL"), 1);
    EXPECT_EQ(logged("\"nowhere\""), 1);
}

// The notify effect on its own: a list too short is logged and plays
// nothing; the result is given at once and the water goes with a new notify.
TEST_F(PipesTest, TheNotifyEffectGivesTheResultAndANewOneEndsTheOldWater)
{
    startWith({});
    step();
    std::vector<void*> shortList{const_cast<char*>("pp_done")};
    qor::LogManager::instance()->getBufferAppender()->clear();
    EffectRegistry::instance()->playEffect(PipesEffects::kNotify, "notify_test", false, &shortList, 2);
    EXPECT_FALSE(qor::ActionManager::instance()->hasCategory("notify_test"));
    EXPECT_EQ(logged(PipesEffects::kNotify), 1);

    Vector2 leak(500.0f, 500.0f);
    std::vector<void*> first{&leak, const_cast<char*>("S"), const_cast<char*>("pp_done"), nullptr};
    EffectRegistry::instance()->playEffect(PipesEffects::kNotify, PipesObject::kNotifyRun, false, &first, 2);
    step();
    EXPECT_EQ(waterShown(), std::vector<Vector2>{leak});
    item("pp_done")->setState(5);
    std::vector<void*> second{const_cast<char*>("pp_done"), reinterpret_cast<void*>(std::intptr_t{1})};
    EffectRegistry::instance()->playEffect(PipesEffects::kNotify, PipesObject::kNotifyRun, false, &second, 2);
    step();
    EXPECT_TRUE(waterShown().empty());
    EXPECT_EQ(notified(), 1);
}
