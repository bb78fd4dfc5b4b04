#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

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

// The gear-pattern board ("gear-pattern-object"): a grid of gear tiles whose
// teeth point at some of their eight neighbours. A left click turns a tile a
// quarter turn counter-clockwise, a right click clockwise (or, in colour
// mode, swaps the tile's two side colours). A tile's lamp is lit when every
// tooth meets a tooth of the neighbour it points at; when every active lamp
// is lit the board lights them all, locks and plays the finish effect its
// data names with the level. The state of the board's own adventure item
// chooses the level: a change rebuilds the board.
//
// Cell numbers index a table of 512 cell types: a tile type (its teeth as
// direction bits, north 0x01 clockwise to north-west 0x80), plus 256 for a
// tile that does not turn and does not count for the solved test.
class GearPatternObject : public Frame {
public:
    static constexpr const char* kElementName = "gear-pattern-object";
    static constexpr const char* kRunName = "PatternGameEffect";
    static constexpr std::uint16_t kInactive = 256;
    static constexpr std::size_t kTableSize = 512;
    // What a saved game holds of each number list: five elements of 100.
    static constexpr std::size_t kListElements = 5;
    static constexpr std::size_t kPerListElement = 100;
    static constexpr std::size_t kMaxNumbers = kListElements * kPerListElement;

    struct CellType {
        std::string spriteName; // empty: no item of the definition wrote the entry
        std::int32_t rotation = 0;
        std::uint16_t mask = 0;
    };

    struct Cell {
        Sprite* light = nullptr;        // a child of the board, layer 0
        Sprite* gear = nullptr;         // a child of the board, layer 3
        Sprite* colorOverlay = nullptr; // colour mode only, layer 2
        std::uint16_t type = 0;         // teeth, below 256; 0 is no gear
        std::uint16_t mask = 0;         // the teeth the lamp checks
        std::int32_t sides[4] = {0, 0, 0, 0}; // north, east, south, west: 0 none, 1 or 2
        std::int16_t rotation = 0;      // quarter turns clockwise, 0..3
        std::int32_t column = 0;
        std::int32_t row = 0;
        bool active = false;
        bool lit = false;
    };

    struct Config {
        std::vector<std::uint16_t> patternNumbers;
        std::vector<std::uint16_t> solutionNumbers;
        std::vector<std::pair<std::int32_t, std::int32_t>> levelSizes; // columns, rows
        std::int32_t cellWidth = 0;
        std::int32_t cellHeight = 0;
        std::array<CellType, kTableSize> cellTypes;
        std::string cellTypesText;
        std::string lightSprite;
    };

    GearPatternObject();
    ~GearPatternObject() override;

    // A definition, or a saved game with its tiles. Data the board can't
    // play is logged with the board's id and the file and leaves the board
    // inert; saved tiles that don't fit the grid are logged and the level is
    // built afresh instead.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps: reads no live object, so
    // the save writer's thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    void buildBoard();
    void updateLight(Cell& cell);
    void rotateCounterClockwise(Cell& cell);
    void rotateClockwise(Cell& cell);
    void finish();
    // The solution's tiles; the next update ends the level.
    void skip();
    // The level's start tiles, playable again.
    void reset();
    // The bound item's level built afresh, or the current one reset.
    void reload();
    // The load command: the bound item's level, built when it is not the
    // one shown, then one update.
    void loadLevel();

    bool isBuilt() const { return mBuilt; }
    bool isSolved() const { return mSolved; }
    bool needsLoad() const { return mNeedLoad; }
    bool isUsable() const { return !mBroken; }
    bool isColorMode() const { return mColorMode; }
    std::int32_t getLevel() const { return mLevel; }
    std::int32_t getMaxColumns() const { return mMaxColumns; }
    std::int32_t getMaxRows() const { return mMaxRows; }
    // Columns first .. end - 1 and rows likewise of the current level.
    std::int32_t getFirstColumn() const { return mFirstColumn; }
    std::int32_t getEndColumn() const { return mEndColumn; }
    std::int32_t getFirstRow() const { return mFirstRow; }
    std::int32_t getEndRow() const { return mEndRow; }
    const std::vector<std::unique_ptr<Cell>>& getCells() const { return mCellList; }
    const Config& getConfig() const { return mConfig; }
    const std::string& getFinishEffect() const { return mFinishEffect; }
    const std::string& getItemToNotify() const { return mItemToNotify; }

    // The rotate rule: `steps` eighth turns of the low 8 bits, clockwise
    // when positive; an offset of 256 stays where it is.
    static std::uint16_t turned(std::uint16_t number, std::int32_t steps);

    // "ActionLoadGearPatternGame", "ActionReloadPatternGame",
    // "ActionSkipGearPatternGame" and "ActionResetGearPatternGame".
    static std::span<const GameCallbackEntry> callbacks();

private:
    qor::pa::PAItem* boundItem() const;
    // Update's steps before the solved test; false when the level is to be
    // built at the next one.
    bool prepare();
    bool levelFits(std::int32_t level) const;
    void computeWindow();
    bool insideWindow(std::int32_t column, std::int32_t row) const;
    void clearCells();
    void place(Cell& cell);
    void startSides(Cell& cell) const;
    void applyNumbers(const std::vector<std::uint16_t>& numbers, bool startColors);
    void swapColors(Cell& cell);
    void notifyTurn();
    void refuse(const std::string& why);
    // What the element gives the board besides its tiles, read whole
    // before the board takes any of it.
    struct Reading {
        Config config;
        std::int32_t maxColumns = 0;
        std::int32_t maxRows = 0;
        std::int32_t level = 0;
        std::string finishEffect;
        std::string itemToNotify;
        bool needLoad = true;
        bool colorMode = false;
        bool solved = false;
    };
    // A saved tile read, not yet placed.
    struct SavedTile {
        std::unique_ptr<Sprite> gear;
        std::unique_ptr<Sprite> light;
        std::unique_ptr<Sprite> overlay;
        Cell cell;
    };
    static bool fitsLevel(const Config& config, std::int32_t columns, std::int32_t rows, std::int32_t level);
    // The element's values over `reading`; a fault goes to `bounds`, whose
    // first stands.
    static void readDefinition(TiXmlElement* element, const XmlFieldReader& fields, Reading* reading,
                               BoardSupport::Bounds* bounds);
    static bool readNumbers(TiXmlElement* element, const char* prefix, std::vector<std::uint16_t>* numbers,
                            BoardSupport::Bounds* bounds);
    static bool readCellTypes(const std::string& text, Config* config, BoardSupport::Bounds* bounds);
    static bool validateDefinition(const Reading& reading, BoardSupport::Bounds* bounds);
    // The saved tiles of a board read as `reading` says; why they do not fit
    // it, or nothing.
    static std::string readSavedCells(const Reading& reading, TiXmlElement* cells, const std::string& file,
                                      std::vector<SavedTile>* tiles);
    void placeSavedCells(std::vector<SavedTile>* tiles);
    // The parts of a tile whose saved elements must be written again.
    enum : std::uint8_t { kGearPart = 1, kLightPart = 2, kColorPart = 4, kAllParts = 7 };
    void markDirty(std::size_t index, std::uint8_t parts);
    void markAllDirty();
    void keepSnapshot(bool definitionChanged);

    bool mColorMode = false;
    bool mBuilt = false;
    bool mSolved = false;
    bool mNeedLoad = true;
    std::int32_t mLevel = 0;
    std::vector<std::unique_ptr<Cell>> mCellList;
    std::int32_t mMaxColumns = 0;
    std::int32_t mMaxRows = 0;
    std::int32_t mFirstColumn = 0;
    std::int32_t mEndColumn = 0;
    std::int32_t mFirstRow = 0;
    std::int32_t mEndRow = 0;
    std::string mRunName = kRunName;
    std::string mFinishEffect;
    std::string mItemToNotify;
    Config mConfig;

    bool mBroken = false;        // its data can't be played: logged once, the board stays inert
    bool mTaken = false;         // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the file of the data last loaded, for the log
    bool mSkipPending = false;   // a skip ends the level at the next update
    bool mMissingItemLogged = false;
    bool mBadLevelLogged = false;

    // What save writes, kept by the main thread: the definition's children,
    // the progress, and per tile its sprites' saved elements and its values.
    // A click writes again only the sprites it changed: a sprite's own save
    // is most of a click's cost.
    struct SavedCell {
        std::unique_ptr<TiXmlElement> gear;
        std::unique_ptr<TiXmlElement> light;
        std::unique_ptr<TiXmlElement> color;
        std::int32_t sides[4] = {0, 0, 0, 0};
        std::string state;
    };
    struct Snapshot {
        std::vector<std::unique_ptr<TiXmlElement>> definition;
        std::vector<SavedCell> cells;
        bool colorMode = false;
        bool needLoad = true;
        std::int32_t level = 0;
        bool solved = false;
    };
    mutable std::mutex mSnapshotMutex;
    Snapshot mSnapshot;
    std::vector<std::uint8_t> mDirty; // parts per tile
    bool mAllDirty = true;
};

} // namespace qor::gui
