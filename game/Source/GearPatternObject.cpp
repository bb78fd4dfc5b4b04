/*
 * Runs a tile puzzle: the player turns toothed tiles on a grid until every active one is lit,
 * which plays an effect and locks the board. load checks a definition before taking it, and
 * prepare builds the level chosen by the state of the bound adventure item. A press changes one
 * tile and relights its neighbourhood; update then looks for the win. Tiles lie row by row over
 * the full grid, and neighbours are found by that order. Changes to the tiles end in keepSnapshot,
 * whose copy save writes out under a mutex.
 */
#include "GearPatternObject.h"

#include "BoardSupport.h"
#include "CallbackLookup.h"

#include "EffectRegistry.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAItem.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "ThreadManager.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "GearPatternObject";
constexpr std::uint32_t kLightLayer = 0;
constexpr std::uint32_t kColorLayer = 2;
constexpr std::uint32_t kGearLayer = 3;
// Passed to playEffect for the finish effect, while the three above go to add for the tile's
// sprites; the value shared with kColorLayer ties nothing together.
constexpr std::uint32_t kLogicLayer = 2;

// Column and row offsets of the eight directions, bit 0 (north) clockwise.
constexpr std::int32_t kOffsets[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

std::string number(std::int64_t value)
{
    // The smallest 64-bit integer takes 20 characters with its sign, so 24 bytes hold any value
    // and the closing null.
    char digits[24];
    std::snprintf(digits, sizeof(digits), "%lld", static_cast<long long>(value));
    return digits;
}

// One saved element's share of a number list.
std::string joined(const std::vector<std::uint16_t>& values, std::size_t first, std::size_t end)
{
    // Parts past the end of the list come back empty, and the last filled part may be short: 250
    // numbers cut by hundreds give 100, 100, 50 and then empty parts. The early return also keeps
    // the first iterator inside the vector.
    if (first >= values.size())
        return {};
    return BoardSupport::joinNumbers(std::vector<std::int32_t>(
        values.begin() + static_cast<std::ptrdiff_t>(first),
        values.begin() + static_cast<std::ptrdiff_t>(std::min(end, values.size()))));
}

// The first child element of the named child, or null.
TiXmlElement* innerElement(TiXmlElement* parent, const char* name)
{
    TiXmlElement* holder = parent->FirstChildElement(name);
    return holder != nullptr ? holder->FirstChildElement() : nullptr;
}

// A sprite made from a saved element; anything else is deleted.
std::unique_ptr<Sprite> savedSprite(TiXmlElement* element)
{
    if (element == nullptr)
        return nullptr;
    // The unique pointer owns whatever was created, so an object of another class is destroyed on
    // the early return, and a null object fails the cast in the same way. Ownership is passed on
    // once the class is known.
    std::unique_ptr<GraphicObject> object(createObjectFromElement(element));
    if (dynamic_cast<Sprite*>(object.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<Sprite>(static_cast<Sprite*>(object.release()));
}

// Side codes (north, east, south, west) a type starts with in colour mode;
// any other type has none.
void startCodes(std::uint16_t type, std::int32_t* sides)
{
    // A row lists the orientations of one shape, but its codes belong to the shape at rotation 0,
    // not to the type looked up. 0x05 has bits 0 and 2, north and east, and the codes {1, 2, 0, 0}
    // name just these two sides. 0x14, the same shape turned, gets the same codes, and startSides
    // turns them into place.
    struct Start {
        std::uint16_t types[4];
        std::int32_t codes[4];
    };
    static constexpr Start kStarts[] = {
        {{0x05, 0x14, 0x41, 0x50}, {1, 2, 0, 0}}, // two teeth at a right angle
        {{0x11, 0x44, 0x11, 0x44}, {1, 0, 2, 0}}, // two opposite teeth
        {{0x15, 0x45, 0x51, 0x54}, {1, 1, 0, 2}}, // three teeth
        {{0x55, 0x55, 0x55, 0x55}, {1, 1, 2, 2}}, // four teeth
    };
    for (int i = 0; i < 4; ++i)
        sides[i] = 0;
    // No type stands in two rows, so the order of the search does not matter. A type missing from
    // the table keeps the zeros set above, which updateLight lets match either colour.
    for (const Start& start : kStarts)
        if (std::find(std::begin(start.types), std::end(start.types), type) != std::end(start.types))
            for (int i = 0; i < 4; ++i)
                sides[i] = start.codes[i];
}

// One quarter turn clockwise of the side codes: the new side i is the old
// side i - 1; counter-clockwise the other way.
void turnSides(std::int32_t* sides, bool clockwise)
{
    // The copy is needed because the sides are overwritten in place. Clockwise, {1, 2, 0, 0}
    // becomes {0, 1, 2, 0}: what faced north now faces east. Adding 3 instead of subtracting 1
    // keeps the index from going below zero.
    const std::int32_t old[4] = {sides[0], sides[1], sides[2], sides[3]};
    for (int i = 0; i < 4; ++i)
        sides[i] = clockwise ? old[(i + 3) % 4] : old[(i + 1) % 4];
}

// The tiles of a rebuild or a restore reuse the ids of the tiles they
// replace. The save writer's pass takes the records of changed and removed
// objects under these two locks (nested as the saving manager nests them):
// held while the tiles are swapped, a pass never sees the old tiles taken
// out without the new ones put in, so no saved game lists a tile as removed
// and deletes its namesake on loading.
class TileSwapGuard {
public:
    TileSwapGuard() : mRemoved(LockId::RemovedEngineObjects), mChanged(LockId::ChangedEngineObjects) {}

private:
    // Members are constructed in the order of their declarations, whatever the initializer list
    // says. Exchanging these two lines would exchange the order of locking and could deadlock with
    // a thread that nests the locks the other way round.
    ThreadManager::ScopedLock mRemoved;
    ThreadManager::ScopedLock mChanged;
};

// Gives radians: a rotation of 3 is three quarter turns, about 4.71.
float quarterTurns(std::int32_t rotation)
{
    return static_cast<float>(rotation) * static_cast<float>(std::numbers::pi / 2.0);
}

} // namespace

GearPatternObject::GearPatternObject()
{
    setCropContent(false);
    // Presses are read from the board's position down and right, where its
    // tiles are drawn: the pick area starts there too.
    setHotspot(0.0f, 0.0f);
}

GearPatternObject::~GearPatternObject() = default;

// Works in eighths of a turn, so a quarter turn is 2 steps and a half turn 4; negative steps go
// counter-clockwise. 0x41 (north and west) turned by 2 becomes 0x82, then 0x104, which wraps to
// 0x05 (north and east).
std::uint16_t GearPatternObject::turned(std::uint16_t number, std::int32_t steps)
{
    // The tile's teeth are the low 8 bits; the inactive offset is kept apart
    // so a turn never folds it into a tooth.
    const auto offset = static_cast<std::uint16_t>(number & ~0xFFu);
    std::uint32_t bits = number & 0xFFu;
    // The remainder of a negative number is not positive in C++, so 8 is added before the second
    // remainder: -2 gives 6, and six eighths clockwise end where two counter-clockwise do.
    const std::int32_t eighths = ((steps % 8) + 8) % 8;
    for (std::int32_t i = 0; i < eighths; ++i) {
        bits *= 2;
        // The bit pushed out at the top is north-west, and it comes back as bit 0, north. Without
        // the wrap a tooth would be lost in the 8-bit result or run into the offset.
        if (bits > 255)
            bits = (bits & 0xFEu) | 1u;
    }
    return static_cast<std::uint16_t>(offset | bits);
}

// Hands over the address of mBroken, the flag that update, render, presses and the commands test
// before they touch the tiles. A later load that is taken clears it again before its own result is
// known.
void GearPatternObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "gear-pattern", getId(), mFile, why);
}

// The item is looked up on each call and no pointer to it is kept, so an item that comes or goes
// between calls needs no bookkeeping here. The board's own id serves as the fallback key.
qor::pa::PAItem* GearPatternObject::boundItem() const
{
    if (qor::pa::PAItem* item = qor::pa::PAItem::fromObject(this))
        return item;
    return BoardSupport::findItem(getIdString());
}

// Takes the grid and the lists as arguments, so readSavedCells can ask about a definition not yet
// taken while levelFits asks about the members. Levels follow one another, each over the full
// grid: level 2 of an 8 by 8 grid ends at 3 * 64 = 192, and both lists must reach that far.
bool GearPatternObject::fitsLevel(const Config& config, std::int32_t columns, std::int32_t rows, std::int32_t level)
{
    if (level < 0 || static_cast<std::size_t>(level) >= config.levelSizes.size())
        return false;
    const std::size_t end =
        (static_cast<std::size_t>(level) + 1) * static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    return config.patternNumbers.size() >= end && config.solutionNumbers.size() >= end;
}

bool GearPatternObject::levelFits(std::int32_t level) const
{
    return fitsLevel(mConfig, mMaxColumns, mMaxRows, level);
}

// Centres the level in the grid: 6 columns on a grid of 10 start at column 2 and end before column
// 8. Places outside the window still get tiles, hidden and inactive, so indexes remain those of
// the full grid. A level out of range leaves the window as it was.
void GearPatternObject::computeWindow()
{
    if (mLevel < 0 || static_cast<std::size_t>(mLevel) >= mConfig.levelSizes.size())
        return;
    const auto [columns, rows] = mConfig.levelSizes[static_cast<std::size_t>(mLevel)];
    mFirstColumn = (mMaxColumns - columns) / 2;
    mFirstRow = (mMaxRows - rows) / 2;
    mEndColumn = mMaxColumns - mFirstColumn;
    mEndRow = mMaxRows - mFirstRow;
}

bool GearPatternObject::insideWindow(std::int32_t column, std::int32_t row) const
{
    return column >= mFirstColumn && column < mEndColumn && row >= mFirstRow && row < mEndRow;
}

// The sprites are deleted here by hand, each taken off the board first so that it keeps no pointer
// to a dead child. Both callers that swap tiles hold a TileSwapGuard. Setting mAllDirty makes the
// next keepSnapshot start its saved tiles afresh, even when the new board has as many tiles as the
// old.
void GearPatternObject::clearCells()
{
    for (const std::unique_ptr<Cell>& cell : mCellList)
        for (Sprite* sprite : {cell->gear, cell->light, cell->colorOverlay})
            if (sprite != nullptr) {
                remove(sprite);
                delete sprite;
            }
    mCellList.clear();
    mDirty.clear();
    mAllDirty = true;
}

// ---- definition and saved state ---------------------------------------------

bool GearPatternObject::readNumbers(TiXmlElement* element, const char* prefix, std::vector<std::uint16_t>* numbers,
                                    BoardSupport::Bounds* bounds)
{
    // Parts are optional and are appended in the order 0, 1, 2 and so on, so a missing part closes
    // up instead of leaving a gap. The length of a single part is not checked, just the total.
    for (std::size_t part = 0; part < kListElements; ++part) {
        const std::string name = prefix + number(static_cast<std::int64_t>(part));
        const TiXmlElement* child = element->FirstChildElement(name.c_str());
        if (child == nullptr || child->GetText() == nullptr)
            continue;
        for (const std::string& word : BoardSupport::wordsOf(child->GetText())) {
            // Kept as its low 16 bits (65537 is 1); one past the table
            // would index outside it.
            std::int32_t value = 0;
            // The full 32-bit range is accepted first and cut to 16 bits afterwards, so -1 becomes
            // 65535 and is refused below. The result in whole has to be tested too: a word that is
            // no number could otherwise pass as the initial 0.
            const bool whole = BoardSupport::wholeWithin(word, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max(), &value);
            const auto kept = static_cast<std::uint16_t>(value);
            if (!whole || kept >= kTableSize) {
                bounds->fault("a cell number lies outside 0..511 (number < 512), element: " + name +
                              ", number: " + word);
                return false;
            }
            numbers->push_back(kept);
        }
    }
    // A saved game holds five elements of 100: more would need a sixth.
    if (numbers->size() > kMaxNumbers) {
        bounds->fault(std::string("\"") + prefix + "0..4\" hold more than 500 numbers, numbers: " +
                      number(static_cast<std::int64_t>(numbers->size())));
        return false;
    }
    return true;
}

bool GearPatternObject::readCellTypes(const std::string& text, Config* config, BoardSupport::Bounds* bounds)
{
    // A second load replaces the table, never adds to it.
    config->cellTypes = {};
    // Kept word for word because keepSnapshot writes cell-types back from this text; the table no
    // longer tells which items it was filled from.
    config->cellTypesText = text;
    qor::WordListReader items(kComponent, text.c_str(), "cell types as number:sprite separated by blanks");
    for (const std::string& item : items.getWords()) {
        const std::vector<std::string> parts = splitString(item.c_str(), ':');
        std::int32_t base = 0;
        if (parts.size() != 2 || parts[1].empty()) {
            bounds->fault("a cell type is not \"number:sprite\" (strCellType.size()==2), element: cell-types, "
                          "item: \"" +
                          item + "\"");
            return false;
        }
        if (!BoardSupport::wholeWithin(parts[0], 0, static_cast<std::int32_t>(kTableSize) - 1, &base)) {
            bounds->fault("a cell type lies outside 0..511, element: cell-types, item: \"" + item + "\"");
            return false;
        }
        // The four orientations of the picture: a quarter turn clockwise per
        // frame; the lamp checks the teeth turned a half turn.
        auto k = static_cast<std::uint16_t>(base);
        // A frame that comes to a number already filled overwrites it. Two opposite teeth run
        // through 0x11, 0x44, 0x11, 0x44, so 0x11 ends with rotation 2 and 0x44 with 3. Four
        // teeth, 0x55, stay the same number and end with rotation 3.
        for (std::int32_t rotation = 0; rotation < 4; ++rotation) {
            if (rotation > 0)
                k = turned(k, 2);
            CellType& entry = config->cellTypes[k];
            entry.spriteName = parts[1];
            entry.rotation = rotation;
            // A tooth asks for the opposite tooth next door. North, bit 0, becomes mask bit 4: the
            // south tooth that the tile above has to show. updateLight depends on the mask having
            // this form.
            entry.mask = turned(static_cast<std::uint16_t>(k & 0xFFu), 4);
        }
    }
    return true;
}

// Later checks build on earlier ones: sizes are known to be positive before they are multiplied,
// and levels are known to exist before they are counted. The first fault ends the check.
bool GearPatternObject::validateDefinition(const Reading& r, BoardSupport::Bounds* bounds)
{
    const Config& config = r.config;
    if (r.maxColumns <= 0 || r.maxRows <= 0) {
        bounds->fault("its grid has no cells, max-columns: " + number(r.maxColumns) + ", max-rows: " +
                      number(r.maxRows));
        return false;
    }
    if (config.cellWidth <= 0 || config.cellHeight <= 0) {
        bounds->fault("its cells have no size, cell-size: " + number(config.cellWidth));
        return false;
    }
    if (config.levelSizes.empty()) {
        bounds->fault("it has no levels (columns-rows-on-level)");
        return false;
    }
    for (std::size_t level = 0; level < config.levelSizes.size(); ++level) {
        const auto [columns, rows] = config.levelSizes[level];
        if (columns <= 0 || rows <= 0 || columns > r.maxColumns || rows > r.maxRows) {
            bounds->fault("level " + number(static_cast<std::int64_t>(level)) + " of " + number(columns) + "x" +
                          number(rows) + " does not fit its " + number(r.maxColumns) + "x" + number(r.maxRows) +
                          " grid");
            return false;
        }
    }
    // Each level fills a whole grid in the lists, however small its window: three levels on a 10
    // by 10 grid need 300 numbers in each list. Longer lists are accepted.
    const std::size_t needed =
        config.levelSizes.size() * static_cast<std::size_t>(r.maxColumns) * static_cast<std::size_t>(r.maxRows);
    for (const auto& [name, list] : {std::pair{"pattern-numbers", &config.patternNumbers},
                                     std::pair{"solution-numbers", &config.solutionNumbers}}) {
        if (list->size() < needed) {
            bounds->fault(std::string(name) + " is short: its levels need " +
                          number(static_cast<std::int64_t>(needed)) + " numbers, it holds " +
                          number(static_cast<std::int64_t>(list->size())));
            return false;
        }
        // The whole list is checked, places outside a level's window included, since buildBoard
        // makes a gear sprite for every place of the grid. Using n as an index relies on
        // readNumbers having refused numbers past the table.
        for (std::uint16_t n : *list)
            if (config.cellTypes[n].spriteName.empty()) {
                bounds->fault(std::string(name) + " uses a number no cell type registers, number: " + number(n));
                return false;
            }
    }
    return true;
}

std::string GearPatternObject::readSavedCells(const Reading& reading, TiXmlElement* cells, const std::string& file,
                                              std::vector<SavedTile>* tiles)
{
    // The result is empty on success and otherwise gives the reason. After a fault the list still
    // holds the tiles read so far, but their sprites are in unique pointers, so dropping the list
    // frees them. The board itself is not touched here.
    std::vector<SavedTile>& read = *tiles;
    read.clear();
    const auto expected = static_cast<std::size_t>(reading.maxColumns) * static_cast<std::size_t>(reading.maxRows);
    if (!fitsLevel(reading.config, reading.maxColumns, reading.maxRows, reading.level))
        return "the saved level " + number(reading.level) + " is not one of its levels";
    for (TiXmlElement* element = cells->FirstChildElement("cell"); element != nullptr;
         element = element->NextSiblingElement("cell")) {
        const std::size_t index = read.size();
        if (index >= expected)
            return "more tiles than the grid's " + number(static_cast<std::int64_t>(expected));
        SavedTile r;
        r.gear = savedSprite(innerElement(element, "cell-sprite"));
        r.light = savedSprite(innerElement(element, "cell-light"));
        if (reading.colorMode)
            r.overlay = savedSprite(innerElement(element, "cell-color"));
        if (r.gear == nullptr || r.light == nullptr || (reading.colorMode && r.overlay == nullptr))
            return "tile " + number(static_cast<std::int64_t>(index)) + " lacks a sprite";
        const XmlFieldReader cellFields(element, file.c_str());
        BoardSupport::Bounds cellBounds(cellFields);
        if (reading.colorMode)
            for (int side = 0; side < 4; ++side) // the side colours: none, one or the other
                cellBounds.read(("blue-" + number(side)).c_str(), &r.cell.sides[side], 0, 2);
        const TiXmlElement* state = element->FirstChildElement("cell-state");
        qor::WordListReader words(kComponent, state != nullptr && state->GetText() != nullptr ? state->GetText() : "",
                                  "active, type, mask, lit, rotation, column and row");
        // The count is tested first, because the words taken by index further down exist only if
        // it held. A tile without a cell-state is read as an empty text and leaves here as well.
        if (!words.exactly(7) || !words.read(0, &r.cell.active) || !words.read(3, &r.cell.lit))
            return "tile " + number(static_cast<std::int64_t>(index)) +
                   " has no state of seven values (stateValues.size()==7)";
        // Teeth and lamp mask of 8 bits, a quarter turn, and each tile at its
        // own place: neighbours are found by the list's order.
        const std::vector<std::string>& w = words.getWords();
        // On a grid 8 columns wide the tile with index 10 must say column 2, row 1. Passing the
        // expected number as both lower and upper limit turns the range check into a test for
        // equality.
        const auto column = static_cast<std::int32_t>(index % static_cast<std::size_t>(reading.maxColumns));
        const auto row = static_cast<std::int32_t>(index / static_cast<std::size_t>(reading.maxColumns));
        std::int32_t type = 0;
        std::int32_t mask = 0;
        std::int32_t rotation = 0;
        // good() stands last to bring in faults from the side colours, which were read above
        // without looking at the outcome.
        if (!cellBounds.word("cell-state", 1, w[1], &type, 0, 255) ||
            !cellBounds.word("cell-state", 2, w[2], &mask, 0, 255) ||
            !cellBounds.word("cell-state", 4, w[4], &rotation, 0, 3) ||
            !cellBounds.word("cell-state", 5, w[5], &r.cell.column, column, column) ||
            !cellBounds.word("cell-state", 6, w[6], &r.cell.row, row, row) || !cellBounds.good())
            return "tile " + number(static_cast<std::int64_t>(index)) + " has a state outside the grid's rules, " +
                   cellBounds.why();
        r.cell.type = static_cast<std::uint16_t>(type);
        r.cell.mask = static_cast<std::uint16_t>(mask);
        r.cell.rotation = static_cast<std::int16_t>(rotation);
        read.push_back(std::move(r));
    }
    if (read.size() != expected)
        return "the grid has " + number(static_cast<std::int64_t>(expected)) + " tiles, the save " +
               number(static_cast<std::int64_t>(read.size()));
    return {};
}

// Works on a copy that starts with the board's present values. The number lists, the level sizes
// and the lamp sprite are emptied first, so they have to come from the element; no member of the
// board changes here.
void GearPatternObject::readDefinition(TiXmlElement* element, const XmlFieldReader& fields, Reading* r,
                                       BoardSupport::Bounds* bounds)
{
    Config& config = r->config;
    config.patternNumbers.clear();
    config.solutionNumbers.clear();
    config.levelSizes.clear();
    config.lightSprite.clear();
    // Every number within the board's bounds before a tile is built: a cell
    // size times the columns must not overflow.
    bool good = true;
    if (const TiXmlElement* child = element->FirstChildElement("columns-rows-on-level");
        child != nullptr && child->GetText() != nullptr) {
        qor::WordListReader words(kComponent, child->GetText(), "level sizes as columnsxrows separated by blanks");
        for (std::size_t i = 0; i < words.size() && good; ++i) {
            const std::string& word = words.getWords()[i];
            const std::vector<std::string> parts = splitString(word.c_str(), 'x');
            std::int32_t columns = 0;
            std::int32_t rows = 0;
            if (parts.size() != 2) {
                bounds->fault("a level size is not \"columnsxrows\" (strOneLevel.size()==2), word: \"" + word +
                              "\"");
                good = false;
            } else if (bounds->word("columns-rows-on-level", i, parts[0], &columns, 1, BoardSupport::kMaxCount) &&
                       bounds->word("columns-rows-on-level", i, parts[1], &rows, 1, BoardSupport::kMaxCount)) {
                config.levelSizes.emplace_back(columns, rows);
            }
        }
    }
    // The flag good stops the reading of lists at the first list fault, while the plain fields
    // below are read in any case. Range faults are remembered by bounds, so both are asked before
    // the definition is validated as a whole.
    good = good && readNumbers(element, "pattern-numbers-", &config.patternNumbers, bounds);
    good = good && readNumbers(element, "solution-numbers-", &config.solutionNumbers, bounds);
    bounds->read("max-columns", &r->maxColumns, 0, BoardSupport::kMaxCount);
    bounds->read("max-rows", &r->maxRows, 0, BoardSupport::kMaxCount);
    // One number serves both directions: the height follows the width, and keepSnapshot therefore
    // writes the width alone.
    if (bounds->read("cell-size", &config.cellWidth, 0, static_cast<std::int32_t>(BoardSupport::kMaxUnits)) ==
        XmlFieldReader::Result::Read)
        config.cellHeight = config.cellWidth;
    fields.read("finish-effect", &r->finishEffect);
    fields.read("item-to-notify", &r->itemToNotify);
    std::string cellTypes;
    if (fields.read("cell-types", &cellTypes) == XmlFieldReader::Result::Read && good)
        good = readCellTypes(cellTypes, &config, bounds);
    fields.read("need-load", &r->needLoad);
    fields.read("light-sprite", &config.lightSprite);
    bounds->read("level", &r->level, 0, BoardSupport::kMaxCount);
    fields.read("colors", &r->colorMode);
    // Lowered before the read, because the copy came from the board: a solved board would
    // otherwise pass its flag on to an element that says nothing about it.
    r->solved = false;
    fields.read("solved", &r->solved);
    if (good && bounds->good())
        validateDefinition(*r, bounds);
}

// Works in two stages. The element is first read into locals, and when takesWhole declines them
// the function leaves with the members as they were. After that the old tiles go, the flags are
// lowered and the new values are moved in.
void GearPatternObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    const std::string file = fields.getFile();
    BoardSupport::Bounds bounds(fields);
    // A built board takes a saved state of its own grid and levels only.
    if (mBuilt && !mBroken) {
        bounds.keeps("max-columns", mMaxColumns);
        bounds.keeps("max-rows", mMaxRows);
        bounds.keepsCount("columns-rows-on-level", mConfig.levelSizes.size());
    }
    // Read whole before any of it is taken; the saved tiles of a board that
    // holds a state with the rest.
    Reading reading{mConfig,   mMaxColumns, mMaxRows,   mLevel,  mFinishEffect,
                    mItemToNotify, mNeedLoad, mColorMode, mSolved};
    readDefinition(element, fields, &reading, &bounds);
    // A board that already holds a good state has its saved tiles checked before anything is
    // taken, so a fault in them counts against the whole element and the present board stays in
    // play.
    const bool holds = mTaken && !mBroken;
    TiXmlElement* cells = element->FirstChildElement("cells");
    std::vector<SavedTile> tiles;
    std::string tilesFault;
    const bool tilesRead = holds && cells != nullptr && bounds.good();
    if (tilesRead)
        bounds.fault(tilesFault = readSavedCells(reading, cells, file, &tiles));
    if (!BoardSupport::takesWhole(bounds, holds, kComponent, "gear-pattern board", getId(), file))
        return;
    GraphicObject::load(element);
    mFile = file;
    mTaken = true;
    // Taken before clearCells and held to the end of the function, so the removal of the old
    // tiles, the placing of new ones and the new snapshot fall under one hold of the locks.
    const TileSwapGuard guard;
    clearCells();
    mBuilt = false;
    mSkipPending = false;
    mBroken = false;
    mMissingItemLogged = false;
    mBadLevelLogged = false;
    mConfig = std::move(reading.config);
    mMaxColumns = reading.maxColumns;
    mMaxRows = reading.maxRows;
    mLevel = reading.level;
    mFinishEffect = std::move(reading.finishEffect);
    mItemToNotify = std::move(reading.itemToNotify);
    mNeedLoad = reading.needLoad;
    mColorMode = reading.colorMode;
    mSolved = reading.solved;

    const bool good = bounds.good();
    if (!good)
        refuse(bounds.why());
    if (good) {
        // The window is not saved, as it follows from the level and the grid. A restored board
        // needs it at the first press, when updateLight asks insideWindow about the neighbours.
        computeWindow();
        if (cells != nullptr) {
            if (!tilesRead)
                tilesFault = readSavedCells(reading, cells, file, &tiles);
            if (tilesFault.empty()) {
                placeSavedCells(&tiles);
                mBuilt = true;
            } else {
                QOR_LOG_COMPONENT(kComponent);
                QOR_LOG_ERROR("Saved gear tiles do not fit the board, the level is built afresh: "
                              << tilesFault << ", board: " << getId() << ", file: " << file);
                mNeedLoad = true;
                mSolved = false;
            }
        }
    }
    // Without a size of its own the board picks over its grid.
    if (good && getSize() == Vector2())
        setSize(static_cast<float>(mMaxColumns) * static_cast<float>(mConfig.cellWidth),
                static_cast<float>(mMaxRows) * static_cast<float>(mConfig.cellHeight));
    markAllDirty();
    keepSnapshot(true);
}

// Ownership moves from the unique pointers to the raw pointers of the cell, and place puts the
// sprites on the board. The cell size and mSolved must be set by now, since positions and lamp
// frames come from them. The list's order, checked by readSavedCells, becomes the grid order.
void GearPatternObject::placeSavedCells(std::vector<SavedTile>* tiles)
{
    for (SavedTile& r : *tiles) {
        auto cell = std::make_unique<Cell>(r.cell);
        cell->gear = r.gear.release();
        cell->light = r.light.release();
        cell->colorOverlay = r.overlay.release();
        // A solved board showed every lamp lit.
        cell->light->setFrame(cell->lit || mSolved ? 1 : 0);
        place(*cell);
        mCellList.push_back(std::move(cell));
    }
}

// Takes the level and the tiles from the snapshot, not from the live cells, so a save on another
// thread does not read tiles the main thread is changing. InsertEndChild copies the node it is
// given, which leaves the snapshot whole for the next save.
void GearPatternObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    element->SetValue(kElementName);
    std::lock_guard<std::mutex> lock(mSnapshotMutex);
    for (const std::unique_ptr<TiXmlElement>& child : mSnapshot.definition)
        element->InsertEndChild(*child);
    BoardSupport::appendText(element, "need-load", mSnapshot.needLoad ? "1" : "0");
    BoardSupport::appendText(element, "level", number(mSnapshot.level));
    BoardSupport::appendText(element, "solved", mSnapshot.solved ? "1" : "0");
    TiXmlElement cells("cells");
    char count[16];
    std::snprintf(count, sizeof(count), "%u", static_cast<unsigned>(mSnapshot.cells.size()));
    BoardSupport::appendText(&cells, "cells-size", count);
    // The holder element is written even when there is no sprite to put in it; readSavedCells then
    // reports that the tile lacks a sprite.
    const auto hold = [](TiXmlElement* cell, const char* name, const std::unique_ptr<TiXmlElement>& saved) {
        TiXmlElement holder(name);
        if (saved != nullptr)
            holder.InsertEndChild(*saved);
        cell->InsertEndChild(holder);
    };
    for (const SavedCell& saved : mSnapshot.cells) {
        TiXmlElement cell("cell");
        hold(&cell, "cell-sprite", saved.gear);
        if (mSnapshot.colorMode) {
            hold(&cell, "cell-color", saved.color);
            for (int side = 0; side < 4; ++side)
                BoardSupport::appendText(&cell, ("blue-" + number(side)).c_str(), number(saved.sides[side]));
        }
        hold(&cell, "cell-light", saved.light);
        BoardSupport::appendText(&cell, "cell-state", saved.state);
        cells.InsertEndChild(cell);
    }
    element->InsertEndChild(cells);
}

// Bits are added, not set, so a gear change and a lamp change on the same tile before the next
// snapshot are both kept. An index past the list is ignored, as when mDirty is empty after
// clearCells; the next snapshot is a full one then anyway.
void GearPatternObject::markDirty(std::size_t index, std::uint8_t parts)
{
    if (index < mDirty.size())
        mDirty[index] = static_cast<std::uint8_t>(mDirty[index] | parts);
}

void GearPatternObject::markAllDirty()
{
    mAllDirty = true;
}

// Main thread: what changed goes into the snapshot save reads, and the next
// save pass writes the board.
void GearPatternObject::keepSnapshot(bool definitionChanged)
{
    // Turning sprites into XML is the slow part and is done before the mutex is taken; under it
    // finished nodes are moved in, so a save waits briefly. The definition is rebuilt on request
    // alone, because load is the one place that changes it.
    std::vector<std::unique_ptr<TiXmlElement>> definition;
    if (definitionChanged) {
        const auto add = [&](const char* name, const std::string& text) {
            auto child = std::make_unique<TiXmlElement>(name);
            child->InsertEndChild(TiXmlText(text.c_str()));
            definition.push_back(std::move(child));
        };
        std::string levels;
        for (const auto& [columns, rows] : mConfig.levelSizes)
            appendWord(levels, number(columns) + "x" + number(rows));
        add("columns-rows-on-level", levels);
        for (std::size_t part = 0; part < kListElements; ++part)
            add(("pattern-numbers-" + number(static_cast<std::int64_t>(part))).c_str(),
                joined(mConfig.patternNumbers, part * kPerListElement, (part + 1) * kPerListElement));
        add("colors", mColorMode ? "1" : "0");
        for (std::size_t part = 0; part < kListElements; ++part)
            add(("solution-numbers-" + number(static_cast<std::int64_t>(part))).c_str(),
                joined(mConfig.solutionNumbers, part * kPerListElement, (part + 1) * kPerListElement));
        add("max-columns", number(mMaxColumns));
        add("max-rows", number(mMaxRows));
        add("cell-size", number(mConfig.cellWidth));
        add("cell-types", mConfig.cellTypesText);
        add("finish-effect", mFinishEffect);
        add("item-to-notify", mItemToNotify);
        add("light-sprite", mConfig.lightSprite);
    }
    // Marks for a different number of tiles are of no use, so every tile is then saved afresh. In
    // the partial case the snapshot's list still has the length of mCellList from the last full
    // pass, which is what makes indexing it by change.index valid.
    const bool rebuiltAll = mAllDirty || mDirty.size() != mCellList.size();
    if (rebuiltAll)
        mDirty.assign(mCellList.size(), kAllParts);
    mAllDirty = false;
    const auto savedOf = [](Sprite* sprite) -> std::unique_ptr<TiXmlElement> {
        if (sprite == nullptr)
            return nullptr;
        auto element = std::make_unique<TiXmlElement>("sprite");
        sprite->save(element.get());
        return element;
    };
    struct Change {
        std::size_t index;
        std::uint8_t parts;
        SavedCell cell;
    };
    std::vector<Change> changed;
    for (std::size_t i = 0; i < mCellList.size(); ++i) {
        const std::uint8_t parts = mDirty[i];
        if (parts == 0)
            continue;
        mDirty[i] = 0;
        const Cell& cell = *mCellList[i];
        Change change{i, parts, {}};
        if ((parts & kGearPart) != 0)
            change.cell.gear = savedOf(cell.gear);
        if ((parts & kLightPart) != 0)
            change.cell.light = savedOf(cell.light);
        if ((parts & kColorPart) != 0)
            change.cell.color = savedOf(cell.colorOverlay);
        // Sides and state are small and are copied for each marked tile whatever its bits say. A
        // turn marks the gear, yet it changes type, mask and rotation too, and those travel in the
        // state text.
        for (int side = 0; side < 4; ++side)
            change.cell.sides[side] = cell.sides[side];
        // Seven integers of at most 11 characters and six blanks make 83, so 96 bytes hold any
        // state. The order has to match the one readSavedCells reads: active, type, mask, lit,
        // rotation, column, row.
        char state[96];
        std::snprintf(state, sizeof(state), "%d %d %d %d %d %d %d", cell.active ? 1 : 0, cell.type, cell.mask,
                      cell.lit ? 1 : 0, cell.rotation, cell.column, cell.row);
        change.cell.state = state;
        changed.push_back(std::move(change));
    }
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        if (definitionChanged)
            mSnapshot.definition = std::move(definition);
        if (rebuiltAll) {
            mSnapshot.cells.clear();
            mSnapshot.cells.resize(mCellList.size());
        }
        for (Change& change : changed) {
            SavedCell& saved = mSnapshot.cells[change.index];
            // The bits are asked again because an unmarked part is null in the change; moving it
            // in regardless would wipe the sprite saved earlier.
            if ((change.parts & kGearPart) != 0)
                saved.gear = std::move(change.cell.gear);
            if ((change.parts & kLightPart) != 0)
                saved.light = std::move(change.cell.light);
            if ((change.parts & kColorPart) != 0)
                saved.color = std::move(change.cell.color);
            for (int side = 0; side < 4; ++side)
                saved.sides[side] = change.cell.sides[side];
            saved.state = std::move(change.cell.state);
        }
        mSnapshot.colorMode = mColorMode;
        // finish lowers mBuilt as well, so mSolved has to be asked too: a solved board must not be
        // written as one that waits for a build.
        mSnapshot.needLoad = !mBuilt && !mSolved;
        mSnapshot.level = mLevel;
        mSnapshot.solved = mSolved;
    }
    // Comes after the new snapshot is in place and the mutex released, so a save that follows
    // finds the finished data.
    markChanged();
}

// ---- building and playing ----------------------------------------------------

void GearPatternObject::place(Cell& cell)
{
    // Half a cell is added to reach the middle of the tile: column 2 with cells 60 wide lies at
    // 2.5 * 60 = 150.
    const Vector2 centre(static_cast<float>(mConfig.cellWidth) * (static_cast<float>(cell.column) + 0.5f),
                         static_cast<float>(mConfig.cellHeight) * (static_cast<float>(cell.row) + 0.5f));
    cell.gear->setPosition(centre);
    add(cell.gear, kGearLayer);
    if (cell.colorOverlay != nullptr) {
        cell.colorOverlay->setPosition(centre);
        add(cell.colorOverlay, kColorLayer);
    }
    cell.light->setPosition(centre);
    add(cell.light, kLightLayer);
}

// Begins with the codes of the unturned shape and turns them as far as the tile is turned. Type
// 0x11 with rotation 2 starts as {1, 0, 2, 0}, becomes {0, 1, 0, 2} and ends as {2, 0, 1, 0}. The
// overlay gets the same angle and its first frame, which undoes any swapColors.
void GearPatternObject::startSides(Cell& cell) const
{
    startCodes(cell.type, cell.sides);
    for (std::int32_t i = 0; i < cell.rotation; ++i)
        turnSides(cell.sides, true);
    if (cell.colorOverlay != nullptr) {
        cell.colorOverlay->setRotation(quarterTurns(cell.rotation));
        cell.colorOverlay->setFrame(0);
    }
}

void GearPatternObject::buildBoard()
{
    const TileSwapGuard guard;
    // Lowered before the checks, so that a build which fails is not tried again at every call of
    // prepare. Each way out of this function goes through keepSnapshot, as the snapshot would
    // otherwise go on showing tiles that clearCells has deleted.
    mNeedLoad = false;
    clearCells();
    mBuilt = false;
    mSolved = false;
    mSkipPending = false;
    if (mBroken)
        return keepSnapshot(false);
    if (!levelFits(mLevel)) {
        // Not the board's fault but the level's: a later level change builds.
        if (!mBadLevelLogged) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A gear-pattern level is not one of the board's levels (0.."
                          << static_cast<std::int64_t>(mConfig.levelSizes.size()) - 1 << "), board: " << getId()
                          << ", level: " << mLevel);
        }
        // Gives one message for a run of bad levels; the flag falls again when a level fits or a
        // load is taken.
        mBadLevelLogged = true;
        return keepSnapshot(false);
    }
    mBadLevelLogged = false;
    // Asked before any tile is made, so a wrong name shows at build time. Later on notifyTurn
    // passes over a missing item in silence.
    if (!mItemToNotify.empty() && BoardSupport::findItem(mItemToNotify) == nullptr) {
        refuse("no item to notify, item-to-notify: \"" + mItemToNotify + "\"");
        return keepSnapshot(false);
    }
    computeWindow();
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    const std::string sceneId = getScene() != nullptr ? getScene()->getId() : "";
    const std::size_t cells = static_cast<std::size_t>(mMaxColumns) * static_cast<std::size_t>(mMaxRows);
    // The level's numbers begin after those of the lower levels: with 64 places in the grid, level
    // 2 starts at number 128.
    const std::size_t base = static_cast<std::size_t>(mLevel) * cells;
    mCellList.reserve(cells);
    for (std::int32_t r = 0; r < mMaxRows; ++r)
        for (std::int32_t c = 0; c < mMaxColumns; ++c) {
            const std::int32_t k = mMaxColumns * r + c;
            const std::uint16_t n = mConfig.patternNumbers[base + static_cast<std::size_t>(k)];
            const CellType& entry = mConfig.cellTypes[n];
            auto cell = std::make_unique<Cell>();
            cell->gear = definitions->createSprite(entry.spriteName.c_str());
            cell->light = definitions->createSprite(mConfig.lightSprite.c_str());
            std::string overlayName;
            // The overlay's name is made from the gear's texture: "brassImageMap" gives
            // "brass_colorImageMap", and whatever follows "ImageMap" is dropped.
            if (mColorMode && cell->gear != nullptr) {
                const std::string texture = cell->gear->getTextureId();
                const std::size_t cut = texture.find("ImageMap");
                if (cut != std::string::npos)
                    overlayName = texture.substr(0, cut) + "_colorImageMap";
                cell->colorOverlay = definitions->createSprite(overlayName.c_str());
            }
            if (cell->gear == nullptr || cell->light == nullptr || (mColorMode && cell->colorOverlay == nullptr)) {
                // Put together before the deletes below, because the last case still asks the gear
                // for its texture.
                const std::string why =
                    cell->gear == nullptr    ? "no gear sprite (sprite!=NULL), sprite: \"" + entry.spriteName + "\""
                    : cell->light == nullptr ? "no lamp sprite (lightSprite!=NULL), light-sprite: \"" +
                                                   mConfig.lightSprite + "\""
                                             : "no colour sprite (colorSprite!=NULL), sprite: \"" + overlayName +
                                                   "\" from texture \"" + cell->gear->getTextureId() + "\"";
                // The failing tile is not in mCellList yet, so clearCells would miss its sprites.
                // Deleting the null ones among them does nothing.
                delete cell->gear;
                delete cell->light;
                delete cell->colorOverlay;
                clearCells();
                refuse(why);
                return keepSnapshot(false);
            }
            cell->gear->setId((sceneId + "_sprite_" + number(k)).c_str());
            cell->light->setId((sceneId + "_light_" + number(k)).c_str());
            if (cell->colorOverlay != nullptr)
                cell->colorOverlay->setId((sceneId + "_color_" + number(k)).c_str());
            // The full number picks the table entry and decides whether the tile can be turned;
            // its low 8 bits are the teeth. A number of 0x105 is stored as type 0x05.
            cell->active = n < kInactive;
            cell->type = static_cast<std::uint16_t>(n & 0xFFu);
            cell->mask = entry.mask;
            cell->rotation = static_cast<std::int16_t>(entry.rotation);
            cell->column = c;
            cell->row = r;
            // A tile without teeth keeps this value, since updateLight passes over it. That is why
            // empty places do not hold up the win test in update.
            cell->lit = true;
            // The frame agrees with the flag, as a restored lamp's does.
            cell->light->setFrame(1);
            cell->gear->setFrame(cell->rotation);
            if (mColorMode)
                startSides(*cell);
            if (!insideWindow(c, r)) {
                // A place outside the level shows nothing, its lamp neither.
                cell->active = false;
                cell->gear->setVisible(false);
                cell->light->setVisible(false);
                if (cell->colorOverlay != nullptr)
                    cell->colorOverlay->setVisible(false);
            }
            if (cell->type == 0) {
                cell->light->setVisible(false);
                if (cell->colorOverlay != nullptr)
                    cell->colorOverlay->setVisible(false);
            }
            place(*cell);
            mCellList.push_back(std::move(cell));
        }
    // Fixed gears too: their lamps show how they mesh from the start.
    for (const std::unique_ptr<Cell>& cell : mCellList)
        updateLight(*cell);
    mBuilt = !mCellList.empty();
    mSolved = false;
    markAllDirty();
    keepSnapshot(false);
}

// The lamp is lit when every bit of the mask is answered by the neighbour it points to; an empty
// mask is lit at once. Neighbours are read through mCellList, so the grid must be complete and all
// its teeth set. For that reason buildBoard and applyNumbers call this in a second loop.
void GearPatternObject::updateLight(Cell& cell)
{
    if (cell.type == 0)
        return;
    bool lit = true;
    // Take an east tooth, bit 2: the mask holds bit 6, and from it toward comes out as 2, east
    // again. The tile on the right must then have bit 6, its west tooth.
    for (std::int32_t bit = 0; bit < 8 && lit; ++bit) {
        const std::uint16_t b = static_cast<std::uint16_t>(1u << bit);
        if ((cell.mask & b) == 0)
            continue;
        // The tooth points the opposite way of the bit it wants back.
        const std::int32_t toward = (bit + 4) % 8;
        const std::int32_t column = cell.column + kOffsets[toward][0];
        const std::int32_t row = cell.row + kOffsets[toward][1];
        // A tooth that reaches over the window's edge has no partner, so the lamp stays dark. The
        // test also keeps the index below within the list, because the window lies inside the
        // grid.
        if (!insideWindow(column, row)) {
            lit = false;
            break;
        }
        const Cell& other = *mCellList[static_cast<std::size_t>(mMaxColumns * row + column)];
        if ((other.type & b) == 0) {
            lit = false;
            break;
        }
        if (mColorMode && other.type != 0 && (kOffsets[toward][0] == 0 || kOffsets[toward][1] == 0)) {
            // The facing sides: east against west, south against north.
            const std::int32_t mine = toward / 2;
            // Direction 2 is east, side 1, and the neighbour's facing side is 3, west. Diagonal
            // directions have no side code, which is why the condition above lets straight ones
            // through alone.
            const std::int32_t theirs = (mine + 2) % 4;
            // Code 0 on either side goes with any colour; 1 against 2 puts the lamp out.
            if (cell.sides[mine] != 0 && other.sides[theirs] != 0 && cell.sides[mine] != other.sides[theirs])
                lit = false;
        }
    }
    cell.lit = lit;
    cell.light->setFrame(lit ? 1 : 0);
}

// Called by both rotations but not by swapColors, so a change of colours leaves the item's state
// alone. An item that has gone since the build is passed over.
void GearPatternObject::notifyTurn()
{
    if (mItemToNotify.empty())
        return;
    if (qor::pa::PAItem* item = BoardSupport::findItem(mItemToNotify))
        item->setState(1);
}

// Rotation, frame, overlay, sides, teeth and mask describe the same turn and have to change
// together. 0x05 (north and east) becomes 0x41 (north and west), and rotation 0 wraps to 3. Lamps
// are left to the caller, since those of the neighbours may change as well.
void GearPatternObject::rotateCounterClockwise(Cell& cell)
{
    notifyTurn();
    cell.rotation = static_cast<std::int16_t>(cell.rotation == 0 ? 3 : cell.rotation - 1);
    cell.gear->setFrame(cell.rotation);
    if (mColorMode && cell.colorOverlay != nullptr) {
        cell.colorOverlay->setRotation(quarterTurns(cell.rotation));
        turnSides(cell.sides, false);
    }
    cell.type = turned(cell.type, -2);
    cell.mask = mConfig.cellTypes[cell.type].mask;
}

void GearPatternObject::rotateClockwise(Cell& cell)
{
    notifyTurn();
    cell.rotation = static_cast<std::int16_t>(cell.rotation == 3 ? 0 : cell.rotation + 1);
    cell.gear->setFrame(cell.rotation);
    if (mColorMode && cell.colorOverlay != nullptr) {
        cell.colorOverlay->setRotation(quarterTurns(cell.rotation));
        turnSides(cell.sides, true);
    }
    cell.type = turned(cell.type, 2);
    // readCellTypes registers all four orientations of a base number, so the turned type has an
    // entry of its own to take the mask from.
    cell.mask = mConfig.cellTypes[cell.type].mask;
}

// Picture and codes change together, or the lamps would disagree with what is shown. {1, 2, 0, 0}
// becomes {2, 1, 0, 0}; sides without a colour stay 0, and a second call restores everything.
void GearPatternObject::swapColors(Cell& cell)
{
    if (cell.colorOverlay != nullptr)
        cell.colorOverlay->setFrame((cell.colorOverlay->getFrame() + 1) % 2);
    for (std::int32_t& side : cell.sides)
        side = side == 1 ? 2 : side == 2 ? 1 : side;
}

// The result tells whether the press is used up. Once a board with tiles is hit, presses that turn
// nothing are swallowed too. False is left for a miss, a board without tiles, and a button other
// than 0 or 1 on a tile that could turn.
bool GearPatternObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr || !hitTest(event->mPosition.x, event->mPosition.y))
        return false;
    // Nothing to turn before the first build (or on a board it refused):
    // the press goes on to what lies below.
    if (mBroken || mCellList.empty())
        return false;
    if (mSolved)
        return true;
    const Vector2 local = event->mPosition - getPosition();
    // Sorted out before the division, so that neither index can fall below zero.
    if (local.x < 0.0f || local.y < 0.0f)
        return true;
    // In floats first: a board drawn larger than its grid is pressed past it.
    const float across = std::floor(local.x / static_cast<float>(mConfig.cellWidth));
    const float down = std::floor(local.y / static_cast<float>(mConfig.cellHeight));
    // Comes before the casts because converting a float too large for the integer type is
    // undefined. Written as a negated less-than, it turns away NaN as well.
    if (!(across < static_cast<float>(mMaxColumns)) || !(down < static_cast<float>(mMaxRows)))
        return true;
    const auto column = static_cast<std::int32_t>(across);
    const auto row = static_cast<std::int32_t>(down);
    Cell& cell = *mCellList[static_cast<std::size_t>(mMaxColumns * row + column)];
    if (!cell.active || cell.type == 0)
        return true;
    const auto clicked = static_cast<std::size_t>(mMaxColumns * row + column);
    if (event->mButton == 0) {
        rotateCounterClockwise(cell);
        // The colour bit is set without colour mode too; the overlay is null then, and
        // keepSnapshot stores it as null.
        markDirty(clicked, kGearPart | kColorPart);
    } else if (event->mButton == 1 && mColorMode) {
        swapColors(cell);
        markDirty(clicked, kColorPart);
    } else if (event->mButton == 1) {
        rotateClockwise(cell);
        markDirty(clicked, kGearPart);
    } else {
        return false;
    }
    // A lamp depends on its own tile and the eight around it, so one changed tile can affect lamps
    // in this 3 by 3 block and nowhere else. In a corner of the grid 4 tiles remain of it. Marking
    // just the lamps that changed keeps the next snapshot short.
    for (std::int32_t c = column - 1; c <= column + 1; ++c)
        for (std::int32_t r = row - 1; r <= row + 1; ++r) {
            if (c < 0 || r < 0 || c >= mMaxColumns || r >= mMaxRows)
                continue;
            const auto index = static_cast<std::size_t>(mMaxColumns * r + c);
            Cell& near = *mCellList[index];
            const bool wasLit = near.lit;
            const std::int32_t frame = near.light->getFrame();
            updateLight(near);
            if (near.lit != wasLit || near.light->getFrame() != frame)
                markDirty(index, kLightPart);
        }
    keepSnapshot(false);
    return true;
}

// True means that mLevel agrees with the item's state, not that the build went well; update
// therefore tests mBuilt and the list itself.
bool GearPatternObject::prepare()
{
    qor::pa::PAItem* item = boundItem();
    if (item == nullptr) {
        if (!mMissingItemLogged) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A gear-pattern board has no adventure item of its id to choose its level, board: "
                          << getId());
        }
        mMissingItemLogged = true;
        return false;
    }
    // buildBoard lowers mNeedLoad on every path, so one request leads to one attempt.
    if (mNeedLoad) {
        mLevel = item->getState();
        buildBoard();
    }
    // A changed item state merely asks for a build, which the next call from update or render
    // carries out. Since this comes before update's test of mSolved, a finished level gives way to
    // the next one here.
    if (mLevel != item->getState()) {
        mNeedLoad = true;
        return false;
    }
    return true;
}

void GearPatternObject::update(float)
{
    deletePending();
    if (mBroken || !prepare())
        return;
    // An empty list is a board not built, never a solved one.
    if (!mBuilt || mSolved || mCellList.empty())
        return;
    bool allLit = true;
    // Tiles that cannot be turned may stay dark without holding up the win.
    for (const std::unique_ptr<Cell>& cell : mCellList)
        if (cell->active && !cell->lit) {
            allLit = false;
            break;
        }
    if (allLit || mSkipPending)
        finish();
}

void GearPatternObject::render(float x, float y)
{
    Frame::render(x, y);
    // Done after drawing, so a build that update has asked for can be ready by the next frame.
    if (!mBroken)
        prepare();
}

void GearPatternObject::finish()
{
    // The frames are set without touching the lit flags, so a skipped board with unmatched colours
    // looks complete as well.
    for (const std::unique_ptr<Cell>& cell : mCellList)
        cell->light->setFrame(1);
    // Raised before the effect is played, so an update reached in the meantime stops at its test
    // and does not finish the level twice.
    mSolved = true;
    mSkipPending = false;
    qor::pa::PAItem* item = boundItem();
    // The buffer is on the stack and its address goes into arguments, so the text lasts through
    // the playEffect call and no longer than this function. An int needs at most 11 characters and
    // the closing null.
    char level[16];
    std::snprintf(level, sizeof(level), "%d", item != nullptr ? item->getState() : mLevel);
    std::vector<void*> arguments{level};
    BoardSupport::playEffect(mFinishEffect, EffectShape::Text, {"finish-effect", mFile.c_str()}, mRunName.c_str(),
                             &arguments, kLogicLayer);
    // The tiles stay in mCellList although mBuilt falls. For that reason skip and reset ask
    // whether the list is empty and do not go by this flag.
    mBuilt = false;
    markAllDirty();
    keepSnapshot(false);
}

// Callers must have checked levelFits and that there are tiles. The list covers the full grid, so
// its size is also the count of numbers per level. Sprites, places and the active flags are kept;
// teeth, mask and rotation are replaced.
void GearPatternObject::applyNumbers(const std::vector<std::uint16_t>& numbers, bool startColors)
{
    const std::size_t base = static_cast<std::size_t>(mLevel) * mCellList.size();
    for (std::size_t i = 0; i < mCellList.size(); ++i) {
        Cell& cell = *mCellList[i];
        const std::uint16_t n = numbers[base + i];
        const CellType& entry = mConfig.cellTypes[n];
        // The teeth without the inactive offset, as a build stores them.
        cell.type = static_cast<std::uint16_t>(n & 0xFFu);
        cell.mask = entry.mask;
        cell.rotation = static_cast<std::int16_t>(entry.rotation);
        cell.gear->setFrame(cell.rotation);
        if (mColorMode && startColors)
            startSides(cell);
    }
    for (const std::unique_ptr<Cell>& cell : mCellList)
        updateLight(*cell);
    markAllDirty();
}

void GearPatternObject::skip()
{
    if (mBroken || mCellList.empty() || !levelFits(mLevel)) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A gear-pattern board that is not built can't be skipped, board: " << getId());
        return;
    }
    // Shows the solution but does not finish the level: update does that when it sees
    // mSkipPending. On a solved board the request is not made, so the finish effect is not played
    // again.
    applyNumbers(mConfig.solutionNumbers, true);
    // Colours are no part of a solution: the skip ends the level whatever
    // the lamps say.
    mSkipPending = !mSolved;
    keepSnapshot(false);
}

void GearPatternObject::reset()
{
    if (mBroken || mCellList.empty() || !levelFits(mLevel)) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A gear-pattern board that is not built can't be reset, board: " << getId());
        return;
    }
    applyNumbers(mConfig.patternNumbers, true);
    // A solved level put back to its start is played again, not left locked.
    mSolved = false;
    mSkipPending = false;
    // finish has lowered this flag and left the tiles standing. Without raising it, update would
    // return early and the replayed level could not be won.
    mBuilt = true;
    keepSnapshot(false);
}

void GearPatternObject::reload()
{
    qor::pa::PAItem* item = boundItem();
    if (mBroken || item == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A gear-pattern board without its item or data can't be reloaded, board: " << getId());
        return;
    }
    // Another level has its own numbers and window, so the tiles are built anew. With the level
    // unchanged the standing tiles are kept, and reset below puts their numbers back.
    if (mLevel != item->getState()) {
        mNeedLoad = true;
        mLevel = item->getState();
        buildBoard();
        return;
    }
    reset();
    mNeedLoad = false;
}

void GearPatternObject::loadLevel()
{
    qor::pa::PAItem* item = boundItem();
    if (mBroken || item == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A gear-pattern board without its item or data can't be loaded, board: " << getId());
        return;
    }
    // A level other than the one shown is built now, not taken as shown.
    if (item->getState() != mLevel)
        mNeedLoad = true;
    // Set before update runs, so prepare finds level and state in agreement and goes on. Calling
    // update directly builds the board within this command and does not wait for the next frame.
    mLevel = item->getState();
    update(0.0f);
}

// ---- commands ------------------------------------------------------------------

namespace {

// The board of the item named by the first word; a miss or another class
// is the data's error, logged.
GearPatternObject* boardOf(const char* owner, const char* parameter)
{
    qor::WordListReader words(owner, CallbackLookup::text(parameter), "the gear-pattern board's item id");
    // Guards the use of the first word below. A null result makes each of the actions do nothing.
    if (!words.atLeast(1))
        return nullptr;
    return BoardSupport::requireBoard<GearPatternObject>(owner, words.getWords()[0], "a gear-pattern board's item");
}

void actionLoad(const char* parameter)
{
    if (GearPatternObject* board = boardOf("ActionLoadGearPatternGame", parameter))
        board->loadLevel();
}

void actionReload(const char* parameter)
{
    if (GearPatternObject* board = boardOf("ActionReloadPatternGame", parameter))
        board->reload();
}

void actionSkip(const char* parameter)
{
    if (GearPatternObject* board = boardOf("ActionSkipGearPatternGame", parameter))
        board->skip();
}

void actionReset(const char* parameter)
{
    if (GearPatternObject* board = boardOf("ActionResetGearPatternGame", parameter))
        board->reset();
}

} // namespace

std::span<const GameCallbackEntry> GearPatternObject::callbacks()
{
    // Static, so the span handed out stays valid after the return. Each name is repeated in its
    // action as the owner given to the word reader and the board lookup; a renamed entry needs
    // both changed.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionLoadGearPatternGame", &actionLoad},
        {"ActionReloadPatternGame", &actionReload},
        {"ActionSkipGearPatternGame", &actionSkip},
        {"ActionResetGearPatternGame", &actionReset},
    };
    return kAll;
}

} // namespace qor::gui
