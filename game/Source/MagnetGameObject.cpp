/*
 * Runs a grid puzzle in which a tilt rolls the balls along one axis until something blocks them,
 * and a ball that meets a hole of its own type code drops into it. Load reads the data into a
 * copy, judges it and moves it in; buildBoard turns it into cells, ball records and sprites. A
 * tilt changes cells and records at once and leaves the sprites to catch up through effects, so
 * input waits while these run. Update does the deferred work: deleting old sprites, clearing the
 * animation mark and telling an item once all balls are down. Save takes the play state from a
 * snapshot guarded by a mutex.
 */
#include "MagnetGameObject.h"

#include "BoardSupport.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <tuple>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "MagnetGameObject";
// The three layers are emptied by number before a rebuild, so a board sprite added on any other
// layer would outlive it.
constexpr std::uint32_t kBallLayer = 2;
constexpr std::uint32_t kHoleLayer = 3;
constexpr std::uint32_t kWallLayer = 5;

using BoardSupport::appendText;

// std::getline gives no last part after a trailing separator, so an empty one is added by hand.
// "a-b-" thus yields three parts and readPieces refuses it; without the extra part it would pass
// as "a-b". Empty text yields no parts.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// A word that stands for a piece count rather than a kind: it starts as a
// number does, where a kind word starts with its type's name.
bool isCountWord(const std::string& word)
{
    // A leading sign is skipped, so "-3" counts as a number and goes on to the range check. A lone
    // "-" leaves no character at index 1 and is no count.
    const std::size_t at = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    return at < word.size() && ((word[at] >= '0' && word[at] <= '9') || word[at] == '.');
}

} // namespace

// The order of the tests is a rule: a ball hides the hole under it, and a hole hides the wall flag
// of its cell. The second part is what lets a hole on a wall cell catch balls in moveBall.
MagnetGameObject::Kind MagnetGameObject::Cell::kind() const
{
    if (ball != nullptr)
        return Kind::Ball;
    if (hole)
        return Kind::Hole;
    return wall ? Kind::Wall : Kind::Empty;
}

MagnetGameObject::MagnetGameObject()
{
    setCropContent(false);
}

MagnetGameObject::~MagnetGameObject()
{
    // Takes back the mark if a roll of this board was still under way, since no later update will
    // do it.
    setAnimationMark(false);
}

// Balls and holes are matched by this sum rather than by name, and the order of the letters does
// not count: "ab" gives 97 + 98 = 195. The cast to a signed byte gives the same sum whether plain
// char is signed or not.
std::int32_t MagnetGameObject::typeCode(const std::string& name)
{
    std::int32_t code = 0;
    for (char c : name)
        code += static_cast<std::int8_t>(c);
    return code;
}

// mBroken goes in by pointer with the board's id and file; while it is set, tiltBoard and reset
// return at once.
void MagnetGameObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "magnet", getId(), mFile, why);
}

// Number faults gather in two places on purpose: those of the definition in bounds, those of
// ball-state in savedBalls. Load can then drop bad saved balls and still take the board.
void MagnetData::read(TiXmlElement* element, const XmlFieldReader& fields, BoardSupport::Bounds* bounds,
                      BoardSupport::Bounds* savedBalls)
{
    // Every number within the board's bounds before a cell is built; the
    // pieces' counts and cells are checked the same way when it is built.
    bounds->read("row-count", &mRowCount, 0, BoardSupport::kMaxCount);
    bounds->read("column-count", &mColumnCount, 0, BoardSupport::kMaxCount);
    bounds->grid("column-count", mColumnCount, mRowCount);
    fields.read("ball-conf", &mConfig.ballsConf);
    fields.read("ball-pos", &mConfig.ballsPos);
    fields.read("hole-conf", &mConfig.holeConf);
    fields.read("hole-pos", &mConfig.holePos);
    // A second load replaces the walls, never appends to them.
    if (const TiXmlElement* child = element->FirstChildElement("board-conf")) {
        // Cleared only when board-conf is present, so a load without it keeps the walls the copy
        // came with. A present but empty element leaves no flags, which buildFault refuses.
        mConfig.boardConf.clear();
        if (child->GetText() != nullptr) {
            qor::WordListReader words(kComponent, child->GetText(), "one flag per cell, 1 = wall");
            for (std::size_t i = 0; i < words.size(); ++i) {
                // One flag is pushed per word whatever comes of the read, so flag i stays the flag
                // of cell i.
                bool wall = false;
                words.read(i, &wall);
                mConfig.boardConf.push_back(wall);
            }
        }
    }
    fields.read("wall-sprite", &mConfig.wallSprite);
    bounds->read("cell-width", &mConfig.cellSize.x, 0.0f, BoardSupport::kMaxUnits);
    bounds->read("cell-height", &mConfig.cellSize.y, 0.0f, BoardSupport::kMaxUnits);
    fields.read("item-to-notify", &mItemToNotify);
    fields.read("armed", &mArmed);
    // This object is a copy of the live board, so saved balls left from an earlier load have to go
    // even when the element brings none.
    mSavedBalls.clear();
    // Three numbers per ball: column, row and dropped flag. Only their range is judged here; their
    // count and the grid are left to savedBallsFault.
    if (std::string text; fields.read("ball-state", &text) == XmlFieldReader::Result::Read)
        savedBalls->words("ball-state", text, &mSavedBalls, 0, BoardSupport::kMaxCount);
}

// Reads into a copy, judges it, then moves it in and builds if asked. When takesWhole says no, the
// return comes before any part of the live board has changed.
void MagnetGameObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A built board takes a saved state of its own grid only: the grid is
    // built again only with "need-load", and a tilt over other sides would
    // walk past its cells.
    if (mBuilt) {
        bounds.keeps("row-count", mRowCount);
        bounds.keeps("column-count", mColumnCount);
        // A built grid has one cell per wall flag, so its size is the number of flags a new state
        // has to bring.
        bounds.keepsCount("board-conf", mGrid.size());
    }
    // Read whole into a copy before any of it is taken.
    BoardSupport::Bounds savedBalls(fields);
    MagnetData data = *this;
    data.read(element, fields, &bounds, &savedBalls);
    const bool holds = mTaken && !mBroken;
    if (holds) {
        // A board that holds a state takes saved balls that fit or none at
        // all, and one that builds again must be able to.
        bounds.fault(savedBalls.why());
        if (bounds.good() && fields.has("need-load")) {
            // Judged here because buildBoard removes the old sprites and cells before it judges
            // the data; a fault found there would come too late to keep the old board.
            bounds.fault(data.buildFault(true));
            bounds.fault(data.missingPart());
        }
    }
    if (!BoardSupport::takesWhole(bounds, holds, kComponent, "magnet board", getId(), fields.getFile()))
        return;
    GraphicObject::load(element);
    mFile = fields.getFile();
    // Only the data part is replaced. The cells, balls and sprites of the old board stay until
    // buildBoard makes new ones.
    static_cast<MagnetData&>(*this) = std::move(data);
    mTaken = true;
    // Bad saved balls do not break the board at this point: the list is emptied, and a build
    // leaves the balls on their start cells.
    if (!savedBalls.good()) {
        mSavedBalls.clear();
        savedBallsDropped(savedBalls.why());
    }
    mBroken = false;
    // Kept beyond this call, because buildBoard sets mBroken from it again and so refuses the same
    // data on a later command.
    mDataFault = bounds.why();
    if (!bounds.good())
        refuse(mDataFault);
    // A definition (or saved game) that plays the board builds it now; one
    // without "need-load" waits for "ActionLoadMagnetGame".
    if (fields.has("need-load")) {
        // The presence of the element starts the build, whatever its value. buildBoard then clears
        // mNeedLoad, so update does not build a second time.
        fields.read("need-load", &mNeedLoad);
        buildBoard();
    } else {
        mNeedLoad = false;
    }
    // Also needed after buildBoard, which leaves some refusals without a snapshot of its own.
    keepSnapshot();
}

// The definition comes straight from the members, but armed, ball-state and need-load come from
// the snapshot under its lock. They show the board after a finished step and not a tilt half
// applied.
void MagnetGameObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    // Set after the base class has written the element, so that this tag name is the one that
    // stays.
    element->SetValue(kElementName);
    appendText(element, "row-count", std::to_string(mRowCount));
    appendText(element, "column-count", std::to_string(mColumnCount));
    appendText(element, "ball-conf", mConfig.ballsConf);
    appendText(element, "ball-pos", mConfig.ballsPos);
    appendText(element, "hole-conf", mConfig.holeConf);
    appendText(element, "hole-pos", mConfig.holePos);
    std::string walls;
    for (std::size_t i = 0; i < mConfig.boardConf.size(); ++i) {
        if (i > 0)
            walls += ' ';
        walls += mConfig.boardConf[i] ? '1' : '0';
    }
    appendText(element, "board-conf", walls);
    appendText(element, "wall-sprite", mConfig.wallSprite);
    appendText(element, "cell-width", BoardSupport::formatFloat(mConfig.cellSize.x));
    appendText(element, "cell-height", BoardSupport::formatFloat(mConfig.cellSize.y));
    appendText(element, "item-to-notify", mItemToNotify);
    std::lock_guard<std::mutex> lock(mSnapshotMutex);
    appendText(element, "armed", mSnapshotArmed ? "1" : "0");
    // A solved board keeps its balls dropped: it is built again with them.
    if (mSnapshotBuilt) {
        appendText(element, "ball-state", mSnapshotBalls);
        // Makes the next load build at once, with the ball-state above laid over the start cells.
        appendText(element, "need-load", "1");
    }
}

// Call it once a change is complete, as save sees nothing newer. Two balls, one at 1 2 and one
// dropped at 3 0, give "1 2 0 3 0 1".
void MagnetGameObject::keepSnapshot()
{
    std::string balls;
    // The longest entry is a space, two ints of 11 characters, two more spaces and a flag digit:
    // 26 characters and the terminator.
    char number[48];
    for (const std::unique_ptr<Ball>& ball : mBalls) {
        std::snprintf(number, sizeof(number), balls.empty() ? "%d %d %d" : " %d %d %d", ball->column, ball->row,
                      ball->dropped ? 1 : 0);
        balls += number;
    }
    // The text is finished before the lock is taken, so a save waits for three assignments at
    // most.
    std::lock_guard<std::mutex> lock(mSnapshotMutex);
    mSnapshotBalls = std::move(balls);
    mSnapshotArmed = mArmed;
    mSnapshotBuilt = mBuilt;
}

// Columns and rows count from 0: on a grid of 5 columns and 4 rows, 4 3 is the last cell inside
// and 5 0 is out. moveBall asks this before it looks at a cell.
bool MagnetData::inside(std::int32_t column, std::int32_t row) const
{
    return column >= 0 && row >= 0 && static_cast<std::uint32_t>(column) < mColumnCount &&
           static_cast<std::uint32_t>(row) < mRowCount;
}

// Half a cell is added because the sprites have their hotspot in the middle: with cells 40 wide,
// column 2 lies at x = 40 * 2.5 = 100.
Vector2 MagnetGameObject::centre(std::int32_t column, std::int32_t row) const
{
    return Vector2(mConfig.cellSize.x * (static_cast<float>(column) + 0.5f),
                   mConfig.cellSize.y * (static_cast<float>(row) + 0.5f));
}

// Expands the kind list into single pieces, then gives each its cell from the positions in the
// same order. "red-a 2 blue-b" with "0 0 1 0 2 1" makes two red pieces at 0 0 and 1 0 and a blue
// one at 2 1. The list is complete only when the result is true, and why is written only when it
// is false.
bool MagnetData::readPieces(const std::string& conf, const std::string& positions, const char* what,
                            std::vector<Piece>* pieces, std::string* why) const
{
    pieces->clear();
    const std::string confName = std::string(what) + "-conf";
    const std::string positionsName = std::string(what) + "-pos";
    const std::vector<std::string> words = BoardSupport::wordsOf(conf);
    const std::vector<std::string> cells = BoardSupport::wordsOf(positions);
    BoardSupport::Bounds bounds;
    // A count never asks for more pieces than the positions give.
    const std::size_t given = cells.size() / 2;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::vector<std::string> parts = split(words[i], '-');
        if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) {
            *why = std::string("a ") + what + " kind is not \"type-sprite\" (size() == 2), element: " + confName +
                   ", word: \"" + words[i] + "\"";
            return false;
        }
        std::int32_t count = 1;
        if (i + 1 < words.size() && isCountWord(words[i + 1])) {
            ++i;
            // The positions still free: with 3 given and 2 pieces listed, the next count may be 1
            // at most. The min stops the unsigned subtraction from wrapping when kinds without a
            // count have already outrun the positions.
            const auto room = static_cast<std::int32_t>(given - std::min(given, pieces->size()));
            if (!bounds.word(confName.c_str(), i, words[i], &count, 1, room)) {
                *why = std::string("a ") + what + " count passes the positions given, " + bounds.why();
                return false;
            }
        }
        // A count moves the index onto its own word, which the ids then carry.
        for (std::int32_t j = 0; j < count; ++j)
            pieces->push_back({parts[0], parts[1], 0, 0, static_cast<std::uint32_t>(i)});
    }
    if (pieces->empty()) {
        *why = std::string("no ") + what + "s";
        return false;
    }
    // Catches what the count check lets through: kinds without a count that lack a position,
    // positions left over, and an odd number of words.
    if (cells.size() != 2 * pieces->size()) {
        *why = std::string("the ") + what + " positions need two numbers per piece, element: " + positionsName +
               ", pieces: " + std::to_string(pieces->size()) + ", numbers: " + std::to_string(cells.size());
        return false;
    }
    // A side of 0 gives -1 here, and a range from 0 to -1 holds no cell. missingPart relies on
    // that, since load calls it even after buildFault has found no grid.
    const auto lastColumn = static_cast<std::int32_t>(mColumnCount) - 1;
    const auto lastRow = static_cast<std::int32_t>(mRowCount) - 1;
    for (std::size_t k = 0; k < pieces->size(); ++k) {
        Piece& piece = (*pieces)[k];
        // Piece k owns words 2k and 2k + 1, so piece 1 reads words 2 and 3.
        if (!bounds.word(positionsName.c_str(), 2 * k, cells[2 * k], &piece.column, 0, lastColumn) ||
            !bounds.word(positionsName.c_str(), 2 * k + 1, cells[2 * k + 1], &piece.row, 0, lastRow)) {
            *why = std::string("a ") + what + " lies outside the grid, piece: " + std::to_string(k) + ", " +
                   bounds.why();
            return false;
        }
    }
    return true;
}

// Clears the old board first and judges the data after, so a refusal leaves mBuilt false and no
// cells. On success the saved balls are applied before the snapshot, which therefore holds their
// restored places.
void MagnetGameObject::buildBoard()
{
    // Rolls under way hold the sprites a rebuild deletes.
    if (qor::ActionManager* actions = qor::ActionManager::instance(); actions != nullptr && isBusy())
        actions->removeCategory(kRunName);
    setAnimationMark(false);
    // Deleted at the next update, out of any walk over the children.
    for (std::uint32_t layer : {kBallLayer, kHoleLayer, kWallLayer})
        removeLayerLater(layer);
    // Cells point into mBalls without owning anything there, so the two lists are cleared
    // together.
    mGrid.clear();
    mBalls.clear();
    mBuilt = false;
    mNeedLoad = false;
    mIdle = true;
    // Numbers out of bounds keep it refused; they were logged at load.
    mBroken = !mDataFault.empty();
    if (mBroken) {
        // mBuilt is false by now, so save stops writing ball-state and need-load for the board
        // just removed.
        keepSnapshot();
        return;
    }

    // Judged whole before anything is built, so a build never stops half-way.
    if (std::string why = buildFault(false); !why.empty()) {
        // Kept, so its command building it again refuses it without a second line.
        mDataFault = why;
        return refuse(why);
    }
    // A missing item or sprite is not kept in mDataFault, so a later build command looks for it
    // afresh and can succeed.
    if (const std::string missing = missingPart(); !missing.empty())
        return refuse(missing);
    // The cast stands before the product, so the multiplication is done in the width of size_t.
    const std::size_t count = static_cast<std::size_t>(mColumnCount) * mRowCount;
    std::vector<MagnetData::Piece> balls;
    std::vector<MagnetData::Piece> holes;
    std::string why;
    // The results can be ignored: buildFault has just read the same strings without a fault.
    readPieces(mConfig.ballsConf, mConfig.ballsPos, "ball", &balls, &why);
    readPieces(mConfig.holeConf, mConfig.holePos, "hole", &holes, &why);
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();

    mGrid.resize(count);
    for (std::uint32_t r = 0; r < mRowCount; ++r)
        for (std::uint32_t c = 0; c < mColumnCount; ++c) {
            // Cells lie row by row: with 5 columns, column 2 of row 1 is cell 5 * 1 + 2 = 7. The
            // flags in board-conf follow the same order.
            Cell& at = mGrid[mColumnCount * r + c];
            at.wall = mConfig.boardConf[mColumnCount * r + c];
            at.passable = !at.wall;
            if (!at.wall)
                continue;
            Sprite* wall = sprites->createSprite(mConfig.wallSprite.c_str());
            if (wall == nullptr)
                return refuse("no sprite definition for its walls (sprite != NULL), wall-sprite: \"" +
                              mConfig.wallSprite + "\"");
            wall->setSize(mConfig.cellSize);
            wall->setHotspot(0.5f, 0.5f);
            wall->setPosition(centre(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)));
            add(wall, kWallLayer);
        }
    for (const MagnetData::Piece& piece : holes) {
        Sprite* hole = sprites->createSprite(piece.sprite.c_str());
        if (hole == nullptr)
            return refuse("no sprite definition for a hole (holeObject!=NULL), sprite: \"" + piece.sprite + "\"");
        hole->setSize(mConfig.cellSize);
        hole->setHotspot(0.5f, 0.5f);
        hole->setPosition(centre(piece.column, piece.row));
        add(hole, kHoleLayer);
        Cell& at = cell(piece.column, piece.row);
        // passable is left as the wall flag set it, and that decides what the hole does. On a wall
        // cell it stops a roll and can catch the ball; on an open cell the balls roll over it,
        // because moveBall looks for a hole only where a roll ends.
        at.hole = true;
        at.holeTypeCode = typeCode(piece.type);
    }
    // Ids "ball" + kind word index + piece index, as the data names them.
    std::uint32_t word = 0;
    std::uint32_t inKind = 0;
    for (std::size_t b = 0; b < balls.size(); ++b) {
        const MagnetData::Piece& piece = balls[b];
        if (b == 0 || piece.word != word)
            inKind = 0;
        word = piece.word;
        Sprite* sprite = sprites->createSprite(piece.sprite.c_str());
        if (sprite == nullptr)
            return refuse("no sprite definition for a ball (ball->object!=NULL), sprite: \"" + piece.sprite + "\"");
        char id[32];
        std::snprintf(id, sizeof(id), "ball%u%u", word, inKind++);
        sprite->setId(id);
        sprite->setSize(mConfig.cellSize);
        sprite->setHotspot(0.5f, 0.5f);
        sprite->setPosition(centre(piece.column, piece.row));
        add(sprite, kBallLayer);
        auto ball = std::make_unique<Ball>();
        ball->object = sprite;
        // The start cell is kept apart because neither moves nor saved balls change it; reset goes
        // back to it.
        ball->column = ball->startColumn = piece.column;
        ball->row = ball->startRow = piece.row;
        ball->typeCode = typeCode(piece.type);
        Cell& at = cell(piece.column, piece.row);
        // The cell's plain pointer stays good after the move below, since moving a unique_ptr does
        // not move the Ball it owns.
        at.ball = ball.get();
        at.passable = false;
        mBalls.push_back(std::move(ball));
    }
    mBuilt = true;
    applySavedBalls();
    keepSnapshot();
}

// Returns the first fault, or an empty string. The order counts: the grid must have cells and the
// pieces must lie inside it before the taken list is indexed. buildBoard leaves the saved balls
// out, because applySavedBalls drops a bad list and carries on.
std::string MagnetData::buildFault(bool withSavedBalls) const
{
    const std::size_t count = static_cast<std::size_t>(mColumnCount) * mRowCount;
    if (count == 0)
        return "no grid, row-count: " + std::to_string(mRowCount) + ", column-count: " + std::to_string(mColumnCount);
    if (mConfig.cellSize.x <= 0.0f || mConfig.cellSize.y <= 0.0f)
        return "its cells have no size (cell-width, cell-height)";
    if (mConfig.boardConf.size() != count)
        return "board-conf needs one flag per cell, cells: " + std::to_string(count) +
               ", flags: " + std::to_string(mConfig.boardConf.size());
    std::vector<Piece> balls;
    std::vector<Piece> holes;
    if (std::string why; !readPieces(mConfig.ballsConf, mConfig.ballsPos, "ball", &balls, &why) ||
                         !readPieces(mConfig.holeConf, mConfig.holePos, "hole", &holes, &why))
        return why;
    std::vector<bool> taken(count, false);
    for (const Piece& piece : balls) {
        // readPieces has checked both numbers against the grid, so the index stays below count.
        // Only balls are compared with each other; a ball may start on a hole.
        const std::size_t at = static_cast<std::size_t>(mColumnCount) * static_cast<std::size_t>(piece.row) +
                               static_cast<std::size_t>(piece.column);
        if (taken[at])
            return "two balls on one cell, cell: " + std::to_string(piece.column) + " " + std::to_string(piece.row);
        taken[at] = true;
    }
    return withSavedBalls && !mSavedBalls.empty() ? savedBallsFault(balls.size()) : std::string();
}

// Checks what the data names outside itself: the item to notify and a definition for the sprites
// in use. An empty item name is allowed, and the wall sprite is asked for only if some cell is a
// wall.
std::string MagnetData::missingPart() const
{
    if (!mItemToNotify.empty() && BoardSupport::findItem(mItemToNotify) == nullptr)
        return "no item to notify, item-to-notify: \"" + mItemToNotify + "\"";
    if (std::find(mConfig.boardConf.begin(), mConfig.boardConf.end(), true) != mConfig.boardConf.end() &&
        !BoardSupport::hasSprite(mConfig.wallSprite))
        return "no sprite definition for its walls (sprite != NULL), wall-sprite: \"" + mConfig.wallSprite + "\"";
    for (const auto& [conf, positions, what] : {std::tuple{&mConfig.holeConf, &mConfig.holePos, "hole"},
                                                std::tuple{&mConfig.ballsConf, &mConfig.ballsPos, "ball"}}) {
        std::vector<Piece> pieces;
        std::string why;
        // A failed read is not reported here, as that is buildFault's part; pieces listed before
        // the fault are still checked.
        readPieces(*conf, *positions, what, &pieces, &why);
        for (const Piece& piece : pieces)
            if (!BoardSupport::hasSprite(piece.sprite))
                return std::string("no sprite definition for a ") + what + ", sprite: \"" + piece.sprite + "\"";
    }
    return {};
}

// Takes the number of balls as an argument because load asks before any ball exists. Four balls
// need 12 numbers, and a dropped ball's cell has to lie on the grid too.
std::string MagnetData::savedBallsFault(std::size_t balls) const
{
    if (mSavedBalls.size() != 3 * balls)
        return "its saved balls do not fit its balls, element: ball-state, balls: " + std::to_string(balls) +
               ", numbers: " + std::to_string(mSavedBalls.size());
    for (std::size_t b = 0; b < balls; ++b)
        if (!inside(mSavedBalls[3 * b], mSavedBalls[3 * b + 1]))
            return "a ball lies outside the grid, element: ball-state, ball: " + std::to_string(b);
    return {};
}

// The saved cells and dropped flags over the start cells; a list that does
// not fit the balls is logged and the balls stay where the build put them.
void MagnetGameObject::applySavedBalls()
{
    if (mSavedBalls.empty())
        return;
    if (const std::string why = savedBallsFault(mBalls.size()); !why.empty()) {
        mSavedBalls.clear();
        return savedBallsDropped(why);
    }
    std::vector<std::int32_t> saved;
    // Swapped out, so a saved state is applied once; a later build by command begins at the start
    // cells again.
    saved.swap(mSavedBalls);
    // All start cells are freed before a saved cell is filled, because one ball's saved cell can
    // be another's start cell.
    for (auto& ball : mBalls) {
        cell(ball->column, ball->row).ball = nullptr;
        cell(ball->column, ball->row).passable = !cell(ball->column, ball->row).wall;
    }
    for (std::size_t b = 0; b < mBalls.size(); ++b) {
        Ball& ball = *mBalls[b];
        ball.column = saved[3 * b];
        ball.row = saved[3 * b + 1];
        ball.dropped = saved[3 * b + 2] != 0;
        ball.object->setPosition(centre(ball.column, ball.row));
        ball.object->setVisible(!ball.dropped);
        ball.object->setAlpha(ball.dropped ? 0.0f : 1.0f);
        // A dropped ball keeps its column and row in the record, but no cell points at it, so it
        // blocks nothing.
        if (!ball.dropped) {
            cell(ball.column, ball.row).ball = &ball;
            cell(ball.column, ball.row).passable = false;
        }
    }
}

void MagnetGameObject::savedBallsDropped(const std::string& why) const
{
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_ERROR("A saved magnet board does not fit its balls, they stay on their start cells: "
                  << why << ", board: " << getId() << ", file: " << mFile);
}

// moveBall starts its effects under kRunName, so this is true until they end. Clicks, reset and
// the notification wait for that.
bool MagnetGameObject::isBusy() const
{
    return BoardSupport::isRunning(kRunName);
}

// Passes on changes only. A false from a board whose mark is not set therefore cannot clear a mark
// that someone else has set.
void MagnetGameObject::setAnimationMark(bool on)
{
    if (on == mMarked)
        return;
    mMarked = on;
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->setAnimationInProgress(on);
}

// Expects the direction to be set beforehand. The cells are final when this returns, while the
// sprites are still on their way.
void MagnetGameObject::tiltBoard()
{
    if (!mBuilt || mBroken)
        return;
    const float fx = mDirection.x;
    const float fy = mDirection.y;
    // The exact comparison is meant: a step has to be one whole cell along one axis, so 0.5 or a
    // diagonal is refused before the casts to int.
    const bool axis = (fx == 0.0f && (fy == 1.0f || fy == -1.0f)) || (fy == 0.0f && (fx == 1.0f || fx == -1.0f));
    if (!axis) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A magnet board tilts along one axis by 1 or -1, board: " << getId() << ", direction: " << fx
                                                                               << " " << fy);
        return;
    }
    const auto dx = static_cast<std::int32_t>(fx);
    const auto dy = static_cast<std::int32_t>(fy);
    const auto columns = static_cast<std::int32_t>(mColumnCount);
    const auto rows = static_cast<std::int32_t>(mRowCount);
    // From the side the balls roll toward, so the front ball moves first.
    if (dx != 0) {
        // In an open row of 5 with balls in columns 1 and 2, a tilt to the right moves column 2 to
        // 4 first and then column 1 to 3. In the other order the ball in 1 would be blocked at
        // once. A moved ball lands on a column already passed, so it is not moved twice.
        for (std::int32_t n = 0; n < columns; ++n) {
            const std::int32_t c = dx > 0 ? columns - 1 - n : n;
            for (std::int32_t r = 0; r < rows; ++r)
                if (cell(c, r).ball != nullptr)
                    moveBall(c, r, dx, 0);
        }
    } else {
        for (std::int32_t n = 0; n < rows; ++n) {
            const std::int32_t r = dy > 0 ? rows - 1 - n : n;
            for (std::int32_t c = 0; c < columns; ++c)
                if (cell(c, r).ball != nullptr)
                    moveBall(c, r, 0, dy);
        }
    }
    // One snapshot for the whole tilt, as moveBall takes none.
    keepSnapshot();
}

// Works out the whole path in the cells first and then plays a single effect to the end cell. A
// ball at the edge of the grid it is pushed toward returns early and plays nothing.
void MagnetGameObject::moveBall(std::int32_t column, std::int32_t row, std::int32_t dx, std::int32_t dy)
{
    if (!mBuilt || !inside(column, row) || cell(column, row).ball == nullptr)
        return;
    Ball* ball = cell(column, row).ball;
    std::int32_t c = column + dx;
    std::int32_t r = row + dy;
    if (!inside(c, r))
        return;
    // Starts at the ball's own cell, so a ball with a blocked neighbour settles where it stands.
    std::int32_t lastColumn = column;
    std::int32_t lastRow = row;
    // When the loop ends, c and r name the cell that stopped the ball, and the hole test below
    // looks at exactly that cell.
    while (inside(c, r) && cell(c, r).passable) {
        lastColumn = c;
        lastRow = r;
        c += dx;
        r += dy;
    }
    // A hole with a ball on it is that ball's cell, no hole.
    bool inHole = false;
    // A ball of another type code stops in front of the hole as it would in front of a wall.
    if (inside(c, r) && cell(c, r).kind() == Kind::Hole && cell(c, r).holeTypeCode == ball->typeCode) {
        inHole = true;
        lastColumn = c;
        lastRow = r;
    }
    // The cell left is empty: a hole a ball rested on (on a passable cell,
    // which catches nothing anyway) is no hole any more.
    Cell& from = cell(column, row);
    // The old cell is emptied before the new one is filled because they can be the same cell; the
    // other way round a blocked ball would vanish from the grid.
    from.ball = nullptr;
    from.hole = false;
    from.passable = !from.wall;
    if (inHole) {
        // The hole's cell gets no ball and keeps its flags, so it can catch another ball of its
        // type.
        ball->dropped = true;
    } else {
        Cell& to = cell(lastColumn, lastRow);
        to.ball = ball;
        to.passable = false;
    }
    ball->column = lastColumn;
    ball->row = lastRow;
    if (ball->object == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A magnet ball has no sprite (sprite!=NULL), board: " << getId());
        return;
    }
    Vector2 target = centre(lastColumn, lastRow);
    float seconds = 1.0f;
    // The list holds bare pointers to locals, so the effect has to read target and seconds before
    // playEffect returns.
    std::vector<void*> arguments{ball->object, &target, &seconds, const_cast<char*>(getId())};
    setAnimationMark(true);
    if (EffectRegistry* effects = EffectRegistry::instance())
        effects->playEffect(inHole ? kHoleEffect : kMoveEffect, kRunName, false, &arguments, 2);
}

// Puts the balls back without building anew, so the sprites stay. It does nothing during a roll,
// whose effect would still be moving them.
void MagnetGameObject::reset()
{
    if (!mBuilt || mBroken || isBusy())
        return;
    // Two passes are needed: a ball put back early could have its cell emptied again by a later
    // ball that is only then leaving it. Dropped balls hold no cell, so there is none to free for
    // them.
    for (auto& ball : mBalls) {
        if (ball->dropped) {
            ball->dropped = false;
            ball->object->setVisible(true);
            ball->object->setAlpha(1.0f);
        } else if (ball->column != ball->startColumn || ball->row != ball->startRow) {
            Cell& at = cell(ball->column, ball->row);
            at.ball = nullptr;
            at.hole = false;
            at.passable = !at.wall;
        }
    }
    for (auto& ball : mBalls) {
        ball->object->setPosition(centre(ball->startColumn, ball->startRow));
        ball->column = ball->startColumn;
        ball->row = ball->startRow;
        Cell& at = cell(ball->column, ball->row);
        at.ball = ball.get();
        at.passable = false;
    }
    keepSnapshot();
}

void MagnetGameObject::update(float)
{
    // Here the sprites that buildBoard set aside are deleted.
    deletePending();
    if (mNeedLoad)
        buildBoard();
    if (!mBuilt || mBroken)
        return;
    mIdle = !isBusy();
    // A roll stopped before its end never clears the mark itself.
    if (mIdle)
        setAnimationMark(false);
    // The win is judged only after the rolls have ended, so the item is not told while the last
    // ball is still falling.
    if (!mIdle || !mArmed)
        return;
    // A built board has at least one ball, since readPieces refuses an empty list, so this loop
    // cannot pass for want of balls.
    for (const auto& ball : mBalls)
        if (!ball->dropped)
            return;
    // Disarmed before the item is told, so a solved board reports once; reset does not arm it
    // again.
    mArmed = false;
    keepSnapshot();
    if (qor::pa::PAItem* item = BoardSupport::findItem(mItemToNotify))
        item->setState(1);
}

namespace {

// The board of the item named by the first word; a miss or another class
// is the data's error, logged.
MagnetGameObject* boardOf(const char* owner, const qor::WordListReader& words)
{
    if (words.size() == 0)
        return nullptr;
    return BoardSupport::requireBoard<MagnetGameObject>(owner, words.getWords()[0], "a magnet board's item");
}

// Sets the item 0.9 to the right of where its graphic object stands, with the same y. An item
// without a graphic object is left alone.
void actionMagnetMaze(const char* parameter)
{
    qor::WordListReader words("ActionMagnetMaze", CallbackLookup::text(parameter), "an item id");
    if (!words.atLeast(1))
        return;
    qor::pa::PAItem* item = CallbackLookup::requireItem("ActionMagnetMaze", words.getWords()[0]);
    if (item == nullptr || item->getGraphicObject() == nullptr)
        return;
    const Vector2 at = item->getGraphicObject()->getPosition();
    item->setPosition(at.x + 0.9f, at.y);
}

// A click during a roll is dropped rather than queued. "board 1 0" tilts toward higher columns and
// "board 0 -1" toward lower rows.
void actionMagnetClick(const char* parameter)
{
    qor::WordListReader words("ActionMagnetClick", CallbackLookup::text(parameter),
                              "an item id, the column step and the row step");
    MagnetGameObject* board = boardOf("ActionMagnetClick", words);
    if (board == nullptr || board->isBusy())
        return;
    Vector2 direction;
    if (words.size() > 1)
        words.read(1, &direction.x);
    if (words.size() > 2)
        words.read(2, &direction.y);
    board->setDirection(direction);
    board->tiltBoard();
}

// No test for a running roll is needed here, as reset makes it itself.
void actionMagnetReset(const char* parameter)
{
    qor::WordListReader words("ActionMagnetReset", CallbackLookup::text(parameter), "an item id");
    if (MagnetGameObject* board = boardOf("ActionMagnetReset", words))
        board->reset();
}

// Works on a built board too, whose balls then return to their start cells.
void actionLoadMagnetGame(const char* parameter)
{
    qor::WordListReader words("ActionLoadMagnetGame", CallbackLookup::text(parameter), "an item id");
    if (MagnetGameObject* board = boardOf("ActionLoadMagnetGame", words))
        board->buildBoard();
}

// The journal waits while a roll that must not be saved half-way runs.
void actionSetAnimationInProgress(const char* parameter)
{
    bool on = false;
    if (!parseBool(CallbackLookup::text(parameter), &on)) {
        QOR_LOG_COMPONENT("Callbacks");
        QOR_LOG_ERROR("ActionSetAnimationInProgress needs 1 or 0, parameter: \"" << CallbackLookup::text(parameter)
                                                                                  << "\"");
        return;
    }
    // Goes to the saving manager directly, so the mMarked flag of a board does not follow this
    // call.
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->setAnimationInProgress(on);
}

} // namespace

std::span<const GameCallbackEntry> MagnetGameObject::callbacks()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionMagnetMaze", &actionMagnetMaze},
        {"ActionMagnetClick", &actionMagnetClick},
        {"ActionMagnetReset", &actionMagnetReset},
        {"ActionLoadMagnetGame", &actionLoadMagnetGame},
        {"ActionSetAnimationInProgress", &actionSetAnimationInProgress},
    };
    return kAll;
}

} // namespace qor::gui
