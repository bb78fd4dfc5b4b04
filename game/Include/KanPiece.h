#pragma once

#include "GraphicObject.h"
#include "Vector2.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

class TiXmlElement;

namespace BoardSupport {
class Bounds;
}

namespace qor {

class KanBoard;
class MouseButtonPressEvent;
class XmlFieldReader;
namespace pa {
class PAItem;
}

// What a packing piece's element gives it: read whole into a copy and
// judged before the piece takes any of it.
struct KanPieceData {
    // The element's values over these; a fault goes to `bounds`, whose
    // first stands. Rows that do not read are logged under `id`.
    void read(const XmlFieldReader& fields, const char* id, BoardSupport::Bounds* bounds);

    std::string mPieceId;
    Vector2 mStartPosition;
    std::int32_t mRows = 0;
    std::int32_t mColumns = 0;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    std::array<std::uint32_t, 5> mShape{};
    std::array<std::uint32_t, 5> mPlacedRows{};
    std::string mPieceSpriteId;
};

// One polyomino of the packing board ("kan-piece"): its shape as five cell
// rows (bit k of a row is column k, seven columns), its size in cells and in
// screen units, where its sprite lies while off the board and which board
// cells it covers. It draws nothing: the player holds its sprite, an
// adventure item of its own id ("piece-sprite-id"), and this object is the
// graphic object of a second item ("piece-id", the sprite's id followed by
// "_config"). While its sprite is held, a right press turns it a quarter
// turn and a left press off the board sends it back to its start.
class KanPiece : public GraphicObject, private KanPieceData {
public:
    static constexpr const char* kElementName = "kan-piece";
    static constexpr const char* kRotateRun = "EffectPARotateTo";
    // Turning works on five rows: no side of a shape may be longer.
    static constexpr std::int32_t kMaxSide = 5;
    static constexpr float kQuarterTurn = 1.5707964f;
    static constexpr float kOffBoardScale = 0.5f;
    using Rows = std::array<std::uint32_t, 5>;

    KanPiece();
    ~KanPiece() override;

    // Refuses (logged with the element and the file) a shape longer than
    // five cells on a side, one without cells or with cells outside its
    // size: such a piece is never attached.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps, so the save writer's
    // thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Hit where its sprite is; nowhere before it is attached.
    bool hitTest(float x, float y) override;
    // Hears every press of its scene: it acts only for its held sprite,
    // which the cursor carries wherever it is.
    void subscribeInput() override;
    void unsubscribeInput() override;
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // Finds its sprite and takes the board's sounds; false (logged) when
    // the sprite is missing or the piece's data was refused.
    bool attach(KanBoard* board, const std::string& rotateSound, const std::string& pickSound);
    bool isAttached() const { return mBoard != nullptr; }
    bool isUsable() const { return !mBroken; }
    // The sprite at its start at half scale; no cells covered. The board's
    // cells are the caller's to clear.
    void returnToStart();
    // The sprite where its placed rows say, or at its start when it covers
    // no cell: after a start or a load.
    void showPlacement();
    // The shape as five board rows with its top-left cell at (column, row).
    Rows shapeAt(std::int32_t column, std::int32_t row) const;
    // A quarter turn clockwise on screen; the shape is moved back to the
    // top-left corner and the sizes swap.
    void rotateShape();
    void setPlacedRows(const Rows& rows);
    // Its sprite's item, when the cursor holds it.
    pa::PAItem* heldSprite() const;
    // Lets go of its sprite when the cursor holds it: the sprite shows
    // where the piece now lies.
    void dropHeld();

    const std::string& getPieceId() const { return mPieceId; }
    const std::string& getPieceSpriteId() const { return mPieceSpriteId; }
    std::int32_t getRowCount() const { return mRows; }
    std::int32_t getColumnCount() const { return mColumns; }
    float getPieceWidth() const { return mWidth; }
    float getPieceHeight() const { return mHeight; }
    const Vector2& getStartPosition() const { return mStartPosition; }
    const Rows& getShape() const { return mShape; }
    const Rows& getPlacedRows() const { return mPlacedRows; }
    GraphicObject* getSprite() const { return mSprite; }
    KanBoard* getBoard() const { return mBoard; }

private:
    void refuse(const std::string& why);
    void turnHeld(pa::PAItem* held);
    void keepSnapshot();
    static void playSound(const std::string& id);

    GraphicObject* mSprite = nullptr;
    std::string mRotateSound;
    std::string mPickSound;
    KanBoard* mBoard = nullptr;
    bool mBroken = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the definition's, for the log

    // What save writes, kept by the main thread.
    struct Snapshot {
        Vector2 start;
        std::int32_t rows = 0;
        std::int32_t columns = 0;
        float width = 0.0f;
        float height = 0.0f;
        Rows shape{};
        Rows placed{};
    };
    mutable std::mutex mSnapshotMutex;
    Snapshot mSnapshot;
};

} // namespace qor
