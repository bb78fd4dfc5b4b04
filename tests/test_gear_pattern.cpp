// The gear-pattern board on the board fixture: two levels solved by clicks,
// the bound item's state choosing the level, the commands, a colour board's
// tiles saved and restored in both orders, a solved board that stays solved
// across a restore, the rotate rule against a table of its own, and the data
// the board refuses.

#include "BoardFixture.h"

#include "GearPatternObject.h"

#include "ActionLibrary.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "RollerBufferAppender.h"
#include "Sprite.h"
#include "StringHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace boardtest;
using qor::gui::GearPatternObject;

namespace {

constexpr float kLeft = 100.0f; // the board's position
constexpr float kTop = 100.0f;
constexpr float kCell = 40.0f;

// Teeth: north 0x01, east 0x04, south 0x10, west 0x40. Types registered:
// nothing, one tooth, a corner, a straight line, and the line as a fixed
// (inactive) tile.
constexpr const char* kCellTypes = "0:SPR_empty 1:SPR_end 5:SPR_corner 17:SPR_line 273:SPR_fixed";

// Level 0 is one column of three in the 3 x 3 grid: an end, a line, an end,
// each one left click from meshing. Level 1 is a ring round an empty middle
// whose bottom is a fixed line; each turning tile is one left click off.
constexpr const char* kPattern = "0 64 0 0 68 0 0 4 0 "
                                 "80 17 65 68 0 68 20 324 5";
constexpr const char* kSolution = "0 16 0 0 17 0 0 1 0 "
                                  "20 68 80 17 0 17 5 324 65";

struct GearData {
    std::string levels = "1x3 3x3";
    std::string pattern = kPattern;
    std::string solution = kSolution;
    std::string maxColumns = "3";
    std::string maxRows = "3";
    std::string cellSize = "40";
    std::string cellTypes = kCellTypes;
    std::string light = "SPR_lamp";
    std::string notify = "gp_turned";
    std::string colors = "0";
    std::string extra;
};

std::string boardElement(const GearData& d)
{
    return "<gear-pattern-object><id>gp_board</id><position>100 100</position>"
           "<columns-rows-on-level>" + d.levels + "</columns-rows-on-level>"
           "<pattern-numbers-0>" + d.pattern + "</pattern-numbers-0>"
           "<solution-numbers-0>" + d.solution + "</solution-numbers-0>"
           "<max-columns>" + d.maxColumns + "</max-columns><max-rows>" + d.maxRows + "</max-rows>"
           "<cell-size>" + d.cellSize + "</cell-size><finish-effect>EffectTestGearFinish</finish-effect>"
           "<item-to-notify>" + d.notify + "</item-to-notify><cell-types>" + d.cellTypes + "</cell-types>"
           "<light-sprite>" + d.light + "</light-sprite><colors>" + d.colors + "</colors>" + d.extra +
           "</gear-pattern-object>";
}

std::string items(int level)
{
    return "<item><id>gp_board</id><visible>1</visible><enabled>1</enabled><state>" + std::to_string(level) +
           "</state></item><item><id>gp_turned</id><visible>1</visible><enabled>1</enabled><state>0</state></item>";
}

// The level text of every finish effect played, in order.
std::vector<std::string> gFinishes;
qor::ActionGraph* recordFinish(const char*, EffectRegistry::Arguments* arguments)
{
    gFinishes.emplace_back(arguments != nullptr && arguments->size() == 1 ? static_cast<const char*>((*arguments)[0])
                                                                          : "<bad arguments>");
    return nullptr;
}

// A reference for the rotate rule, from bit positions: each tooth moves
// `eighths` places clockwise; the inactive offset is not a tooth.
std::uint16_t referenceTurn(std::uint16_t number, int eighths)
{
    std::uint16_t teeth = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((number >> bit) & 1)
            teeth = static_cast<std::uint16_t>(teeth | (1u << (((bit + eighths) % 8 + 8) % 8)));
    return static_cast<std::uint16_t>((number & 0x100u) | teeth);
}

// What a player sees of a tile and what the board keeps of it.
struct TileView {
    int type, mask, rotation, active, lit, column, row;
    int sides[4];
    int gearFrame, gearShown;
    int lampFrame, lampShown;
    int colorFrame, colorShown, colorQuarter;
    bool operator==(const TileView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TileView& v)
{
    return out << "type " << v.type << " mask " << v.mask << " rotation " << v.rotation << " active " << v.active
               << " lit " << v.lit << " at " << v.column << "," << v.row << " sides " << v.sides[0] << v.sides[1]
               << v.sides[2] << v.sides[3] << " gear " << v.gearFrame << "/" << v.gearShown << " lamp "
               << v.lampFrame << "/" << v.lampShown << " colour " << v.colorFrame << "/" << v.colorShown << "/"
               << v.colorQuarter;
}

class GearPatternTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        qor::registerActionLibrary();
        registerCallbacks({GearPatternObject::callbacks()});
        EffectRegistry::instance()->registerEffect("EffectTestGearFinish", &recordFinish, EffectShape::Text);
        registerBoard<GearPatternObject>(GearPatternObject::kElementName);
        // Gear pictures are texture ids ending in "ImageMap", so colour mode
        // finds their colour sprite "TEX_gear_colorImageMap".
        textures = {"TEX_gearImageMap", "TEX_lamp", "TEX_paint"};
        sprites = {{"SPR_empty", "TEX_gearImageMap"},  {"SPR_end", "TEX_gearImageMap"},
                   {"SPR_corner", "TEX_gearImageMap"}, {"SPR_line", "TEX_gearImageMap"},
                   {"SPR_fixed", "TEX_gearImageMap"},  {"SPR_lamp", "TEX_lamp"},
                   {"SPR_plain", "TEX_lamp"},          {"TEX_gear_colorImageMap", "TEX_paint"}};
        gFinishes.clear();
    }

    void startWith(const GearData& data, int level = 0)
    {
        defineScene(items(level), boardElement(data));
        startBoard();
    }
    GearPatternObject* gear() const { return board<GearPatternObject>("gp_board"); }
    GearPatternObject::Cell& cell(int column, int row) const
    {
        return *gear()->getCells()[static_cast<std::size_t>(3 * row + column)];
    }
    void clickCell(int column, int row, int button = PlatformInputEvent::Left)
    {
        click(kLeft + kCell * column + kCell / 2, kTop + kCell * row + kCell / 2, button);
    }
    // Every lamp in grid order: its frame, or "-" when it is hidden.
    std::string lamps() const
    {
        std::string text;
        for (const auto& c : gear()->getCells())
            text += c->light->isVisible() ? static_cast<char>('0' + c->light->getFrame()) : '-';
        return text;
    }
    std::vector<int> types() const
    {
        std::vector<int> all;
        for (const auto& c : gear()->getCells())
            all.push_back(c->type);
        return all;
    }
    static std::vector<int> teethOf(const char* numbers, int level)
    {
        std::vector<int> all;
        std::istringstream in(numbers);
        int n = 0;
        for (int i = 0; in >> n; ++i)
            if (i / 9 == level)
                all.push_back(n & 0xFF);
        return all;
    }
    std::vector<TileView> tiles() const
    {
        std::vector<TileView> views;
        for (const auto& c : gear()->getCells()) {
            TileView v{c->type,   c->mask, c->rotation, c->active, c->lit, c->column, c->row,
                       {c->sides[0], c->sides[1], c->sides[2], c->sides[3]},
                       c->gear->getFrame(), c->gear->isVisible(), c->light->getFrame(), c->light->isVisible(),
                       -1, -1, -1};
            if (c->colorOverlay != nullptr) {
                v.colorFrame = c->colorOverlay->getFrame();
                v.colorShown = c->colorOverlay->isVisible();
                v.colorQuarter = static_cast<int>(std::lround(c->colorOverlay->getRotation() / (3.14159265 / 2)));
            }
            views.push_back(v);
        }
        return views;
    }
    // Clicks a tile and checks that the turn told the notify item.
    void turn(int column, int row, int button = PlatformInputEvent::Left)
    {
        item("gp_turned")->setState(0);
        clickCell(column, row, button);
        EXPECT_EQ(item("gp_turned")->getState(), 1) << "tile " << column << "," << row;
    }
    // The board started and played some way: what the saved-state tests save.
    void startPlayed()
    {
        startWith({});
        step();
        turn(1, 0);
    }
};

} // namespace

// Level 0 is played by clicks: each lamp lights when its teeth mesh, the
// last one finishes the level once with the item's state as the level, and
// the solved board ignores clicks. The data then sets the item's state and
// level 1 replaces every tile; its ring is solved the same way, a right
// click turning the other way and a fixed tile never turning.
TEST_F(GearPatternTest, TwoLevelsAreSolvedByClicksAndTheItemsStateChoosesTheLevel)
{
    startWith({});
    step();
    ASSERT_TRUE(gear()->isBuilt());
    EXPECT_EQ(gear()->getLevel(), 0);
    // One column in three: a window of column 1 only, every row.
    EXPECT_EQ(gear()->getFirstColumn(), 1);
    EXPECT_EQ(gear()->getEndColumn(), 2);
    EXPECT_EQ(gear()->getFirstRow(), 0);
    EXPECT_EQ(gear()->getEndRow(), 3);
    EXPECT_EQ(types(), teethOf(kPattern, 0));
    EXPECT_EQ(lamps(), "-0--0--0-");

    turn(1, 0);
    EXPECT_EQ(cell(1, 0).type, 0x10); // west became south
    EXPECT_EQ(cell(1, 0).rotation, 2);
    EXPECT_EQ(cell(1, 0).gear->getFrame(), 2);
    EXPECT_EQ(lamps(), "-0--0--0-"); // the line below still lies across
    turn(1, 1);
    EXPECT_EQ(lamps(), "-1--0--0-");
    EXPECT_TRUE(gFinishes.empty());
    turn(1, 2);
    ASSERT_TRUE(stepUntil([this] { return gear()->isSolved(); }));
    EXPECT_EQ(lamps(), "-1--1--1-");
    EXPECT_EQ(gFinishes, std::vector<std::string>{"0"});
    EXPECT_EQ(types(), teethOf(kSolution, 0));

    // Locked: a click changes nothing and tells nobody.
    item("gp_turned")->setState(0);
    clickCell(1, 0);
    step(3);
    EXPECT_EQ(cell(1, 0).type, 0x10);
    EXPECT_EQ(item("gp_turned")->getState(), 0);
    EXPECT_EQ(gFinishes.size(), 1u);

    // The next level within two updates; the old tiles leave the board.
    item("gp_board")->setState(1);
    step(2);
    ASSERT_EQ(gear()->getLevel(), 1);
    ASSERT_TRUE(gear()->isBuilt());
    EXPECT_FALSE(gear()->isSolved());
    for (std::uint32_t layer : {0u, 3u}) {
        ASSERT_NE(gear()->getLayer(layer), nullptr);
        EXPECT_EQ(gear()->getLayer(layer)->size(), 9u) << "layer " << layer;
    }
    EXPECT_EQ(types(), teethOf(kPattern, 1));
    // The empty middle shows no lamp; the fixed line meshes on its west only.
    EXPECT_EQ(lamps(), "0000-0000");
    EXPECT_FALSE(cell(1, 2).active);

    // A right click turns clockwise, a left one back.
    turn(0, 0, PlatformInputEvent::Right);
    EXPECT_EQ(cell(0, 0).type, 0x41);
    turn(0, 0);
    EXPECT_EQ(cell(0, 0).type, 0x50);
    // The fixed tile and the empty place don't turn and tell nobody.
    for (auto [column, row] : {std::pair{1, 2}, std::pair{1, 1}}) {
        item("gp_turned")->setState(0);
        clickCell(column, row);
        EXPECT_EQ(item("gp_turned")->getState(), 0);
    }
    EXPECT_EQ(types(), teethOf(kPattern, 1));

    const std::pair<int, int> ring[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}};
    for (const auto& [column, row] : ring) {
        EXPECT_FALSE(gear()->isSolved());
        turn(column, row);
    }
    ASSERT_TRUE(stepUntil([this] { return gear()->isSolved(); }));
    EXPECT_EQ(types(), teethOf(kSolution, 1));
    EXPECT_EQ(lamps(), "1111-1111");
    EXPECT_EQ(gFinishes, (std::vector<std::string>{"0", "1"}));
}

// The presses the board reads: the middle button is not taken, a press on
// the board left of or above its tiles is taken and changes nothing, and
// one on no tile passes on before the first build.
TEST_F(GearPatternTest, PressesOutsideTheTilesChangeNothing)
{
    startWith({});
    qor::MouseButtonPressEvent event;
    event.mPosition = qor::Vector2(kLeft + 60.0f, kTop + 20.0f);
    event.mButton = 0;
    // Nothing is built before the first update or render.
    EXPECT_TRUE(gear()->getCells().empty());
    EXPECT_FALSE(gear()->onMouseButtonPress(&event));
    step();
    event.mButton = 2;
    EXPECT_FALSE(gear()->onMouseButtonPress(&event));
    EXPECT_EQ(types(), teethOf(kPattern, 0));
    gear()->setPosition(kLeft + 10.0f, kTop + 10.0f); // the pick area reaches left of and above the tiles
    gear()->setHotspot(0.1f, 0.1f);
    event.mButton = 0;
    event.mPosition = qor::Vector2(kLeft + 5.0f, kTop + 60.0f);
    EXPECT_TRUE(gear()->onMouseButtonPress(&event));
    EXPECT_EQ(types(), teethOf(kPattern, 0));
    EXPECT_EQ(item("gp_turned")->getState(), 0);
}

// The load command builds the level the item names even when no update saw
// the change; reload puts the level back; skip ends it once however often
// it comes; reset after the end plays the level again.
TEST_F(GearPatternTest, CommandsLoadReloadSkipAndResetTheLevel)
{
    startWith({});
    step();
    item("gp_board")->setState(1);
    callback("ActionLoadGearPatternGame", "gp_board");
    EXPECT_EQ(gear()->getLevel(), 1);
    EXPECT_EQ(types(), teethOf(kPattern, 1));

    turn(0, 0);
    turn(1, 0);
    callback("ActionReloadPatternGame", "gp_board");
    EXPECT_EQ(types(), teethOf(kPattern, 1));
    EXPECT_EQ(cell(0, 0).rotation, 2);

    callback("ActionSkipGearPatternGame", "gp_board");
    callback("ActionSkipGearPatternGame", "gp_board");
    EXPECT_EQ(types(), teethOf(kSolution, 1));
    step(3);
    callback("ActionSkipGearPatternGame", "gp_board");
    step(3);
    EXPECT_TRUE(gear()->isSolved());
    EXPECT_EQ(gFinishes, std::vector<std::string>{"1"});
    // After a skip the frames and the turn counters agree.
    for (const auto& c : gear()->getCells())
        EXPECT_EQ(c->gear->getFrame(), c->rotation);

    callback("ActionResetGearPatternGame", "gp_board");
    EXPECT_FALSE(gear()->isSolved());
    EXPECT_EQ(types(), teethOf(kPattern, 1));
    EXPECT_EQ(lamps(), "0000-0000");
    turn(0, 0);
    EXPECT_EQ(cell(0, 0).type, 0x14);
    step(2);
    EXPECT_EQ(gFinishes.size(), 1u);

    // A command on another board's item, or on no item, is logged.
    const int wrong = logged("ActionSkipGearPatternGame", "names no item");
    callback("ActionSkipGearPatternGame", "nowhere");
    EXPECT_EQ(logged("ActionSkipGearPatternGame", "names no item"), wrong + 1);
    const int other = logged("ActionResetGearPatternGame", "needs a gear-pattern board's item");
    callback("ActionResetGearPatternGame", "gp_turned");
    EXPECT_EQ(logged("ActionResetGearPatternGame", "needs a gear-pattern board's item"), other + 1);
}

// A colour board saved mid-way comes back tile for tile: teeth, turns,
// side colours, lamps and every picture's frame, whether the save is given
// to a board that never started or to one that already built its level.
TEST_F(GearPatternTest, AColourBoardSavedMidWayRestoresEveryTileInBothOrders)
{
    GearData data;
    data.colors = "1";
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith(data, 1);
        step();
        ASSERT_TRUE(gear()->isBuilt());
        ASSERT_NE(cell(0, 0).colorOverlay, nullptr);
        const std::vector<TileView> start = tiles();
        turn(0, 0);
        turn(1, 0);
        turn(1, 0);
        clickCell(2, 1, PlatformInputEvent::Right); // a colour swap, no turn
        clickCell(0, 2, PlatformInputEvent::Right);
        turn(0, 2);
        const std::vector<TileView> before = tiles();
        // The swapped line: its overlay's other frame, its colours exchanged.
        EXPECT_EQ(before[5].colorFrame, 1);
        EXPECT_EQ(before[5].sides[1], 1);
        EXPECT_EQ(before[5].sides[3], 2);
        const TiXmlElement saved = save(gear());
        restore({saved}, {saveItem("gp_board")}, order);
        step();
        ASSERT_TRUE(gear()->isBuilt());
        EXPECT_EQ(gear()->getLevel(), 1);
        EXPECT_FALSE(gear()->needsLoad());
        const std::vector<TileView> after = tiles();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << "tile " << i;
        // And it plays on from there.
        turn(0, 0);
        EXPECT_EQ(cell(0, 0).rotation, (before[0].rotation + 3) % 4);
        EXPECT_TRUE(gFinishes.empty());
        // Reset puts the colours back too; a skip ends the level although a
        // solution holds no colours.
        callback("ActionResetGearPatternGame", "gp_board");
        EXPECT_EQ(tiles(), start);
        callback("ActionSkipGearPatternGame", "gp_board");
        step(2);
        EXPECT_TRUE(gear()->isSolved());
        EXPECT_EQ(gFinishes, std::vector<std::string>{"1"});
        gFinishes.clear();
        stopBoard();
    }
}

// A board saved after its finish comes back solved, its lamps lit, without
// playing the finish again; its level data round-trips with it.
TEST_F(GearPatternTest, ASolvedBoardStaysSolvedAcrossARestoreInBothOrders)
{
    for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
        SCOPED_TRACE(orderName(order));
        startWith({}, 1);
        step();
        callback("ActionSkipGearPatternGame", "gp_board");
        ASSERT_TRUE(stepUntil([this] { return gear()->isSolved(); }));
        ASSERT_EQ(gFinishes.size(), 1u);
        const TiXmlElement saved = save(gear());
        restore({saved}, {saveItem("gp_board")}, order);
        step(3);
        EXPECT_TRUE(gear()->isSolved());
        EXPECT_EQ(gFinishes.size(), 1u);
        EXPECT_EQ(lamps(), "1111-1111");
        EXPECT_EQ(types(), teethOf(kSolution, 1));
        // Locked still.
        item("gp_turned")->setState(0);
        clickCell(0, 0);
        EXPECT_EQ(item("gp_turned")->getState(), 0);
        // The definition's data survives the round trip unchanged.
        const TiXmlElement again = save(gear());
        for (const char* name : {"columns-rows-on-level", "pattern-numbers-0", "solution-numbers-0", "cell-types",
                                 "max-columns", "cell-size", "light-sprite", "item-to-notify", "finish-effect"}) {
            const TiXmlElement* first = saved.FirstChildElement(name);
            const TiXmlElement* second = again.FirstChildElement(name);
            ASSERT_NE(first, nullptr) << name;
            ASSERT_NE(second, nullptr) << name;
            EXPECT_STREQ(first->GetText() != nullptr ? first->GetText() : "",
                         second->GetText() != nullptr ? second->GetText() : "")
                << name;
        }
        gFinishes.clear();
        stopBoard();
    }
}

// Numbers are written 100 to an element; a load after another replaces the
// lists and the tiles, never adds to them.
TEST_F(GearPatternTest, ListsAreSavedAHundredToAnElementAndLoadsReplace)
{
    // 250 numbers: one 1 x 1 level of ones and 249 more.
    GearData data;
    data.levels = "1x1";
    data.maxColumns = "1";
    data.maxRows = "1";
    std::string many;
    for (int i = 0; i < 250; ++i)
        appendWord(many, std::to_string(i % 2 == 0 ? 1 : 4));
    data.pattern = many;
    data.solution = many;
    startWith(data);
    step();
    TiXmlElement saved = save(gear());
    const char* counts[] = {"100", "100", "50", "0", "0"};
    for (int part = 0; part < 5; ++part) {
        const std::string name = "pattern-numbers-" + std::to_string(part);
        const TiXmlElement* child = saved.FirstChildElement(name.c_str());
        ASSERT_NE(child, nullptr) << name;
        const std::string text = child->GetText() != nullptr ? child->GetText() : "";
        std::istringstream in(text);
        int n = 0;
        int count = 0;
        while (in >> n)
            ++count;
        EXPECT_EQ(std::to_string(count), counts[part]) << name;
        EXPECT_TRUE(text.empty() || (text.front() != ' ' && text.back() != ' ')) << name;
    }
    gear()->load(&saved);
    gear()->load(&saved);
    EXPECT_EQ(gear()->getConfig().patternNumbers.size(), 250u);
    EXPECT_EQ(gear()->getConfig().solutionNumbers.size(), 250u);
    EXPECT_EQ(gear()->getConfig().levelSizes.size(), 1u);
    EXPECT_EQ(gear()->getCells().size(), 1u);
    EXPECT_EQ(gear()->getLayer(0)->size(), 1u);
    EXPECT_EQ(gear()->getLayer(3)->size(), 1u);
}

// The rotate rule over every cell number against a reference of its own:
// the teeth turn, the inactive offset stays. Each cell type registers its
// four orientations, each with the teeth a half turn round as its mask, and
// no other entry; 0x105 (an inactive corner) checks 0x50, not 0x58.
TEST_F(GearPatternTest, TheRotateRuleAndTheCellTypeTableMatchAReferenceForAll512Numbers)
{
    for (std::uint16_t n = 0; n < 512; ++n)
        for (int steps : {1, 2, 4, 7, -1, -2, -4, 8}) {
            ASSERT_EQ(GearPatternObject::turned(n, steps), referenceTurn(n, steps)) << n << " by " << steps;
        }
    EXPECT_EQ(GearPatternObject::turned(0x105, 4), 0x150);

    for (std::uint16_t t = 0; t < 512; ++t) {
        SCOPED_TRACE(t);
        GearPatternObject board;
        const std::string number = std::to_string(t);
        TiXmlDocument document;
        document.Parse(("<gear-pattern-object><columns-rows-on-level>1x1</columns-rows-on-level>"
                        "<pattern-numbers-0>" + number + "</pattern-numbers-0><solution-numbers-0>" + number +
                        "</solution-numbers-0><max-columns>1</max-columns><max-rows>1</max-rows>"
                        "<cell-size>10</cell-size><cell-types>" + number + ":SPR_x</cell-types>"
                        "</gear-pattern-object>").c_str());
        board.load(document.RootElement());
        ASSERT_TRUE(board.isUsable());
        GearPatternObject::CellType expected[512];
        for (int r = 0; r < 4; ++r) {
            const std::uint16_t k = referenceTurn(t, 2 * r);
            expected[k] = {"SPR_x", r, referenceTurn(static_cast<std::uint16_t>(k & 0xFF), 4)};
        }
        const auto& table = board.getConfig().cellTypes;
        for (std::size_t k = 0; k < 512; ++k) {
            EXPECT_EQ(table[k].spriteName, expected[k].spriteName) << k;
            if (!expected[k].spriteName.empty()) {
                EXPECT_EQ(table[k].rotation, expected[k].rotation) << k;
                EXPECT_EQ(table[k].mask, expected[k].mask) << k;
            }
        }
        if (t == 0x105) {
            EXPECT_EQ(table[0x105].mask, 0x50);
        }
    }
}

// A pattern or solution number is kept as its low 16 bits, as the board
// has always stored it: 65537 is 1. Only what then lies past the table is
// refused.
TEST_F(GearPatternTest, NumbersAreKeptAsTheirLow16Bits)
{
    const struct {
        const char* number;
        bool usable;
        std::uint16_t kept;
    } cases[] = {
        {"1", true, 1}, {"65537", true, 1}, {"-65535", true, 1}, {"65536", true, 0}, {"66048", false, 0},
        {"65535", false, 0}, {"-1", false, 0}, {"4294967297", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        GearPatternObject board;
        TiXmlDocument document;
        document.Parse((std::string("<gear-pattern-object><columns-rows-on-level>1x1</columns-rows-on-level>"
                                    "<pattern-numbers-0>") + c.number + "</pattern-numbers-0><solution-numbers-0>" +
                        c.number + "</solution-numbers-0><max-columns>1</max-columns><max-rows>1</max-rows>"
                                   "<cell-size>10</cell-size><cell-types>0:SPR_x 1:SPR_x</cell-types>"
                                   "</gear-pattern-object>")
                           .c_str());
        board.load(document.RootElement());
        EXPECT_EQ(board.isUsable(), c.usable);
        if (c.usable) {
            EXPECT_EQ(board.getConfig().patternNumbers, std::vector<std::uint16_t>{c.kept});
            EXPECT_EQ(board.getConfig().solutionNumbers, std::vector<std::uint16_t>{c.kept});
        }
    }
}

// Data the board can't play is logged with the board's id and leaves it
// without tiles: clicks pass on and the commands change nothing.
TEST_F(GearPatternTest, DefinitionsItCannotPlayAreRefusedAndLogged)
{
    struct Bad {
        const char* what;
        void (*change)(GearData&);
        const char* logs;
    };
    const Bad cases[] = {
        {"number past the table", [](GearData& d) { d.pattern = "0 64 0 0 68 0 0 512 0 80 17 65 68 0 68 20 324 5"; },
         "outside 0..511"},
        {"negative number", [](GearData& d) { d.solution = "-1 16 0 0 17 0 0 1 0 20 68 80 17 0 17 5 324 65"; },
         "outside 0..511"},
        {"512 in its low 16 bits", [](GearData& d) { d.pattern = "66048 64 0 0 68 0 0 4 0 80 17 65 68 0 68 20 324 5"; },
         "outside 0..511"},
        {"more than 500 numbers",
         [](GearData& d) {
             for (int i = 0; i < 492; ++i)
                 d.pattern += " 0";
         },
         "more than 500 numbers"},
        {"short pattern", [](GearData& d) { d.pattern = "0 64 0 0 68 0 0 4 0 80 17 65"; }, "pattern-numbers is short"},
        {"short solution", [](GearData& d) { d.solution = "0 16 0"; }, "solution-numbers is short"},
        {"level word", [](GearData& d) { d.levels = "1x3 3"; }, "strOneLevel.size()==2"},
        {"no levels", [](GearData& d) { d.levels = ""; }, "no levels"},
        {"level wider than the grid", [](GearData& d) { d.levels = "1x3 4x3"; }, "does not fit"},
        {"zero cell size", [](GearData& d) { d.cellSize.assign(1, '0'); }, "no size"},
        {"empty grid", [](GearData& d) { d.maxRows.assign(1, '0'); }, "no cells"},
        {"cell type item", [](GearData& d) { d.cellTypes = "0:SPR_empty 1SPR_end"; }, "strCellType.size()==2"},
        {"cell type past the table", [](GearData& d) { d.cellTypes = std::string(kCellTypes) + " 600:SPR_end"; },
         "outside 0..511"},
        {"unregistered number", [](GearData& d) { d.cellTypes = "0:SPR_empty 1:SPR_end 5:SPR_corner 17:SPR_line"; },
         "no cell type registers"},
        {"no gear sprite", [](GearData& d) { d.cellTypes = std::string(kCellTypes) + " 1:SPR_none"; },
         "sprite!=NULL"},
        {"no lamp sprite", [](GearData& d) { d.light = "SPR_none"; }, "lightSprite!=NULL"},
        {"no notify item", [](GearData& d) { d.notify = "nowhere"; }, "item-to-notify"},
        {"colours without ImageMap",
         [](GearData& d) {
             d.colors = "1";
             d.cellTypes = std::string(kCellTypes) + " 0:SPR_plain";
         },
         "colorSprite!=NULL"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        GearData data;
        c.change(data);
        startWith(data);
        step(2);
        ASSERT_NE(gear(), nullptr);
        EXPECT_FALSE(gear()->isUsable());
        EXPECT_TRUE(gear()->getCells().empty());
        EXPECT_GE(logged(c.logs, "board: gp_board"), 1);
        qor::MouseButtonPressEvent event;
        event.mPosition = qor::Vector2(kLeft + 60.0f, kTop + 20.0f);
        EXPECT_FALSE(gear()->onMouseButtonPress(&event));
        for (const char* command : {"ActionLoadGearPatternGame", "ActionReloadPatternGame",
                                    "ActionSkipGearPatternGame", "ActionResetGearPatternGame"})
            callback(command, "gp_board");
        step(2);
        EXPECT_TRUE(gear()->getCells().empty());
        EXPECT_TRUE(gFinishes.empty());
        stopBoard();
    }
}

// Every number of the definition and the saved tiles at the extremes. A
// grid side, a cell size (whose product with the columns would overflow), a
// level size, a cell number or a level out of the board's bounds leaves a
// definition inert with one line naming the element and the file; a saved
// element given to the running board, a saved tile's value out of bounds
// included, is refused whole with such a line, and the board plays on with
// its tiles.
TEST_F(GearPatternTest, NumbersOutOfBoundsLeaveADefinitionInertAndRefuseASavedState)
{
    GearData data;
    data.colors = "1";
    data.extra = "<level>0</level>";
    const std::vector<NumberAt> definition = {
        {"max-columns", -1, {"0"}},
        {"max-rows", -1, {"0"}},
        {"cell-size", -1, {"0"}},
        {"columns-rows-on-level", 0, {}, false, "%x3"},
        {"columns-rows-on-level", 1, {}, false, "3x%"},
        {"pattern-numbers-0", 0, {"0"}},
        {"solution-numbers-0", 1, {"0"}},
        {"cell-types", 1, {"0"}, false, "%:SPR_end"},
        {"level", -1, {"0"}},
    };
    const auto play = [this] {
        step(2);
        render();
        clickCell(0, 0);
        clickCell(1, 1, PlatformInputEvent::Right);
        for (const char* command : {"ActionLoadGearPatternGame", "ActionReloadPatternGame",
                                    "ActionSkipGearPatternGame", "ActionResetGearPatternGame"})
            callback(command, "gp_board");
        step(2);
    };
    const auto inert = [this] { return !gear()->isUsable() && gear()->getCells().empty(); };
    expectExtremesBothWays(
        definition, boardElement(data),
        [this](const std::string& element) {
            defineScene(items(0), element);
            startBoard();
        },
        play, inert,
        {.board = [this] { return gear(); },
         .items = [this] { return std::vector<TiXmlElement>{saveItem("gp_board")}; }});

    const std::vector<NumberAt> savedTiles = {
        {"cell-state", 1, {"0"}}, {"cell-state", 2, {"0"}}, {"cell-state", 4, {"0"}},
        {"cell-state", 5, {"0"}}, {"cell-state", 6, {"0"}}, {"blue-0", -1, {"0"}},
    };
    expectExtremesInSave(
        savedTiles,
        [&] {
            startWith(data);
            step();
            turn(1, 0);
        },
        [this] { return gear(); }, play, [this] { return !gear()->isUsable(); },
        [this] { return std::vector<TiXmlElement>{saveItem("gp_board")}; });
}

// A saved element of another grid or other levels given to the built board
// (its own save with a side or the level list changed, or a side of 0) is
// refused with one line; the board keeps its tiles and plays on.
TEST_F(GearPatternTest, ASavedStateOfAnotherShapeIsRefusedByTheBuiltBoard)
{
    expectSavedShapesJudged({{{"max-columns"}, "4"},
                             {{"max-rows"}, "2"},
                             {{"max-rows"}, "0"},
                             {{"columns-rows-on-level", 1}, "3x3 1x1"}},
                            [this] { startPlayed(); },
                            [this] { return gear(); },
                            [this] {
                                clickCell(1, 1);
                                clickCell(1, 2, PlatformInputEvent::Right);
                                for (const char* command : {"ActionSkipGearPatternGame", "ActionResetGearPatternGame"})
                                    callback(command, "gp_board");
                                step(2);
                            },
                            [this] { return !gear()->isUsable(); });
}

// Its save given back before and after the board started, and again as a
// second journal would: it saves what it was given and plays on.
TEST_F(GearPatternTest, ASaveIsRestoredInBothOrdersAndTwiceAsItWasSaved)
{
    expectSaveRestoredInBothOrdersAndTwice(
        [this] { startPlayed(); },
        [this] { return gear(); },
        [this] {
            callback("ActionSkipGearPatternGame", "gp_board");
            step(2);
            EXPECT_TRUE(gear()->isSolved());
        },
        [this] { return !gear()->isUsable(); },
        [this] { return std::vector<TiXmlElement>{saveItem("gp_board")}; });
}

// A level the board doesn't have is logged once and leaves it without
// tiles, which never count as solved; the next good level builds.
TEST_F(GearPatternTest, ALevelOutsideTheLevelsLeavesTheBoardEmptyUntilTheNextOne)
{
    startWith({}, 5);
    step(4);
    render();
    EXPECT_TRUE(gear()->isUsable());
    EXPECT_TRUE(gear()->getCells().empty());
    EXPECT_FALSE(gear()->isBuilt());
    EXPECT_EQ(logged("not one of the board's levels", "level: 5"), 1);
    EXPECT_TRUE(gFinishes.empty());
    qor::MouseButtonPressEvent event;
    event.mPosition = qor::Vector2(kLeft + 60.0f, kTop + 20.0f);
    EXPECT_FALSE(gear()->onMouseButtonPress(&event));
    item("gp_board")->setState(1);
    step(2);
    EXPECT_TRUE(gear()->isBuilt());
    EXPECT_EQ(types(), teethOf(kPattern, 1));
}

// A saved element whose tiles don't fit the grid, restored before or after
// the board started, is refused whole with one line: the board keeps its
// state, the level built from its pattern.
TEST_F(GearPatternTest, SavedTilesThatDoNotFitRefuseTheSavedStateWhole)
{
    struct Bad {
        const char* what;
        void (*change)(TiXmlElement& cells);
    };
    const Bad cases[] = {
        {"a tile short",
         [](TiXmlElement& cells) { cells.RemoveChild(cells.LastChild("cell")); }},
        {"a state of six values",
         [](TiXmlElement& cells) {
             TiXmlElement* state = cells.FirstChildElement("cell")->FirstChildElement("cell-state");
             state->Clear();
             state->InsertEndChild(TiXmlText("1 64 4 0 3 0"));
         }},
        {"a tile out of place",
         [](TiXmlElement& cells) {
             TiXmlElement* state = cells.FirstChildElement("cell")->FirstChildElement("cell-state");
             state->Clear();
             state->InsertEndChild(TiXmlText("1 0 0 1 0 2 2"));
         }},
        {"no lamp",
         [](TiXmlElement& cells) {
             TiXmlElement* first = cells.FirstChildElement("cell");
             first->RemoveChild(first->FirstChild("cell-light"));
         }},
    };
    for (const Bad& c : cases)
        for (RestoreOrder order : {RestoreOrder::BeforeStart, RestoreOrder::AfterStart}) {
            SCOPED_TRACE(std::string(c.what) + ", " + orderName(order));
            startWith({});
            step();
            turn(1, 0);
            TiXmlElement saved = save(gear());
            c.change(*saved.FirstChildElement("cells"));
            const int before = logged("refused whole", "board: gp_board");
            restore({saved}, {saveItem("gp_board")}, order);
            EXPECT_EQ(logged("refused whole", "board: gp_board"), before + 1);
            EXPECT_EQ(logged("Saved gear tiles do not fit"), 0);
            step(2);
            ASSERT_TRUE(gear()->isBuilt());
            EXPECT_EQ(types(), teethOf(kPattern, 0));
            stopBoard();
        }
}
