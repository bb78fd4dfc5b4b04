#pragma once

#include "GameCallbackEntry.h"
#include "GUI/Frame.h"
#include "Vector2.h"

#include <tinyxml.h>

#include <cstdint>
#include <functional>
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
namespace pa {
class PAItem;
}
} // namespace qor

namespace qor::gui {

// The places, the letter, the rewards and the definition of the mail-slide
// board below.
struct MailSlideNode {
    bool active = false;
    std::uint32_t number = 0;
    // 0 none, 1 joined to the right, -1 to the left, 2 both.
    std::int32_t connectedTo = 0;
    Vector2 position;
    Sprite* activeSpriteTop = nullptr;
    Sprite* activeSpriteBottom = nullptr;
    Sprite* unactiveSprite = nullptr;
};

struct MailSlideLetter {
    MailSlideNode* lastNode = nullptr;
    MailSlideNode* actualNode = nullptr;
    MailSlideNode* targetNode = nullptr;
    MailSlideNode* afterTargetNode = nullptr;
    Sprite* sprite = nullptr;
};

struct MailSlideReward {
    std::string itemId;
    qor::pa::PAItem* item = nullptr;
    std::int32_t node = 0;
    bool pushed = false;
};

struct MailSlideConfig {
    std::uint32_t numOfVerticals = 0;
    std::uint32_t numOfHorizontals = 0;
    std::uint32_t startingNodeNum = 0;
    std::vector<std::uint32_t> endingNodes;
    std::uint32_t firstAvailable = 0;
    std::uint32_t lastAvailable = 0;
    std::uint32_t numberOfElements = 0;
    float moveSpeed = 0.0f;
    std::string nodesConnectedToRight;
    std::string solution;
    std::string itemToNotiffy;
    std::string hudFrame;
};

// The looks and the objects the board names; the data may change them.
struct MailSlideNames {
    std::string moveEffect = "EffectLetterMoveToNode";
    std::string barSprite = "invisibleImageMap";
    std::string inactiveConnectionSprite = "invisibleImageMap";
    std::string letterSprite = "_14_MG_tubeImageMap";
    std::string pieceSprite = "_14_MG_pipeMovableImageMap";
    std::string connectionTopSprite = "_14_MG_pipeOverImageMap";
    std::string connectionBottomSprite = "_14_MG_pipeUnderImageMap";
    std::string buttonsAreaId = "_14_MG_mail_buttons_area";
    std::string goButtonId = "_14_MG_go_button";
    std::string pickSound = "MG_14_MailPipes_PickBridge";
    std::string placeSound = "MG_14_MailPipes_PlaceBridge";
    std::string loopSound = "MG_14_MailPipes_Loop";
};

// What the mail-slide board's element gives it: read whole, apart from the
// board, and judged before the board takes any of it. A load replaces all
// of it.
struct MailSlideData {
    // Whether a saved sprite's id names one the board has or the element
    // brings back (which the frame's load has still to build).
    class SpriteLookup {
    public:
        virtual bool holds(const std::string& id) const = 0;

    protected:
        ~SpriteLookup() = default;
    };
    // A sprite a saved state names, by its place and id: taken once the
    // frame's load has built it, into the state that was kept, never into
    // one read and dropped.
    enum class SpritePlace { Drag, Letter, NodeTop, NodeBottom, NodeInactive };
    struct SavedSprite {
        SpritePlace place;
        std::uint32_t node = 0; // its node's number, for a node's sprites
        std::string id;
    };

    // The definition over a board `width` wide (unless it gives its own
    // size); why the board can't be played from it, or nothing.
    std::string readDefinition(TiXmlElement* element, float width);
    // A saved board's state; the sprites it names, each known to `sprites`,
    // are listed in `named`. Why it can't be taken, or nothing.
    std::string readSavedState(TiXmlElement* element, const std::string& file, const SpriteLookup& sprites,
                               std::vector<SavedSprite>* named);
    // Each named sprite found by `find` and put in its place; why one is
    // missing, or nothing.
    std::string takeSprites(const std::vector<SavedSprite>& named,
                            const std::function<Sprite*(const std::string&)>& find);
    // Node numbers of the board, each within its nodes; `numbers` is
    // replaced only when all are.
    bool readNodes(BoardSupport::Bounds* bounds, const char* name, const std::string& text,
                   std::vector<std::uint32_t>* numbers) const;
    // The node of that number, null outside 1 to the node count.
    MailSlideNode* node(std::int64_t number) const;
    std::uint32_t nodeCount() const;
    // Where a saved sprite goes; null for a node the state does not hold.
    Sprite** spriteSlot(const SavedSprite& saved);

    MailSlideNames mNames;
    std::vector<std::string> mRewardLogicIds;
    std::string emptyNodesLogicId;
    MailSlideConfig mGameConfig;
    std::vector<std::unique_ptr<MailSlideNode>> mNodes;
    MailSlideLetter mLetter;
    Sprite* mObjectToDrag = nullptr;
    std::vector<std::unique_ptr<MailSlideReward>> mRewards;
    bool mLoaded = false;
    bool mStuck = false;
    bool mStarted = false;
    bool mSpriteOnCursor = false;
    std::int32_t mHorizontalBarsOffset = 0;
    std::int32_t mVerticalBarsOffset = 0;
};

// The mail-slide board ("mail-slide-object"): V tubes side by side and
// H rows of places where a connection may join a tube to its right
// neighbour. The player carries connection pieces from a HUD frame onto the
// allowed places; the go button sends a letter from the start node down its
// tube, across every connection it meets, into the bottom row. A letter
// that comes down into a node joined on both sides wriggles and goes back
// to the start. The board only sets item states: a reward item the letter
// passes over 1, an armed reward (state 2 at the start) whose ending node
// the letter reaches 3, the empty-nodes item the column of any other
// bottom-row arrival; skip sets the notify item to 1.
//
// Nodes are numbered from 1, row by row from the top: node n lies in column
// (n - 1) mod V and row (n - 1) div V, in the board's child space (origin at
// the board's position).
class MailSlideObject : public Frame, private MailSlideData {
public:
    static constexpr const char* kElementName = "mail-slide-object";
    static constexpr const char* kWriggleRun = "EffectWriggleLetter";
    static constexpr const char* kWriggleEffect = "EffectSpotWriggle";
    static constexpr const char* kWriggleWords = "-15 0 15 0 2 0";
    static constexpr std::uint32_t kSoundGroup = 50;
    static constexpr std::uint32_t kLoopGroup = 55;
    static constexpr std::int32_t kRowSpacing = 70;
    static constexpr float kPieceSpacing = 62.0f;
    static constexpr float kLetterTurn = 1.5707964f;
    // A letter this close to its target has arrived: a restored letter
    // stands where three decimals put it, not exactly on the node.
    static constexpr float kArrivalDistance = 0.05f;
    static constexpr std::size_t kRewardCount = 3;

    using Node = MailSlideNode;
    using Letter = MailSlideLetter;
    using Reward = MailSlideReward;
    using GameConfig = MailSlideConfig;
    using Names = MailSlideNames;

    MailSlideObject();
    ~MailSlideObject() override;

    // The definition, or a saved board ("loaded" 1) whose sprites come
    // back as the frame's children. A load replaces what an earlier one
    // read. Data the board can't play (too few tubes, a board too narrow
    // for them, other than three ending nodes and rewards, node numbers out
    // of range) is logged with the element and file and leaves it inert.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps, so the save writer's
    // thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }
    // The board hears every press its router delivers: a piece is taken
    // from the HUD and given back anywhere.
    void subscribeInput() override;
    void unsubscribeInput() override;
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;

    // Creates the tubes, nodes, places, letter, HUD pieces and rewards, once.
    void buildBoard();
    // Sends the letter off: armed rewards pushed, HUD and go button disabled.
    void start();
    // Every placed piece back in the HUD, the letter at the start, idle.
    void reset();
    // The notify item to 1; the letter and any carried piece are left.
    void skip();
    // The loop sound stops.
    void onLostFocus();

    void onNodePressed(Node* node);
    void onHudPiecePressed(Sprite* piece, bool* giveBack);

    bool isLoaded() const { return mLoaded; }
    bool isStarted() const { return mStarted; }
    bool isStuck() const { return mStuck; }
    bool isSpriteOnCursor() const { return mSpriteOnCursor; }
    bool isSoundPlaying() const { return mSoundPlaying; }
    bool isUsable() const { return !mBroken; }
    const GameConfig& getConfig() const { return mGameConfig; }
    const std::vector<std::unique_ptr<Node>>& getNodes() const { return mNodes; }
    const std::vector<std::unique_ptr<Reward>>& getRewards() const { return mRewards; }
    const Letter& getLetter() const { return mLetter; }
    Sprite* getObjectToDrag() const { return mObjectToDrag; }
    GraphicObject* getGoButton() const { return mGoButton; }
    std::int32_t getVerticalBarsOffset() const { return mVerticalBarsOffset; }
    std::int32_t getHorizontalBarsOffset() const { return mHorizontalBarsOffset; }
    using MailSlideData::node;
    using MailSlideData::nodeCount;
    // The HUD frame's pieces, in insertion order.
    std::vector<Sprite*> hudPieces() const;

    // "ActionMailSlideGameLostFocus", "ActionStartMailSlideGame",
    // "ActionResetMailSlideGame", "ActionSkipMailSlideGame": the board of the
    // item named by the parameter.
    static std::span<const GameCallbackEntry> callbacks();

private:
    void refuse(const std::string& why);
    // Whether the element's saved children hold one of that id.
    static bool holdsChild(const TiXmlElement* element, const std::string& id);
    // The items and scene objects the board needs, looked up once they
    // exist; false (logged, the board inert) when one is missing.
    bool resolve();
    bool ready();
    Sprite* childSprite(const std::string& id, const std::string& definition, std::uint32_t layer);
    Sprite* hudPiece(std::int32_t index);
    void placeLetterAtStart();
    void onLetterArrived();
    void moveToNextNode();
    void finishRun();
    void checkRewards();
    void followPointer();
    void stopLoopSound();
    void connect(std::uint32_t number);
    void disconnect(std::uint32_t number);
    void setIdle();
    void enableGoButton(bool enabled);
    void writeState(TiXmlElement* element);
    void keepSnapshot();
    void refreshLetterSnapshot();
    std::string childId(const char* what, std::uint32_t number) const;

    bool mSoundPlaying = false;
    qor::pa::PAItem* mHud = nullptr;
    GraphicObject* mGoButton = nullptr;
    GraphicObject* mButtonsArea = nullptr;

    bool mBroken = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    bool mResolved = false;
    std::string mFile;

    // What save writes, kept by the main thread: built again in the frame
    // after a change; while only the letter moves, its own element is
    // replaced in it.
    bool mDirty = true;
    Vector2 mSnapshotLetterAt;
    float mSnapshotLetterTurn = 0.0f;
    mutable std::mutex mSnapshotMutex;
    std::unique_ptr<TiXmlElement> mSnapshot;
    TiXmlElement* mSnapshotLetter = nullptr; // the letter's element in mSnapshot
};

} // namespace qor::gui
