#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"
#include "Vector2.h"

#include <cstdint>
#include <memory>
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
}

namespace qor::gui {

struct MagnetConfig {
    std::string ballsConf;
    std::string ballsPos;
    std::string holeConf;
    std::string holePos;
    std::vector<bool> boardConf; // one per cell, true = wall
    std::string wallSprite;
    Vector2 cellSize;
};

// What the magnet board's element gives it: read whole into a copy and
// judged before the board takes any of it.
struct MagnetData {
    struct Piece {
        std::string type;
        std::string sprite;
        std::int32_t column = 0;
        std::int32_t row = 0;
        std::uint32_t word = 0; // the index of the word its ids carry: its count's, or its kind's
    };

    // The element's values over these; a fault goes to `bounds`, one of the
    // saved balls to `savedBalls` (whose first stands).
    void read(TiXmlElement* element, const XmlFieldReader& fields, BoardSupport::Bounds* bounds,
              BoardSupport::Bounds* savedBalls);
    // Why a build can't lay the grid, its pieces and (`withSavedBalls`) the
    // saved balls out from these; empty when it can.
    std::string buildFault(bool withSavedBalls) const;
    // The pieces of a kind list and their cells, each count within the
    // positions given and each cell on the grid; false with the reason the
    // board can't be played otherwise.
    bool readPieces(const std::string& conf, const std::string& positions, const char* what,
                    std::vector<Piece>* pieces, std::string* why) const;
    // The notify item and the pictures a build needs: the first one
    // missing, as the reason it can't be built; empty when all are there.
    std::string missingPart() const;
    // Why the saved balls do not fit `balls` balls on the grid; empty when
    // they do.
    std::string savedBallsFault(std::size_t balls) const;
    bool inside(std::int32_t column, std::int32_t row) const;

    bool mArmed = true;
    std::string mItemToNotify;
    std::uint32_t mRowCount = 0;
    std::uint32_t mColumnCount = 0;
    MagnetConfig mConfig;
    // Ball cells and dropped flags read from a saved game, given to the
    // balls when the board is (or was) built.
    std::vector<std::int32_t> mSavedBalls;
};

// The magnet board ("magnet-game-object"): a tilting maze of walls, balls
// and holes. A tilt rolls every ball as far as it goes along one axis; a
// ball that reaches a hole of its own kind drops into it, and the board sets
// its notify item to 1, once, when every ball has dropped. The board takes
// no pointer input: the data tilts, resets and builds it by callbacks. Every
// roll plays under kRunName, and the board is busy while one runs.
class MagnetGameObject : public Frame, private MagnetData {
public:
    static constexpr const char* kElementName = "magnet-game-object";
    static constexpr const char* kRunName = "MagnetGameObjectEffect";
    static constexpr const char* kMoveEffect = "EffectMoveBall";
    static constexpr const char* kHoleEffect = "EffectMoveBallInHole";

    enum class Kind : std::int32_t { Wall = 0, Ball = 1, Hole = 2, Empty = 3 };

    struct Ball {
        Sprite* object = nullptr; // a child of the board
        std::int32_t column = 0;
        std::int32_t row = 0;
        std::int32_t startColumn = 0;
        std::int32_t startRow = 0;
        std::int32_t typeCode = 0;
        bool dropped = false;
    };

    // A ball on a hole's cell makes it that ball's cell, no hole: it catches
    // nothing, and once the ball rolls on the cell is empty. Only a hole on
    // a wall cell, which no ball enters, catches balls of its kind.
    struct Cell {
        bool wall = false;
        bool hole = false;
        std::int32_t holeTypeCode = 0;
        bool passable = true;
        Ball* ball = nullptr;
        Kind kind() const;
    };

    using Config = MagnetConfig;

    MagnetGameObject();
    ~MagnetGameObject() override;

    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps: runs no effect and reads
    // no live object, so the save writer's thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    void update(float seconds) override;

    // Builds walls, balls and holes from the definition; data it can't use
    // is logged with the board's id and leaves the board disabled.
    void buildBoard();
    // Rolls every ball along the direction; a direction other than one axis
    // at +-1 is logged and ignored.
    void tiltBoard();
    void moveBall(std::int32_t column, std::int32_t row, std::int32_t dx, std::int32_t dy);
    // Every ball back on its start cell, dropped ones shown again; ignored
    // while busy.
    void reset();

    // Asked of the action manager, not of the flag the update keeps, so two
    // commands of one frame see the first one's rolls.
    bool isBusy() const;
    bool isIdle() const { return mIdle; }
    bool isBuilt() const { return mBuilt; }
    bool isArmed() const { return mArmed; }
    bool isUsable() const { return !mBroken; }
    void setDirection(const Vector2& direction) { mDirection = direction; }
    const Vector2& getDirection() const { return mDirection; }
    std::uint32_t getRowCount() const { return mRowCount; }
    std::uint32_t getColumnCount() const { return mColumnCount; }
    const std::vector<Cell>& getGrid() const { return mGrid; }
    const std::vector<std::unique_ptr<Ball>>& getBalls() const { return mBalls; }
    const Config& getConfig() const { return mConfig; }

    // Sum of the name's bytes, each a signed 8-bit value.
    static std::int32_t typeCode(const std::string& name);

    // "ActionMagnetMaze", "ActionMagnetClick", "ActionMagnetReset",
    // "ActionLoadMagnetGame" and "ActionSetAnimationInProgress".
    static std::span<const GameCallbackEntry> callbacks();

private:
    Cell& cell(std::int32_t column, std::int32_t row) { return mGrid[mColumnCount * row + column]; }
    Vector2 centre(std::int32_t column, std::int32_t row) const;
    void refuse(const std::string& why);
    void applySavedBalls();
    // Logs why the saved balls are not used: the balls stay on their start cells.
    void savedBallsDropped(const std::string& why) const;
    void keepSnapshot();
    void setAnimationMark(bool on);

    bool mBuilt = false;
    bool mNeedLoad = false;
    bool mIdle = true;
    bool mBroken = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the file of the data last loaded, for the log
    std::string mDataFault; // why the data last loaded can't be played (logged): it stays refused
    bool mMarked = false; // this board raised the saving's animation mark
    std::vector<Cell> mGrid;
    std::vector<std::unique_ptr<Ball>> mBalls;
    Vector2 mDirection;

    // What save writes of the play, kept by the main thread.
    mutable std::mutex mSnapshotMutex;
    std::string mSnapshotBalls;
    bool mSnapshotArmed = true;
    bool mSnapshotBuilt = false;
};

} // namespace qor::gui
