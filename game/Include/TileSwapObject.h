#pragma once

#include "GUI/Frame.h"
#include "Vector2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {
class Sprite;
class XmlFieldReader;
namespace pa {
class PAItem;
}
} // namespace qor

namespace BoardSupport {
class Bounds;
}

namespace qor::gui {

class Button;

// What the tile-swap board's element gives it: read whole into a copy and
// judged before the board takes any of it.
struct TileSwapData {
    // The element's values over these; a fault goes to `bounds`, whose
    // first stands. A value the board replaces by its own (an offset not of
    // two numbers, an unknown input mode) is logged under `id`.
    void read(const XmlFieldReader& fields, const std::string& id, BoardSupport::Bounds* bounds);

    std::uint32_t mColumns = 0;
    std::uint32_t mLines = 0;
    Vector2 mTileOffset;
    std::array<bool, 3> mInputModes{};
    std::int32_t mInputMode = 0;
    std::uint32_t mSelectionMask = 0;
    std::string mArrowsPrefix;
    std::string mColumnButtonId;
    std::string mLineButtonId;
    std::string mTilePrefix;
    std::string mStartConfig;
    std::string mCurrentConfig;
    std::string mFinishConfig;
    std::string mNotifyItemId;
    std::array<std::string, 9> mEffectIds; // by TileSwapObject::EffectKind
    std::string mGrabbingSoundId;
    std::string mDroppingSoundId;
    std::string mDraggingSoundId;
};

// A picture puzzle on a grid of columns by lines: every cell holds one tile
// (a tile number), and the player rearranges them until each cell holds the
// tile the finish configuration names; the notify item's state then becomes
// 1. Input mode 0 taps: select a tile, a column or a line (also by column and
// line buttons copied from templates of the scene), then swap it with a
// second one. Modes 1 to 3 slide: a grabbed line or column shifts
// cyclically by one cell per drag step of more than 25 units (1 lines only,
// 2 a direction toggled by the right button, 3 the direction of the drag).
//
// The tile pictures are the scene's items "<tile-prefix><number>"; at its
// first start the board makes one sprite per cell from them, with the id
// "<board id>_cell_<index>" of the cell it stands in, so a saved board gets
// its sprites back by id. It starts lazily (first update, render, reset,
// skip or load after start) and once. Effects play under "TileSwapSwitchEffect"
// (swaps, reset, skip: the board is busy while it exists) and
// "TileSwapSelectEffect". The element is "tile-swap-game-object"; the saved
// state is the same element with "current-config" added.
class TileSwapObject : public Frame, private TileSwapData {
    QOR_TYPE_ID(TileSwapObject)
public:
    static constexpr const char* kSwitchRun = "TileSwapSwitchEffect";
    static constexpr const char* kSelectRun = "TileSwapSelectEffect";
    // Pointer travel that decides a direction (mode 3) and that makes one
    // slide step; only a larger one counts.
    static constexpr float kDirectionThreshold = 10.0f;
    static constexpr float kStepThreshold = 25.0f;

    enum SelectionMode : std::int32_t {
        SINGLE = 1,
        COLUMN = 2,
        LINE = 4,
        SLIDE_COLUMN = 5,
        SLIDE_LINE = 6,
    };
    enum EffectKind : std::size_t {
        SWITCH_SINGLE = 0,
        SWITCH_COLUMN = 1,
        SWITCH_LINE = 2,
        SELECT_SINGLE = 5,
        SELECT_COLUMN = 6,
        SELECT_LINE = 7,
        UNSELECT = 8,
        EFFECT_KINDS = 9,
    };

    struct Tile {
        std::int32_t content = 0;
        Sprite* sprite = nullptr; // a child of the board
    };

    TileSwapObject();
    ~TileSwapObject() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "tile-swap-game-object"; }
    void start();
    void update(float seconds) override;
    void subscribeInput() override;
    void unsubscribeInput() override;
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    TypeId getTypeId() const override { return sTypeId; }
    void render() override;
    void render(float x, float y) override;
    bool pick(float x, float y, std::int32_t method) override;
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    bool onMouseButtonRelease(const MouseButtonReleaseEvent* event) override;

    void select(std::int32_t mode, std::uint32_t column, std::uint32_t line);
    void unselect();
    void switchTiles(std::uint32_t columnA, std::uint32_t lineA, std::uint32_t columnB, std::uint32_t lineB);
    void switchColumns(std::uint32_t a, std::uint32_t b);
    void switchLines(std::uint32_t a, std::uint32_t b);
    // Brings the tiles to the numbers per cell with the switch effect;
    // false (logged) when they are not a rearrangement of the tiles.
    bool applyConfig(const std::vector<std::int32_t>& contents);
    // The selected line (column) shifted cyclically by `step` (+1 or -1)
    // at once; nothing while a switch plays.
    void slideLine(std::int32_t step);
    void slideColumn(std::int32_t step);

    void reset();
    void skip();
    // The first tile whose number is index + 1 becomes visible.
    void showMissing(std::int32_t index);
    // Every tile moves by dy in `seconds`, each under its own run name.
    void slideAll(float dy, float seconds);

    // The grid in the coordinates of the board's position.
    bool isInsideGrid(float x, float y) const;
    // The cell under a point, the nearest one for a point off the grid.
    Vector2 cellAt(float x, float y) const;
    Vector2 cellCentre(std::uint32_t column, std::uint32_t line) const;
    bool checkFinish();

    bool isInitialized() const { return mInitialized; }
    bool isBusy();
    bool hasSelection() const { return mHasSelection; }
    std::int32_t getSelectionMode() const { return mSelectionMode; }
    Vector2 getSelectedCell() const { return mSelectedCell; }
    std::int32_t getInputMode() const { return mInputMode; }
    std::uint32_t getColumns() const { return mColumns; }
    std::uint32_t getLines() const { return mLines; }
    Vector2 getCellSize() const { return mCellSize; }
    const std::vector<Tile>& getTiles() const { return mTiles; }
    std::vector<std::int32_t> contents() const;
    const std::string& getCurrentConfig() const { return mCurrentConfig; }
    // The id a cell's sprite carries.
    std::string cellId(std::size_t index) const;

    static void onColumnButton(EventReceiver* receiver, const Event* event, bool column);

private:
    bool ensureStarted();
    bool build();
    bool fail(const std::string& what);
    void createButtons(Scene* scene);
    Button* makeButton(Button* templateButton, const std::string& id);
    void dressSprite(Sprite* sprite, GraphicObject* picture);
    pa::PAItem* tileItem(std::int32_t content) const;
    // After a load on a started board: its tiles follow mCurrentConfig at
    // once.
    void restoreArrangement();
    void placeAtCells();
    void renameSprites();
    void remember();
    void collectSelection(std::vector<void*>& sprites) const;
    void playSwitch(std::size_t kind, const std::vector<std::pair<Sprite*, Vector2>>& moves);
    void playEffect(std::size_t kind, const char* run, std::vector<void*>& arguments);
    void playSound(const std::string& name);
    Vector2 topLeft() const;
    Vector2 localCellCentre(std::size_t index) const;
    Sprite* tileAt(std::uint32_t column, std::uint32_t line) const;
    bool buttonClicked(const Event* event, std::int32_t mode);
    void showArrows(bool up, bool down, bool left, bool right);
    void placeColumnArrows(float x, float y);
    void placeLineArrows(float x, float y);
    bool arrowVisible(std::size_t which) const;
    bool pressSlide(float x, float y, std::int32_t button);
    bool pressTap(float x, float y);
    std::vector<std::int32_t> parseConfig(const std::string& text, const char* what) const;

    std::vector<Tile> mTiles;
    Vector2 mCellSize;
    bool mGrabbing = false;
    bool mInitialized = false;
    bool mFailed = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the file of the data last loaded, for the log
    pa::PAItem* mNotifyItem = nullptr;
    std::array<GraphicObject*, 4> mArrows{}; // up, down, left, right; not owned
    std::vector<std::int32_t> mFinishContents;
    std::vector<std::string> mCellIds; // the cells' sprite ids, by cell
    bool mMoved = false;
    std::int32_t mSelectionMode = SINGLE;
    bool mHasSelection = false;
    Vector2 mSelectedCell;
    Vector2 mPressPoint;
};

} // namespace qor::gui
