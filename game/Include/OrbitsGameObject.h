#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"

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

// The orbits board ("orbits-game-object"): a frame holding a scrolling sky,
// a vertical board of three circles of slots (bottom, center, top; one in
// view), a panel of planets, four arrow buttons and a position indicator.
// Left and right scroll the sky; up and down scroll it a row and bring the
// next circle into view. The player takes a planet from the panel (it
// follows the pointer on the scene's cursor planet) and sets it into a slot
// of the circle in view; a slot holding its target kind spins. When every
// slot holds its target, the notify item's state becomes 1, once per
// arrival at that state.
//
// Planet kinds are numbers carried by names: a texture or an id ends in
// "_<kind>" before an optional "ImageMap"; kind 0 is no planet.
class OrbitsGameObject : public Frame {
public:
    static constexpr const char* kElementName = "orbits-game-object";
    static constexpr const char* kNoPlanetTexture = "invisibleImageMap";
    // Run names of the moves: the board's (circle changes, and the base of
    // the others), the sky's, and the reset's and indicator's, which are
    // the effect's name followed by the board's.
    static constexpr const char* kMoveRun = "EffectMoveOrbits";
    static constexpr const char* kSkyRun = "EffectMoveSky";
    static constexpr const char* kIndicatorRun = "EffectRotateByEffectMoveOrbits";
    static constexpr const char* kResetSkyRun = "EffectMoveByEffectMoveOrbits";
    static constexpr std::uint32_t kLoopGroup = 55;
    static constexpr int kCircleCount = 3;

    enum class Arrow { Up, Down, Right, Left };

    struct GameConfig {
        std::string prefix;
        std::string notifyItemId;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        float moveDuration = 0.0f;
        std::vector<std::string> circlesConf; // bottom, center, top
    };
    struct OrbitSlot {
        Sprite* sprite = nullptr;
        std::int32_t target = 0;
        std::int32_t current = 0;
        std::string spinRun; // its own, so one slot's spin never stops another's
    };
    struct OrbitCircle {
        Frame* frame = nullptr;
        std::vector<OrbitSlot> slots;
    };
    struct OrbitPlanet {
        std::int32_t kind = 0;
        Sprite* object = nullptr;
    };

    OrbitsGameObject();
    ~OrbitsGameObject() override;

    // Reads the definition or a saved game (a second load replaces what the
    // first read): the frame with its children, the settings, then the
    // planets and circles found anew. The slots' kinds come from the
    // textures their sprites show; which planets are on the panel, where
    // the sky and the vertical board stand and which slots spin follow
    // from them and from the circle in view.
    void load(TiXmlElement* element) override;
    // Writes the frame's content as last loaded and the values the main
    // thread keeps (slot kinds, circle, sky column, dial), so the save
    // writer's thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    void update(float seconds) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // The arrow's move when its button is enabled and nothing moves; up
    // and down only while another circle lies that way.
    void onArrowButton(Arrow arrow);
    // Every slot empty, every planet on the panel, the sky, the indicator,
    // the vertical board and the arrows back at the start.
    void reset();
    // Every slot holds its target: solved.
    void skip();
    // Stops the loop sound until the next update finds a slot still right.
    void onLostFocus();

    static std::int32_t kindFromName(const std::string& name);
    std::string textureForKind(std::int32_t kind) const;

    bool isUsable() const { return !mBroken; }
    bool isHolding() const { return mHolding; }
    bool isSolved() const { return mSolved; }
    bool isOneCorrect() const { return mOneCorrect; }
    bool isSoundPlaying() const { return mSoundPlaying; }
    bool isBusy() const;
    std::int32_t getActualCircle() const { return mActualCircle; }
    std::int32_t getStartCircle() const { return mStartCircle; }
    const OrbitPlanet* getHeldPlanet() const { return mHolding ? &mPlanets[mHeldPlanet] : nullptr; }
    const GameConfig& getGameConfig() const { return gameConfig; }
    const std::vector<OrbitPlanet>& getPlanets() const { return mPlanets; }
    const std::vector<OrbitCircle>& getCircles() const { return mCircles; }
    GraphicObject* getButton(Arrow arrow) const;
    Frame* getSkyFrame() const { return mSkyFrame; }
    Frame* getVerticalBoard() const { return mVerticalBoard; }
    Frame* getHorizontalPanel() const { return mHorizontalPanel; }
    GraphicObject* getPositionIndicator() const { return mPositionIndicator; }
    Sprite* getCursorPlanet() const { return mCursorPlanet; }
    std::int32_t getColumnWidth() const { return mColumnWidth; }
    std::int32_t getRowHeight() const { return mRowHeight; }
    std::int32_t getBoardStep() const { return mBoardStep; }

    // "ActionResetOrbitsGame", "ActionSkipOrbitsGame" and
    // "ActionOrbitsGameLostFocus".
    static std::span<const GameCallbackEntry> callbacks();

private:
    // What the element gives the board besides the frame's content, read
    // whole before the board takes any of it.
    struct Reading {
        GameConfig config;
        bool oneCorrect = false;
        bool soundPlaying = false;
        bool solved = false;
        std::int32_t actualCircle = 1;
        std::int32_t startCircle = 1;
    };
    // The element's values over `reading`, the saved play's numbers judged
    // too; a fault goes to `bounds`, whose first stands.
    void readConfig(const XmlFieldReader& fields, Reading* reading, BoardSupport::Bounds* bounds) const;
    // Why the panel's planets can't fill the slots the configurations want
    // ("" when they can).
    std::string unfillable(const std::vector<std::string>& circlesConf) const;
    bool findParts();
    bool collectPlanetsAndCircles();
    void settleRestoredState();
    void refuse(const std::string& why);
    bool ensureStarted();
    Sprite* cursorPlanet();
    void pointerPosition(float* x, float* y) const;

    void pickPlanet(std::size_t index);
    void takePlanet(std::size_t index);
    void dropPlanet();
    void clickCircle(const Vector2& point);
    void showKind(OrbitSlot& slot, std::int32_t kind);
    void updateSpin(OrbitSlot& slot);
    void stopSpin(OrbitSlot& slot);
    void recomputeOneCorrect();
    bool allCorrect() const;
    void finish();
    void syncPanelToSlots();
    void updateArrows();

    bool moveSky(float dx, float dy);
    void moveBoard(std::int32_t step);
    void wrapSky();
    void stopMoves();

    void playSound(const std::string& id) const;
    void stopLoopSound();
    void applySavedPlay(TiXmlElement* element);
    void captureFrame();
    void keepSnapshot(bool mark = true);
    void writeState(std::vector<std::pair<const char*, std::string>>* fields) const;

    std::string mLoopSoundId = "MG_11_Orbit_MarblesLoop";
    std::string mPlaceSoundId = "MG_11_Orbit_PlaceMarbles";
    std::string mPickSoundId = "MG_11_Orbit_PickMarble";
    GameConfig gameConfig;
    Frame* mSkyFrame = nullptr;
    Frame* mVerticalBoard = nullptr;
    Frame* mHorizontalPanel = nullptr;
    GraphicObject* mPositionIndicator = nullptr;
    Sprite* mCursorPlanet = nullptr;
    GraphicObject* mHidePlanet = nullptr;
    GraphicObject* mHidePlanet2 = nullptr;
    GraphicObject* mButtonUp = nullptr;
    GraphicObject* mButtonDown = nullptr;
    GraphicObject* mButtonLeft = nullptr;
    GraphicObject* mButtonRight = nullptr;
    std::int32_t mColumnWidth = 0;
    std::int32_t mRowHeight = 0;
    std::int32_t mBoardStep = 0;
    float mInitialSkyX = 0.0f;
    float mInitialSkyY = 0.0f;
    float mInitialBoardY = 0.0f;
    float mInitialIndicatorRotation = 0.0f; // radians
    std::vector<OrbitPlanet> mPlanets;
    std::size_t mHeldPlanet = 0; // meaningful while mHolding
    std::vector<OrbitCircle> mCircles;
    std::int32_t mActualCircle = 1;
    std::int32_t mStartCircle = 1;
    bool mMoveMade = false;
    bool mHolding = false;
    bool mSoundPlaying = false;
    bool mOneCorrect = false;
    bool mSolved = false;
    bool mBroken = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    bool mStarted = false;
    bool mSnapshotStale = false; // rewritten at the next update once no move runs
    qor::pa::PAItem* mNotifyItem = nullptr;
    std::string mFile; // the definition's file, for the log

    std::shared_ptr<const TiXmlElement> mFrame; // the frame's content as loaded

    // What save writes, kept by the main thread.
    mutable std::mutex mSnapshotMutex;
    std::shared_ptr<const TiXmlElement> mSnapshotFrame;
    std::vector<std::pair<const char*, std::string>> mSnapshotFields;
};

} // namespace qor::gui
