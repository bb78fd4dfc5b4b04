/*
 * Runs a puzzle board whose content sprites stand on nodes and trade places until each node holds
 * the content its finish configuration names. The state of a node's item is the number of the
 * content on it, and a parallel list of sprites moves in step with those states. Moves change
 * states and sprites at once, then play a switch effect; a later update sees the effect over, sets
 * the sprites on their nodes and checks for a solution. The board builds itself on first use, and
 * its progress goes to saving through a snapshot guarded by a mutex.
 */
#include "NodeRotationObject.h"

#include "BoardSupport.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "TagRegistry.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <utility>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "NodeRotationObject";
constexpr std::uint32_t kLogicLayer = 2;

using BoardSupport::appendText;
using BoardSupport::findItem;
using BoardSupport::joinNumbers;

// Joins prefix and number into an item id, so "node" and 3 give "node3". Node ids, content
// template ids and sprite ids are all formed this way.
std::string numbered(const std::string& prefix, std::int64_t number)
{
    // The longest 64-bit number takes 20 characters with its sign, plus the terminator, so 24 is
    // enough.
    char digits[24];
    std::snprintf(digits, sizeof(digits), "%lld", static_cast<long long>(number));
    return prefix + digits;
}

// Reads the frame of the node item's own graphic object, not of the content sprite above it. An
// item without an object, or with one that is no sprite, counts as frame 0.
std::int32_t frameOf(qor::pa::PAItem* item)
{
    // Peeked: taking the object would mark the item for saving every frame.
    auto* sprite = dynamic_cast<Sprite*>(item->peekGraphicObject());
    return sprite != nullptr ? sprite->getFrame() : 0;
}

// With no platform to ask, the size stays whatever a default Vector2 holds.
Vector2 logicalScreen()
{
    Vector2 size;
    PlatformHolder holder;
    if (Platform* platform = acquirePlatform(&holder)) {
        size = Vector2(static_cast<float>(platform->intState(Platform::kLogicalWidth)),
                       static_cast<float>(platform->intState(Platform::kLogicalHeight)));
        // Pairs with the acquire above; the reference is held just long enough to read both sizes.
        platform->releaseReference();
    }
    return size;
}

} // namespace

NodeRotationObject::NodeRotationObject()
{
    setCropContent(false);
}

NodeRotationObject::~NodeRotationObject()
{
    // A move cut short with its scene must not hold the journal back.
    if (mMoving)
        liftAnimationMark();
}

// Succeeds when the text reads as whole numbers and there is exactly one per node. A wrong count
// is logged and still leaves the numbers read in the list, so callers must go by the result.
bool NodeRotationObject::parseConfig(const std::string& text, const char* name,
                                     std::vector<std::int32_t>* values) const
{
    if (BoardSupport::readNumbers(kComponent, text.c_str(), "whole numbers, one per node", values) &&
        values->size() == mNodeCount)
        return true;
    QOR_LOG_COMPONENT(kComponent);
    QOR_LOG_ERROR("A node-rotation configuration needs one number per node, board: "
                  << getId() << ", element: " << name << ", entries: " << values->size() << ", nodes: " << mNodeCount);
    return false;
}

// Reads all fields even after a bad one and gathers the faults in bounds, leaving the caller to
// decide whether to take the definition. Nothing here looks up items; missingPart does that.
void NodeRotationData::read(const XmlFieldReader& fields, BoardSupport::Bounds* bounds)
{
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    bool complete = true;
    const auto required = [&](const char* name, auto* value) {
        // The read stands left of the && so that it still runs after an earlier field has failed;
        // the other way round, one missing value would leave the later ones unread.
        complete = fields.read(name, value, Need::Required) == Result::Read && complete;
    };
    // Every number within the board's bounds before a node is laid out.
    required("node-prefix", &mNodePrefix);
    complete = XmlFieldReader::isGiven(bounds->read("node-count", &mNodeCount, 1, BoardSupport::kMaxCount,
                                                    Need::Required)) &&
               complete;
    required("content-prefix", &mContentPrefix);
    required("start-config", &mStartConfig);
    // A fresh definition carries no progress, so the board then begins from its start
    // configuration.
    if (fields.read("current-config", &mCurrentConfig) != Result::Read)
        mCurrentConfig = mStartConfig;
    required("finish-config", &mFinishConfig);
    required("notify-item", &mNotifyItemId);
    required("switch-effect-id", &mSwitchEffectId);
    required("rotation-sound-id", &mRotationSoundId);
    fields.read("change-frame-effect-id", &mChangeFrameEffectId);
    // Cells of the content sprites, handed to the change-frame effect as its words.
    for (auto [name, frame] : {std::pair{"node-correct-frame", &mCorrectFrame},
                               std::pair{"node-incorrect-frame", &mIncorrectFrame}}) {
        // Each frame is read twice: as text, which is what the effect receives, and as a number,
        // merely to check its range.
        required(name, frame);
        std::int32_t cell = 0;
        bounds->read(name, &cell, 0, BoardSupport::kMaxCount);
    }
    // The object may be a copy of a running board, so frames from its earlier state must not
    // survive when the element gives none.
    if (fields.read("nodes-current-frame", &mNodeFrames) != Result::Read)
        mNodeFrames.clear();
    // Contents name their template items and frames their sprites' cells;
    // each list holds one per node (the frames may be left out).
    const std::pair<const char*, const std::string*> lists[] = {{"start-config", &mStartConfig},
                                                                {"current-config", &mCurrentConfig},
                                                                {"finish-config", &mFinishConfig},
                                                                {"nodes-current-frame", &mNodeFrames}};
    // With node-count 4, the list "1 2 3" is a fault with entries: 3, nodes: 4. The count is not
    // compared while the node count is 0, which gets a fault of its own below.
    for (const auto& [name, text] : lists) {
        std::vector<std::int32_t> numbers;
        if (bounds->words(name, *text, &numbers, 0, BoardSupport::kMaxCount) && mNodeCount != 0 &&
            numbers.size() != mNodeCount && !(text == &mNodeFrames && text->empty()))
            bounds->fault(std::string("a configuration needs one number per node, element: ") + name +
                          ", entries: " + std::to_string(numbers.size()) + ", nodes: " + std::to_string(mNodeCount));
    }
    if (!complete)
        bounds->fault("its definition lacks a required value");
    if (mNodeCount == 0)
        bounds->fault("a board needs at least one node, node-count: 0");
}

// Names the first item or sprite definition the board needs and cannot find, or returns an empty
// string when all are there. It peeks at graphic objects instead of taking them, so a check that
// fails leaves the items unmarked for saving.
std::string NodeRotationData::missingPart() const
{
    if (findItem(mNotifyItemId) == nullptr)
        return "no notify item, notify-item: \"" + mNotifyItemId + "\"";
    std::vector<std::int32_t> current;
    BoardSupport::readNumbers(kComponent, mCurrentConfig.c_str(), "whole numbers, one per node", &current);
    // The second bound keeps current[k - 1] inside the list when the configuration is shorter than
    // the node count.
    for (std::uint32_t k = 1; k <= mNodeCount && k <= current.size(); ++k) {
        const std::string nodeId = numbered(mNodePrefix, k);
        const qor::pa::PAItem* nodeItem = findItem(nodeId);
        if (nodeItem == nullptr || nodeItem->peekGraphicObject() == nullptr)
            return "no node item with a graphic object \"" + nodeId + "\"";
        // Contents are numbered from the configuration, not by node: with "3 1 2", node 1 needs
        // the template whose id ends in 3.
        const std::string contentId = numbered(mContentPrefix, current[k - 1]);
        const qor::pa::PAItem* templateItem = findItem(contentId);
        auto* templateSprite =
            templateItem != nullptr ? dynamic_cast<const Sprite*>(templateItem->peekGraphicObject()) : nullptr;
        if (templateSprite == nullptr)
            return "no content template sprite \"" + contentId + "\"";
        if (!BoardSupport::hasSprite(templateSprite->getSpriteId()))
            return std::string("no sprite definition \"") + templateSprite->getSpriteId() + "\" for its contents";
    }
    return {};
}

// Serves both a first definition and a saved state given to a running board. The first is stored
// and built later by start; the second replaces the nodes on the spot. In both cases the fields go
// into a copy first, so a return before the assignment leaves the board's data as it was.
void NodeRotationObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    BoardSupport::Bounds bounds(fields);
    // A board that runs takes a saved state of its own nodes only.
    const bool running = mInitialized && !mBroken;
    if (running) {
        bounds.keeps("node-count", mNodeCount);
        for (const char* list : {"start-config", "current-config", "finish-config", "nodes-current-frame"})
            bounds.keepsCount(list, mNodeCount);
    }
    // Read whole into a copy before any of it is taken; one the running
    // board takes it lays out again at once.
    NodeRotationData data = *this;
    data.read(fields, &bounds);
    // Items are looked up only for data already within bounds, since the lookup relies on the node
    // count and the current configuration. A missing item becomes a fault like the others.
    if (running && bounds.good())
        bounds.fault(data.missingPart());
    if (!BoardSupport::takesWhole(bounds, mTaken && !mBroken, kComponent, "node-rotation board", getId(),
                                  fields.getFile()))
        return;
    GraphicObject::load(element);
    mFile = fields.getFile();
    static_cast<NodeRotationData&>(*this) = std::move(data);
    mTaken = true;
    bool solved = false;
    fields.read("solved", &solved);
    // Faulty data that was taken all the same marks the board as broken here, which keeps start
    // from building it.
    if (!bounds.good())
        refuse(bounds.why());
    // Nothing is laid out yet, so the solved flag is all there is to set; the first update or
    // render builds the nodes from the stored configurations.
    if (!mInitialized) {
        mSolved = solved;
        return;
    }
    // A saved game given to a board that already runs: the contents are
    // laid out again from what was read. A move still playing is finished
    // first, before its sprites go, and the journal is let go.
    if (ActionManager* actions = ActionManager::instance()) {
        actions->finishCategory(kSwitchRun);
        actions->removeCategory(kSwitchRun);
        actions->removeCategory(kChangeFrameRun);
    }
    // The flag is cleared by hand instead of through endMove, because placing the contents would
    // be wasted on sprites deleted just below.
    if (mMoving) {
        mMoving = false;
        liftAnimationMark();
    }
    // The old nodes must go before start, as build appends to the lists. The initialized flag must
    // fall too, or start would return without building.
    clearNodes();
    mInitialized = false;
    start();
    // Set before the check that start left pending: a board saved as solved then does not set its
    // notify item again. The second snapshot records this flag, which start's own snapshot could
    // not know.
    mSolved = solved;
    keepSnapshot();
}

void NodeRotationObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "node-rotation", getId(), mFile, why);
}

// Writes the definition from the fields but the progress from the snapshot, so the live nodes are
// not touched here. The lock keeps contents, frames and solved flag from one and the same moment.
void NodeRotationObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    // The base class has written its own part by now; this sets the element's name to the one for
    // this class.
    element->SetValue(kElementName);
    appendText(element, "node-prefix", mNodePrefix);
    appendText(element, "node-count", std::to_string(mNodeCount));
    appendText(element, "content-prefix", mContentPrefix);
    appendText(element, "start-config", mStartConfig);
    appendText(element, "finish-config", mFinishConfig);
    appendText(element, "notify-item", mNotifyItemId);
    appendText(element, "rotation-sound-id", mRotationSoundId);
    appendText(element, "switch-effect-id", mSwitchEffectId);
    appendText(element, "change-frame-effect-id", mChangeFrameEffectId);
    appendText(element, "node-correct-frame", mCorrectFrame);
    appendText(element, "node-incorrect-frame", mIncorrectFrame);
    std::lock_guard<std::mutex> lock(mSnapshotMutex);
    // Until the board has started and holds nodes, no progress is written, and a later load falls
    // back to the start configuration.
    if (mSnapshot.started && !mSnapshot.contents.empty()) {
        appendText(element, "current-config", joinNumbers(mSnapshot.contents));
        appendText(element, "nodes-current-frame", joinNumbers(mSnapshot.frames));
        appendText(element, "solved", mSnapshot.solved ? "1" : "0");
    }
}

// Main thread: the progress changed, so the next save pass writes the board.
// Compares first, so the per-frame call allocates nothing while nothing moves.
void NodeRotationObject::keepSnapshot()
{
    bool same = false;
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        // The sizes are compared first, which keeps the indexes in the loop below inside both
        // snapshot lists.
        same = mSnapshot.started == mInitialized && mSnapshot.solved == mSolved &&
               mSnapshot.contents.size() == mNodes.size() && mSnapshot.frames.size() == mNodes.size();
        for (std::size_t i = 0; same && i < mNodes.size(); ++i)
            same = mSnapshot.contents[i] == mNodes[i].item->getState() && mSnapshot.frames[i] == frameOf(mNodes[i].item);
    }
    if (same)
        return;
    // The new snapshot is filled outside the lock, where its allocations cannot hold up a save;
    // the lock is then needed just for the move.
    Snapshot now;
    now.started = mInitialized;
    now.solved = mSolved;
    for (const Node& node : mNodes) {
        now.contents.push_back(node.item->getState());
        now.frames.push_back(frameOf(node.item));
    }
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        mSnapshot = std::move(now);
    }
    markChanged();
}

// Lists the content numbers in node order, read from the items' states, which are the record of
// where each content is.
std::vector<std::int32_t> NodeRotationObject::getContents() const
{
    std::vector<std::int32_t> contents;
    for (const Node& node : mNodes)
        contents.push_back(node.item->getState());
    return contents;
}

// Asks about the switch category alone. A change-frame effect runs under another category and does
// not make the board busy.
bool NodeRotationObject::isBusy() const
{
    return BoardSupport::isRunning(kSwitchRun);
}

// Each sprite is taken out of the frame before it is deleted, so the frame keeps no pointer to it.
// Both lists are emptied together because they share their indexes.
void NodeRotationObject::clearNodes()
{
    for (Node& node : mNodes) {
        remove(node.content);
        delete node.content;
    }
    mNodes.clear();
    mFinishContents.clear();
}

// Called from update, render and the public moves, whichever comes first; later calls return at
// once.
void NodeRotationObject::start()
{
    if (mInitialized || mBroken)
        return;
    // Set before build, so a board that fails is not built anew each frame. A failed build may
    // have made some nodes already, which are cleared here.
    mInitialized = true;
    if (!build()) {
        clearNodes();
        return;
    }
    // The first check waits for update, where it also plays the change-frame effect that shows
    // which contents are right.
    mCheckPending = true;
    keepSnapshot();
}

// Makes one sprite per node from the current configuration. It returns false after refusing the
// board, and leaves the clearing of half-made nodes to start.
bool NodeRotationObject::build()
{
    std::vector<std::int32_t> current;
    std::vector<std::int32_t> finish;
    std::vector<std::int32_t> frames;
    // The frames are parsed only when given; an empty text leaves the list empty and the
    // templates' frames in force.
    if (!parseConfig(mCurrentConfig, "current-config", &current) ||
        !parseConfig(mFinishConfig, "finish-config", &finish) ||
        (!mNodeFrames.empty() && !parseConfig(mNodeFrames, "nodes-current-frame", &frames))) {
        refuse("its configurations do not fit its nodes");
        return false;
    }
    // Looks for everything before the loop takes any graphic object. The loop tests again because
    // it fetches the objects by a different call, getGraphicObject.
    if (const std::string missing = missingPart(); !missing.empty()) {
        refuse(missing);
        return false;
    }
    mNotifyItem = findItem(mNotifyItemId);
    // The board spans the screen at the origin so its contents sit where the
    // node items are; it lets clicks through to them and the buttons.
    setPosition(0.0f, 0.0f);
    setHotspot(0.0f, 0.0f);
    setSize(logicalScreen());
    setTransparentPick(true);
    mNodes.reserve(mNodeCount);
    for (std::uint32_t k = 1; k <= mNodeCount; ++k) {
        const std::string nodeId = numbered(mNodePrefix, k);
        qor::pa::PAItem* nodeItem = findItem(nodeId);
        GraphicObject* nodeObject = nodeItem != nullptr ? nodeItem->getGraphicObject() : nullptr;
        if (nodeObject == nullptr) {
            refuse("no node item with a graphic object \"" + nodeId + "\"");
            return false;
        }
        const std::int32_t c = current[k - 1];
        const std::string contentId = numbered(mContentPrefix, c);
        qor::pa::PAItem* templateItem = findItem(contentId);
        auto* templateSprite = templateItem != nullptr ? dynamic_cast<Sprite*>(templateItem->getGraphicObject()) : nullptr;
        if (templateSprite == nullptr) {
            refuse("no content template sprite \"" + contentId + "\"");
            return false;
        }
        Sprite* sprite = SpriteDefinitionManager::instance()->createSprite(templateSprite->getSpriteId());
        if (sprite == nullptr) {
            refuse(std::string("no sprite definition \"") + templateSprite->getSpriteId() + "\" for its contents");
            return false;
        }
        // The template lends its look but is not shown itself: each node gets a sprite of its own,
        // so one template can serve several nodes.
        sprite->setSpriteId(templateSprite->getSpriteId());
        sprite->setId(numbered(std::string(getId()) + "_content", k).c_str());
        sprite->setSize(templateSprite->getSize());
        sprite->setScale(templateSprite->getScale());
        sprite->setFilteringMode(templateSprite->getFilteringMode());
        sprite->setColor(templateSprite->getColor());
        sprite->setFrame(templateSprite->getFrame());
        sprite->setVisible(true);
        sprite->setPosition(nodeObject->getPosition());
        add(sprite, 0);
        // Records the content number on the node's item. checkFinish and the snapshot read this
        // state and never the sprite.
        nodeItem->setState(c);
        mNodes.push_back({nodeItem, sprite});
        // Kept at the same index as the node just added; checkFinish compares the two lists
        // position by position.
        mFinishContents.push_back(finish[k - 1]);
    }
    setCropContent(false);
    // Done last, so that frames from a saved game override the template frames copied above. The
    // item gets the frame too, because the snapshot reads it from there.
    for (std::size_t j = 0; j < frames.size(); ++j) {
        mNodes[j].content->setFrame(frames[j]);
        mNodes[j].item->setFrame(frames[j]);
    }
    return true;
}

// Ends a finished move before checking for a solution, so the contents stand on their nodes when
// the change-frame effect starts. The snapshot comes last and takes in what both steps changed.
void NodeRotationObject::update(float seconds)
{
    if (!isEnabled())
        return;
    if (!mInitialized)
        start();
    Frame::update(seconds);
    if (mBroken)
        return;
    if (mMoving && !isBusy())
        endMove();
    if (mCheckPending && !isBusy())
        checkFinish();
    keepSnapshot();
}

// A board may be drawn before its first update, so it is built here too if need be.
void NodeRotationObject::render(float x, float y)
{
    if (!isVisible())
        return;
    if (!mInitialized)
        start();
    Frame::render(x, y);
}

// Compares each node's content with the finish configuration and hands the effect a sprite and a
// frame text per node. With three nodes and two right, six arguments go out, the count is 2 and
// the board is unsolved.
void NodeRotationObject::checkFinish()
{
    mCheckPending = false;
    if (mBroken || mNodes.empty())
        return;
    std::vector<void*> arguments;
    std::uint32_t correct = 0;
    for (std::size_t i = 0; i < mNodes.size(); ++i) {
        const bool right = mNodes[i].item->getState() == mFinishContents[i];
        correct += right ? 1 : 0;
        arguments.push_back(mNodes[i].content);
        arguments.push_back(const_cast<char*>(right ? mCorrectFrame.c_str() : mIncorrectFrame.c_str()));
    }
    const bool solved = correct == mNodeCount;
    // Fires on the change from unsolved to solved, so a repeated check of a solved board does not
    // set the item again. Moving a content away clears the flag, and solving the board anew sets
    // the item once more.
    if (solved && !mSolved)
        mNotifyItem->setState(1);
    mSolved = solved;
    BoardSupport::playEffect(mChangeFrameEffectId, EffectShape::ObjectTextPairs,
                             {"change-frame-effect-id", mFile.c_str()}, kChangeFrameRun, &arguments, kLogicLayer);
    keepSnapshot();
}

// Expects pairs of a sprite and a pointer to its target. Call it after the nodes have their new
// contents, because the fallback places the sprites by them at once.
void NodeRotationObject::playSwitch(std::vector<void*>* arguments)
{
    BoardSupport::playEffect(mSwitchEffectId, EffectShape::ObjectTargetPairs, {"switch-effect-id", mFile.c_str()},
                             kSwitchRun, arguments, kLogicLayer);
    if (isBusy())
        mMoving = true;
    else
        placeContents(); // nothing plays (an effect the game lacks): the contents go at once
}

// Puts each sprite where its node's object is; a node without an object leaves its sprite where it
// stands.
void NodeRotationObject::placeContents()
{
    for (Node& node : mNodes)
        if (GraphicObject* at = node.item->peekGraphicObject())
            node.content->setPosition(at->getPosition());
}

// The move is over, ended or removed half-way (its actions gone with a
// loaded game, say): every content stands on its node, where a finished
// move leaves it, and the journal is no longer held for it.
void NodeRotationObject::endMove()
{
    mMoving = false;
    placeContents();
    liftAnimationMark();
}

void NodeRotationObject::liftAnimationMark()
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::peekInstance())
        saving->setAnimationInProgress(false);
}

// Passes the contents round the listed 0-based nodes in a ring. For {0, 2, 3} holding A, B and C,
// node 2 gets A, node 3 gets B and node 0 gets C. A call during a running move is dropped, not
// queued.
void NodeRotationObject::rotate(const std::vector<std::int32_t>& nodes)
{
    if (!mInitialized)
        start();
    if (mBroken || nodes.empty() || isBusy())
        return;
    // All numbers are checked before anything changes, so one bad number leaves the whole board as
    // it was. The log shows the 1-based number the data uses.
    for (std::int32_t n : nodes)
        if (n < 0 || static_cast<std::size_t>(n) >= mNodes.size()) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A node-rotation move names a node outside the board (1.." << mNodes.size()
                                                                                     << "), board: " << getId()
                                                                                     << ", node: " << n + 1);
            return;
        }
    // The content of node k moves to node k + 1; the last one's to the first.
    std::vector<Vector2> targets(nodes.size());
    // Holds what each listed node is about to receive. Writing straight into the nodes would
    // overwrite a content before it had been passed on.
    std::vector<std::pair<std::int32_t, Sprite*>> held(nodes.size());
    std::vector<void*> arguments;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const std::size_t next = k + 1 == nodes.size() ? 0 : k + 1;
        const Node& from = mNodes[static_cast<std::size_t>(nodes[k])];
        // Position k is the place the content leaving node k travels to. The vector has its full
        // size from the start, so the pointers into it taken below are not moved by growth.
        targets[k] = mNodes[static_cast<std::size_t>(nodes[next])].item->peekGraphicObject()->getPosition();
        held[next] = {from.item->getState(), from.content};
    }
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        Node& node = mNodes[static_cast<std::size_t>(nodes[k])];
        node.item->setState(held[k].first);
        node.content = held[k].second;
    }
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const std::size_t next = k + 1 == nodes.size() ? 0 : k + 1;
        // The nodes are already updated, so the sprite that left node k is now found on the next
        // one and is paired with targets[k].
        arguments.push_back(mNodes[static_cast<std::size_t>(nodes[next])].content);
        arguments.push_back(&targets[k]);
    }
    playSwitch(&arguments);
    if (SoundManager* sound = SoundManager::instance())
        if (!mRotationSoundId.empty())
            sound->play(sound->createInstanceByName(mRotationSoundId.c_str(), 0));
    // The check is put off until update finds the move over; a solution is not announced while
    // sprites are still travelling.
    mCheckPending = true;
    keepSnapshot();
}

// Rearranges the whole board to a given configuration in one move. It returns false with nothing
// changed when the text does not fit the nodes or does not hold the same contents as the board.
bool NodeRotationObject::applyContents(const std::string& config, const char* name)
{
    std::vector<std::int32_t> wanted;
    if (!parseConfig(config, name, &wanted))
        return false;
    const auto swaps = BoardSupport::swapsTo(getContents(), wanted);
    if (!swaps) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A node-rotation configuration is no rearrangement of the board's contents, board: "
                      << getId() << ", element: " << name << ", config: \"" << config << "\"");
        return false;
    }
    // State and sprite change places together, or the picture would no longer match the record.
    // Going from 3 1 2 to 1 2 3, for instance, swapping nodes 0 and 1 gives 1 3 2, and then 1 and
    // 2 gives 1 2 3.
    for (const auto& [i, j] : *swaps) {
        const std::int32_t state = mNodes[i].item->getState();
        mNodes[i].item->setState(mNodes[j].item->getState());
        mNodes[j].item->setState(state);
        std::swap(mNodes[i].content, mNodes[j].content);
    }
    std::vector<Vector2> targets(mNodes.size());
    std::vector<void*> arguments;
    // Every node takes part, even one whose content stays; its target is then the node it is
    // already on.
    for (std::size_t i = 0; i < mNodes.size(); ++i) {
        targets[i] = mNodes[i].item->peekGraphicObject()->getPosition();
        arguments.push_back(mNodes[i].content);
        arguments.push_back(&targets[i]);
    }
    playSwitch(&arguments);
    mCheckPending = true;
    keepSnapshot();
    return true;
}

// Goes back to the start configuration as an ordinary move, and does nothing while another move is
// running.
void NodeRotationObject::reset()
{
    if (!mInitialized)
        start();
    if (!mBroken && !isBusy())
        applyContents(mStartConfig, "start-config");
}

void NodeRotationObject::skip()
{
    // Before the first update too: the contents would not be there yet.
    if (!mInitialized)
        start();
    // The solution is reached as a move like any other, so the notify item is set by checkFinish
    // once the effect is over.
    if (!mBroken && !isBusy())
        applyContents(mFinishConfig, "finish-config");
}

// Switches one node to frame 1 and takes its item off the list tagged with the node prefix and
// "_missing". Content and item change frame together, so the snapshot notices the change.
void NodeRotationObject::markMissing(std::int32_t node)
{
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    if (node < 0 || static_cast<std::size_t>(node) >= mNodes.size()) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A node-rotation show names a node outside the board (1.." << mNodes.size() << "), board: "
                                                                                 << getId() << ", node: " << node + 1);
        return;
    }
    Node& shown = mNodes[static_cast<std::size_t>(node)];
    shown.content->setFrame(1);
    shown.item->setFrame(1);
    if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
        if (qor::pa::TagRegistry* tags = adventure->getTagRegistry())
            tags->removeItem(mNodePrefix + "_missing", shown.item);
    keepSnapshot();
}

// Shifts the pictures of the given nodes' contents without changing which content a node holds.
// The parameters are the effect's own text, passed on unread.
void NodeRotationObject::moveBy(const std::string& parameters, const std::vector<std::int32_t>& nodes)
{
    if (!mInitialized)
        start();
    if (mBroken)
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    for (std::int32_t n : nodes) {
        if (n < 0 || static_cast<std::size_t>(n) >= mNodes.size()) {
            QOR_LOG_COMPONENT(kComponent);
            QOR_LOG_ERROR("A node-rotation move-by names a node outside the board (1.."
                          << mNodes.size() << "), board: " << getId() << ", node: " << n + 1);
            // Unlike in rotate, a bad number is skipped and the other nodes still move, since each
            // has an effect of its own.
            continue;
        }
        Sprite* content = mNodes[static_cast<std::size_t>(n)].content;
        // The tag joins the sprite's id, numbered by the node it was made on, with its present
        // node: "b_content2" on node 3 gives "b_content23".
        const std::string tag = numbered(content->getId(), n + 1);
        std::vector<void*> arguments{content, const_cast<char*>(parameters.c_str())};
        if (effects != nullptr)
            effects->playEffect("EffectMoveBy", tag.c_str(), true, &arguments, kLogicLayer);
    }
}

namespace {

// The board of the item named by word 0; a miss or another class is the
// data's error, logged.
NodeRotationObject* boardOf(const char* owner, const std::string& id)
{
    return BoardSupport::requireBoard<NodeRotationObject>(owner, id,
                                                          "a node-rotation board's item (nodeObj != NULL)");
}

// Words `first` on as 1-based node numbers, returned 0-based; false (logged)
// when one does not read. Their range is the board's to check.
bool nodeNumbers(qor::WordListReader& words, std::size_t first, std::vector<std::int32_t>* nodes)
{
    for (std::size_t i = first; i < words.size(); ++i) {
        std::int32_t number = 0;
        if (!words.read(i, &number))
            return false;
        // The data counts nodes from 1 and the board from 0. A 0 in the data becomes -1 here,
        // which the board's range check turns away.
        nodes->push_back(number - 1);
    }
    return true;
}

// "board 1 3 4" rotates nodes 0, 2 and 3 of that board. The words are read in full before the
// board is looked up.
void actionRotate(const char* parameter)
{
    qor::WordListReader words("ActionNodeRotationRotate", CallbackLookup::text(parameter),
                              "the board's item and node numbers");
    std::vector<std::int32_t> nodes;
    if (!words.atLeast(2) || !nodeNumbers(words, 1, &nodes))
        return;
    if (NodeRotationObject* board = boardOf("ActionNodeRotationRotate", words.getWords()[0]))
        board->rotate(nodes);
}

void actionMoveBy(const char* parameter)
{
    qor::WordListReader words("ActionNodeRotationMoveBy", CallbackLookup::text(parameter),
                              "the board's item, dx, dy, a duration and node numbers");
    std::vector<std::int32_t> nodes;
    // Five words are the least that make sense: item, dx, dy, duration and one node. This also
    // guarantees that words 1 to 3 exist when they are joined below.
    if (!words.atLeast(5) || !nodeNumbers(words, 4, &nodes))
        return;
    const std::vector<std::string>& w = words.getWords();
    if (NodeRotationObject* board = boardOf("ActionNodeRotationMoveBy", w[0]))
        board->moveBy(w[1] + " " + w[2] + " " + w[3], nodes);
}

void actionShow(const char* parameter)
{
    qor::WordListReader words("ActionNodeRotationShow", CallbackLookup::text(parameter),
                              "the board's item and a node number");
    std::vector<std::int32_t> nodes;
    // Exactly two words leave exactly one node number, so front() below has an element to return.
    if (!words.exactly(2) || !nodeNumbers(words, 1, &nodes))
        return;
    if (NodeRotationObject* board = boardOf("ActionNodeRotationShow", words.getWords()[0]))
        board->markMissing(nodes.front());
}

// The whole parameter is the board's item id; it is not split into words.
void actionReset(const char* parameter)
{
    if (NodeRotationObject* board = boardOf("ActionNodeRotationReset", CallbackLookup::text(parameter)))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (NodeRotationObject* board = boardOf("ActionNodeRotationSkip", CallbackLookup::text(parameter)))
        board->skip();
}

} // namespace

std::span<const GameCallbackEntry> NodeRotationObject::callbacks()
{
    // Static, so the span returned stays valid after the call.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionNodeRotationRotate", &actionRotate}, {"ActionNodeRotationMoveBy", &actionMoveBy},
        {"ActionNodeRotationShow", &actionShow},     {"ActionNodeRotationReset", &actionReset},
        {"ActionNodeRotationSkip", &actionSkip},
    };
    return kAll;
}

} // namespace qor::gui
