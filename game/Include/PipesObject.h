#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"
#include "Vector2.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace qor {
class Sprite;
namespace pa {
class PAItem;
}
} // namespace qor

namespace qor::gui {

// The pipes board ("pipes-game-object"): square pipe tiles in a grid, each
// named by the sides its pipe opens to (the letters N, S, E and W of its
// name). A press selects a tile, a press on another swaps the two; a tile
// whose item has state 1 is locked. On the check command water runs from the
// sources through the connected openings; every place it leaks out is shown
// and the notify item's state becomes 1 when every drain is reached without
// a leak, else 0, both through the notify effect (which sets the state with
// "ActionSetItemState"). The tiles are copies of the sprites of the items
// named by the tile prefix and the tile's name, built at the first start.
//
// Geometry: the board's hotspot is honoured everywhere. The grid's top-left
// corner lies at position - hotspot x size; cell (c, r) spans one tile size
// from there, which is where the tiles are drawn, where presses land and
// where leaks are shown.
class PipesObject : public Frame {
public:
    static constexpr const char* kElementName = "pipes-game-object";
    static constexpr const char* kHighlightRun = "PipesObject_EffectHighlight";
    static constexpr const char* kSelectRun = "PipesObject_EffectSelect";
    static constexpr const char* kSwitchRun = "PipesObject_EffectSwitch";
    static constexpr const char* kSwitchWithoutHighlightRun = "PipesObject_EffectSwitchWithoutHighlight";
    static constexpr const char* kNotifyRun = "PipesObject_EffectNotify";
    // The notify effect reports the result through this callback.
    static constexpr const char* kResultCallback = "ActionSetItemState";

    struct Cell {
        Sprite* sprite = nullptr; // a child of the board
        std::string content;      // the tile's name
        bool movable = true;      // false: its item had state 1 at start
    };

    // One place the water runs out: where it is shown (board's parent
    // space) and the way it flows, "N", "S", "E" or "W".
    struct Leak {
        Vector2 position;
        const char* direction = "";
    };
    struct WaterResult {
        std::vector<Leak> leaks;
        bool solved = false; // every drain reached, nothing leaked
    };

    PipesObject();
    ~PipesObject() override;

    // Every load replaces what an earlier one read. Given to a board that
    // already started (a restored game), it lays the tiles out again in the
    // layout read.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps: runs no effect and reads no
    // live tile, so the save writer's thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Builds the tiles once; later calls do nothing. Data it cannot play
    // (missing items or effects, layouts that do not fit) is logged with the
    // board's id and leaves the board inert.
    virtual void start();
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // The commands, each starting the board first when it has not started.
    // Reset and applyFinish end a glide still running, drop the selection
    // and bring every movable tile to its place in the start or finish
    // layout.
    void reset();
    void applyFinish();
    // Runs the water and plays the notify effect with the leaks and the
    // result. A solved board whose notify item already holds 1 (or is about
    // to get it from an earlier check) is not reported again.
    void checkFinish();
    // The water walk alone; plays nothing. Water that flows back into its
    // own source joins it: no leak there.
    WaterResult runWater() const;

    // The cell (column, row) under a point of the board's parent space; it
    // may lie outside the grid.
    Vector2 cellAt(float x, float y) const;
    // The centre of a cell, in the board's parent space; cells outside the
    // grid too.
    Vector2 cellCentre(float column, float row) const;

    bool isInitialized() const { return mInitialized; }
    bool isUsable() const { return !mBroken; }
    bool hasSelection() const { return mHasSelection; }
    Vector2 getSelected() const { return mSelected; }
    bool isHighlightCleared() const { return mHighlightCleared; }
    std::uint32_t getColumnCount() const { return mDefinition.columns; }
    std::uint32_t getRowCount() const { return mDefinition.rows; }
    const std::vector<Cell>& getCells() const { return mCells; }
    const std::vector<Vector2>& getSources() const { return mDefinition.sources; }
    const std::vector<Vector2>& getDrains() const { return mDefinition.drains; }
    // The tiles' names in cell order, blank separated.
    std::string getLayout() const;

    // "ActionPipesObjectReset", "ActionPipesObjectApplyFinish" and
    // "ActionPipesObjectCheckFinish": the board of the item named by the
    // parameter's first word, checked.
    static std::span<const GameCallbackEntry> callbacks();

private:
    enum EffectSlot { kHighlight = 0, kSelect, kSwitch, kUnselect, kSwitchWithoutHighlight, kNotify, kEffectCount };

    // Everything the element defines; a load fills a fresh one.
    struct Definition {
        std::uint32_t columns = 0;
        std::uint32_t rows = 0;
        Vector2 tileSize;
        std::string tileId;
        std::string startConfig;
        std::string currentConfig;
        std::string finishConfig;
        std::string effectIds[kEffectCount];
        std::string notifyItemId;
        std::vector<Vector2> sources;
        std::vector<Vector2> drains;
    };

    // What a build lays out: the tiles' names by cell, each name's picture
    // and the cells whose tile is locked.
    struct Plan {
        std::vector<std::string> current;
        std::map<std::string, Sprite*> pictures;
        std::vector<bool> locked;
    };

    // The element read whole into `definition`; why the board can't be
    // played from it, or nothing.
    std::string readDefinition(TiXmlElement* element, Definition* definition) const;
    // What is wrong with the list, or nothing.
    static std::string readIndexes(TiXmlElement* element, const char* name, const Definition& d,
                                   std::vector<Vector2>* indexes);
    // The definition's layouts, tiles, notify item, effects and result
    // callback looked up for a build into `plan`: why it can't be built, or
    // nothing. Judged whole before anything is built.
    std::string planBuild(const Definition& d, Plan* plan) const;
    bool build();
    static std::string checkLayout(const std::vector<std::string>& layout, const char* name,
                                   const std::vector<std::string>& current, const std::vector<bool>& locked);
    void clearCells();
    void refuse(const std::string& why);
    void play(EffectSlot slot, const char* runName, std::vector<void*>* arguments) const;
    bool isGliding() const;
    void endGlides() const;
    void select(std::uint32_t column, std::uint32_t row);
    void unselect();
    void switchTiles(std::size_t first, std::size_t second);
    void arrange(const std::string& config, const char* name);
    void applyConfig(const std::vector<std::string>& words);
    Cell* cellOf(const Vector2& index);
    const Cell* cellOf(const Vector2& index) const;
    bool inside(const Vector2& index) const;
    Vector2 tilePosition(std::uint32_t column, std::uint32_t row) const;
    void keepSnapshot();

    std::vector<Cell> mCells;
    bool mInitialized = false;
    bool mHighlightCleared = false; // the first move off the board clears every highlight
    bool mHasSelection = false;
    bool mBroken = false;          // logged once; the board stays inert until a load brings usable data
    bool mTaken = false;          // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the file of the data last loaded, for the log
    std::int32_t mPendingResult = -1; // played since the last update, not given to the item yet; -1: none
    Vector2 mSelected;
    Definition mDefinition;
    qor::pa::PAItem* mNotifyItem = nullptr;

    // What save writes, kept by the main thread: the definition as read and
    // the layout once the board started (empty before).
    mutable std::mutex mSnapshotMutex;
    Definition mSnapshot;
    std::string mSnapshotLayout;
};

} // namespace qor::gui
