#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"

#include <cstdint>
#include <mutex>
#include <span>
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

// What the node-rotation board's element gives it: read whole into a copy
// and judged before the board takes any of it.
struct NodeRotationData {
    // The element's values over these; a fault goes to `bounds`, whose
    // first stands.
    void read(const XmlFieldReader& fields, BoardSupport::Bounds* bounds);
    // The items and pictures its contents are laid out from: the first one
    // missing, as the reason the board can't lay them out; empty when all
    // are there.
    std::string missingPart() const;

    std::string mNodePrefix;
    std::uint32_t mNodeCount = 0;
    std::string mRotationSoundId;
    std::string mContentPrefix;
    std::string mStartConfig;
    std::string mCurrentConfig;
    std::string mFinishConfig;
    std::string mNotifyItemId;
    std::string mSwitchEffectId;
    std::string mChangeFrameEffectId;
    std::string mCorrectFrame;
    std::string mIncorrectFrame;
    std::string mNodeFrames;
};

// The node-rotation board ("node-rotation-game-object"): numbered node items
// of the scene each hold one content, shown by a copy of the content's
// template sprite; commands of the game data move the contents around cycles
// of nodes. The content number of a node is its item's state, so the data
// can watch it. When every node holds its finish content the notify item's
// state becomes 1. The board takes no pointer input of its own.
class NodeRotationObject : public Frame, private NodeRotationData {
public:
    static constexpr const char* kElementName = "node-rotation-game-object";
    static constexpr const char* kSwitchRun = "NodeRotationSwitchEffect";
    static constexpr const char* kChangeFrameRun = "NodeRotationChangeFrameEffect";

    struct Node {
        qor::pa::PAItem* item = nullptr;
        Sprite* content = nullptr; // a child of the board
    };

    NodeRotationObject();
    ~NodeRotationObject() override;

    // A second load replaces what the first read; a saved game given to a
    // started board lays its contents out again at once.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps: runs no effect and reads no
    // live object, so the save writer's thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Lays the contents out once; later calls do nothing. A board whose data
    // is unusable (missing items, sizes that differ) logs it with its id and
    // stays inert.
    virtual void start();
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }

    // The content of each listed node (0-based) moves to the next one, the
    // last one's to the first. Ignored while the switch effect runs or when
    // an index is outside the board.
    void rotate(const std::vector<std::int32_t>& nodes);
    void reset();
    void skip();
    // Shows node `node` (0-based) as found: frame 1 on its content and its
    // item, and its item leaves the prefix's "_missing" tag.
    void markMissing(std::int32_t node);
    // "EffectMoveBy" on the content of each listed node (0-based), with the
    // parameter text "dx dy duration"; the board's state does not change.
    void moveBy(const std::string& parameters, const std::vector<std::int32_t>& nodes);
    void checkFinish();

    bool isInitialized() const { return mInitialized; }
    bool isUsable() const { return !mBroken; }
    bool isBusy() const;
    std::uint32_t getNodeCount() const { return mNodeCount; }
    const std::vector<Node>& getNodes() const { return mNodes; }
    // The content number of every node, in node order.
    std::vector<std::int32_t> getContents() const;

    // The board of the item named by the parameter's first word, checked;
    // "ActionNodeRotationRotate", "…MoveBy", "…Show", "…Reset", "…Skip".
    static std::span<const GameCallbackEntry> callbacks();

private:
    bool build();
    void clearNodes();
    void refuse(const std::string& why);
    bool applyContents(const std::string& config, const char* name);
    void playSwitch(std::vector<void*>* arguments);
    void placeContents();
    void endMove();
    static void liftAnimationMark();
    void keepSnapshot();
    bool parseConfig(const std::string& text, const char* name, std::vector<std::int32_t>* values) const;

    bool mInitialized = false;
    bool mCheckPending = false;
    bool mSolved = false; // the notify item was told; told again only after a change
    bool mBroken = false; // its data can't be played: logged once, the board stays inert
    std::string mFile; // the file of the data last loaded, for the log
    bool mMoving = false; // a move of this board was played and its end not yet seen
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    std::vector<Node> mNodes;
    std::vector<std::int32_t> mFinishContents;
    qor::pa::PAItem* mNotifyItem = nullptr;

    // What save writes of the progress, kept by the main thread.
    struct Snapshot {
        bool started = false;
        bool solved = false;
        std::vector<std::int32_t> contents;
        std::vector<std::int32_t> frames;
    };
    mutable std::mutex mSnapshotMutex;
    Snapshot mSnapshot;
};

} // namespace qor::gui
