#pragma once

#include "GameCallbackEntry.h"
#include "GraphicObject.h"
#include "KanPiece.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class TiXmlElement;

namespace BoardSupport {
class Bounds;
}

namespace qor {

class MouseButtonPressEvent;
class MouseMoveEvent;
class XmlFieldReader;

// What the packing board's element gives it: read whole into a copy and
// judged before the board takes any of it.
struct KanBoardData {
    // The element's values over these; a fault goes to `bounds`, whose
    // first stands. Rows that do not read are logged under `id` and read
    // empty.
    void read(const XmlFieldReader& fields, const char* id, BoardSupport::Bounds* bounds);

    std::string mLogicItemId;
    KanPiece::Rows mStartConfig{};
    KanPiece::Rows mCurrentConfig{};
    std::vector<std::string> mPieceIds;
    std::string mBoardSpriteId;
    std::int32_t mWrongFrameId = 0;
    std::int32_t mRightFrameId = 0;
    std::string mPickSound;
    std::string mPlaceSound;
    std::string mRotateSound;
    std::string mDropSound;
};

// The packing board ("kan-board"): a grid of seven columns and five rows
// over a picture ("board-sprite-id") that the player fills with polyomino
// pieces (`KanPiece`). A left press on the picture puts the held piece,
// centred on the pointer, with its top-left corner on the nearest grid
// corner, when it lies inside the grid and overlaps no other piece or fixed
// cell; otherwise the piece goes back to its start. Either way the piece
// leaves the cursor and shows where it now lies. When all 35 cells are
// covered the logic item gets state 1, once per fill. The board draws
// nothing; it starts once its objects exist, at its first update, pointer
// event or "ActionKanBoardInit".
class KanBoard : public GraphicObject, private KanBoardData {
public:
    static constexpr const char* kElementName = "kan-board";
    static constexpr std::int32_t kColumns = 7;
    static constexpr std::int32_t kRowCount = 5;
    static constexpr std::uint32_t kRowMask = 0x7f;
    using Rows = KanPiece::Rows;

    KanBoard();
    ~KanBoard() override;

    // A second load replaces what the first read; given to a started board,
    // the saved cells hold at once.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps, so the save writer's
    // thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Attaches the pieces and finds the picture and the logic item. Runs
    // once; data it can't play is logged with the board's id and leaves the
    // board inert.
    void start();
    // Whether every piece and the picture exist (they may live in scenes
    // still loading).
    bool areObjectsReady() const;
    void update(float seconds) override;
    void subscribeInput() override;
    void unsubscribeInput() override;
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    bool onMouseMove(const MouseMoveEvent* event) override;
    // True when the press hit the picture while a piece was held.
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // The nearest vertical grid line (0 to 7) to x, or -1 off the picture;
    // the same for rows (0 to 5).
    std::int32_t columnAt(float x) const;
    std::int32_t rowAt(float y) const;
    // The picture's top-left corner and one cell's size: the one grid both
    // the look-up and the placement use.
    Vector2 gridOrigin() const;
    Vector2 cellSize() const;
    bool hitsPicture(float x, float y) const;

    // Whether `next` is free once the cells of `old` are taken out.
    bool canPlace(const Rows& next, const Rows& old) const;
    void movePiece(const Rows& old, const Rows& next);
    void removeRows(const Rows& rows);
    bool isComplete() const;
    // The logic item to 1 (only when it differs: a second fill or a skip
    // after a fill advances nothing).
    void complete();
    // Every piece back to its start (a held one let go of), the start cells
    // covered again.
    void reset();
    // The logic item to 1; the cells stay as they are.
    void skip();
    // One of its pieces was refused by a load after the board started: the
    // board can't be played either.
    void pieceRefused(const std::string& pieceId);

    bool isInitialized() const { return mInitialized; }
    bool isUsable() const { return !mBroken; }
    const Rows& getStartConfig() const { return mStartConfig; }
    const Rows& getCurrentConfig() const { return mCurrentConfig; }
    const std::vector<KanPiece*>& getPieces() const { return mPieces; }
    const std::vector<std::string>& getPieceIds() const { return mPieceIds; }
    GraphicObject* getSprite() const { return mSprite; }

    // Five words of seven "0"/"1" characters, the first column 0. Not five
    // words gives five empty rows; a shorter word an empty row; a longer one
    // counts by its last seven characters. Any other character is logged
    // (`owner`, `element`, `file`), and its row reads empty. False when
    // something was logged.
    static bool readRows(const char* owner, const char* id, const char* element, const std::string& file,
                         const std::string& text, Rows* rows);
    static std::string formatRows(const Rows& rows);

    // "ActionKanBoardInit", "ActionKanBoardSkip", "ActionKanBoardReset":
    // the board of the item named by the parameter.
    static std::span<const GameCallbackEntry> callbacks();

private:
    void refuse(const std::string& why);
    bool build();
    // The held piece put at the press, or sent back.
    bool place(const MouseButtonPressEvent& event);
    void sendBack(KanPiece* piece, const Rows& old);
    void keepSnapshot();

    std::vector<KanPiece*> mPieces;
    GraphicObject* mSprite = nullptr;
    bool mInitialized = false;
    bool mBroken = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the definition's, for the log

    // The covered cells save writes, kept by the main thread; the
    // definition's fields change only with a load.
    mutable std::mutex mSnapshotMutex;
    Rows mSnapshot{};
};

} // namespace qor
