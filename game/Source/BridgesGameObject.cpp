/*
 * Runs a puzzle in which the player drags from one node to the next in a straight line to lay
 * single or double bridges, until every node carries exactly its goal number. load() reads the
 * settings and the bridges into a pending list; the first update, render or action then calls
 * start(), which looks up the nodes and lays that list. Press, move and release pick a first node,
 * offer a neighbour and change the bridge between them, and a win goes through finish(). Each
 * change is copied into a snapshot guarded by a mutex, and save() writes the bridges from that
 * copy alone.
 */
#include "BridgesGameObject.h"

#include "BoardSupport.h"
#include "DragBoardInput.h"

#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "SceneManager.h"
#include "TextureRegistry.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "BridgesGameObject";
// The bridge ends a node can carry: a double bridge in each of four ways.
constexpr std::int32_t kMostBridgeEnds = 8;

using BoardSupport::appendText;
using BoardSupport::markForSaving;
using BoardSupport::namedItem;
using BoardSupport::trailingNumber;


float dot(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

} // namespace

BridgesGameObject::BridgesGameObject()
{
    BoardSupport::startFrame(this);
}

BridgesGameObject::~BridgesGameObject() = default;

void BridgesGameObject::refuse(const std::string& why)
{
    // Sets mBroken, which leaves the board inert: start, render, reset, skip and the mouse press
    // all stop on it.
    BoardSupport::refuse(&mBroken, kComponent, "bridges", getId(), mSourceFile, why);
}

void BridgesGameObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const XmlFieldReader fields(element);
    // Read whole into copies before any of it is taken.
    BoardSupport::Bounds judged(fields);
    // Starts from the current settings, so an optional field that is left out keeps the value it
    // had.
    Config config = gameConfig;
    bool complete = true;
    const auto required = [&](const char* name, std::string* value) {
        // The read stands first in the chain, so all three fields are read even after one was
        // found missing.
        complete = fields.read(name, value, Need::Required) == Result::Read && !value->empty() && complete;
    };
    required("items-prefix", &config.itemsPrefix);
    required("conn-texture-id", &config.textureName);
    required("item-to-notiffy", &config.itemToNotiffyName);
    fields.read("audio-logic-item", &config.audioLogicItemName);
    std::string background;
    if (fields.read("background-id", &background) == Result::Read && !background.empty()) {
        config.backgroundId = background;
        if (!BoardSupport::hasSprite(background))
            judged.fault("no background sprite \"" + background + "\"");
    }
    if (!complete)
        judged.fault("its definition lacks items-prefix, conn-texture-id or item-to-notiffy");
    // A load replaces what an earlier one read: a single or double bridge
    // between two nodes the board may hold. In a definition anything else is
    // skipped and the rest laid; a board that holds a state takes all of a
    // saved element's bridges, each on nodes it has, or none.
    const bool holds = mTaken && !mBroken;
    std::vector<PendingConnection> pending;
    std::vector<std::string> skipped;
    if (TiXmlElement* connections = element->FirstChildElement("connections")) {
        for (TiXmlElement* c = connections->FirstChildElement("connection"); c != nullptr;
             c = c->NextSiblingElement("connection")) {
            const XmlFieldReader link(c);
            // Each bridge gets its own Bounds. A fault in one then marks only that bridge as
            // skipped and does not spoil `judged`, which speaks for the whole board.
            BoardSupport::Bounds bounds(link);
            PendingConnection connection;
            const auto node = [&](const char* name, std::int32_t* value) {
                return XmlFieldReader::isGiven(bounds.read(name, value, 1, BoardSupport::kMaxCount, Need::Required));
            };
            const bool read = XmlFieldReader::isGiven(bounds.read("type", &connection.type, 1, 2, Need::Required)) &&
                              node("node1", &connection.node1) && node("node2", &connection.node2);
            // A bridge ends in one of three places: skipped for bad or missing numbers, a fault of
            // the whole board when a running board lacks one of its nodes, or pending. Before the
            // start no nodes are known, so a wrong node number passes here and is caught in
            // layPending().
            if (!bounds.good())
                skipped.push_back("a bridge out of the board's bounds, " + bounds.why());
            else if (!read)
                skipped.push_back("a bridge needs a type of 1 or 2 and two node numbers, element: connection, type: " +
                                  std::to_string(connection.type));
            else if (mInitialized && !mBroken &&
                     (findNode(connection.node1) == nullptr || findNode(connection.node2) == nullptr))
                judged.fault("a bridge names no node of the board, element: connection, node1: " +
                             std::to_string(connection.node1) + ", node2: " + std::to_string(connection.node2));
            else
                pending.push_back(connection);
        }
    }
    // For a board that holds a state each skipped bridge becomes a fault, so the test below
    // refuses the element whole instead of laying only a part of it.
    if (holds)
        for (const std::string& why : skipped)
            judged.fault(why);
    // Nothing of the board has changed up to here, Frame::load included, so returning keeps the
    // running game as it was.
    if (!BoardSupport::takesWhole(judged, holds, kComponent, "bridges board", getId(), fields.getFile()))
        return;
    Frame::load(element);
    // Set before refuse() can be called, because the log line names this file.
    mSourceFile = fields.getFile();
    mTaken = true;
    gameConfig = std::move(config);
    if (!background.empty())
        setBackgroundSprite(background.c_str());
    // Reached with a fault only when the board held no state yet: the element is taken, but the
    // board is disabled.
    if (!judged.good())
        refuse(judged.why());
    for (const std::string& why : skipped) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A saved bridge is skipped: " << why << ", board: " << getId() << ", file: " << mSourceFile);
    }
    mPendingConnections = std::move(pending);
    // A saved game given to a board that already runs: its bridges are laid
    // again from what was read.
    if (mInitialized && !mBroken) {
        // The load lays other bridges, so a drag that is under way ends here and cannot change one
        // of them on release.
        mFirstNode = mSecondNode = mLastAnnouncedNode = nullptr;
        layPending();
    }
    // For a board not yet started this makes the pending bridges the snapshot. After layPending()
    // it finds nothing new and returns early.
    keepSnapshot();
}

void BridgesGameObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    Frame::save(element);
    // Frame::save comes first, and the element is then given this board's own name.
    element->SetValue(kElementName);
    appendText(element, "items-prefix", gameConfig.itemsPrefix);
    // Written only when set, so a load of this element does not look for a sprite without a name.
    if (!gameConfig.backgroundId.empty())
        appendText(element, "background-id", gameConfig.backgroundId);
    appendText(element, "conn-texture-id", gameConfig.textureName);
    appendText(element, "item-to-notiffy", gameConfig.itemToNotiffyName);
    appendText(element, "audio-logic-item", gameConfig.audioLogicItemName);
    TiXmlElement connections("connections");
    {
        // The lock covers only the walk over the snapshot. mConnections is not touched here, as it
        // may change while a save is being written.
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        for (const PendingConnection& c : mSnapshot) {
            TiXmlElement connection("connection");
            appendText(&connection, "type", std::to_string(c.type));
            appendText(&connection, "node1", std::to_string(c.node1));
            appendText(&connection, "node2", std::to_string(c.node2));
            connections.InsertEndChild(connection);
        }
    }
    element->InsertEndChild(connections);
}

// Main thread: the bridges changed, so the next save pass writes the board.
// Before the board starts, the pending bridges are what it holds.
void BridgesGameObject::keepSnapshot()
{
    std::vector<PendingConnection> now;
    if (mInitialized)
        for (const auto& c : mConnections)
            now.push_back({c->type, c->node1->number, c->node2->number});
    else
        now = mPendingConnections;
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        // With both ends given, std::equal also compares the lengths. Order counts: the same
        // bridges laid in another order are a change.
        const bool same = std::equal(now.begin(), now.end(), mSnapshot.begin(), mSnapshot.end(),
                                     [](const PendingConnection& a, const PendingConnection& b) {
                                         return a.type == b.type && a.node1 == b.node1 && a.node2 == b.node2;
                                     });
        if (same)
            return;
        mSnapshot = std::move(now);
    }
    // Called after the lock is released, and only when something differed, so repeated calls do
    // not mark the board again.
    markChanged();
}

qor::pa::PAItem* BridgesGameObject::ownItem() const
{
    return qor::pa::PAItem::fromObject(this);
}

bool BridgesGameObject::isFinished() const
{
    const qor::pa::PAItem* own = ownItem();
    // finish() disables the board's item, so a disabled item is the sign of a finished level. A
    // board without an item is never finished.
    return own != nullptr && !own->isEnabled();
}

BridgesGameObject::Node* BridgesGameObject::findNode(std::int32_t number) const
{
    // The result points into mNodes and is good only until build() or a failed start() clears that
    // list.
    for (const auto& node : mNodes)
        if (node->number == number)
            return node.get();
    return nullptr;
}

void BridgesGameObject::start()
{
    if (mBroken)
        return;
    // Set before layPending(), whose keepSnapshot() would otherwise copy the emptied pending list
    // instead of the bridges just laid. A failed build is not tried again on the next frame
    // either.
    mInitialized = true;
    if (!build()) {
        // A build can fail after some nodes were added; they are dropped so that no half board
        // remains.
        mNodes.clear();
        mConnections.clear();
        mFirstNode = mSecondNode = mLastAnnouncedNode = nullptr;
        return;
    }
    layPending();
    // The level this start plays: what a win tells the notify item.
    mStartState = ownItem()->getState();
}

// Looks everything up that play needs; false (logged, the board inert) when
// something is missing.
bool BridgesGameObject::build()
{
    // The selected nodes and the bridges point into mNodes, so they are cleared before the nodes
    // are destroyed.
    mFirstNode = mSecondNode = mLastAnnouncedNode = nullptr;
    mConnections.clear();
    mNodes.clear();
    mTexture = findTexture(gameConfig.textureName.c_str());
    if (mTexture == nullptr) {
        refuse("no connection texture, conn-texture-id: \"" + gameConfig.textureName + "\"");
        return false;
    }
    if (ownItem() == nullptr) {
        refuse("the board is no adventure item's object");
        return false;
    }
    // One string serves both lookups and keeps the first reason. Only the audio item is optional;
    // finish() relies on the notify item being there.
    std::string missing;
    mNotifyItem = namedItem("notify item", "item-to-notiffy", gameConfig.itemToNotiffyName, false, &missing);
    mAudioLogicItem = namedItem("audio logic item", "audio-logic-item", gameConfig.audioLogicItemName, true, &missing);
    if (!missing.empty()) {
        refuse(missing);
        return false;
    }
    SceneManager* scenes = SceneManager::instance();
    // Both ids are built from the prefix: "br" asks for "br_selected_highlight" and
    // "br_to_select_highlight". The drag code uses both objects without a test, hence the refusal
    // below.
    const std::string selected = gameConfig.itemsPrefix + "_selected_highlight";
    const std::string toSelect = gameConfig.itemsPrefix + "_to_select_highlight";
    mSelectedHighlight = scenes != nullptr ? scenes->findObjectRecursive(selected.c_str()) : nullptr;
    mToSelectHighlight = scenes != nullptr ? scenes->findObjectRecursive(toSelect.c_str()) : nullptr;
    if (mSelectedHighlight == nullptr || mToSelectHighlight == nullptr) {
        refuse("no highlight objects \"" + selected + "\" and \"" + toSelect + "\"");
        return false;
    }

    const std::string pattern = gameConfig.itemsPrefix + "_node_";
    for (qor::pa::PAItem* item : BoardSupport::allItems()) {
        // The pattern may stand anywhere in the item's id. Disabled items are left out, so the set
        // of enabled items decides which nodes a level has.
        if (item->getIdString().find(pattern) == std::string::npos || !item->isEnabled())
            continue;
        GraphicObject* object = item->getGraphicObject();
        if (object == nullptr) {
            refuse(std::string("no graphic object for the node item \"") + item->getId() + "\"");
            return false;
        }
        if (!object->isVisible())
            item->setVisible(true);
        auto node = std::make_unique<Node>();
        node->item = item;
        node->object = object;
        // The number comes from the graphic object's id, not from the item's: "br_node_12" gives
        // 12. An id without a number gives 0, which is refused below.
        node->number = trailingNumber(object->getId());
        for (const std::string& name : BoardSupport::tagsOf(item))
            if (name.find("node_value_") != std::string::npos) {
                // The first tag that matches decides the goal: "node_value_3" asks for three
                // bridge ends.
                node->goalConnectionsNumber = trailingNumber(name);
                break;
            }
        markForSaving(item);
        // Four double bridges at most meet at a node.
        if (node->number <= 0 || node->number > BoardSupport::kMaxCount || node->goalConnectionsNumber <= 0 ||
            node->goalConnectionsNumber > kMostBridgeEnds) {
            refuse(std::string("the node item \"") + item->getId() +
                   "\" needs an object id ending in \"_\" and a number of 1 to " +
                   std::to_string(BoardSupport::kMaxCount) + " and a tag \"node_value_N\" with N of 1 to " +
                   std::to_string(kMostBridgeEnds));
            return false;
        }
        // Saved bridges name their nodes by number, so two nodes with one number could not be told
        // apart.
        if (findNode(node->number) != nullptr) {
            refuse(std::string("two node items have the number ") + std::to_string(node->number));
            return false;
        }
        mNodes.push_back(std::move(node));
    }
    if (mNodes.empty()) {
        refuse("no enabled node items named \"" + pattern + "N\"");
        return false;
    }
    // The order no longer depends on how the items were listed; where nodes overlap, a press takes
    // the one with the lowest number. Sorting moves the pointers, not the nodes themselves.
    std::sort(mNodes.begin(), mNodes.end(), [](const auto& a, const auto& b) { return a->number < b->number; });
    return true;
}

// Lays the bridges a load read, quietly: no audio, no win (a won level
// saves no bridges), one snapshot at the end. A bridge naming no node of the
// board, joining a node to itself or crossing one laid before it is logged
// and skipped.
void BridgesGameObject::layPending()
{
    mConnections.clear();
    for (const auto& node : mNodes)
        node->connectionsNumber = 0;
    // The list is taken out of the member, so a later start() does not lay the same bridges again.
    const std::vector<PendingConnection> pending = std::move(mPendingConnections);
    mPendingConnections.clear();
    for (const PendingConnection& c : pending) {
        Node* first = findNode(c.node1);
        // Bridges are tested in the order they were saved. Of two that cross, the first is laid
        // and the second is skipped.
        Node* second = findNode(c.node2);
        const char* fault = first == nullptr || second == nullptr ? "names no node of the board"
                            : first == second                     ? "joins a node to itself"
                            : crossesLaid(*first, *second)        ? "crosses a bridge laid before it"
                                                                  : nullptr;
        if (fault != nullptr) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A saved bridge " << fault << "; skipped, board: " << getId()
                                            << ", element: connection, node1: " << c.node1 << ", node2: " << c.node2
                                            << ", file: " << mSourceFile);
            continue;
        }
        // toggle() adds one plank per call to an empty pair: type 1 calls it once for a single
        // bridge, type 2 twice for a double one.
        for (std::int32_t i = 0; i < c.type; ++i)
            toggle(first, second);
    }
    // Frame 1 shows a node whose count equals its goal, frame 0 any other, including one with too
    // many.
    for (const auto& node : mNodes)
        node->item->setFrame(node->connectionsNumber == node->goalConnectionsNumber ? 1 : 0);
    mFirstNode = mSecondNode = nullptr;
    keepSnapshot();
}

void BridgesGameObject::update(float seconds)
{
    Frame::update(seconds);
    // The start waits until the board is enabled, so the items are looked up as they are at that
    // moment.
    if (isEnabled() && !mInitialized)
        start();
}

void BridgesGameObject::render(float x, float y)
{
    Frame::render(x, y);
    if (!isVisible())
        return;
    // A board that is visible but not enabled gets no start from update(), so it starts here in
    // order to be drawn.
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    const float alpha = static_cast<float>(getColor() >> 24) / 255.0f;
    // Only the alpha of the board's own colour is used, so the planks fade with the board; the
    // other three bytes are white.
    const std::uint32_t colour = (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
    mStrips.clear();
    for (const auto& connection : mConnections)
        drawConnection(*connection, colour);
    BoardSupport::drawStrips(*this, mTexture, mStrips, x, y);
}

// One plank on the line; a double bridge's two lie on either side of it.
void BridgesGameObject::drawConnection(const Connection& connection, std::uint32_t colour)
{
    if (connection.node1 == nullptr || connection.node2 == nullptr)
        return;
    // The positions are read at every draw, so a bridge follows its nodes if they move.
    const Vector2 from = connection.node1->object->getPosition();
    const Vector2 to = connection.node2->object->getPosition();
    if (connection.type == 1) {
        mStrips.push_back({from, to, 0.0f, 0.4f, colour});
    } else {
        // The offsets are measured across the bridge, not along x or y, so the two planks lie side
        // by side whichever way it runs.
        mStrips.push_back({from, to, -kPlankOffset, 0.4f, colour});
        mStrips.push_back({from, to, kPlankOffset, 0.4f, colour});
    }
}

void BridgesGameObject::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void BridgesGameObject::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

bool BridgesGameObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseButtonPress(event);
    // On a disabled, unstarted or broken board the answer is false, whatever Frame returned.
    if (!isEnabled() || !mInitialized || mBroken)
        return false;
    // A press during a drag changes nothing: the first node stays until button 0 is released.
    if (event->mButton != 0 || mFirstNode != nullptr || mSecondNode != nullptr)
        return taken;
    for (const auto& node : mNodes)
        if (node->object->hitTest(event->mPosition.x, event->mPosition.y)) {
            selectFirstNode(node.get());
            mPressPosition = event->mPosition;
            break;
        }
    return taken;
}

bool BridgesGameObject::onMouseMove(const MouseMoveEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseMove(event);
    if (!isEnabled())
        return false;
    if (mFirstNode == nullptr)
        return taken;
    // The travel is measured from the press, not from the last move, so the direction follows the
    // whole drag. One axis must lead by more than kDragLean; on a nearly diagonal drag the earlier
    // choice stays. With d = (30,-4) the lean to the right is 26.
    const Vector2 d = event->mPosition - mPressPosition;
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    if (ax - ay > kDragLean) {
        // The old target must go first, because selectSecondNode() sets mSecondNode only while it
        // is null. If the new direction has no free neighbour, no target is left.
        deselectSecondNode();
        findNeighbour(d.x > 0.0f ? 3 : 2);
    } else if (ay - ax > kDragLean) {
        deselectSecondNode();
        findNeighbour(d.y > 0.0f ? 0 : 1);
    }
    // Moving back onto the first node withdraws the target, so a release there changes no bridge.
    if (mSecondNode != nullptr && mFirstNode->object->hitTest(event->mPosition.x, event->mPosition.y))
        deselectSecondNode();
    return taken;
}

bool BridgesGameObject::onMouseButtonRelease(const MouseButtonReleaseEvent* event)
{
    if (event == nullptr)
        return false;
    const bool taken = Frame::onMouseButtonRelease(event);
    if (!isEnabled())
        return false;
    if (event->mButton != 0)
        return taken;
    // This has to come before the deselecting below, which clears the two nodes it works on. After
    // a win they are already null, and the deselect calls return at once.
    if (mFirstNode != nullptr && mSecondNode != nullptr)
        toggleConnection();
    deselectFirstNode();
    deselectSecondNode();
    // Forgotten at the end of the drag, so the next one announces its target even if it is the
    // same node.
    mLastAnnouncedNode = nullptr;
    return taken;
}

void BridgesGameObject::setAudioState(std::int32_t state)
{
    // The audio item may be missing. It gets 1 when a first node is picked, 0 when that node is
    // let go, 2 for a newly offered target and 3 when a bridge changes.
    if (mAudioLogicItem != nullptr)
        mAudioLogicItem->setState(state);
}

void BridgesGameObject::selectFirstNode(Node* node)
{
    if (mFirstNode != nullptr)
        return;
    mFirstNode = node;
    mSelectedHighlight->setPosition(node->object->getPosition());
    mSelectedHighlight->setVisible(true);
    setAudioState(1);
}

void BridgesGameObject::deselectFirstNode()
{
    if (mFirstNode == nullptr)
        return;
    if (mSelectedHighlight != nullptr)
        mSelectedHighlight->setVisible(false);
    mFirstNode = nullptr;
    setAudioState(0);
}

void BridgesGameObject::selectSecondNode(Node* node)
{
    if (mSecondNode == nullptr)
        mSecondNode = node;
    // Each mouse move clears the target and picks it again. Remembering the last one announced
    // keeps state 2 from being sent again while the same node stays the target.
    if (mAudioLogicItem != nullptr && node != mLastAnnouncedNode) {
        mLastAnnouncedNode = node;
        mAudioLogicItem->setState(2);
    }
    mToSelectHighlight->setPosition(node->object->getPosition());
    mToSelectHighlight->setVisible(true);
}

void BridgesGameObject::deselectSecondNode()
{
    if (mSecondNode == nullptr)
        return;
    if (mToSelectHighlight != nullptr)
        mToSelectHighlight->setVisible(false);
    mSecondNode = nullptr;
}

// direction: 0 down, 1 up, 2 left, 3 right.
void BridgesGameObject::findNeighbour(std::int32_t direction)
{
    const Vector2 s = mFirstNode->object->getPosition();
    Node* nearest = nullptr;
    float best = 0.0f;
    for (const auto& node : mNodes) {
        const Vector2 n = node->object->getPosition();
        const bool vertical = direction == 0 || direction == 1;
        // The coordinates are compared exactly, so two nodes can be joined only if their x or
        // their y are equal to the last bit.
        if (vertical ? n.x != s.x : n.y != s.y)
            continue;
        const float offset = vertical ? n.y - s.y : n.x - s.x;
        // y grows downwards, so down and right are the positive offsets. From (100,100) going
        // right, nodes at (200,100) and (300,100) have offsets 100 and 200, and the first is
        // taken.
        const bool ahead = (direction == 0 || direction == 3) ? offset > 0.0f : offset < 0.0f;
        if (!ahead)
            continue;
        if (nearest == nullptr || std::fabs(offset) < best) {
            nearest = node.get();
            best = std::fabs(offset);
        }
    }
    if (nearest == nullptr)
        return;
    // Only the nearest node is tried. If a bridge lies across the way there is no target; a
    // farther node is not offered, as its bridge would run over the nearer one.
    if (!crossesLaid(*mFirstNode, *nearest))
        selectSecondNode(nearest);
}

bool BridgesGameObject::crossesLaid(const Node& from, const Node& to) const
{
    const Vector2 s = from.object->getPosition();
    const Vector2 e = to.object->getPosition();
    // A bridge that already joins these two nodes does not count as crossing, since its ends lie
    // on the same line; it can therefore be doubled or removed.
    return std::any_of(mConnections.begin(), mConnections.end(), [&](const auto& c) {
        return crosses(s, e, c->node1->object->getPosition(), c->node2->object->getPosition());
    });
}

bool BridgesGameObject::crosses(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2)
{
    // Slightly below zero, so that touching is not crossing. Bridges that share a node have a
    // distance of 0 there, which makes the product 0.
    constexpr float kTouch = -0.1f;
    Vector2 n(-(a2.y - a1.y), a2.x - a1.x);
    n.normalize();
    const float c = -dot(n, a1);
    // The factors are the signed distances of b's ends from the line through a; a negative product
    // puts them on opposite sides. For a from (0,0) to (100,0) and b from (50,-50) to (50,50) it
    // is -2500.
    if ((dot(n, b1) + c) * (dot(n, b2) + c) >= kTouch)
        return false;
    // The same test the other way round is needed because b may pass a's line beyond its ends.
    // With b at x = 200 instead of 50, both ends of a lie on one side, at 200 and 100, and the
    // answer is false.
    Vector2 m(-(b2.y - b1.y), b2.x - b1.x);
    m.normalize();
    const float e = -dot(m, b1);
    return (dot(m, a1) + e) * (dot(m, a2) + e) < kTouch;
}

// The pair gets a single bridge, then a double one, then none.
void BridgesGameObject::toggle(Node* first, Node* second)
{
    // A bridge has no direction: the pair is found whichever node the drag began at.
    const auto found = std::find_if(mConnections.begin(), mConnections.end(), [&](const auto& c) {
        return (c->node1 == first && c->node2 == second) || (c->node1 == second && c->node2 == first);
    });
    if (found == mConnections.end()) {
        auto connection = std::make_unique<Connection>();
        connection->type = 1;
        connection->node1 = first;
        connection->node2 = second;
        mConnections.push_back(std::move(connection));
        ++first->connectionsNumber;
        ++second->connectionsNumber;
    } else if ((*found)->type == 1) {
        (*found)->type = 2;
        ++first->connectionsNumber;
        ++second->connectionsNumber;
    } else {
        // A node's count is the number of planks that end there, so removing a double bridge takes
        // two from both nodes.
        first->connectionsNumber -= 2;
        second->connectionsNumber -= 2;
        mConnections.erase(found);
    }
}

// A player's release: the bridge, the two nodes' frames, the audio item told,
// and the win test.
void BridgesGameObject::toggleConnection()
{
    if (mFirstNode == nullptr || mSecondNode == nullptr)
        return;
    toggle(mFirstNode, mSecondNode);
    // No other node's count has changed, so only these two frames need setting.
    for (Node* node : {mFirstNode, mSecondNode})
        node->item->setFrame(node->connectionsNumber == node->goalConnectionsNumber ? 1 : 0);
    setAudioState(3);
    keepSnapshot();
    // Only the counts matter: every node must match its goal exactly, and whether all nodes hang
    // together is not tested. build() refuses a board without nodes, which would pass this test at
    // once.
    const bool won = std::all_of(mNodes.begin(), mNodes.end(), [](const auto& node) {
        return node->connectionsNumber == node->goalConnectionsNumber;
    });
    if (won) {
        // finish() clears the node pointers without hiding anything, so the highlights must be put
        // away first.
        deselectFirstNode();
        deselectSecondNode();
        mLastAnnouncedNode = nullptr;
        finish();
    }
}

void BridgesGameObject::reset()
{
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    for (const auto& node : mNodes) {
        node->connectionsNumber = 0;
        // Frame 0 is right for each node, because build() accepts no goal below 1 and a count of 0
        // never meets it.
        node->item->setFrame(0);
    }
    mConnections.clear();
    keepSnapshot();
}

void BridgesGameObject::skip()
{
    // Before the first update too: the level is the one the item holds.
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    // A skip may come in the middle of a drag; this hides its highlights before finish() drops the
    // pointers.
    deselectFirstNode();
    deselectSecondNode();
    mLastAnnouncedNode = nullptr;
    finish();
}

// The level is won: told once, the board's item disabled and its level
// advanced, the notify item given the level just played (the one the
// board's item held when the board started).
void BridgesGameObject::finish()
{
    qor::pa::PAItem* own = ownItem();
    // The item is disabled further down, so a second call stops here and the level is not advanced
    // twice.
    if (own == nullptr || !own->isEnabled())
        return;
    mConnections.clear();
    mFirstNode = mSecondNode = mLastAnnouncedNode = nullptr;
    // Copied after the bridges are cleared, so the save of a won level holds none.
    keepSnapshot();
    // The level the item holds now: a load or the data may have changed it
    // since the board started.
    const std::int32_t level = own->getState() + 1;
    own->setEnabled(false);
    own->setState(level); // setState marks the items for saving
    // If the board started at state 2 and the item still holds 2, the item moves on to 3 and the
    // notify item gets 2. mNotifyItem is set here, because the callers return on a broken board.
    mNotifyItem->setState(mStartState);
}

namespace {

BridgesGameObject* boardOf(const char* owner, const char* parameter)
{
    // The actions below do nothing when this gives null.
    return BoardSupport::requireBoard<BridgesGameObject>(owner, CallbackLookup::text(parameter),
                                                         "a bridges board's item");
}

void actionReset(const char* parameter)
{
    if (BridgesGameObject* board = boardOf("ActionResetBridgesGame", parameter))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (BridgesGameObject* board = boardOf("ActionSkipBridgesGame", parameter))
        board->skip();
}

void actionReload(const char* parameter)
{
    // Runs the whole start again: the node items are looked up anew and the item's present state
    // becomes the level played. The earlier start used up the pending bridges, so the board begins
    // empty.
    if (BridgesGameObject* board = boardOf("ActionReloadBridgesGame", parameter))
        board->start();
}

} // namespace

std::span<const GameCallbackEntry> BridgesGameObject::callbacks()
{
    // Static, because the returned span only points at the table and must stay valid after the
    // call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionResetBridgesGame", &actionReset},
        {"ActionSkipBridgesGame", &actionSkip},
        {"ActionReloadBridgesGame", &actionReload},
    };
    return kAll;
}

} // namespace qor::gui
