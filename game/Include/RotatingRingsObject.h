#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"

#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace BoardSupport {
class Bounds;
}

namespace qor {
class XmlFieldReader;
}

namespace qor::pa {
class PAItem;
}

namespace qor::gui {

// The rotating-rings board ("rotating-rings-object"): an invisible frame
// laid over rings, each an adventure item whose id holds the board's prefix
// and whose graphic object is drawn turned. A left click turns the ring
// under the pointer by one step, a right click turns it back; a ring tagged
// with another ring's id turns that ring with it. When every ring stands
// upright (within half a step of a whole turn) and none is turning, the
// notify item's state becomes 1, once per arrival at that state.
//
// Each ring keeps where its turns end (its angle on the step lattice); a
// turn always goes from where the ring stands to that angle, so turns that
// meet never lose or add part of a step.
class RotatingRingsObject : public Frame {
public:
    static constexpr const char* kElementName = "rotating-rings-object";
    // A ring turns under this prefix followed by its item's id; the skip
    // turns every ring under the prefix alone.
    static constexpr const char* kRunPrefix = "EffectRotate_";
    static constexpr const char* kSkipRun = "EffectRotate_";

    struct GameConfig {
        std::string itemsPrefix;
        std::string itemToNotiffy;
        std::string startingConf;
        std::string rotationSoundId;
        float duration = 0.0f; // seconds per step
        float rotation = 0.0f; // degrees per step
        bool loaded = false;   // the starting angles were given once
        bool allowHighlight = true;
    };

    struct Ring {
        qor::pa::PAItem* item = nullptr;
        std::vector<std::size_t> linked; // indices of the rings that turn with this one
        std::string runName;
        float angle = 0.0f; // radians: where the ring stands once its turns end
        bool lit = false;   // shows the highlight frame
    };

    RotatingRingsObject();
    ~RotatingRingsObject() override;

    // A second load replaces what the first read; a saved game given to a
    // board that runs stops its turns and sets the saved angles at the next
    // update or render, after the rest of the game has loaded.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps: runs no effect and reads no
    // ring, so the save writer's thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // Collects the rings anew (the rings found before are dropped). A board
    // without rings or notify item logs it with its id and stays inert.
    void buildRings();
    // Turns ring `index` by one step, +1 or -1, with its linked rings. Does
    // nothing while that ring turns or while a skip runs.
    void rotateRing(std::size_t index, int direction);
    void updateHighlight();
    bool isSolved() const;
    // Stops every turn and puts the rings on their starting angles at once.
    void reset();
    // Turns every enabled ring up to its next whole turn; input is ignored
    // until the last one ends, and a skip while one runs is ignored.
    void skip();

    bool isCollected() const { return mCollected; }
    bool isUsable() const { return !mBroken; }
    bool isSkipping() const;
    // Whether any ring turns, by a click or by the skip.
    bool isBusy() const;
    bool isReportedSolved() const { return mSolved; }
    const GameConfig& getGameConfig() const { return mGameConfig; }
    const std::vector<Ring>& getRings() const { return mRings; }

    // "ActionResetRotatingRingsGame" and "ActionSkipRotatingRingsGame".
    static std::span<const GameCallbackEntry> callbacks();

private:
    // What the element gives the board besides the frame's content, read
    // whole before the board takes any of it.
    struct Reading {
        GameConfig config;
        bool solved = false;
        std::vector<float> savedAngles; // degrees
    };
    // The element's values over `reading`; a fault goes to `bounds`, whose
    // first stands.
    static void read(const XmlFieldReader& fields, Reading* reading, BoardSupport::Bounds* bounds);
    void ensureRings();
    void refuse(const std::string& why);
    void stopTurns();
    void turnTo(Ring& ring, float angle, const char* runName);
    void setAngleAtOnce(Ring& ring, float angle);
    void applySavedAngles();
    void clearHighlight();
    void checkFinish();
    bool startingAngles(std::vector<float>* degrees) const;
    // An angle in degrees per word, each within the bounds; `angles` is
    // replaced only when all are.
    static bool readAngles(BoardSupport::Bounds* bounds, const char* name, const std::string& text,
                           std::vector<float>* angles);
    void keepSnapshot(bool mark = true);

    GameConfig mGameConfig;
    std::vector<Ring> mRings;
    qor::pa::PAItem* mNotifyItem = nullptr;
    bool mCollected = false;
    bool mSolved = false; // the notify item was told; told again only after the rings left that state
    bool mBroken = false; // its data can't be played: logged, the board stays inert
    bool mTaken = false;  // a definition was taken: a later element is refused whole or taken
    std::string mFile; // the file of the data last loaded, for the log
    std::vector<float> mSavedAngles; // degrees, from a saved game, set at the next update
    bool mSavedAnglesPending = false;

    // What save writes, kept by the main thread.
    struct Snapshot {
        GameConfig config;
        bool solved = false;
        std::string angles;
    };
    mutable std::mutex mSnapshotMutex;
    Snapshot mSnapshot;
};

} // namespace qor::gui
