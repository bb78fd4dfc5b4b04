#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"
#include "Vector2.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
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

// What the lights-out board's element gives it: read whole into a copy and
// judged before the board takes any of it.
struct LightsOutData {
    // The element's values over these; a fault goes to `bounds`, whose
    // first stands.
    void read(TiXmlElement* element, const XmlFieldReader& fields, BoardSupport::Bounds* bounds);

    std::vector<std::int32_t> mFinishConfig;
    std::vector<std::int32_t> mStartConfig;
    std::vector<std::int32_t> mSavedConfig;
    std::int32_t mStateCount = 0;
    std::uint32_t mColumns = 0;
    std::uint32_t mLines = 0;
    std::vector<Vector2> mSwitchOffsets;
    std::string mTileId;
    std::string mNotifyItemId;
    std::string mEffectIds[3]; // set, switch, highlight

private:
    // A configuration's states, each within the most a count may be; false,
    // the config emptied, when the list is out of bounds or does not fit.
    bool readConfig(TiXmlElement* element, const char* name, std::vector<std::int32_t>* config,
                    BoardSupport::Bounds* bounds) const;
    // Whether every state read lies below the state count (a fault otherwise).
    bool statesWithinCount(BoardSupport::Bounds* bounds) const;
    bool hasSwitchableTile() const;
};

// The lights-out board ("lights-out-game-object"): a grid of tiles, each in
// one of `mStateCount` states; a click advances every tile that the switch
// offsets reach from the clicked one, and the board sets its notify item to
// 1 when every tile shows its finish state. The tiles are sprites it builds
// at its first start from a template item of the scene; every look is a
// named effect played under kRunName, and the board is busy while one runs.
class LightsOutObject : public Frame, private LightsOutData {
public:
    static constexpr const char* kElementName = "lights-out-game-object";
    static constexpr const char* kRunName = "LightsOutObject_Effect";
    static constexpr const char* kPressSound = "MG_LightsOut_PressKey";

    struct Tile {
        std::int32_t state = 0; // negative: fixed, never switched
        Sprite* sprite = nullptr; // a child of the board
    };

    LightsOutObject();
    ~LightsOutObject() override;

    void load(TiXmlElement* element) override;
    // Writes the snapshot of the tile states the main thread keeps: runs no
    // effect and reads no live object, so the save writer's thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Builds the tiles once; later calls do nothing. A board whose data is
    // unusable (missing items, bad sizes, no states) logs it and disables
    // itself.
    virtual void start();
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    // A disabled board hears no pointer, so the tile under it loses its
    // outline then: a solved panel the data lets rest would keep it for good.
    void onEnabledChanged() override;

    // Sets every tile to the configuration with the switch effect, starting
    // the board first if it has not started.
    void applyConfig(const std::vector<std::int32_t>& config);
    void reset();
    void skip();

    // The (column, row) under a point of the parent's space; may lie outside.
    Vector2 tileAt(float x, float y) const;
    void setHoverTile(float column, float row);
    void highlightTile(std::uint32_t index, bool on);
    // Sets the notify item's state to 1 when every tile is in its finish
    // state and the board was not solved before.
    void checkFinish();

    bool isInitialized() const { return mInitialized; }
    bool isUsable() const { return !mBroken; }
    bool isBusy() const;
    const std::vector<Tile>& getTiles() const { return mTiles; }
    std::vector<std::int32_t> getStates() const;
    const std::vector<std::int32_t>& getStartConfig() const { return mStartConfig; }
    const std::vector<std::int32_t>& getFinishConfig() const { return mFinishConfig; }
    Vector2 getHoverTile() const { return mHoverTile; }
    void setCheckPending() { mCheckPending = true; }

    // "ActionLightsOutReset" and "ActionLightsOutSkip".
    static std::span<const GameCallbackEntry> callbacks();

private:
    void refuse(const std::string& why);
    // The effect of a slot (set, switch, highlight) as the definition names it.
    void play(std::size_t slot, std::vector<void*>* arguments) const;
    void keepSnapshot();

    std::vector<Tile> mTiles;
    bool mInitialized = false;
    bool mCheckPending = false;
    bool mSolved = false;  // the notify item was told; told again only after a change
    bool mBroken = false;  // its data can't be played: logged once, the board stays inert
    bool mTaken = false;  // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the file of the data last loaded, for the log
    Vector2 mTileSize;
    Vector2 mHoverTile;
    qor::pa::PAItem* mNotifyItem = nullptr;

    // The tile states for save, kept by the main thread.
    mutable std::mutex mSnapshotMutex;
    std::vector<std::int32_t> mSnapshot;
};

} // namespace qor::gui
