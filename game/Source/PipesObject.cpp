/*
 * Runs a puzzle of pipe tiles on a grid, where the player swaps tiles until water from the sources
 * reaches the drains without leaking. load reads a definition, and start lays the tiles out at the
 * first update, draw, mouse event or command; a definition that fails its checks marks the board
 * broken, and it then ignores play. Swaps and whole-layout commands change mCells at once while
 * effects glide the sprites after them, and keepSnapshot copies the new layout under a mutex for
 * save to write. checkFinish follows the water through mCells and reports the result through the
 * notify effect.
 */
#include "PipesObject.h"

#include "BoardSupport.h"
#include "CallbackLookup.h"

#include "ActionManager.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_set>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "PipesObject";
constexpr std::uint32_t kLogicLayer = 2;

// The effect elements, in the order of the board's effect slots.
constexpr const char* kEffectElements[] = {
    "highlight-effect-id", "select-effect-id",   "switch-effect-id",
    "unselect-effect-id",  "switch-without-highlight-effect-id", "notify-effect-id",
};
// What each slot's effect is given: (tile, frame) pairs to highlight, the
// tiles to select and unselect, (tile, target) pairs to glide, and the leaks
// with the notify item and the result.
constexpr EffectShape kEffectLayouts[] = {
    EffectShape::ObjectNumberPairs, EffectShape::Objects,           EffectShape::ObjectTargetPairs,
    EffectShape::Objects,           EffectShape::ObjectTargetPairs, EffectShape::LeakReport,
};
// The order save writes them in.
constexpr int kSavedEffectOrder[] = {0, 1, 2, 4, 3, 5};

// The one-letter directions handed to the notify effect: static, so they
// outlive every build.
constexpr const char* kNorth = "N";
constexpr const char* kSouth = "S";
constexpr const char* kEast = "E";
constexpr const char* kWest = "W";

// An effect argument holding an integer.
void* word(std::int32_t value)
{
    // Widened to pointer size first, so a negative value keeps its sign. The result is a number in
    // a pointer's clothes and must not be dereferenced.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

// Tile names: words between runs of blanks, tabs or line breaks, so a long
// layout may be written over several lines.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> list;
    std::size_t i = 0;
    while (i < text.size()) {
        // The cast to unsigned char matters: isspace is undefined for a negative char, which a
        // letter outside ASCII can be.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
            ++i;
        const std::size_t begin = i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0)
            ++i;
        // Blanks at the end of the text leave begin at its very end, so no empty word is added:
        // "NS  EW " gives "NS" and "EW".
        if (i > begin)
            list.push_back(text.substr(begin, i - begin));
    }
    return list;
}

std::string indexText(const std::vector<Vector2>& indexes)
{
    // Written flat as column, row, column, row, the form readIndexes takes back in pairs. No
    // indexes give an empty text, which reads back as an empty list.
    std::string text;
    for (const Vector2& index : indexes) {
        if (!text.empty())
            text += ' ';
        text += BoardSupport::formatFloat(index.x) + ' ' + BoardSupport::formatFloat(index.y);
    }
    return text;
}

// A float pair as a set key, compared exactly (0 and -0 are one).
std::uint64_t keyOf(const Vector2& index)
{
    // The key is made of the floats' bits, and 0 and -0 differ in their sign bit though they
    // compare equal, so both are brought to 0 first. The column fills the upper 32 bits and the
    // row the lower, which keeps (1, 2) and (2, 1) apart.
    const float x = index.x == 0.0f ? 0.0f : index.x;
    const float y = index.y == 0.0f ? 0.0f : index.y;
    std::uint32_t bx = 0;
    std::uint32_t by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return (static_cast<std::uint64_t>(bx) << 32) | by;
}

// The neighbours a tile's name opens to, in the order of its letters; a
// letter given twice opens twice.
void openings(const std::string& name, const Vector2& at, std::vector<Vector2>* out)
{
    // Rows grow downward, so N is one row less. "NE" at (2, 3) opens to (2, 2) and then (3, 3).
    // Any other character in a name opens nothing, and the neighbours may lie off the grid: the
    // caller sorts that out.
    for (char letter : name) {
        switch (letter) {
        case 'N': out->emplace_back(at.x, at.y - 1.0f); break;
        case 'S': out->emplace_back(at.x, at.y + 1.0f); break;
        case 'E': out->emplace_back(at.x + 1.0f, at.y); break;
        case 'W': out->emplace_back(at.x - 1.0f, at.y); break;
        default: break;
        }
    }
}

// The other half of a joint: openings tells where water leaves a tile, this tells whether the tile
// it meets has a pipe facing back. Water going east from (1, 1) to (2, 1) needs a W in the second
// tile's name, since (2 - 1, 1) is where it came from.
bool opensToward(const std::string& name, const Vector2& at, const Vector2& other)
{
    for (char letter : name) {
        const bool open = (letter == 'N' && other == Vector2(at.x, at.y - 1.0f)) ||
                          (letter == 'S' && other == Vector2(at.x, at.y + 1.0f)) ||
                          (letter == 'E' && other == Vector2(at.x + 1.0f, at.y)) ||
                          (letter == 'W' && other == Vector2(at.x - 1.0f, at.y));
        if (open)
            return true;
    }
    return false;
}

// The side of `from` on which `to` lies, for cells one step apart: to (2, 1) from (2, 2) is N, as
// 1 = 2 - 1. The row is compared first, and whatever is neither north, south nor west comes out as
// east, so other distances give no useful answer.
const char* directionName(const Vector2& to, const Vector2& from)
{
    if (to.y == from.y - 1.0f)
        return kNorth;
    if (to.y == from.y + 1.0f)
        return kSouth;
    if (to.x == from.x - 1.0f)
        return kWest;
    return kEast;
}

} // namespace

PipesObject::PipesObject()
{
    setCropContent(false);
}

PipesObject::~PipesObject() = default;

// ---- definition and saved state ------------------------------------------------------

std::string PipesObject::readIndexes(TiXmlElement* element, const char* name, const Definition& d,
                                     std::vector<Vector2>* indexes)
{
    // Returns an empty string when the list is good, else the reason it is not. The list may be
    // partly filled when a pair fails, so the caller must drop it with the rest of the definition.
    indexes->clear();
    const TiXmlElement* child = element->FirstChildElement(name);
    if (child == nullptr)
        return std::string("its definition lacks ") + name;
    // GetText gives null for an element without text; it becomes an empty text and so an empty
    // list.
    qor::WordListReader list(kComponent, child->GetText() != nullptr ? child->GetText() : "",
                             "column and row numbers in pairs");
    if (list.size() % 2 != 0)
        return std::string(name) + " needs pairs of column and row, numbers: " + std::to_string(list.size());
    // On the grid or beside it: the water's cells are counted in whole ones.
    BoardSupport::Bounds bounds;
    const std::vector<std::string>& words = list.getWords();
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        Vector2 index;
        // One step past each edge is allowed, as sources and drains sit beside the grid: a board
        // of 4 columns takes columns from -1 to 4. This needs d.columns and d.rows read and
        // checked before the lists are.
        if (!bounds.word(name, i, words[i], &index.x, -1.0f, static_cast<float>(d.columns)) ||
            !bounds.word(name, i + 1, words[i + 1], &index.y, -1.0f, static_cast<float>(d.rows)))
            return bounds.why();
        indexes->push_back(index);
    }
    return std::string();
}

// Returns an empty string for a good definition, else one reason. The checks run from coarse to
// fine: missing elements, gathered so that one message names them together, then numbers out of
// bounds, then a grid without cells, then the index lists, whose bounds depend on the grid.
std::string PipesObject::readDefinition(TiXmlElement* element, Definition* d) const
{
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const XmlFieldReader fields(element);
    std::string missing;
    const auto required = [&](const char* name, auto* value) {
        if (fields.read(name, value, Need::Required) != Result::Read)
            missing += missing.empty() ? name : std::string(", ") + name;
    };
    // Every number within the board's bounds before a tile is built.
    BoardSupport::Bounds bounds(fields);
    const auto given = [&](const char* name, Result result) {
        if (!XmlFieldReader::isGiven(result))
            missing += missing.empty() ? name : std::string(", ") + name;
    };
    given("column-count", bounds.read("column-count", &d->columns, 0, BoardSupport::kMaxCount, Need::Required));
    given("line-count", bounds.read("line-count", &d->rows, 0, BoardSupport::kMaxCount, Need::Required));
    bounds.grid("line-count", d->columns, d->rows);
    given("tile-size", bounds.read("tile-size", &d->tileSize, 1.0f, BoardSupport::kMaxUnits, Need::Required));
    required("tile-id", &d->tileId);
    required("start-config", &d->startConfig);
    // The only element that may be absent: a new puzzle starts from start-config, while a save of
    // a board that has been laid out carries the tiles as they stood.
    if (fields.read("current-config", &d->currentConfig) != Result::Read)
        d->currentConfig = d->startConfig;
    required("finish-config", &d->finishConfig);
    for (int slot = 0; slot < kEffectCount; ++slot)
        required(kEffectElements[slot], &d->effectIds[slot]);
    required("notify-item", &d->notifyItemId);
    if (!missing.empty())
        return "its definition lacks " + missing;
    if (!bounds.good())
        return bounds.why();
    if (d->columns == 0 || d->rows == 0)
        return std::string("a board needs at least one cell, element: ") +
               (d->columns == 0 ? "column-count" : "line-count") + ", grid: " + std::to_string(d->columns) + " x " +
               std::to_string(d->rows);
    // An empty list is no sources (or no drains); only a missing element or
    // an odd count is wrong.
    for (const auto& [name, list] : {std::pair{"initial-index", &d->sources}, std::pair{"final-indexes", &d->drains}})
        if (std::string wrong = readIndexes(element, name, *d, list); !wrong.empty())
            return wrong;
    // Written as "not greater than zero" so that a NaN, which fails every comparison, is refused
    // as well. cellAt and the tile positions divide and multiply by this size.
    if (!(d->tileSize.x > 0.0f) || !(d->tileSize.y > 0.0f))
        return "its tile size must be positive";
    return {};
}

void PipesObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    // Read whole before any of it is taken; a load replaces everything an
    // earlier one read.
    BoardSupport::Bounds judged(fields);
    // A board that plays takes a saved layout of its own grid only, and one
    // it can lay out again.
    const bool running = mInitialized && !mBroken;
    // Taken before anything is reset, because the checks below compare the new definition with the
    // board that is still standing.
    if (running) {
        judged.keeps("column-count", mDefinition.columns);
        judged.keeps("line-count", mDefinition.rows);
        for (const char* layout : {"start-config", "current-config", "finish-config"})
            judged.keepsCount(layout, mCells.size());
    }
    Definition definition;
    judged.fault(readDefinition(element, &definition));
    // planBuild changes nothing on the board, so a saved layout can be tried in full while the old
    // tiles are still there. A board that isn't running skips this, and build makes the same
    // checks when it starts.
    if (Plan plan; running && judged.good())
        judged.fault(planBuild(definition, &plan));
    // A false answer leaves the board exactly as it was, as no member has been touched up to here.
    if (!BoardSupport::takesWhole(judged, mTaken && !mBroken, kComponent, "pipes board", getId(), fields.getFile()))
        return;
    GraphicObject::load(element);
    mFile = fields.getFile();
    mTaken = true;
    // A board that already plays is laid out again in the layout read.
    const bool wasStarted = mInitialized;
    // From here the old board is gone. The tiles are deleted and the flags cleared before the new
    // definition is taken, so that start finds a board that was never laid out; mPendingResult of
    // -1 means no result is on its way to the notify item.
    clearCells();
    mInitialized = false;
    mBroken = false;
    mHasSelection = false;
    mHighlightCleared = false;
    mPendingResult = -1;
    mNotifyItem = nullptr;
    mDefinition = std::move(definition);
    // Must follow the reset of mBroken above, which would otherwise wipe out the refusal. The
    // start below then returns at once.
    if (!judged.good())
        refuse(judged.why());
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshot = mDefinition;
        mSnapshotLayout.clear();
    }
    // Only a board that was already laid out is started here; a new one waits for its first
    // update, draw or input.
    if (wasStarted)
        start();
}

void PipesObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    element->SetValue(kElementName);
    // Works from a copy taken under the lock and never looks at mCells, which play may be changing
    // meanwhile. The lock is let go before the elements are written, so a slow save does not hold
    // up a move.
    Definition d;
    std::string layout;
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        d = mSnapshot;
        layout = mSnapshotLayout;
    }
    char number[64];
    std::snprintf(number, sizeof number, "%u", d.columns);
    BoardSupport::appendText(element, "column-count", number);
    std::snprintf(number, sizeof number, "%u", d.rows);
    BoardSupport::appendText(element, "line-count", number);
    BoardSupport::appendText(element, "tile-id", d.tileId);
    BoardSupport::appendText(element, "tile-size",
                             BoardSupport::formatFloat(d.tileSize.x) + ' ' + BoardSupport::formatFloat(d.tileSize.y));
    BoardSupport::appendText(element, "start-config", d.startConfig);
    BoardSupport::appendText(element, "finish-config", d.finishConfig);
    for (int slot : kSavedEffectOrder)
        BoardSupport::appendText(element, kEffectElements[slot], d.effectIds[slot]);
    BoardSupport::appendText(element, "notify-item", d.notifyItemId);
    BoardSupport::appendText(element, "initial-index", indexText(d.sources));
    BoardSupport::appendText(element, "final-indexes", indexText(d.drains));
    if (!layout.empty())
        BoardSupport::appendText(element, "current-config", layout);
}

// Main thread: the layout changed, so the next save pass writes the board.
void PipesObject::keepSnapshot()
{
    // The text is built before the lock is taken, so the lock covers no more than a move. A board
    // not yet started has no layout to keep, which is why start sets mInitialized before it calls
    // this.
    std::string layout = mInitialized ? getLayout() : std::string();
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshotLayout = std::move(layout);
    }
    markChanged();
}

// Names row by row, left to right, with one blank between them: the same form words splits, so a
// saved current-config is read back into the same cells.
std::string PipesObject::getLayout() const
{
    std::string layout;
    for (const Cell& cell : mCells) {
        if (!layout.empty())
            layout += ' ';
        layout += cell.content;
    }
    return layout;
}

// ---- start ---------------------------------------------------------------------------

void PipesObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "pipes", getId(), mFile, why);
}

void PipesObject::clearCells()
{
    // With no tiles there is nothing to stop or free, which makes a call on an unbuilt board
    // harmless to effects that are running.
    if (mCells.empty())
        return;
    // Whatever still glides or lights a tile goes first: its targets go now.
    if (ActionManager* actions = ActionManager::instance())
        for (const char* run : {kSwitchRun, kSwitchWithoutHighlightRun, kSelectRun, kHighlightRun})
            actions->removeCategory(run);
    for (Cell& cell : mCells) {
        // Taken out of the frame before it is deleted, or the frame would be left holding a
        // dangling pointer.
        remove(cell.sprite);
        delete cell.sprite;
    }
    mCells.clear();
}

void PipesObject::start()
{
    // Called from many places, so it must cost nothing once the board is laid out. The broken flag
    // also stops a refused board from being tried, and logged, again on every frame.
    if (mInitialized || mBroken)
        return;
    if (!build()) {
        // build can fail with some tiles already made and added; they go here, so a failed start
        // leaves no half board.
        clearCells();
        return;
    }
    // Set before keepSnapshot, which stores an empty layout for a board that isn't initialized.
    mInitialized = true;
    mHasSelection = false;
    keepSnapshot();
}

// A layout the board can reach from `current`: the same names, each locked
// cell keeping its name.
std::string PipesObject::checkLayout(const std::vector<std::string>& layout, const char* name,
                                     const std::vector<std::string>& current, const std::vector<bool>& locked)
{
    // Sorted copies compare the names with their counts, whatever their order: "NS EW NS" matches
    // "EW NS NS" but not "NS EW EW".
    std::vector<std::string> a = layout;
    std::vector<std::string> b = current;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        return std::string(name) + " is no rearrangement of the tiles laid out (current-config)";
    // Equal sorted lists have equal lengths, so layout can be indexed by the cells of current. A
    // locked tile cannot be moved in play, so a layout that puts another name in its cell could
    // not be reached.
    for (std::size_t k = 0; k < current.size(); ++k)
        if (locked[k] && layout[k] != current[k])
            return std::string(name) + " moves the locked tile \"" + current[k] + "\" of cell " + std::to_string(k);
    return {};
}

// Fills the plan and returns an empty string, or returns the first reason the board can't be
// built. It is const and makes no sprites, which lets load use it as a trial and build as its
// first step.
std::string PipesObject::planBuild(const Definition& d, Plan* plan) const
{
    // One side is widened before the product, so it is not computed in 32 bits. The counts are
    // compared first because the later steps index the layouts by cell.
    const std::size_t tileCount = static_cast<std::size_t>(d.columns) * d.rows;
    plan->current = words(d.currentConfig);
    const std::vector<std::string> start = words(d.startConfig);
    const std::vector<std::string> finish = words(d.finishConfig);
    const std::vector<std::string>& current = plan->current;
    for (const auto& [name, layout] : {std::pair{"current-config", &current}, std::pair{"start-config", &start},
                                       std::pair{"finish-config", &finish}})
        if (layout->size() != tileCount)
            return std::string(name) + " has " + std::to_string(layout->size()) + " tiles for " +
                   std::to_string(tileCount) + " cells, element: " + name + ", tiles: " +
                   std::to_string(layout->size());

    // The picture and the lock of every name.
    std::map<std::string, bool> lockedNames;
    // Each name is looked up once, however many cells hold it. The item is found by joining the
    // prefix and the name: with a tile-id of "pipe_", the tile "NS" is the item "pipe_NS".
    for (const std::string& name : plan->current) {
        if (plan->pictures.count(name) != 0)
            continue;
        qor::pa::PAItem* item = BoardSupport::findItem(d.tileId + name);
        auto* picture = item != nullptr ? dynamic_cast<Sprite*>(item->peekGraphicObject()) : nullptr;
        if (picture == nullptr)
            return "no tile item with a sprite \"" + d.tileId + name + "\"";
        if (!BoardSupport::hasSprite(picture->getSpriteId()))
            return std::string("no sprite definition \"") + picture->getSpriteId() + "\" for the tile \"" + name +
                   "\"";
        plan->pictures[name] = picture;
        // The lock is read from the item's state at this moment and belongs to the name, so cells
        // with the same name are locked together. A later change of that state has no effect until
        // the board is built again.
        lockedNames[name] = item->getState() == 1;
    }
    plan->locked.assign(tileCount, false);
    for (std::size_t k = 0; k < tileCount; ++k)
        plan->locked[k] = lockedNames[plan->current[k]];
    for (const auto& [name, layout] : {std::pair{"start-config", &start}, std::pair{"finish-config", &finish}})
        if (std::string why = checkLayout(*layout, name, plan->current, plan->locked); !why.empty())
            return why;

    if (BoardSupport::findItem(d.notifyItemId) == nullptr)
        return "no notify item \"" + d.notifyItemId + "\"";
    // The result reaches the game only through the notify effect's call of
    // the result callback: without either, a solved board would never say so.
    // Vetted once here, as the highlight plays on every move of the pointer.
    EffectRegistry* effects = EffectRegistry::instance();
    for (int slot = 0; slot < kEffectCount; ++slot) {
        const std::optional<EffectShape> shape =
            effects != nullptr ? effects->shapeOf(d.effectIds[slot].c_str()) : std::nullopt;
        if (!shape)
            return std::string("no effect \"") + d.effectIds[slot] + "\" (" + kEffectElements[slot] + ")";
        // The arguments travel as bare pointers, so an effect expecting another layout would take
        // a number for a sprite or the reverse. Comparing the shapes here catches that before
        // anything is played.
        if (!EffectRegistry::reads(*shape, kEffectLayouts[slot]))
            return std::string("the effect \"") + d.effectIds[slot] + "\" (" + kEffectElements[slot] + ") reads " +
                   EffectRegistry::describe(*shape) + ", not " + EffectRegistry::describe(kEffectLayouts[slot]);
    }
    qor::CallbackManager* callbacks = qor::CallbackManager::instance();
    if (callbacks == nullptr || !callbacks->hasCallback(kResultCallback))
        return std::string("the callback \"") + kResultCallback + "\" its notify effect reports through is missing";
    return {};
}

bool PipesObject::build()
{
    const Definition& d = mDefinition;
    Plan plan;
    if (std::string why = planBuild(d, &plan); !why.empty()) {
        refuse(why);
        return false;
    }
    // planBuild has just found this item, so it is not null on a started board; checkFinish relies
    // on that.
    mNotifyItem = BoardSupport::findItem(d.notifyItemId);
    // Only a warning, the board still plays. runWater looks for a drain where a neighbour has no
    // cell, or where it is itself a source, so a plain drain on a cell is not ticked off.
    for (const Vector2& drain : d.drains)
        if (inside(drain)) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_WARN("A pipes drain inside the grid is never reached, board: " << getId() << ", drain: " << drain.x
                                                                                  << " " << drain.y);
        }

    // Must come before the tiles are placed: tilePosition measures from the frame's hotspot and so
    // reads this size.
    setSize(static_cast<float>(d.columns) * d.tileSize.x, static_cast<float>(d.rows) * d.tileSize.y);
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    const std::vector<std::string>& current = plan.current;
    mCells.reserve(current.size());
    for (std::uint32_t r = 0; r < d.rows; ++r)
        for (std::uint32_t c = 0; c < d.columns; ++c) {
            // Cells are numbered row by row: with 4 columns, column 2 of row 1 is cell 6. cellOf,
            // switchTiles and applyConfig count the same way, so the order of these loops can't
            // change alone.
            const std::size_t k = static_cast<std::size_t>(r) * d.columns + c;
            const Sprite* picture = plan.pictures[current[k]];
            // Each cell gets a sprite of its own; the item's picture is only a model whose look is
            // copied. The same name may fill several cells, which could not share one sprite.
            Sprite* sprite = definitions != nullptr ? definitions->createSprite(picture->getSpriteId()) : nullptr;
            if (sprite == nullptr) {
                refuse(std::string("no sprite definition \"") + picture->getSpriteId() + "\" for the tile \"" +
                       current[k] + "\"");
                return false;
            }
            sprite->setSpriteId(picture->getSpriteId());
            sprite->setId((std::string(getId()) + "_tile" + std::to_string(k)).c_str());
            sprite->setSize(d.tileSize);
            sprite->setScale(picture->getScale());
            sprite->setColor(picture->getColor());
            const RenderProperties properties = picture->getRenderProperties();
            sprite->setRenderProperties(properties.sourceBlendFactor, properties.destinationBlendFactor,
                                        properties.textureEnvOperation, properties.filteringMode, properties.zWrite);
            // Positions are tile centres, so the hotspot has to be the middle of the tile.
            sprite->setHotspot(0.5f, 0.5f);
            sprite->setPosition(tilePosition(c, r));
            sprite->setVisible(true);
            add(sprite, picture->getLayer());
            // The lock is stored with the cell and stays there when tiles are swapped, since only
            // the sprite and the name move.
            mCells.push_back({sprite, current[k], !plan.locked[k]});
        }
    return true;
}

void PipesObject::update(float)
{
    if (!mInitialized)
        start();
    // The notify played last frame has set its state by now.
    mPendingResult = -1;
}

void PipesObject::render(float x, float y)
{
    // The tiles must exist before the frame draws, even if no update has run yet.
    if (!mInitialized)
        start();
    Frame::render(x, y);
}

// ---- geometry ------------------------------------------------------------------------

Vector2 PipesObject::tilePosition(std::uint32_t column, std::uint32_t row) const
{
    // Relative to the board's own position, as the tiles are children of the frame. With 4 columns
    // of 50 units and a hotspot of 0.5 the board is 200 wide, and column 0 lies at 50 * 0.5 - 0.5
    // * 200 = -75.
    const Vector2 size = getSize();
    const Vector2 tile = mDefinition.tileSize;
    return Vector2(tile.x * (static_cast<float>(column) + 0.5f) - getHotspotX() * size.x,
                   tile.y * (static_cast<float>(row) + 0.5f) - getHotspotY() * size.y);
}

// The cell under a point given in the same space as the board's position, not clamped to the grid.
// It floors instead of truncating, so a point just left of the board isn't taken for column 0:
// with the left edge at 200 and tiles of 50, x = 260 gives 1 and x = 190 gives -1.
Vector2 PipesObject::cellAt(float x, float y) const
{
    const Vector2 tile = mDefinition.tileSize;
    if (!(tile.x > 0.0f) || !(tile.y > 0.0f))
        return Vector2(-1.0f, -1.0f);
    const Vector2 size = getSize();
    return Vector2(std::floor((x - (getX() - getHotspotX() * size.x)) / tile.x),
                   std::floor((y - (getY() - getHotspotY() * size.y)) / tile.y));
}

// Unlike tilePosition this adds the board's own position; the glide targets and the leaks use it.
// It takes floats because a leak may lie beside the grid: with the left edge at 200 and tiles of
// 50, column 0 is at 225 and column -1 at 175.
Vector2 PipesObject::cellCentre(float column, float row) const
{
    const Vector2 size = getSize();
    const Vector2 tile = mDefinition.tileSize;
    return Vector2(getX() - getHotspotX() * size.x + tile.x * (column + 0.5f),
                   getY() - getHotspotY() * size.y + tile.y * (row + 0.5f));
}

// The sign is tested before the cast, because truncation would turn -0.5 into 0 and let it in. NaN
// fails the same test. On 4 columns 3.5 counts as inside and 4 does not.
bool PipesObject::inside(const Vector2& index) const
{
    return index.x >= 0.0f && static_cast<std::int64_t>(index.x) < static_cast<std::int64_t>(mDefinition.columns) &&
           index.y >= 0.0f && static_cast<std::int64_t>(index.y) < static_cast<std::int64_t>(mDefinition.rows);
}

PipesObject::Cell* PipesObject::cellOf(const Vector2& index)
{
    // The search is written once, in the const version. Casting const away is sound here because
    // this overload is only reached on a board that isn't const.
    return const_cast<Cell*>(static_cast<const PipesObject*>(this)->cellOf(index));
}

const PipesObject::Cell* PipesObject::cellOf(const Vector2& index) const
{
    if (!inside(index))
        return nullptr;
    const std::size_t k = static_cast<std::size_t>(index.y) * mDefinition.columns + static_cast<std::size_t>(index.x);
    // Before the tiles are laid out mCells is shorter than the grid, so an index inside the grid
    // can still have no cell.
    return k < mCells.size() ? &mCells[k] : nullptr;
}

// ---- play ----------------------------------------------------------------------------

void PipesObject::play(EffectSlot slot, const char* runName, std::vector<void*>* arguments) const
{
    // The slot indexes the ids, the element names and the argument layouts alike, so those tables
    // must keep one order. Callers pass addresses of their own locals in the arguments, so an
    // effect has to take what it needs before this returns.
    BoardSupport::playEffect(mDefinition.effectIds[slot], kEffectLayouts[slot], {kEffectElements[slot], mFile.c_str()},
                             runName, arguments, kLogicLayer);
}

bool PipesObject::isGliding() const
{
    return BoardSupport::isRunning(kSwitchRun) || BoardSupport::isRunning(kSwitchWithoutHighlightRun);
}

// Two glides of one tile would add up and leave it off its cell: the one
// still running is brought to its end first.
void PipesObject::endGlides() const
{
    if (ActionManager* actions = ActionManager::instance())
        for (const char* run : {kSwitchRun, kSwitchWithoutHighlightRun})
            actions->finishCategory(run);
}

bool PipesObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (!mInitialized)
        start();
    Frame::onMouseButtonPress(event);
    if (mBroken || !mInitialized || !isEnabled() || event->mButton != 0)
        return false;
    // The collision polygon when the data gives one, else the box.
    if (!pick(event->mPosition.x, event->mPosition.y, PICK_POLYGON))
        return false;
    // The press is swallowed while tiles glide: a second swap now could start another glide on a
    // tile that is still moving.
    if (isGliding())
        return true;
    const Vector2 at = cellAt(event->mPosition.x, event->mPosition.y);
    const Cell* cell = cellOf(at);
    // A press on a locked tile is used up without effect, and a selection made earlier stays.
    if (cell == nullptr || !cell->movable)
        return true;
    const auto column = static_cast<std::uint32_t>(at.x);
    const auto row = static_cast<std::uint32_t>(at.y);
    // The first press selects, a second on the same tile takes that back, and a second on another
    // tile swaps the two. Both positions come from cellAt or whole cell numbers, so comparing them
    // exactly works.
    if (!mHasSelection) {
        select(column, row);
    } else if (at == mSelected) {
        unselect();
    } else {
        const std::size_t first =
            static_cast<std::size_t>(mSelected.y) * mDefinition.columns + static_cast<std::size_t>(mSelected.x);
        const std::size_t second = static_cast<std::size_t>(row) * mDefinition.columns + column;
        // Dropped without the unselect effect, as the switch effect plays on both tiles instead.
        // It must go before the swap, or mSelected would name a cell that now holds another tile.
        mHasSelection = false;
        switchTiles(first, second);
    }
    return true;
}

bool PipesObject::onMouseMove(const MouseMoveEvent* event)
{
    if (!mInitialized)
        start();
    Frame::onMouseMove(event);
    if (mBroken || !mInitialized)
        return false;
    // Every tile is listed with frame 0, and the one under the pointer is added again with frame
    // 1. That tile is thus in the list twice, and the highlight depends on the pairs being applied
    // in order.
    std::vector<void*> arguments;
    arguments.reserve(mCells.size() * 2 + 2);
    for (const Cell& cell : mCells) {
        arguments.push_back(cell.sprite);
        arguments.push_back(word(0));
    }
    if (!hitTest(event->mPosition.x, event->mPosition.y)) {
        // Moves outside the board would otherwise replay the clearing effect each time; the flag
        // lets it play once after the pointer leaves.
        if (!mHighlightCleared) {
            play(kHighlight, kHighlightRun, &arguments);
            mHighlightCleared = true;
        }
        return false;
    }
    // Over a locked tile nothing is added, so the effect still plays and puts out the previous
    // highlight.
    if (const Cell* cell = cellOf(cellAt(event->mPosition.x, event->mPosition.y)); cell != nullptr && cell->movable) {
        arguments.push_back(cell->sprite);
        arguments.push_back(word(1));
    }
    play(kHighlight, kHighlightRun, &arguments);
    mHighlightCleared = false;
    return true;
}

void PipesObject::select(std::uint32_t column, std::uint32_t row)
{
    // At most one tile is selected at a time. An earlier selection is taken back with its effect
    // before the new one is shown.
    unselect();
    const Cell* cell = cellOf(Vector2(static_cast<float>(column), static_cast<float>(row)));
    if (cell == nullptr)
        return;
    std::vector<void*> arguments{cell->sprite};
    play(kSelect, kSelectRun, &arguments);
    mSelected = Vector2(static_cast<float>(column), static_cast<float>(row));
    mHasSelection = true;
}

void PipesObject::unselect()
{
    if (!mHasSelection)
        return;
    // Cleared first, so a second call does nothing and the effect plays once for each selection.
    mHasSelection = false;
    if (const Cell* cell = cellOf(mSelected)) {
        std::vector<void*> arguments{cell->sprite};
        // Plays under the same run name as the select effect, so clearCells stops either of them
        // by that one name.
        play(kUnselect, kSelectRun, &arguments);
    }
}

void PipesObject::switchTiles(std::size_t first, std::size_t second)
{
    // Equal indexes would send one sprite to the same place twice, and an index past the end has
    // no cell.
    if (first >= mCells.size() || second >= mCells.size() || first == second)
        return;
    const std::uint32_t columns = mDefinition.columns;
    Vector2 centreFirst = cellCentre(static_cast<float>(first % columns), static_cast<float>(first / columns));
    Vector2 centreSecond = cellCentre(static_cast<float>(second % columns), static_cast<float>(second / columns));
    Cell& a = mCells[first];
    Cell& b = mCells[second];
    // Built before the swap: the tile of the second cell glides to the centre of the first and the
    // other way round. The pairs hold the sprites themselves, so the swap below doesn't disturb
    // them.
    std::vector<void*> arguments{b.sprite, &centreFirst, a.sprite, &centreSecond};
    // The cells change at once and the glide only catches up on screen, so a check of the water
    // during it already sees the new layout. The caller has made sure that both cells are movable.
    std::swap(a.sprite, b.sprite);
    std::swap(a.content, b.content);
    play(kSwitch, kSwitchRun, &arguments);
    keepSnapshot();
}

// ---- commands ------------------------------------------------------------------------

void PipesObject::reset()
{
    arrange(mDefinition.startConfig, "start-config");
}

void PipesObject::applyFinish()
{
    arrange(mDefinition.finishConfig, "finish-config");
}

void PipesObject::arrange(const std::string& config, const char* name)
{
    // The shared path of reset and applyFinish. A command may arrive before the first update, so
    // the board is started here; the element name serves only the message.
    if (!mInitialized)
        start();
    if (mBroken || !mInitialized)
        return;
    const std::vector<std::string> list = words(config);
    if (list.size() != mCells.size()) { // checked at start; kept for a layout changed since
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A pipes layout needs one tile per cell (vals.size() == mCells.size()), board: "
                      << getId() << ", element: " << name << ", tiles: " << list.size() << ", cells: "
                      << mCells.size());
        return;
    }
    endGlides();
    // A selection would name a cell whose tile is about to change.
    unselect();
    applyConfig(list);
}

void PipesObject::applyConfig(const std::vector<std::string>& list)
{
    // The names as numbers, for the boards' shared swaps. A locked cell holds
    // its word in every layout (checked at start), so no swap takes it.
    std::map<std::string, std::int32_t> codes;
    const auto code = [&codes](const std::string& name) {
        // A new name gets the count of names so far as its number, a known one keeps its own.
        // Cells "NS EW NS" become 0 1 0, and the layout "EW NS NS" becomes 1 0 0. A name the board
        // doesn't have gets a number no cell holds.
        return codes.emplace(name, static_cast<std::int32_t>(codes.size())).first->second;
    };
    std::vector<std::int32_t> have;
    std::vector<std::int32_t> wanted;
    for (const Cell& cell : mCells)
        have.push_back(code(cell.content));
    for (const std::string& name : list)
        wanted.push_back(code(name));
    const auto swaps = BoardSupport::swapsTo(have, wanted);
    if (!swaps) { // checked at start; kept for a layout changed since
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A pipes layout is no rearrangement of the board's tiles (j < tileCount), board: " << getId());
        return;
    }
    // The swaps are applied in the order given, each on the result of the one before. The sprite
    // and the name move together, or the water would run through pipes other than those drawn.
    for (const auto& [i, j] : *swaps) {
        std::swap(mCells[i].sprite, mCells[j].sprite);
        std::swap(mCells[i].content, mCells[j].content);
    }
    const std::size_t count = mCells.size();
    const std::uint32_t columns = mDefinition.columns;
    // Sized in full beforehand, because the arguments keep the addresses of its elements and
    // growth would move them.
    std::vector<Vector2> centres(count);
    std::vector<void*> arguments;
    arguments.reserve(count * 2);
    // Every tile is sent to the centre of its cell, including those that did not move.
    for (std::size_t i = 0; i < count; ++i) {
        centres[i] = cellCentre(static_cast<float>(i % columns), static_cast<float>(i / columns));
        arguments.push_back(mCells[i].sprite);
        arguments.push_back(&centres[i]);
    }
    play(kSwitchWithoutHighlight, kSwitchWithoutHighlightRun, &arguments);
    keepSnapshot();
}

// Follows the water breadth first from the sources. It changes nothing on the board, so it can run
// at any time; the leaks and the verdict go back to checkFinish.
PipesObject::WaterResult PipesObject::runWater() const
{
    WaterResult result;
    const Definition& d = mDefinition;
    std::vector<Vector2> queue(d.sources.begin(), d.sources.end());
    // Every position ever queued: each is in the queue or already visited.
    // Whole cells of the grid are flagged; anything else (a source off the
    // grid) is kept by its exact value.
    std::vector<std::uint8_t> seenCells(static_cast<std::size_t>(d.columns) * d.rows, 0);
    std::unordered_set<std::uint64_t> seenOthers;
    const auto markSeen = [&](const Vector2& at) {
        // A source may have a fractional position, which would truncate to the flag of a
        // neighbouring cell; only whole positions use the flags.
        if (inside(at) && at.x == std::floor(at.x) && at.y == std::floor(at.y)) {
            std::uint8_t& flag = seenCells[static_cast<std::size_t>(at.y) * d.columns + static_cast<std::size_t>(at.x)];
            const bool fresh = flag == 0;
            flag = 1;
            return fresh;
        }
        return seenOthers.insert(keyOf(at)).second;
    };
    for (const Vector2& source : d.sources)
        markSeen(source);
    // A copy, from which each drain is struck as the water reaches it; what is left at the end
    // stayed dry.
    std::vector<Vector2> drains = d.drains;
    bool ok = true;
    std::vector<Vector2> neighbours;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        // Copied, because pushing to the queue below may move its storage. The loop goes by index
        // for the same reason, and ends because a position is queued only the first time it is
        // seen.
        const Vector2 p = queue[next];
        neighbours.clear();
        // On a board of 4 columns a source at (4, 1) feeds (3, 1), and the tile there must have an
        // E in its name to take the water.
        if (std::find(d.sources.begin(), d.sources.end(), p) != d.sources.end()) {
            // A source feeds the cell to its left, whatever lies under it.
            neighbours.emplace_back(p.x - 1.0f, p.y);
        } else {
            const Cell* cell = cellOf(p);
            // A locked tile that opens toward the water takes it in without a leak, but passes
            // nothing on.
            if (cell == nullptr || !cell->movable) // off the grid, or a locked tile: the water stops
                continue;
            openings(cell->content, p, &neighbours);
        }
        // Each opening ends in one of four ways: it meets a source, a tile that opens back, a
        // drain off the grid, or it leaks. A tile that is there but doesn't open back falls
        // through to the leak.
        for (const Vector2& q : neighbours) {
            // The entry tile's pipe meets its source: joined, not a leak (a
            // source also listed as a drain counts as reached).
            if (std::find(d.sources.begin(), d.sources.end(), q) != d.sources.end()) {
                if (const auto drain = std::find(drains.begin(), drains.end(), q); drain != drains.end())
                    drains.erase(drain);
                continue;
            }
            if (const Cell* next = cellOf(q)) {
                // A joint to a tile already seen is still a good joint; it just isn't queued
                // again, which lets pipes form a loop.
                if (opensToward(next->content, q, p)) {
                    if (markSeen(q))
                        queue.push_back(q);
                    continue;
                }
            } else if (const auto drain = std::find(drains.begin(), drains.end(), q); drain != drains.end()) {
                drains.erase(drain);
                continue;
            }
            // The leak is placed at the centre of the cell the water runs into, not of the tile it
            // leaves. A tile at (0, 0) with an open N leaks at (0, -1), half a tile above the
            // board, with the direction "N".
            result.leaks.push_back({cellCentre(q.x, q.y), directionName(q, p)});
            ok = false;
        }
    }
    // Both are needed: water that leaks nowhere may still miss a drain. Without drains, the
    // absence of leaks is enough.
    result.solved = ok && drains.empty();
    return result;
}

void PipesObject::checkFinish()
{
    if (!mInitialized)
        start();
    if (mBroken || !mInitialized)
        return;
    // Kept in a local that isn't const, since the arguments below point into its leaks.
    WaterResult water = runWater();
    // Reported is what the notify item holds, or what a notify played this
    // frame is about to give it: a win already reported is not told again.
    const std::int32_t reported = mPendingResult >= 0 ? mPendingResult : mNotifyItem->getState();
    // Only a win is held back. A failed check is told again each time, so its leaks are shown
    // anew.
    if (water.solved && reported == 1)
        return;
    std::vector<void*> arguments;
    // Two entries for each leak, then the notify item and the result: 3 leaks make 8 entries. The
    // order must match the LeakReport layout.
    arguments.reserve(water.leaks.size() * 2 + 2);
    for (Leak& leak : water.leaks) {
        arguments.push_back(&leak.position);
        arguments.push_back(const_cast<char*>(leak.direction));
    }
    // The argument list holds plain void pointers, so const is cast away here and for the
    // directions. These point at the definition's own text and at static strings, which the effect
    // may read but must not write.
    arguments.push_back(const_cast<char*>(mDefinition.notifyItemId.c_str()));
    arguments.push_back(word(water.solved ? 1 : 0));
    play(kNotify, kNotifyRun, &arguments);
    // Remembered until the next update, so a second check in the same frame doesn't report the
    // same win before the item's state has changed.
    mPendingResult = water.solved ? 1 : 0;
}

// ---- callbacks -----------------------------------------------------------------------

namespace {

// The board of the item named by the parameter's first word; a miss or
// another class is the data's error, logged.
PipesObject* boardOf(const char* owner, const char* parameter)
{
    qor::WordListReader list(owner, CallbackLookup::text(parameter), "the board's item");
    // Without a word there is no board to find; the callers treat null as nothing to do.
    if (!list.atLeast(1))
        return nullptr;
    return BoardSupport::requireBoard<PipesObject>(owner, list.getWords()[0], "a pipes board's item (pipeObj != NULL)");
}

void actionReset(const char* parameter)
{
    if (PipesObject* board = boardOf("ActionPipesObjectReset", parameter))
        board->reset();
}

void actionApplyFinish(const char* parameter)
{
    if (PipesObject* board = boardOf("ActionPipesObjectApplyFinish", parameter))
        board->applyFinish();
}

void actionCheckFinish(const char* parameter)
{
    if (PipesObject* board = boardOf("ActionPipesObjectCheckFinish", parameter))
        board->checkFinish();
}

} // namespace

std::span<const GameCallbackEntry> PipesObject::callbacks()
{
    // Static, so the span returned still points at live entries after the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionPipesObjectReset", &actionReset},
        {"ActionPipesObjectApplyFinish", &actionApplyFinish},
        {"ActionPipesObjectCheckFinish", &actionCheckFinish},
    };
    return kAll;
}

} // namespace qor::gui
