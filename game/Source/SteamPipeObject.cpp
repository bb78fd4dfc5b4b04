#include "SteamPipeObject.h"

#include "BoardSupport.h"
#include "CallbackLookup.h"

#include "EffectRegistry.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace qor::gui {

namespace {

using BoardSupport::appendText;
using BoardSupport::findItem;

constexpr const char* kComponent = "SteamPipeObject";
constexpr std::size_t kSavedFields = 6;

using BoardSupport::wordsOf;

bool namesPiece(const std::string& solution)
{
    return !solution.empty() && solution != SteamPipeObject::kBlocker;
}

void playSound(const char* name)
{
    if (qor::SoundManager* sound = qor::SoundManager::instance())
        sound->playSoundByName(name, 0);
}

// The item's place in the inventory, if it has one there.
bool inInventory(qor::pa::PAInventory* inventory, const qor::pa::PAItem* item)
{
    return inventory != nullptr && inventory->findEntry(item->getIdString()) != nullptr;
}

} // namespace

SteamPipeObject::SteamPipeObject()
{
    setCropContent(false);
}

// The icon sprites belong to the scene, which deletes them.
SteamPipeObject::~SteamPipeObject() = default;

void SteamPipeObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "steam-pipe", getId(), mFile, why);
}

void SteamPipeData::read(TiXmlElement* element, const XmlFieldReader& fields, BoardSupport::Bounds* bounds)
{
    // A second load replaces every list, never appends to it.
    if (fields.has("cell-conf")) {
        mConfig.cellConf.clear();
        fields.read("cell-conf", &mConfig.cellConf);
    }
    if (fields.has("cell-check")) {
        mConfig.cellCheck.clear();
        fields.read("cell-check", &mConfig.cellCheck);
    }
    fields.read("game-board", &mConfig.gameBoardId);
    // Every number within the board's bounds when it is read, whether the
    // board is built or not: presses divide by the whole cell size.
    bounds->read("cell-width", &mCellSize.x, 1.0f, BoardSupport::kMaxUnits);
    bounds->read("cell-height", &mCellSize.y, 1.0f, BoardSupport::kMaxUnits);
    bounds->read("column-count", &mColumnCount, 0, BoardSupport::kMaxCount);
    bounds->read("row-count", &mRowCount, 0, BoardSupport::kMaxCount);
    bounds->grid("row-count", mColumnCount, mRowCount);
    fields.read("finish-item", &mFinishItemId);
    fields.read("group-id", &mGroupId);
    mConfig.savedBoardConfig.clear();
    fields.read("saved-board-config", &mConfig.savedBoardConfig);
    fields.read("door-item", &mConfig.doorItemId);
    if (const TiXmlElement* sprites = element->FirstChildElement("board-sprites")) {
        mCellSpriteIds.clear();
        for (const TiXmlElement* e = sprites->FirstChildElement("cell-sprite"); e != nullptr;
             e = e->NextSiblingElement("cell-sprite"))
            mCellSpriteIds.emplace_back(e->GetText() != nullptr ? e->GetText() : "");
    } else if (!mConfig.savedBoardConfig.empty()) {
        mCellSpriteIds.clear();
    }
    if (bounds->good() && (mColumnCount < 1 || mRowCount < 1))
        bounds->fault(std::string("no grid, element: ") + (mColumnCount < 1 ? "column-count" : "row-count") +
                      ", column-count: " + std::to_string(mColumnCount) + ", row-count: " + std::to_string(mRowCount));
}

void SteamPipeObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A built board takes a saved grid of its own sides only.
    if (mBuilt && !mBroken) {
        bounds.keeps("column-count", mColumnCount);
        bounds.keeps("row-count", mRowCount);
    }
    // Read whole into a copy before any of it is taken.
    SteamPipeData data = *this;
    data.read(element, fields, &bounds);
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "steam-pipe board", getId(),
                                  fields.getFile()))
        return;
    GraphicObject::load(element);
    mFile = fields.getFile();
    static_cast<SteamPipeData&>(*this) = std::move(data);
    mTaken = true;
    mRestorePending = !mConfig.savedBoardConfig.empty();
    // Data that failed before may be mended by this load: the next build
    // judges it again. Numbers out of bounds, or no grid at all, keep it
    // refused. Reading the definition changes nothing to save.
    mBroken = false;
    mDataFault = bounds.why();
    if (!mDataFault.empty())
        refuse(mDataFault);
    keepSnapshot(false);
}

void SteamPipeObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    element->SetValue(kElementName);
    appendText(element, "cell-conf", mConfig.cellConf);
    appendText(element, "cell-check", mConfig.cellCheck);
    appendText(element, "cell-width", BoardSupport::formatFloat(mCellSize.x));
    appendText(element, "cell-height", BoardSupport::formatFloat(mCellSize.y));
    appendText(element, "game-board", mConfig.gameBoardId);
    appendText(element, "column-count", std::to_string(mColumnCount));
    appendText(element, "row-count", std::to_string(mRowCount));
    appendText(element, "finish-item", mFinishItemId);
    appendText(element, "group-id", mGroupId);
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        if (mSnapshot.hasGrid)
            appendText(element, "saved-board-config", mSnapshot.grid);
        TiXmlElement sprites("board-sprites");
        for (const std::string& id : mSnapshot.sprites)
            appendText(&sprites, "cell-sprite", id);
        element->InsertEndChild(sprites);
    }
    appendText(element, "door-item", mConfig.doorItemId);
}

std::string SteamPipeObject::savedGrid() const
{
    std::string text = std::to_string(mCells.size());
    for (const SteamPipeCell& cell : mCells) {
        text += cell.usable ? "|1" : "|0";
        text += cell.empty ? "|1" : "|0";
        for (const std::string* field : {&cell.occupant, &cell.occupantIcon, &cell.check, &cell.solution}) {
            text += '|';
            text += *field;
        }
    }
    return text;
}

// Main thread: what the next save writes, and (when `changed`) a note to the
// saving that the board changed. A grid still waiting to be restored is written as it was
// read, so a save before the restore keeps it.
void SteamPipeObject::keepSnapshot(bool changed)
{
    Snapshot k;
    if (mRestorePending) {
        k.hasGrid = true;
        k.grid = mConfig.savedBoardConfig;
        k.sprites = mCellSpriteIds;
    } else {
        k.hasGrid = mBuilt;
        if (mBuilt)
            k.grid = savedGrid();
        for (const SteamPipeCell& cell : mCells)
            k.sprites.emplace_back(!cell.empty && cell.sprite != nullptr ? cell.sprite->getId() : "");
    }
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshot = std::move(k);
    }
    if (changed)
        markChanged();
}

bool SteamPipeObject::inside(std::int32_t column, std::int32_t row) const
{
    return column >= 0 && row >= 0 && column < mColumnCount && row < mRowCount &&
           indexOf(column, row) < mCells.size();
}

std::size_t SteamPipeObject::indexOf(std::int32_t column, std::int32_t row) const
{
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(mColumnCount) + static_cast<std::size_t>(column);
}

Vector2 SteamPipeObject::cellCentre(std::int32_t column, std::int32_t row) const
{
    return Vector2(static_cast<float>(column) * mCellSize.x + mGridOrigin.x + mCellSize.x / 2.0f,
                   static_cast<float>(row) * mCellSize.y + mGridOrigin.y + mCellSize.y / 2.0f);
}

std::pair<std::int32_t, std::int32_t> SteamPipeObject::footprint(const qor::pa::PAItem* piece) const
{
    const GraphicObject* picture = piece != nullptr ? piece->peekGraphicObject() : nullptr;
    if (picture == nullptr || mCellSize.x < 1.0f || mCellSize.y < 1.0f)
        return {0, 0};
    const Vector2 size = picture->getSize();
    const auto w = static_cast<std::int32_t>(size.x / mCellSize.x - 1.0f);
    const auto h = static_cast<std::int32_t>(size.y / mCellSize.y - 1.0f);
    return {w > 0 ? w : 0, h > 0 ? h : 0};
}

// The grid picture and the door, among the objects of the board's scene.
bool SteamPipeObject::findObjects()
{
    Scene* scene = getScene();
    mGameBoard = scene != nullptr && !mConfig.gameBoardId.empty() ? scene->findObject(mConfig.gameBoardId.c_str())
                                                                   : nullptr;
    if (mGameBoard == nullptr) {
        refuse("no grid picture in its scene, game-board: \"" + mConfig.gameBoardId + "\"");
        return false;
    }
    mDoor = nullptr;
    if (!mConfig.doorItemId.empty()) {
        mDoor = scene->findObject(mConfig.doorItemId.c_str());
        if (mDoor == nullptr) {
            refuse("no door in its scene, door-item: \"" + mConfig.doorItemId + "\"");
            return false;
        }
    }
    std::string why;
    BoardSupport::namedItem("finish item", "finish-item", mFinishItemId, true, &why);
    if (!why.empty()) {
        refuse(why);
        return false;
    }
    if (mColumnCount < 1 || mRowCount < 1) {
        refuse("no grid, column-count: " + std::to_string(mColumnCount) + ", row-count: " +
               std::to_string(mRowCount));
        return false;
    }
    // Presses divide by the whole cell size: below 1 it would be zero.
    if (mCellSize.x < 1.0f || mCellSize.y < 1.0f) {
        refuse("its cells need a size of at least 1 (cell-width, cell-height), cell: " +
               std::to_string(mCellSize.x) + " x " + std::to_string(mCellSize.y));
        return false;
    }
    const Vector2 at = mGameBoard->getPosition();
    const Vector2 size = mGameBoard->getSize();
    const Vector2 hotspot = mGameBoard->getHotspot();
    mGridOrigin = Vector2(at.x - hotspot.x * size.x, at.y - hotspot.y * size.y);
    return true;
}

// Takes every icon sprite off the board; the cells go with them.
void SteamPipeObject::clearCells()
{
    std::set<Sprite*> sprites;
    for (const SteamPipeCell& cell : mCells)
        if (cell.sprite != nullptr)
            sprites.insert(cell.sprite);
    for (Sprite* sprite : sprites) {
        sprite->setVisible(false);
        // Deleted by its scene after the pass, never under a walk of it.
        if (Scene* scene = sprite->getScene())
            scene->removeObjectLater(sprite);
    }
    mCells.clear();
}

void SteamPipeObject::buildBoard()
{
    if (!mRestorePending && (mBuilt || mSolved)) {
        reset();
        mSolved = false;
        return;
    }
    // Numbers out of bounds keep it refused; they were logged at load.
    mBroken = !mDataFault.empty();
    clearCells();
    mBuilt = false;
    mSolved = false;
    const bool restoring = mRestorePending;
    mRestorePending = false;
    if (mBroken) {
        keepSnapshot();
        return;
    }
    if (!findObjects()) {
        keepSnapshot();
        return;
    }
    if (restoring && restoreSaved()) {
        mBuilt = true;
        // A restored solved grid is solved again, without a second win.
        checkSolved(false);
        keepSnapshot();
        return;
    }
    if (buildFresh()) {
        mBuilt = true;
        // Pieces a damaged save left hidden on the board come back.
        if (restoring)
            giveBackPiecesLeftOnTheBoard();
    }
    keepSnapshot();
}

bool SteamPipeObject::buildFresh()
{
    const std::size_t count = static_cast<std::size_t>(mColumnCount) * static_cast<std::size_t>(mRowCount);
    qor::WordListReader confWords(kComponent, wordsOf(mConfig.cellConf),
                                  "a piece, empty or blocker per cell (cell-conf)");
    if (!confWords.exactly(count)) {
        refuse("cell-conf needs one word per cell, cells: " + std::to_string(count) +
               ", words: " + std::to_string(confWords.size()));
        return false;
    }
    // One code per cell, no more: a longer list is data out of step with
    // its grid, not codes to ignore.
    qor::WordListReader checkWords(kComponent, wordsOf(mConfig.cellCheck), "a code per cell (cell-check)");
    if (!checkWords.exactly(count)) {
        refuse("cell-check needs one word per cell, cells: " + std::to_string(count) +
               ", words: " + std::to_string(checkWords.size()));
        return false;
    }
    const std::vector<std::string>& conf = confWords.getWords();
    const std::vector<std::string>& checks = checkWords.getWords();
    std::vector<SteamPipeCell> cells(count);
    std::set<std::string> named;
    for (std::size_t i = 0; i < count; ++i) {
        SteamPipeCell& cell = cells[i];
        const std::string& word = conf[i];
        if (word == "empty")
            continue;
        if (word == kBlocker) {
            cell.check = cell.occupant = cell.solution = kBlocker;
            cell.usable = false;
            continue;
        }
        cell.solution = word;
        cell.check = checks[i];
        // The saved grid separates its fields with bars.
        if (word.find('|') != std::string::npos || cell.check.find('|') != std::string::npos) {
            refuse("a piece id or code holds a vertical bar, cell: " + std::to_string(i) + ", word: \"" + word + "\"");
            return false;
        }
        if (!named.insert(word).second) {
            refuse("cell-conf names a piece twice, piece: \"" + word + "\"");
            return false;
        }
        const qor::pa::PAItem* piece = findItem(word);
        if (piece == nullptr) {
            refuse("cell-conf names no item, piece: \"" + word + "\"");
            return false;
        }
        if (mGroupId.empty() || piece->getGroupItemIdString() != mGroupId) {
            refuse("a piece of the solution is not of the board's group, piece: \"" + word + "\", group-id: \"" +
                   mGroupId + "\"");
            return false;
        }
    }
    // A piece larger than a cell is checked by its id on every cell it
    // covers; its cells must lie on the grid, open and free.
    std::vector<bool> covered(count, false);
    for (std::int32_t column = 0; column < mColumnCount; ++column)
        for (std::int32_t row = 0; row < mRowCount; ++row) {
            const SteamPipeCell& cell = cells[indexOf(column, row)];
            if (!namesPiece(cell.solution))
                continue;
            const auto [w, h] = footprint(findItem(cell.solution));
            const std::string id = cell.solution;
            for (std::int32_t dy = 0; dy <= h; ++dy)
                for (std::int32_t dx = 0; dx <= w; ++dx) {
                    const std::int32_t c = column + dx;
                    const std::int32_t r = row + dy;
                    const std::size_t k = indexOf(c, r);
                    if (c >= mColumnCount || r >= mRowCount || !cells[k].usable || covered[k] ||
                        ((dx != 0 || dy != 0) && !cells[k].solution.empty())) {
                        refuse("a piece of the solution does not fit its cells, piece: \"" + id + "\", cell: " +
                               std::to_string(column) + " " + std::to_string(row));
                        return false;
                    }
                    covered[k] = true;
                    if (w > 0 || h > 0)
                        cells[k].check = id;
                }
            // Codes are compared with four characters of the icon id.
            if (w == 0 && h == 0 && cell.check.size() > kCodeLength) {
                refuse("a cell's code is longer than " + std::to_string(kCodeLength) + " characters, code: \"" +
                       cell.check + "\"");
                return false;
            }
        }
    mCells = std::move(cells);
    return true;
}

// The saved grid: the count, then six bar-separated fields per cell. A grid
// that does not fit the board is logged and dropped whole (the board is
// built afresh), never laid out in part.
bool SteamPipeObject::restoreSaved()
{
    const std::vector<std::string> fields = splitString(mConfig.savedBoardConfig.c_str(), '|');
    const std::size_t count = static_cast<std::size_t>(mColumnCount) * static_cast<std::size_t>(mRowCount);
    std::int32_t announced = 0;
    const bool readable =
        !fields.empty() && BoardSupport::wholeWithin(fields[0], 1, BoardSupport::kMaxCount, &announced);
    auto drop = [this](const std::string& why) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A saved steam-pipe grid is dropped, the board is built afresh: "
                      << why << ", board: " << getId() << ", element: saved-board-config, file: " << mFile);
        return false;
    };
    if (!readable || announced <= 0)
        return drop("no cell count");
    if (static_cast<std::size_t>(announced) != count)
        return drop("its count is not the grid's, count: " + std::to_string(announced) + ", cells: " +
                    std::to_string(count));
    if (fields.size() != 1 + kSavedFields * count)
        return drop("it holds " + std::to_string((fields.size() - 1) / kSavedFields) + " whole cells of " +
                    std::to_string(count));
    std::vector<SteamPipeCell> cells(count);
    for (std::size_t i = 0; i < count; ++i) {
        SteamPipeCell& cell = cells[i];
        const std::string* f = &fields[1 + kSavedFields * i];
        if (!parseBool(f[0].c_str(), &cell.usable) || !parseBool(f[1].c_str(), &cell.empty))
            return drop("a cell's flags are not 0 or 1, cell: " + std::to_string(i));
        cell.occupant = f[2];
        cell.occupantIcon = f[3];
        cell.check = f[4];
        cell.solution = f[5];
        // A blocked cell holds no piece, whatever its flag says.
        if (!cell.usable)
            cell.empty = true;
        if (!cell.empty && (cell.occupant.empty() || cell.occupant == kBlocker))
            return drop("an occupied cell names no piece, cell: " + std::to_string(i));
        if (!cell.empty && findItem(cell.occupant) == nullptr)
            return drop("a piece on the grid is no item, piece: \"" + cell.occupant + "\"");
    }
    if (const std::string why = misfit(cells); !why.empty())
        return drop(why);
    if (mCellSpriteIds.size() != count) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_WARN("A saved steam-pipe grid names no sprite for some cells (board-sprites), their icons are made "
                     "anew, board: "
                     << getId() << ", sprites: " << mCellSpriteIds.size() << ", cells: " << count);
    }
    mCells = std::move(cells);
    // Each piece's icon over its cells, from its first (top-left) cell: the
    // saved sprite where the scene still has it, else a new one. A piece
    // that can't be shown goes back to the inventory.
    std::set<std::string> shown;
    for (std::size_t i = 0; i < mCells.size(); ++i) {
        if (mCells[i].empty || !shown.insert(mCells[i].occupant).second)
            continue;
        Sprite* reuse = nullptr;
        if (i < mCellSpriteIds.size() && !mCellSpriteIds[i].empty() && getScene() != nullptr)
            reuse = dynamic_cast<Sprite*>(getScene()->findObject(mCellSpriteIds[i].c_str()));
        const std::string id = mCells[i].occupant;
        for (SteamPipeCell& cell : mCells)
            if (cell.occupant == id) {
                cell.empty = true;
                cell.occupant.clear();
                cell.occupantIcon.clear();
            }
        putPiece(static_cast<std::int32_t>(i % static_cast<std::size_t>(mColumnCount)),
                 static_cast<std::int32_t>(i / static_cast<std::size_t>(mColumnCount)), findItem(id), reuse, false);
    }
    return true;
}

std::string SteamPipeObject::misfit(const std::vector<SteamPipeCell>& cells) const
{
    std::set<std::string> seen;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string& id = cells[i].occupant;
        if (cells[i].empty || !seen.insert(id).second)
            continue;
        const std::int32_t column = static_cast<std::int32_t>(i % static_cast<std::size_t>(mColumnCount));
        const std::int32_t row = static_cast<std::int32_t>(i / static_cast<std::size_t>(mColumnCount));
        const auto [w, h] = footprint(findItem(id));
        const std::string where = "piece: \"" + id + "\", cell: " + std::to_string(column) + " " + std::to_string(row);
        std::size_t spanned = 0;
        for (std::int32_t dy = 0; dy <= h; ++dy)
            for (std::int32_t dx = 0; dx <= w; ++dx) {
                // Against the grid's size: the board's own cells are not laid yet.
                if (column + dx >= mColumnCount || row + dy >= mRowCount)
                    return "a piece reaches off the grid, " + where;
                const SteamPipeCell& cell = cells[indexOf(column + dx, row + dy)];
                if (!cell.usable || cell.empty || cell.occupant != id)
                    return "a piece's cells are not those it covers, " + where;
                ++spanned;
            }
        std::size_t held = 0;
        for (const SteamPipeCell& cell : cells)
            held += !cell.empty && cell.occupant == id ? 1 : 0;
        if (held != spanned)
            return "a piece's cells are not those it covers, " + where;
    }
    return {};
}

// Solution pieces hidden on the board by a grid that could not be restored
// (placed pieces are hidden and disabled in their scene) go back to the
// inventory, so none is lost.
void SteamPipeObject::giveBackPiecesLeftOnTheBoard()
{
    qor::pa::PAInventory* items = qor::pa::currentInventory();
    for (const SteamPipeCell& cell : mCells) {
        if (!namesPiece(cell.solution))
            continue;
        qor::pa::PAItem* piece = findItem(cell.solution);
        if (piece == nullptr || piece->isVisible() || piece->isEnabled() || piece->getLocationId() != 0 ||
            inInventory(items, piece))
            continue;
        giveBack(piece);
    }
}

void SteamPipeObject::giveBack(qor::pa::PAItem* piece)
{
    piece->setPickable(true);
    piece->setEnabled(true);
    if (qor::pa::PAInventory* items = qor::pa::currentInventory())
        items->pickItem(piece, false, true);
}

void SteamPipeObject::update(float seconds)
{
    Frame::update(seconds);
    if (mRestorePending)
        buildBoard();
}

bool SteamPipeObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (mRestorePending)
        buildBoard();
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    if (!mBuilt || mBroken || mSolved || event->mButton != 0 || !isEnabled() || !pick(x, y, PICK_POLYGON))
        return false;
    // Below the grid's left or top edge is outside, never column or row 0.
    const auto column = static_cast<std::int32_t>(std::floor((x - mGridOrigin.x) / std::floor(mCellSize.x)));
    const auto row = static_cast<std::int32_t>(std::floor((y - mGridOrigin.y) / std::floor(mCellSize.y)));
    qor::pa::PAInventory* items = qor::pa::currentInventory();
    qor::pa::PAItem* held = items != nullptr ? items->getHeldItem() : nullptr;
    const bool onGrid = mGameBoard != nullptr && mGameBoard->pick(x, y, PICK_POLYGON);
    if (held == nullptr) {
        if (!onGrid)
            return false;
        const SteamPipeCell* cell = inside(column, row) ? &mCells[indexOf(column, row)] : nullptr;
        // Only a press that took a piece off has anything to save.
        if (cell != nullptr && cell->usable && !cell->empty && takePiece(cell->occupant)) {
            checkSolved(true);
            keepSnapshot();
        }
        return true;
    }
    if (mGroupId.empty() || held->getGroupItemIdString() != mGroupId)
        return false;
    if (onGrid) {
        if (inside(column, row) && mCells[indexOf(column, row)].usable && placeHeldPiece(column, row)) {
            checkSolved(true);
            keepSnapshot();
        } else {
            items->keepHeldItem();
        }
        return true;
    }
    // The door lets the piece go back; the place sound answers it.
    if (mDoor != nullptr && mDoor->pick(x, y, PICK_POLYGON)) {
        playSound(kPlaceSound);
        return true;
    }
    items->keepHeldItem();
    return true;
}

// The held piece onto the cell: every cell it would cover must lie on the
// grid and be open; at most one other piece may lie under it, and that one
// goes back to the inventory.
bool SteamPipeObject::placeHeldPiece(std::int32_t column, std::int32_t row)
{
    qor::pa::PAInventory* items = qor::pa::currentInventory();
    qor::pa::PAItem* held = items != nullptr ? items->getHeldItem() : nullptr;
    if (held == nullptr)
        return false;
    const auto [w, h] = footprint(held);
    std::set<std::string> displaced;
    // Its footprint must fit before anything is let go of.
    for (std::int32_t dy = 0; dy <= h; ++dy)
        for (std::int32_t dx = 0; dx <= w; ++dx) {
            if (!inside(column + dx, row + dy))
                return false;
            const SteamPipeCell& cell = mCells[indexOf(column + dx, row + dy)];
            if (!cell.usable)
                return false;
            if (!cell.empty)
                displaced.insert(cell.occupant);
        }
    if (displaced.size() > 1 || getScene() == nullptr)
        return false;
    // Nothing is let go of before the piece can be shown.
    Sprite* icon = held->createIconSprite();
    if (icon == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A steam-pipe piece has no icon sprite, it stays held, board: "
                      << getId() << ", piece: " << held->getId() << ", icon: \"" << held->getIconSpriteId() << "\"");
        return false;
    }
    items->releaseHeldItem(false);
    if (!displaced.empty())
        takePiece(*displaced.begin());
    return putPiece(column, row, held, icon);
}

// Shows the piece on its cells (its icon, or `reuse` when given) and takes
// its item out of play: hidden, disabled and not pickable in its scene.
bool SteamPipeObject::putPiece(std::int32_t column, std::int32_t row, qor::pa::PAItem* piece, Sprite* reuse,
                               bool audible)
{
    if (piece == nullptr)
        return false;
    Scene* scene = getScene();
    Sprite* icon = nullptr;
    if (scene != nullptr && inside(column, row))
        icon = reuse != nullptr ? reuse : piece->createIconSprite();
    if (icon == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A steam-pipe piece can't be shown on the board (no icon sprite or no cell), it goes back to "
                      "the inventory, board: "
                      << getId() << ", piece: " << piece->getId() << ", icon: \"" << piece->getIconSpriteId()
                      << "\", cell: " << column << " " << row);
        giveBack(piece);
        return false;
    }
    const auto [w, h] = footprint(piece);
    char id[48];
    std::snprintf(id, sizeof(id), "icon%d_%d", column, row);
    icon->setId(id);
    icon->setHotspot(0.5f, 0.5f);
    icon->setSize(mCellSize.x * static_cast<float>(w + 1), mCellSize.y * static_cast<float>(h + 1));
    const Vector2 first = cellCentre(column, row);
    icon->setPosition(first.x + mCellSize.x * static_cast<float>(w) / 2.0f,
                      first.y + mCellSize.y * static_cast<float>(h) / 2.0f);
    icon->setRotation(0.0f);
    icon->setVisible(true);
    // Presses go through it to the board, which takes the piece off.
    icon->setTransparentPick(true);
    if (icon->getScene() == nullptr)
        scene->add(icon, 0);
    piece->setRotation(0.0f);
    piece->setPickable(false);
    piece->setEnabled(false);
    piece->setLocationId(0);
    piece->setVisible(false);
    for (std::int32_t dy = 0; dy <= h; ++dy)
        for (std::int32_t dx = 0; dx <= w; ++dx) {
            if (!inside(column + dx, row + dy))
                continue;
            SteamPipeCell& cell = mCells[indexOf(column + dx, row + dy)];
            cell.empty = false;
            cell.occupant = piece->getIdString();
            cell.occupantIcon = piece->getIconSpriteId();
            cell.sprite = icon;
        }
    if (audible)
        playSound(kPlaceSound);
    return true;
}

// Empties the piece's cells, deletes its icon and gives the piece back: it
// flies from its cells into the inventory.
bool SteamPipeObject::takePiece(std::string id)
{
    Sprite* icon = nullptr;
    Vector2 at;
    bool found = false;
    for (SteamPipeCell& cell : mCells) {
        if (cell.empty || cell.occupant != id)
            continue;
        if (icon == nullptr && cell.sprite != nullptr) {
            icon = cell.sprite;
            at = icon->getPosition();
        }
        found = true;
        cell.empty = true;
        cell.occupant.clear();
        cell.occupantIcon.clear();
        cell.sprite = nullptr;
    }
    if (icon != nullptr) {
        icon->setVisible(false);
        if (Scene* scene = icon->getScene())
            scene->removeObjectLater(icon);
    }
    qor::pa::PAItem* piece = findItem(id);
    if (!found || piece == nullptr)
        return found;
    // The flight to the inventory starts where the piece lay on the board.
    if (icon != nullptr && piece->peekGraphicObject() != nullptr)
        piece->setPositionAndQueueSave(at.x, at.y);
    // The press that took it must not also let go of a held piece.
    if (qor::pa::PAInventory* items = qor::pa::currentInventory())
        items->keepHeldItem();
    giveBack(piece);
    playSound(kPickSound);
    return true;
}

bool SteamPipeObject::cellPasses(const SteamPipeCell& cell) const
{
    if (!cell.usable || cell.check == kBlocker)
        return true;
    const bool occupied = !cell.empty && !cell.occupant.empty();
    // A cell that expects nothing holds nothing.
    if (cell.check.empty())
        return !occupied;
    if (!occupied)
        return false;
    // Under a piece larger than a cell the check is that piece's id.
    if (cell.occupant == cell.check)
        return true;
    return cell.check.size() <= kCodeLength && cell.occupantIcon.size() > kCodeAt &&
           cell.occupantIcon.compare(kCodeAt, kCodeLength, cell.check) == 0;
}

void SteamPipeObject::checkSolved(bool notify)
{
    bool solved = mBuilt && !mCells.empty();
    for (const SteamPipeCell& cell : mCells)
        if (!cellPasses(cell)) {
            solved = false;
            break;
        }
    const bool wasSolved = mSolved;
    mSolved = solved;
    if (!solved || wasSolved || !notify)
        return;
    if (qor::pa::PAItem* finish = findItem(mFinishItemId)) {
        finish->setState(1);
        finish->setVisible(true);
    }
}

void SteamPipeObject::skip()
{
    if (mRestorePending)
        buildBoard();
    if (!mBuilt || mBroken)
        return;
    // Pieces off their solution cell go back first; a piece's first cell in
    // row order is the one it was put on.
    std::set<std::string> seen;
    std::set<std::string> misplaced;
    for (const SteamPipeCell& cell : mCells)
        if (cell.usable && !cell.empty && seen.insert(cell.occupant).second && cell.solution != cell.occupant)
            misplaced.insert(cell.occupant);
    for (const std::string& id : misplaced)
        takePiece(id);
    qor::pa::PAInventory* items = qor::pa::currentInventory();
    // A piece still flying into the inventory lands first, so it can be
    // taken out of it again.
    if (EffectRegistry* effects = EffectRegistry::instance())
        effects->finishEffect("EffectPickItem", "PickItem");
    for (std::size_t i = 0; i < mCells.size(); ++i) {
        const SteamPipeCell& cell = mCells[i];
        if (!cell.usable || !namesPiece(cell.solution) || cell.occupant == cell.solution)
            continue;
        qor::pa::PAItem* piece = findItem(cell.solution);
        if (piece == nullptr)
            continue;
        // Out of the inventory, or off the cursor.
        if (items != nullptr)
            items->removeItem(piece);
        putPiece(static_cast<std::int32_t>(i % static_cast<std::size_t>(mColumnCount)),
                 static_cast<std::int32_t>(i / static_cast<std::size_t>(mColumnCount)), piece);
    }
    checkSolved(true);
    keepSnapshot();
}

void SteamPipeObject::reset()
{
    if (mRestorePending)
        buildBoard();
    if (!mBuilt || mBroken)
        return;
    std::set<std::string> pieces;
    for (const SteamPipeCell& cell : mCells)
        if (cell.usable && !cell.empty)
            pieces.insert(cell.occupant);
    for (const std::string& id : pieces)
        takePiece(id);
    mSolved = false;
    keepSnapshot();
}

namespace {

// The board of the item named by the first word; a miss, another class or
// a board not built yet is logged and left alone.
SteamPipeObject* boardOf(const char* owner, const char* parameter, bool needBuilt)
{
    qor::WordListReader words(owner, CallbackLookup::text(parameter), "an item id");
    if (!words.atLeast(1))
        return nullptr;
    const std::string& id = words.getWords()[0];
    auto* board = BoardSupport::requireBoard<SteamPipeObject>(owner, id, "a steam-pipe board's item");
    if (board != nullptr && needBuilt && !board->isBuilt() && !board->isRestorePending()) {
        QOR_LOG_COMPONENT("Callbacks");
        QOR_LOG_ERROR(owner << " needs a built steam-pipe board (ActionLoadSteamPipeGame first), item: " << id);
        return nullptr;
    }
    return board;
}

void actionLoad(const char* parameter)
{
    if (SteamPipeObject* board = boardOf("ActionLoadSteamPipeGame", parameter, false))
        board->buildBoard();
}

void actionSkip(const char* parameter)
{
    if (SteamPipeObject* board = boardOf("ActionSkipSteamPipeGame", parameter, true))
        board->skip();
}

void actionReset(const char* parameter)
{
    if (SteamPipeObject* board = boardOf("ActionResetSteamPipeGame", parameter, true))
        board->reset();
}

} // namespace

std::span<const GameCallbackEntry> SteamPipeObject::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionLoadSteamPipeGame", &actionLoad},
        {"ActionSkipSteamPipeGame", &actionSkip},
        {"ActionResetSteamPipeGame", &actionReset},
    };
    return kAll;
}

} // namespace qor::gui
