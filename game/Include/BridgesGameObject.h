#pragma once

#include "BoardStrip.h"
#include "GameCallbackEntry.h"
#include "GUI/Frame.h"
#include "Vector2.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace qor {
class Texture;
}
namespace qor::pa {
class PAItem;
}

namespace qor::gui {

// The bridges board ("bridges-game-object"): numbered node items of the
// scene each need a number of bridge ends (their "node_value_N" tag). The
// player presses on a node, drags towards a node on the same row or column
// and releases: the pair gets a single bridge, then a double one, then none.
// A bridge never crosses another. When every node carries its number the
// level is won: the board's own item is disabled and its state (the level)
// grows by one, and the notify item is told the level just played (the
// state the board's item held when the board started), once. The board
// draws the bridges as planks of its connection texture.
class BridgesGameObject : public Frame {
public:
    static constexpr const char* kElementName = "bridges-game-object";
    // How far, in units, a drag must lean to one axis before it offers a node.
    static constexpr float kDragLean = 10.0f;
    // The planks of a double bridge lie this far on either side of the line.
    static constexpr float kPlankOffset = 11.0f;
    // The frame's picture when the data names none: it draws nothing.

    struct Node {
        GraphicObject* object = nullptr;
        qor::pa::PAItem* item = nullptr;
        std::int32_t number = 0;
        std::int32_t goalConnectionsNumber = 0;
        std::int32_t connectionsNumber = 0;
    };
    struct Connection {
        std::int32_t type = 1; // 1 single, 2 double
        Node* node1 = nullptr;
        Node* node2 = nullptr;
    };
    struct PendingConnection {
        std::int32_t type = 1;
        std::int32_t node1 = 0;
        std::int32_t node2 = 0;
    };
    struct Config {
        std::string textureName;
        std::string itemsPrefix;
        std::string itemToNotiffyName;
        std::string audioLogicItemName;
        std::string backgroundId;
    };

    BridgesGameObject();
    ~BridgesGameObject() override;

    // A second load replaces the bridges the first read; given to a started
    // board, the saved bridges are laid at once. Bridges naming no node, or
    // crossing one laid before, are logged with the file and skipped.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps, so the save writer's
    // thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Builds the nodes from the enabled node items and lays the pending
    // bridges. The update and render start the board once; the reload
    // command starts it again. Data it can't play (missing texture, items,
    // highlights, goals) is logged with the board's id and leaves it inert.
    void start();
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }

    void subscribeInput() override;
    void unsubscribeInput() override;
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    bool onMouseButtonRelease(const MouseButtonReleaseEvent* event) override;

    // Every bridge gone, every node back to frame 0; the drag is kept.
    void reset();
    // Finishes the level, advancing the level the board's item holds; not
    // while that item is disabled (a finished level), so a second skip
    // advances nothing.
    void skip();

    bool isInitialized() const { return mInitialized; }
    bool isUsable() const { return !mBroken; }
    // The level is won: the board's item is disabled (a load that brings the
    // item back enabled brings back a playable board).
    bool isFinished() const;
    const Config& getConfig() const { return gameConfig; }
    const std::vector<std::unique_ptr<Node>>& getNodes() const { return mNodes; }
    const std::vector<std::unique_ptr<Connection>>& getConnections() const { return mConnections; }
    const Node* getFirstNode() const { return mFirstNode; }
    const Node* getSecondNode() const { return mSecondNode; }
    // The node of that number, or null.
    Node* findNode(std::int32_t number) const;
    // Whether the bridge from a1 to a2 would cross the one from b1 to b2;
    // bridges that share or touch a node do not.
    static bool crosses(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2);

    // "ActionResetBridgesGame", "ActionSkipBridgesGame",
    // "ActionReloadBridgesGame": the board of the item named by the parameter.
    static std::span<const GameCallbackEntry> callbacks();

private:
    void refuse(const std::string& why);
    bool build();
    void layPending();
    void toggle(Node* first, Node* second);
    bool crossesLaid(const Node& from, const Node& to) const;
    void selectFirstNode(Node* node);
    void deselectFirstNode();
    void selectSecondNode(Node* node);
    void deselectSecondNode();
    void findNeighbour(std::int32_t direction);
    void toggleConnection();
    void finish();
    void setAudioState(std::int32_t state);
    void drawConnection(const Connection& connection, std::uint32_t colour);
    void keepSnapshot();
    qor::pa::PAItem* ownItem() const;

    bool mInitialized = false;
    bool mBroken = false;
    std::int32_t mStartState = 0; // the board's item's state when it last started
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    Vector2 mPressPosition;
    std::vector<std::unique_ptr<Node>> mNodes;
    std::vector<std::unique_ptr<Connection>> mConnections;
    Config gameConfig;
    qor::pa::PAItem* mAudioLogicItem = nullptr;
    qor::pa::PAItem* mNotifyItem = nullptr;
    Node* mFirstNode = nullptr;
    Node* mSecondNode = nullptr;
    Node* mLastAnnouncedNode = nullptr;
    GraphicObject* mSelectedHighlight = nullptr;
    GraphicObject* mToSelectHighlight = nullptr;
    std::vector<PendingConnection> mPendingConnections;
    Texture* mTexture = nullptr;
    std::vector<BoardStrip> mStrips; // one render's planks
    std::string mSourceFile;

    // The bridges save writes, kept by the main thread.
    mutable std::mutex mSnapshotMutex;
    std::vector<PendingConnection> mSnapshot;
};

} // namespace qor::gui
