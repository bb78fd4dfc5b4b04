/*
 * Runs a grid puzzle in which a held inventory item's piece is laid on a board of five rows by
 * seven columns, and sets a logic item once every cell is covered. Loading reads the definition,
 * starting turns its ids into live objects, and each press then goes through place, which asks the
 * piece for its cells and tests them against those already covered. Covered cells are one bit mask
 * per row, shared by the placing, resetting and completion code. Saving reads a separate copy of
 * those masks under a mutex, so every change to them has to be followed by keepSnapshot.
 */
#include "KanBoard.h"

#include "BoardSupport.h"
#include "CallbackLookup.h"
#include "DragBoardInput.h"

#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Rect.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "StringHelpers.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

constexpr const char* kComponent = "KanBoard";

using BoardSupport::wordsOf;

void playSound(const std::string& id)
{
    // An empty id means silence, so a sound the board's data leaves out needs no check at the call
    // sites.
    if (id.empty())
        return;
    if (SoundManager* sound = SoundManager::instance())
        sound->playSoundByName(id.c_str(), 0);
}

} // namespace

KanBoard::KanBoard() = default;

// The pieces and the picture belong to their scenes.
KanBoard::~KanBoard() = default;

void KanBoard::refuse(const std::string& why)
{
    // The helper gets the address of mBroken, the flag that start, reset, skip and the press
    // handler test before they touch the pieces.
    BoardSupport::refuse(&mBroken, kComponent, "packing", getId(), mFile, why);
}

// Turns five words into row masks in which the first of the seven cells is bit 0, so "1100000"
// gives 3 and "0000011" gives 96. The rows are cleared first, so whatever can't be read stays
// empty. False means a wrong word count or a foreign character; a short row still counts as good.
bool KanBoard::readRows(const char* owner, const char* id, const char* element, const std::string& file,
                        const std::string& text, Rows* rows)
{
    *rows = Rows{};
    const std::vector<std::string> words = wordsOf(text);
    if (words.size() != rows->size()) {
        QOR_LOG_COMPONENT(owner);
        QOR_LOG_ERROR("A cell configuration needs five rows of seven cells, all read empty, object: "
                      << id << ", element: " << element << ", words: " << words.size() << ", file: " << file);
        return false;
    }
    bool good = true;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A short word is an empty row and a long one counts by its last
        // seven cells, as the boards' data has it; but every character is a
        // cell, so "nan" or "-1" is no row.
        const bool rowGood = word.find_first_not_of("01") == std::string::npos;
        if (rowGood && word.size() < static_cast<std::size_t>(kColumns))
            continue;
        std::uint32_t row = 0;
        if (rowGood) {
            // Only the last seven characters count: "01100000" drops its leading 0 and reads as
            // "1100000", which is 3.
            const std::string cells = word.substr(word.size() - static_cast<std::size_t>(kColumns));
            for (std::size_t k = 0; k < cells.size(); ++k)
                if (cells[k] == '1')
                    row |= 1u << k;
        }
        if (!rowGood) {
            QOR_LOG_COMPONENT(owner);
            QOR_LOG_ERROR("A cell row holds other characters than 0 and 1, it reads empty, object: "
                          << id << ", element: " << element << ", row: \"" << word << "\", file: " << file);
            // Only this row is lost; the loop goes on, so the good rows after it are still taken
            // and each bad one gets its own log line.
            good = false;
            continue;
        }
        (*rows)[i] = row;
    }
    return good;
}

// The inverse of readRows: bit 0 is written first, so a mask of 3 comes out as "1100000" and a
// saved board reads back the same.
std::string KanBoard::formatRows(const Rows& rows)
{
    std::string text;
    // Eight characters a row: seven cells and the space between rows.
    text.reserve(rows.size() * 8);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += ' ';
        for (std::int32_t k = 0; k < kColumns; ++k)
            text += (rows[i] >> k) & 1u ? '1' : '0';
    }
    return text;
}

// Fills this data from the fields and reports a missing required one through the bounds, once, at
// the end. A grid with bad rows is logged by readRows but doesn't count as missing.
void KanBoardData::read(const XmlFieldReader& fields, const char* id, BoardSupport::Bounds* bounds)
{
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const std::string file = fields.getFile();
    bool complete = true;
    const auto required = [&](const char* name, auto* value) {
        // The read stands before the "&& complete", so the later fields are still read after one
        // has failed.
        complete = fields.read(name, value, Need::Required) == Result::Read && complete;
    };
    required("board-logic-item", &mLogicItemId);
    required("board-sprite-id", &mBoardSpriteId);
    // Cells of the board's sprite.
    for (auto [name, frame] : {std::pair{"wrong-frame-id", &mWrongFrameId}, std::pair{"right-frame-id", &mRightFrameId}})
        complete = XmlFieldReader::isGiven(bounds->read(name, frame, 0, BoardSupport::kMaxCount, Need::Required)) &&
                   complete;
    std::string text;
    // A load replaces the lists an earlier one read.
    mPieceIds.clear();
    if (fields.read("board-pieces-ids", &text) == Result::Read)
        mPieceIds = wordsOf(text);
    if (fields.read("board-config", &text, Need::Required) == Result::Read)
        KanBoard::readRows(kComponent, id, "board-config", file, text, &mStartConfig);
    else
        complete = false;
    // Without a saved grid the board begins with no cell covered; the start configuration is used
    // only by reset.
    mCurrentConfig = KanPiece::Rows{};
    if (fields.read("board-current-config", &text) == Result::Read)
        KanBoard::readRows(kComponent, id, "board-current-config", file, text, &mCurrentConfig);
    // Cleared first, since the data being filled starts as a copy of the running board's: a sound
    // that is left out must not keep the earlier one.
    mPickSound.clear();
    mPlaceSound.clear();
    mRotateSound.clear();
    mDropSound.clear();
    fields.read("board-sound-id-pick", &mPickSound);
    fields.read("board-sound-id-place", &mPlaceSound);
    fields.read("board-sound-id-rotate", &mRotateSound);
    fields.read("board-sound-id-drop", &mDropSound);
    if (!complete)
        bounds->fault("its definition lacks board-logic-item, board-sprite-id, wrong-frame-id, right-frame-id or "
                      "board-config");
}

void KanBoard::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A board that runs takes a saved state of its own pieces only.
    if (mInitialized && !mBroken)
        bounds.keepsWords("board-pieces-ids", mPieceIds);
    // Read whole into a copy before any of it is taken.
    KanBoardData data = *this;
    data.read(fields, BoardSupport::idIn(fields, getIdString()).c_str(), &bounds);
    // On false the board keeps all it had, as only the copy has been written so far. That is why
    // this check comes before the base class load and the assignment.
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "packing board", getId(), fields.getFile()))
        return;
    GraphicObject::load(element);
    mFile = fields.getFile();
    // Assigns the data part alone; the pieces, the picture and the started flag stay as they are.
    static_cast<KanBoardData&>(*this) = std::move(data);
    mTaken = true;
    if (!mInitialized)
        mBroken = false; // judged again: a load may mend what an earlier one lacked
    if (!bounds.good())
        refuse(bounds.why());
    keepSnapshot();
}

void KanBoard::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // The base class writes its own part first, then the element takes this class's name.
    GraphicObject::save(element);
    element->SetValue(kElementName);
    Rows current;
    {
        // Held just long enough to copy the rows, so play is not kept waiting while the text is
        // built.
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        current = mSnapshot;
    }
    std::string ids;
    for (const std::string& id : mPieceIds)
        appendWord(ids, id);
    BoardSupport::appendText(element, "board-logic-item", mLogicItemId);
    BoardSupport::appendText(element, "board-sprite-id", mBoardSpriteId);
    BoardSupport::appendText(element, "wrong-frame-id", std::to_string(mWrongFrameId));
    BoardSupport::appendText(element, "right-frame-id", std::to_string(mRightFrameId));
    BoardSupport::appendText(element, "board-pieces-ids", ids);
    BoardSupport::appendText(element, "board-config", formatRows(mStartConfig));
    BoardSupport::appendText(element, "board-current-config", formatRows(current));
    BoardSupport::appendText(element, "board-sound-id-pick", mPickSound);
    BoardSupport::appendText(element, "board-sound-id-place", mPlaceSound);
    BoardSupport::appendText(element, "board-sound-id-rotate", mRotateSound);
    BoardSupport::appendText(element, "board-sound-id-drop", mDropSound);
}

// Main thread: the covered cells changed, so the next save pass writes them.
void KanBoard::keepSnapshot()
{
    {
        // Equal rows return early, so a move that changes no cell doesn't mark the board as
        // changed.
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        if (mSnapshot == mCurrentConfig)
            return;
        mSnapshot = mCurrentConfig;
    }
    // Called after the lock is released: the mutex is not recursive, and save takes it too.
    markChanged();
}

// Asks only whether each named object exists, the picture first. Whether it is of the right class
// is left to build, which can say what is wrong.
bool KanBoard::areObjectsReady() const
{
    SceneManager* scenes = SceneManager::instance();
    if (scenes == nullptr || scenes->findObject(mBoardSpriteId.c_str()) == nullptr)
        return false;
    return std::all_of(mPieceIds.begin(), mPieceIds.end(),
                       [scenes](const std::string& id) { return scenes->findObject(id.c_str()) != nullptr; });
}

// Runs once. The flag is set before build, so a failed start is not tried again, and a later load
// no longer clears mBroken. After a failure the pieces and the picture are dropped, which leaves
// nothing for input to act on.
void KanBoard::start()
{
    if (mInitialized)
        return;
    mInitialized = true;
    if (mBroken || !build()) {
        mPieces.clear();
        mSprite = nullptr;
    }
}

// Looks up what play needs; false (logged, the board inert) when something
// is missing.
bool KanBoard::build()
{
    SceneManager* scenes = SceneManager::instance();
    mSprite = scenes != nullptr ? scenes->findObject(mBoardSpriteId.c_str()) : nullptr;
    if (mSprite == nullptr) {
        refuse("no board picture, board-sprite-id: \"" + mBoardSpriteId + "\"");
        return false;
    }
    std::string why;
    // Checked at the start, so a board whose completion could set nothing is refused before play
    // and not at its end.
    if (BoardSupport::namedItem("logic item", "board-logic-item", mLogicItemId, false, &why) == nullptr) {
        refuse(why);
        return false;
    }
    mPieces.clear();
    for (const std::string& id : mPieceIds) {
        GraphicObject* object = scenes->findObject(id.c_str());
        // The cast gives null both for a missing object and for one of another class; the message
        // below tells the two apart by the uncast pointer.
        auto* piece = dynamic_cast<KanPiece*>(object);
        if (piece == nullptr) {
            refuse(std::string(object == nullptr ? "no piece" : "an object that is no packing piece") +
                   ", board-pieces-ids: \"" + id + "\"");
            return false;
        }
        if (!piece->attach(this, mRotateSound, mPickSound)) {
            pieceRefused(id);
            return false;
        }
        mPieces.push_back(piece);
    }
    // A second pass, so that no piece is shown in its place until all of them have been attached.
    for (KanPiece* piece : mPieces)
        piece->showPlacement();
    return true;
}

void KanBoard::pieceRefused(const std::string& pieceId)
{
    refuse("a piece that can't be played (see its refusal), board-pieces-ids: \"" + pieceId + "\"");
}

void KanBoard::update(float seconds)
{
    GraphicObject::update(seconds);
    // A refused board is skipped here but not marked as started, so a later load can still mend it
    // and the next update starts it.
    if (mInitialized || mBroken)
        return;
    // Waits for objects in scenes still loading; once all are loaded, a
    // missing one is the data's error and the start says which.
    pa::PASceneManager* adventure = pa::PAManager::peekSceneManager();
    if (areObjectsReady() || (adventure != nullptr && adventure->isAllLoaded()))
        start();
}

void KanBoard::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void KanBoard::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

// Used only to start the board early when the pointer moves before an update has done so; it
// returns false in every case.
bool KanBoard::onMouseMove(const MouseMoveEvent* event)
{
    if (event != nullptr && !mInitialized && areObjectsReady())
        start();
    return false;
}

// Taken from the picture's bounds at each call, so the grid follows the picture if it moves or
// changes size. Without a picture it is the zero point.
Vector2 KanBoard::gridOrigin() const
{
    if (mSprite == nullptr)
        return Vector2();
    Rect bounds;
    mSprite->getBounds(&bounds);
    return Vector2(bounds.left, bounds.top);
}

// One cell is a seventh of the picture's width and a fifth of its height. Without a picture both
// are zero, which columnAt and rowAt answer with -1.
Vector2 KanBoard::cellSize() const
{
    if (mSprite == nullptr)
        return Vector2();
    Rect bounds;
    mSprite->getBounds(&bounds);
    return Vector2((bounds.right - bounds.left) / static_cast<float>(kColumns),
                   (bounds.bottom - bounds.top) / static_cast<float>(kRowCount));
}

bool KanBoard::hitsPicture(float x, float y) const
{
    return mSprite != nullptr && !mBroken && mSprite->hitTest(x, y);
}

// Gives the nearest grid line, not the cell that holds x. With the left edge at 100 and cells 40
// wide, 119 gives 0 and 121 gives 1. The right edge itself, 380, gives 7, one past the last
// column, so callers must clamp; outside the picture it gives -1.
std::int32_t KanBoard::columnAt(float x) const
{
    const Vector2 cell = cellSize();
    if (cell.x <= 0.0f)
        return -1;
    const float left = gridOrigin().x;
    const float width = cell.x * static_cast<float>(kColumns);
    if (x < left || x > left + width)
        return -1;
    return static_cast<std::int32_t>(std::floor((x - left) / cell.x + 0.5f));
}

// Works as columnAt does, downwards: the nearest line from 0 to 5, or -1 outside the picture.
std::int32_t KanBoard::rowAt(float y) const
{
    const Vector2 cell = cellSize();
    if (cell.y <= 0.0f)
        return -1;
    const float top = gridOrigin().y;
    const float height = cell.y * static_cast<float>(kRowCount);
    if (y < top || y > top + height)
        return -1;
    return static_cast<std::int32_t>(std::floor((y - top) / cell.y + 0.5f));
}

// A cell blocks the piece only if it is covered and not by the piece itself. With a row covered as
// 0111 in binary and the piece on 0011, moving to 1010 is allowed, since the shared bit is its
// own, but 0110 is refused, since bit 2 belongs to something else.
bool KanBoard::canPlace(const Rows& next, const Rows& old) const
{
    for (std::size_t i = 0; i < next.size(); ++i)
        if ((next[i] & mCurrentConfig[i] & ~old[i] & kRowMask) != 0)
            return false;
    return true;
}

void KanBoard::movePiece(const Rows& old, const Rows& next)
{
    // The old cells are cleared before the new ones are set, so cells in both stay covered.
    // Covered 0111, old 0011 and next 1010 give 1110.
    for (std::size_t i = 0; i < mCurrentConfig.size(); ++i)
        mCurrentConfig[i] = ((mCurrentConfig[i] & ~old[i]) | next[i]) & kRowMask;
    keepSnapshot();
}

void KanBoard::removeRows(const Rows& rows)
{
    for (std::size_t i = 0; i < mCurrentConfig.size(); ++i)
        mCurrentConfig[i] &= ~rows[i] & kRowMask;
    keepSnapshot();
}

// Looks only at the covered cells, not at which pieces cover them.
bool KanBoard::isComplete() const
{
    return std::all_of(mCurrentConfig.begin(), mCurrentConfig.end(),
                       [](std::uint32_t row) { return (row & kRowMask) == kRowMask; });
}

void KanBoard::complete()
{
    BoardSupport::setStateOnChange(BoardSupport::findItem(mLogicItemId), 1);
}

bool KanBoard::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    // A press may come before the first update that finds the objects. It starts the board if they
    // are all there and is otherwise ignored.
    if (!mInitialized) {
        if (!areObjectsReady())
            return false;
        start();
    }
    if (mBroken || !isEnabled() || event->mButton != 0)
        return false;
    return place(*event);
}

// Goes from the held item to its piece by name: an item "box" needs an item "box_config" whose
// graphic object is the piece. The piece is then either laid on the grid or sent back. True means
// the press fell on the picture with one of this board's pieces, whether or not it fitted.
bool KanBoard::place(const MouseButtonPressEvent& event)
{
    pa::PAInventory* inventory = pa::currentInventory();
    pa::PAItem* held = inventory != nullptr ? inventory->getHeldItem() : nullptr;
    if (held == nullptr || !held->isEnabled())
        return false;
    pa::PASceneManager* adventure = pa::PAManager::peekSceneManager();
    pa::PAItem* config =
        adventure != nullptr ? adventure->findItem((held->getIdString() + "_config").c_str(), true) : nullptr;
    auto* piece = config != nullptr ? dynamic_cast<KanPiece*>(config->getGraphicObject()) : nullptr;
    // A piece attached to another board is left alone, since its cells mean nothing in this grid.
    if (piece == nullptr || piece->getBoard() != this)
        return false;
    // Marked before the outcome is known, as laying the piece and sending it back both change it.
    BoardSupport::markForSaving(config);
    // Copied before anything moves: both outcomes need the cells the piece covered until now.
    const Rows old = piece->getPlacedRows();
    const float x = event.mPosition.x;
    const float y = event.mPosition.y;
    if (!hitsPicture(x, y)) {
        sendBack(piece, old);
        return false;
    }
    // The piece is centred on the pointer: its top-left corner goes to the
    // nearest grid corner, and off the picture's left or top to column or
    // row 0.
    const std::int32_t column =
        std::clamp(columnAt(x - piece->getPieceWidth() * 0.5f), 0, static_cast<std::int32_t>(kColumns - 1));
    const std::int32_t row =
        std::clamp(rowAt(y - piece->getPieceHeight() * 0.5f), 0, static_cast<std::int32_t>(kRowCount - 1));
    // A piece three columns wide at column 5 would end at 8, past the seventh, and is refused.
    // This has to be tested apart from canPlace, whose mask ignores bits beyond the row.
    const bool fits = column + piece->getColumnCount() <= kColumns && row + piece->getRowCount() <= kRowCount;
    const Rows next = piece->shapeAt(column, row);
    if (fits && canPlace(next, old)) {
        movePiece(old, next);
        const Vector2 origin = gridOrigin();
        const Vector2 cell = cellSize();
        // The item is positioned by its centre, hence the half sizes. With the origin at 100,
        // cells 40 wide, column 2 and a piece 120 wide, x is 100 + 80 + 60 = 240.
        held->setPositionAndQueueSave(origin.x + static_cast<float>(column) * cell.x + piece->getPieceWidth() * 0.5f,
                                      origin.y + static_cast<float>(row) * cell.y + piece->getPieceHeight() * 0.5f);
        if (GraphicObject* object = held->getGraphicObject())
            object->setScale(1.0f, 1.0f);
        piece->setPlacedRows(next);
        playSound(mPlaceSound);
        piece->dropHeld();
    } else {
        sendBack(piece, old);
    }
    // Tested after either outcome, once the covered cells are up to date.
    if (isComplete())
        complete();
    return true;
}

// Takes the cells from the caller's copy, so it doesn't matter what returnToStart does to the
// piece's own record. A piece that covered nothing leaves the grid as it was.
void KanBoard::sendBack(KanPiece* piece, const Rows& old)
{
    piece->returnToStart();
    removeRows(old);
    playSound(mDropSound);
    piece->dropHeld();
}

void KanBoard::reset()
{
    // Makes sure the pieces have been looked up, or the refusal made, before either is relied on.
    start();
    if (mBroken)
        return;
    for (KanPiece* piece : mPieces) {
        piece->returnToStart();
        piece->dropHeld();
    }
    // The grid is set as a whole, not piece by piece, so it ends at the start configuration
    // whatever was covered before.
    mCurrentConfig = mStartConfig;
    keepSnapshot();
}

// Sets the logic item as a full board would, but leaves the pieces and the covered cells where
// they are.
void KanBoard::skip()
{
    start();
    if (mBroken)
        return;
    complete();
}

namespace {

// The board of the item the parameter names, the item marked for saving; a
// miss or another class is logged and gives null.
KanBoard* boardOf(const char* owner, const char* parameter)
{
    std::string id;
    if (!BoardSupport::oneItemId(owner, parameter, "a packing board's item", &id))
        return nullptr;
    pa::PAItem* item = CallbackLookup::requireItem(owner, id);
    if (item == nullptr)
        return nullptr;
    // Comes before the class check, so the item is marked even if it turns out to hold no board.
    BoardSupport::markForSaving(item);
    auto* board = dynamic_cast<KanBoard*>(item->getGraphicObject());
    if (board == nullptr)
        BoardSupport::logNotABoard(owner, "a packing board's item", *item);
    return board;
}

// Starts the board without waiting for its objects: one that isn't there yet makes build refuse,
// and the start is not repeated. On a started board it does nothing.
void actionInit(const char* parameter)
{
    if (KanBoard* board = boardOf("ActionKanBoardInit", parameter))
        board->start();
}

void actionSkip(const char* parameter)
{
    if (KanBoard* board = boardOf("ActionKanBoardSkip", parameter))
        board->skip();
}

void actionReset(const char* parameter)
{
    if (KanBoard* board = boardOf("ActionKanBoardReset", parameter))
        board->reset();
}

} // namespace

std::span<const GameCallbackEntry> KanBoard::callbacks()
{
    // Static, because the returned span only points at the table and has to stay valid after the
    // call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionKanBoardInit", &actionInit},
        {"ActionKanBoardSkip", &actionSkip},
        {"ActionKanBoardReset", &actionReset},
    };
    return kAll;
}

} // namespace qor
