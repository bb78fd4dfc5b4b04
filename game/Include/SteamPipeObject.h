#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"
#include "Vector2.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace BoardSupport {
class Bounds;
}

namespace qor {
class Sprite;
class XmlFieldReader;
namespace pa {
class PAItem;
}
} // namespace qor

namespace qor::gui {

// One cell of the steam-pipe grid.
struct SteamPipeCell {
    Sprite* sprite = nullptr;  // the icon shown for the piece on it; shared by a piece's cells
    std::string check;         // the code expected, "" (stay empty), "blocker", or a multi-cell piece's id
    std::string solution;      // "" for empty, "blocker", or the id of the piece that belongs here
    std::string occupant;      // the piece on it, "" or "blocker"
    std::string occupantIcon;  // that piece's icon sprite id
    bool empty = true;
    bool usable = true;
};

// The texts the definition gives.
struct SteamPipeConfig {
    std::string cellConf;
    std::string cellCheck;
    std::string gameBoardId;
    std::string doorItemId;
    std::string savedBoardConfig;
};

// What the steam-pipe board's element gives it: read whole into a copy and
// judged before the board takes any of it. A saved grid is judged when it
// is laid out: one that does not fit is dropped there, and the pieces it
// had hidden come back.
struct SteamPipeData {
    // The element's values over these; a fault goes to `bounds`, whose
    // first stands.
    void read(TiXmlElement* element, const XmlFieldReader& fields, BoardSupport::Bounds* bounds);

    std::vector<std::string> mCellSpriteIds;
    std::int32_t mColumnCount = 0;
    std::int32_t mRowCount = 0;
    SteamPipeConfig mConfig;
    Vector2 mCellSize;
    std::string mFinishItemId;
    std::string mGroupId;
};

// The steam-pipe board ("steam-pipe-object"): a grid over a picture (the
// scene object "game-board") on which the player puts pipe pieces, the
// adventure items of its group, held on the cursor from the inventory. A
// piece covers a rectangle of cells from its size, a piece put over one
// other piece swaps them, and a press on a piece with nothing held gives it
// back to the inventory. Solved when every cell holds what it expects: its
// finish item then gets state 1 and shows, once per solve, and the board
// takes no more input. The board is built by "ActionLoadSteamPipeGame", or
// from a saved grid at its next update; it plays sounds but no effects.
class SteamPipeObject : public Frame, private SteamPipeData {
public:
    static constexpr const char* kElementName = "steam-pipe-object";
    static constexpr const char* kPlaceSound = "_01_MG_place";
    static constexpr const char* kPickSound = "_01_MG_pick";
    static constexpr const char* kBlocker = "blocker";
    // An icon sprite id carries its piece's code from this position.
    static constexpr std::size_t kCodeAt = 11;
    static constexpr std::size_t kCodeLength = 4;

    SteamPipeObject();
    ~SteamPipeObject() override;

    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps, so the save writer's
    // thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    void update(float seconds) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // Builds the grid afresh, or from a saved grid waiting to be restored
    // (also over a board already built); a built board without one is reset.
    // Data it can't use is logged with the board's id and leaves the board
    // without input.
    void buildBoard();
    // Every piece onto its solution cell, the others given back; then the
    // finish test.
    void skip();
    // Every piece on the board given back to the inventory.
    void reset();

    bool isBuilt() const { return mBuilt; }
    bool isSolved() const { return mSolved; }
    bool isUsable() const { return !mBroken; }
    bool isRestorePending() const { return mRestorePending; }
    const std::vector<SteamPipeCell>& getCells() const { return mCells; }
    const SteamPipeConfig& getConfig() const { return mConfig; }
    std::int32_t getColumnCount() const { return mColumnCount; }
    std::int32_t getRowCount() const { return mRowCount; }
    const Vector2& getGridOrigin() const { return mGridOrigin; }
    const Vector2& getCellSize() const { return mCellSize; }
    // The centre of a cell in the scene's coordinates.
    Vector2 cellCentre(std::int32_t column, std::int32_t row) const;
    // Extra columns and rows a piece covers beyond the cell it is put on,
    // from the size of its item's picture.
    std::pair<std::int32_t, std::int32_t> footprint(const qor::pa::PAItem* piece) const;

    // "ActionLoadSteamPipeGame", "ActionSkipSteamPipeGame" and
    // "ActionResetSteamPipeGame".
    static std::span<const GameCallbackEntry> callbacks();

private:
    bool inside(std::int32_t column, std::int32_t row) const;
    std::size_t indexOf(std::int32_t column, std::int32_t row) const;
    void refuse(const std::string& why);
    bool findObjects();
    bool buildFresh();
    bool restoreSaved();
    void giveBackPiecesLeftOnTheBoard();
    void clearCells();
    bool placeHeldPiece(std::int32_t column, std::int32_t row);
    // False when the piece can't be shown there: it then goes back to the
    // inventory, never left hidden off the board.
    bool putPiece(std::int32_t column, std::int32_t row, qor::pa::PAItem* piece, Sprite* reuse = nullptr,
                  bool audible = true);
    // By value: callers pass a cell's occupant, which the take clears.
    // False when no cell held it.
    bool takePiece(std::string id);
    // Back into play and flying into the inventory.
    static void giveBack(qor::pa::PAItem* piece);
    // Why the saved grid can't be laid out ("" when it can): every piece
    // covers exactly the open cells its footprint spans from its first cell.
    std::string misfit(const std::vector<SteamPipeCell>& cells) const;
    bool cellPasses(const SteamPipeCell& cell) const;
    void checkSolved(bool notify);
    void keepSnapshot(bool changed = true);
    std::string savedGrid() const;

    bool mSolved = false;
    bool mBuilt = false;
    bool mRestorePending = false;
    bool mBroken = false; // its data can't be played: logged once, no input
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    std::vector<SteamPipeCell> mCells;
    Vector2 mGridOrigin;
    GraphicObject* mGameBoard = nullptr;
    GraphicObject* mDoor = nullptr;
    std::string mFile; // the definition's, for the log
    std::string mDataFault; // why the data last loaded can't be played (logged): it stays refused

    // The grid save writes, kept by the main thread; the definition's
    // fields change only with a load.
    struct Snapshot {
        bool hasGrid = false;
        std::string grid;
        std::vector<std::string> sprites;
    };
    mutable std::mutex mSnapshotMutex;
    Snapshot mSnapshot;
};

} // namespace qor::gui
