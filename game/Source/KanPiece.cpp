/*
 * Handles one piece of a packing puzzle: a small shape held as bit rows, carried by the player as
 * a sprite, turned and put on a board. A load reads the definition into a copy, judges it, then
 * takes it, turns it away or marks the piece refused. Until attach has found the sprite and set
 * the board, presses neither turn the piece nor send it back. Turns and placements change the main
 * thread's fields, and keepSnapshot copies these under a lock for save to write. The placed cells
 * decide where showPlacement puts the sprite.
 */
#include "KanPiece.h"

#include "BoardSupport.h"
#include "DragBoardInput.h"
#include "KanBoard.h"

#include "ActionManager.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>

namespace qor {

namespace {

constexpr const char* kComponent = "KanPiece";
constexpr float kTurnSeconds = 0.5f;

std::uint32_t allCells(const KanPiece::Rows& rows)
{
    std::uint32_t all = 0;
    for (std::uint32_t row : rows)
        all |= row;
    return all;
}

bool isEmpty(const KanPiece::Rows& rows)
{
    return allCells(rows) == 0;
}

} // namespace

KanPiece::KanPiece() = default;

// The sprite and the board belong to their scenes.
KanPiece::~KanPiece() = default;

void KanPiece::refuse(const std::string& why)
{
    if (!mBroken) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("The packing piece is refused: " << why << ", piece: " << getId()
                                                       << (mFile.empty() ? "" : ", file: ") << mFile);
    }
    mBroken = true;
}

// Reports what is wrong through bounds and leaves it to the caller whether the data is taken.
// Absent optional elements leave zeros or no cells: attach fills zero sizes from the sprite, and
// showPlacement treats no cells as off the board.
void KanPieceData::read(const XmlFieldReader& fields, const char* id, BoardSupport::Bounds* bounds)
{
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const std::string file = fields.getFile();
    bool complete = true;
    const auto required = [&](const char* name, auto* value) {
        // The read stands before complete in the condition, so it still runs after an earlier
        // element was missing; the other way round the rest would stay unread.
        complete = fields.read(name, value, Need::Required) == Result::Read && complete;
    };
    // Every number within the piece's bounds before it is shown; a side
    // is judged against the turn's rows below.
    const auto given = [&](Result result) { complete = XmlFieldReader::isGiven(result) && complete; };
    required("piece-id", &mPieceId);
    given(bounds->read("piece-rows", &mRows, -BoardSupport::kMaxCount, BoardSupport::kMaxCount, Need::Required));
    given(bounds->read("piece-columns", &mColumns, -BoardSupport::kMaxCount, BoardSupport::kMaxCount,
                       Need::Required));
    required("piece-sprite-id", &mPieceSpriteId);
    // A load replaces what an earlier one read.
    mStartPosition = Vector2();
    bounds->read("piece-start-position", &mStartPosition, -BoardSupport::kMaxUnits, BoardSupport::kMaxUnits);
    mWidth = 0.0f;
    mHeight = 0.0f;
    bounds->read("piece-current-width", &mWidth, 0.0f, BoardSupport::kMaxUnits);
    bounds->read("piece-current-height", &mHeight, 0.0f, BoardSupport::kMaxUnits);

    std::string text;
    bool shapeRead = false;
    mShape = KanPiece::Rows{};
    if (fields.read("piece-config", &text, Need::Required) == Result::Read)
        shapeRead = KanBoard::readRows(kComponent, id, "piece-config", file, text, &mShape);
    else
        complete = false;
    mPlacedRows = KanPiece::Rows{};
    if (fields.read("piece-current-config", &text) == Result::Read)
        KanBoard::readRows(kComponent, id, "piece-current-config", file, text, &mPlacedRows);

    // The turn writes max(rows, columns) rows of five: a longer side would
    // write past them. Cells outside the size would be lost by a turn.
    const std::int32_t side = KanPiece::kMaxSide;
    // Mask of the columns the shape may use: 3 columns give (1 << 3) - 1 = 0b111. It stays 0 for a
    // count out of range, as a shift by a negative count is undefined.
    std::uint32_t inside = 0;
    if (mColumns >= 1 && mColumns <= side)
        inside = (1u << mColumns) - 1u;
    bool outside = false;
    // Rows from mRows on may hold no cell, so their mask is 0. With 2 rows and 3 columns, a first
    // row of 0b1001 leaves 0b1000 and counts as outside.
    for (std::int32_t r = 0; r < static_cast<std::int32_t>(mShape.size()); ++r)
        outside = outside || (mShape[static_cast<std::size_t>(r)] & ~(r < mRows ? inside : 0u)) != 0;
    const std::string size = std::to_string(mRows) + " x " + std::to_string(mColumns) + " cells";
    const bool rowsFit = mRows >= 1 && mRows <= side;
    if (!bounds->good())
        return;
    if (!complete)
        bounds->fault("its definition lacks an element, element: piece-id, piece-rows, piece-columns, "
                      "piece-sprite-id or piece-config");
    else if (!rowsFit || mColumns < 1 || mColumns > side)
        bounds->fault("a shape of " + size + ", at most " + std::to_string(side) + " x " + std::to_string(side) +
                      ", element: " + (rowsFit ? "piece-columns" : "piece-rows") + ", value: " +
                      std::to_string(rowsFit ? mColumns : mRows));
    else if (!shapeRead)
        bounds->fault("its shape is not five rows of seven cells, element: piece-config, text: \"" + text + "\"");
    else if (isEmpty(mShape))
        bounds->fault("no cell in its shape, element: piece-config");
    else if (outside)
        bounds->fault("cells outside its " + size + ", element: piece-config");
}

// Nothing of the piece changes until takesWhole has agreed, so a load turned away there leaves a
// piece in play as it was.
void KanPiece::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    // Read whole into a copy before any of it is taken.
    BoardSupport::Bounds bounds(fields);
    KanPieceData data = *this;
    data.read(fields, BoardSupport::idIn(fields, getIdString()).c_str(), &bounds);
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "packing piece", getId(),
                                  fields.getFile()))
        return;
    GraphicObject::load(element);
    mFile = fields.getFile();
    static_cast<KanPieceData&>(*this) = std::move(data);
    mTaken = true;
    // Data refused before may be mended by this load: it is judged again.
    mBroken = false;
    if (!bounds.good())
        refuse(bounds.why());
    if (mBroken) {
        // A refused piece holds no cells, so shapeAt gives an empty result and the next save
        // writes no placement.
        mShape = Rows{};
        mPlacedRows = Rows{};
        if (mBoard != nullptr)
            mBoard->pieceRefused(getIdString());
    }
    keepSnapshot();
    // A saved game given to a piece already on its board shows at once.
    if (mBoard != nullptr && mSprite != nullptr && !mBroken)
        showPlacement();
}

void KanPiece::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    element->SetValue(kElementName);
    Snapshot k;
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        k = mSnapshot;
    }
    char pair[96];
    std::snprintf(pair, sizeof pair, "%.3f %.3f", static_cast<double>(k.start.x), static_cast<double>(k.start.y));
    BoardSupport::appendText(element, "piece-id", mPieceId);
    BoardSupport::appendText(element, "piece-rows", std::to_string(k.rows));
    BoardSupport::appendText(element, "piece-columns", std::to_string(k.columns));
    BoardSupport::appendText(element, "piece-sprite-id", mPieceSpriteId);
    BoardSupport::appendText(element, "piece-start-position", pair);
    BoardSupport::appendText(element, "piece-config", KanBoard::formatRows(k.shape));
    BoardSupport::appendText(element, "piece-current-config", KanBoard::formatRows(k.placed));
    BoardSupport::appendText(element, "piece-current-width", BoardSupport::formatFloat(k.width));
    BoardSupport::appendText(element, "piece-current-height", BoardSupport::formatFloat(k.height));
}

// Main thread: what the next save writes; the piece is saved again.
void KanPiece::keepSnapshot()
{
    Snapshot k;
    k.start = mStartPosition;
    k.rows = mRows;
    k.columns = mColumns;
    k.width = mWidth;
    k.height = mHeight;
    k.shape = mShape;
    k.placed = mPlacedRows;
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshot = k;
    }
    markChanged();
}

bool KanPiece::hitTest(float x, float y)
{
    return mSprite != nullptr && mSprite->hitTest(x, y);
}

void KanPiece::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void KanPiece::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

// Finds the sprite by its id and fills in what the data left at zero. The board is set only once a
// sprite is found, as other methods take a null board to mean not attached. The sprite is not
// moved here.
bool KanPiece::attach(KanBoard* board, const std::string& rotateSound, const std::string& pickSound)
{
    if (mBroken || board == nullptr)
        return false;
    SceneManager* scenes = SceneManager::instance();
    mSprite = scenes != nullptr ? scenes->findObject(mPieceSpriteId.c_str()) : nullptr;
    if (mSprite == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A packing piece has no sprite, piece: " << getId() << ", piece-sprite-id: \""
                                                                << mPieceSpriteId << "\", file: " << mFile);
        return false;
    }
    // A start x of 0 counts as not given, and both coordinates then come from where the sprite
    // stands now, before any placement moves it.
    if (mStartPosition.x == 0.0f)
        mStartPosition = mSprite->getPosition();
    if (mWidth == 0.0f)
        mWidth = mSprite->getSize().x;
    if (mHeight == 0.0f)
        mHeight = mSprite->getSize().y;
    mBoard = board;
    mRotateSound = rotateSound;
    mPickSound = pickSound;
    // Its own item is never picked: the player takes the sprite.
    if (pa::PAItem* own = BoardSupport::findItem(mPieceId); own != nullptr && own->isEnabled()) {
        own->setBlockPick(true);
        if (GraphicObject* object = own->getGraphicObject())
            object->setTransparentPick(false);
        BoardSupport::markForSaving(own);
    }
    keepSnapshot();
    return true;
}

// Sends the sprite back and forgets the placed cells. The board's own record is not touched, so
// the cells must be given to removeRows first, as a press does.
void KanPiece::returnToStart()
{
    if (mSprite != nullptr) {
        if (pa::PAItem* item = pa::PAItem::fromObject(mSprite))
            item->setPositionAndQueueSave(mStartPosition.x, mStartPosition.y);
        else
            mSprite->setPosition(mStartPosition);
        mSprite->setScale(kOffBoardScale, kOffBoardScale);
    }
    mPlacedRows = Rows{};
    keepSnapshot();
}

void KanPiece::showPlacement()
{
    if (mSprite == nullptr || mBoard == nullptr)
        return;
    if (isEmpty(mPlacedRows)) {
        mSprite->setPosition(mStartPosition);
        mSprite->setScale(kOffBoardScale, kOffBoardScale);
        return;
    }
    // The shape lies at the top-left of its rows and columns: its first
    // covered row and column are where it was put.
    std::int32_t row = 0;
    while (mPlacedRows[static_cast<std::size_t>(row)] == 0)
        ++row;
    // The column comes from all rows together, since the first row may start further right than
    // the others: 0b100 above 0b110 gives column 1, where the first row alone would give 2.
    const auto column = static_cast<std::int32_t>(std::countr_zero(allCells(mPlacedRows)));
    const Vector2 origin = mBoard->gridOrigin();
    const Vector2 cell = mBoard->cellSize();
    // Half the size takes the point from the top-left corner to the middle. With an origin of 100,
    // cells of 40, column 2 and a width of 120, x is 100 + 80 + 60 = 240.
    mSprite->setPosition(origin.x + static_cast<float>(column) * cell.x + mWidth * 0.5f,
                         origin.y + static_cast<float>(row) * cell.y + mHeight * 0.5f);
    mSprite->setScale(1.0f, 1.0f);
}

// Gives the shape as board rows with its top-left corner at the given cell: 0b011 at column 2
// becomes 0b01100. Cells past the right or bottom edge are dropped without notice, so the result
// can hold fewer cells than the shape.
KanPiece::Rows KanPiece::shapeAt(std::int32_t column, std::int32_t row) const
{
    Rows rows{};
    if (column < 0 || row < 0)
        return rows;
    for (std::size_t i = 0; static_cast<std::size_t>(row) + i < rows.size() && i < mShape.size(); ++i)
        rows[static_cast<std::size_t>(row) + i] = (mShape[i] << column) & KanBoard::kRowMask;
    return rows;
}

// Turns the shape a quarter clockwise inside a square of the longer side, then moves it back to
// the top-left, where shapeAt and showPlacement count from. Cells already placed are not turned.
void KanPiece::rotateShape()
{
    if (mBroken)
        return;
    const auto n = static_cast<std::size_t>(std::max(mRows, mColumns));
    Rows turned{};
    // The cell at row r, column c goes to row c, column n - 1 - r. Rows 0b111 and 0b001 with n = 3
    // become 0b110, 0b100, 0b100.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if ((mShape[n - 1 - j] >> i) & 1u)
                turned[i] |= 1u << j;
    // An empty shape is passed by: countr_zero would give 32, too far for the shift, and the
    // search for a first row would run off the array.
    if (const std::uint32_t all = allCells(turned); all != 0) {
        // In the same example the union is 0b110, so a shift of 1 gives 0b011, 0b010, 0b010.
        const int left = std::countr_zero(all);
        for (std::uint32_t& row : turned)
            row >>= left;
        Rows packed{};
        std::size_t to = 0;
        std::size_t from = 0;
        while (turned[from] == 0)
            ++from;
        for (; from < turned.size(); ++from)
            packed[to++] = turned[from];
        turned = packed;
    }
    // The sizes follow the turn, 2 x 3 becoming 3 x 2; showPlacement needs the swapped width and
    // height to find the middle.
    std::swap(mRows, mColumns);
    std::swap(mWidth, mHeight);
    mShape = turned;
    keepSnapshot();
}

void KanPiece::setPlacedRows(const Rows& rows)
{
    mPlacedRows = rows;
    keepSnapshot();
}

void KanPiece::playSound(const std::string& id)
{
    if (id.empty())
        return;
    if (SoundManager* sound = SoundManager::instance())
        sound->playSoundByName(id.c_str(), 0);
}

// Lets go of the held item only when it is this piece's sprite, so anything else in the player's
// hand stays there.
void KanPiece::dropHeld()
{
    pa::PAInventory* inventory = pa::currentInventory();
    pa::PAItem* held = inventory != nullptr ? inventory->getHeldItem() : nullptr;
    if (held == nullptr || held->getIdString() != mPieceSpriteId)
        return;
    inventory->releaseHeldItem(false);
    held->setLocationId(0);
}

pa::PAItem* KanPiece::heldSprite() const
{
    pa::PAInventory* inventory = pa::currentInventory();
    pa::PAItem* held = inventory != nullptr ? inventory->getHeldItem() : nullptr;
    return held != nullptr && held->isEnabled() && held->getIdString() == mPieceSpriteId ? held : nullptr;
}

bool KanPiece::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    // Hover and the own item's listeners as for any object.
    GraphicObject::onMouseButtonPress(event);
    // Nothing to turn or send back before the board has attached the piece.
    if (mBroken || mBoard == nullptr || !mBoard->isUsable() || !isEnabled())
        return false;
    pa::PAItem* held = heldSprite();
    if (held == nullptr)
        return false;
    if (event->mButton == 1) {
        turnHeld(held);
        return true;
    }
    // A left press on the board's picture is the board's to place.
    if (mBoard->hitsPicture(event->mPosition.x, event->mPosition.y))
        return false;
    playSound(mPickSound);
    const Rows placed = mPlacedRows;
    // The board gives up the cells before returnToStart clears mPlacedRows; afterwards the piece
    // would no longer know which ones to free.
    mBoard->removeRows(placed);
    returnToStart();
    dropHeld();
    return true;
}

// The effect is given kTurnSeconds to run while the shape turns at once, so a piece put down
// meanwhile already uses its new cells.
void KanPiece::turnHeld(pa::PAItem* held)
{
    // A turn still under way ends first, so the next starts from its angle.
    if (ActionManager* actions = ActionManager::instance())
        actions->finishCategory(kRotateRun);
    // This is the angle to end at, worked out from the present rotation; read in the middle of a
    // turn it would fall short.
    const float angle = held->getRotation() + kQuarterTurn;
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %.3f", static_cast<double>(angle), static_cast<double>(kTurnSeconds));
    std::vector<void*> arguments = {held, text};
    BoardSupport::playEffect(kRotateRun, kRotateRun, &arguments, 2);
    rotateShape();
    playSound(mRotateSound);
}

} // namespace qor
