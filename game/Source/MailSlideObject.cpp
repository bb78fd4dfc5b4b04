/*
 * Runs a puzzle in which a letter slides down vertical tubes and crosses to a neighbouring tube
 * wherever a connection piece lies. Load reads the definition and any saved state apart from the
 * live board; ready later looks up the named items and lays the board out once. Update drives a
 * run: each arrival shifts the letter's node references, picks the node after next and starts a
 * move, until the bottom row ends it. Pieces pass between HUD, pointer and nodes, with sprite
 * visibility as the record of where they are. Changes set mDirty, and keepSnapshot then rebuilds
 * the XML tree that save copies under a mutex.
 */
#include "MailSlideObject.h"

#include "BoardSupport.h"
#include "DragBoardInput.h"

#include "ActionManager.h"
#include "CursorManager.h"
#include "EffectRegistry.h"
#include "Geometry.h"
#include "GUI/Button.h"
#include "InputManager.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAItem.h"
#include "Rect.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

namespace qor::gui {

namespace {

constexpr const char* kComponent = "MailSlideObject";

using BoardSupport::appendText;
using BoardSupport::findItem;
using BoardSupport::markForSaving;

// The 64-bit parameter holds the unsigned counts and the signed node numbers alike without loss.
std::string number(std::int64_t value)
{
    return std::to_string(value);
}

std::string flag(bool value)
{
    return value ? "1" : "0";
}

// A speed below this is none at all.
constexpr float kLeastSpeed = 0.001f;

// A float as the default stream writes it: at most six significant
// digits, no trailing zeros.
std::string streamed(float value)
{
    // 2.50 comes out as "2.5" and 1234567 as "1.23457e+06".
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

MailSlideObject::MailSlideObject()
{
    BoardSupport::startFrame(this);
}

MailSlideObject::~MailSlideObject() = default;

// Two rows come on top of the horizontals, one at the top and one at the bottom. Five tubes and 4
// horizontals make (4 + 2) * 5 = 30 nodes, numbered row by row from 1.
std::uint32_t MailSlideData::nodeCount() const
{
    return (mGameConfig.numOfHorizontals + 2) * mGameConfig.numOfVerticals;
}

// Numbers start at 1, so node 1 is mNodes[0]; 0, negative and too large numbers give null. The
// 64-bit argument lets moveToNextNode pass computed neighbours unchecked. The nodes belong to
// mNodes, so a pointer from here is good only until that list is cleared.
MailSlideNode* MailSlideData::node(std::int64_t number) const
{
    // The number is checked before it is used as an index.
    if (number < 1 || number > static_cast<std::int64_t>(mNodes.size()))
        return nullptr;
    return mNodes[static_cast<std::size_t>(number - 1)].get();
}

// These ids are how childSprite and hudPiece find a sprite again after a load, so changing a
// pattern would make old saves get second sprites. Board "mail" with "_letter" and 0 gives
// "mail_letter0".
std::string MailSlideObject::childId(const char* what, std::uint32_t number) const
{
    return std::string(getId()) + what + std::to_string(number);
}

void MailSlideObject::refuse(const std::string& why)
{
    BoardSupport::refuse(&mBroken, kComponent, "mail-slide", getId(), mFile, why);
}

// The upper limit is nodeCount(), so the tube and row counts have to be read first. The output
// changes only on success, and as the range starts at 1 the step to unsigned loses nothing.
bool MailSlideData::readNodes(BoardSupport::Bounds* bounds, const char* name, const std::string& text,
                              std::vector<std::uint32_t>* numbers) const
{
    std::vector<std::int32_t> read;
    if (!bounds->words(name, text, &read, 1, static_cast<std::int32_t>(nodeCount())))
        return false;
    numbers->assign(read.begin(), read.end());
    return true;
}

// ---- load and save -----------------------------------------------------------------

void MailSlideObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    // Read whole, apart from the board, before any of it is taken: a load
    // replaces what came before. The saved sprites are the board's children
    // or those the element brings back: named by id while the element is
    // read, taken once the frame has loaded them.
    struct Saved final : MailSlideData::SpriteLookup {
        MailSlideObject* board;
        TiXmlElement* element;
        Saved(MailSlideObject* b, TiXmlElement* e)
            : board(b)
            , element(e)
        {
        }
        // Only promises that the sprite will be there: a match among the element's saved children
        // counts although nothing has been made from it yet. An empty id is refused.
        bool holds(const std::string& id) const override
        {
            return !id.empty() &&
                   (dynamic_cast<Sprite*>(board->LayeredContainer<GraphicObject>::findById(id.c_str())) != nullptr ||
                    holdsChild(element, id));
        }
    } sprites(this, element);
    std::vector<SavedSprite> named;
    MailSlideData data;
    BoardSupport::Bounds judged(fields);
    // A board laid out takes a saved state of its own tubes, rows and pieces
    // only.
    if (mLoaded && !mBroken) {
        judged.keeps("vert-num", mGameConfig.numOfVerticals);
        judged.keeps("horiz-num", mGameConfig.numOfHorizontals);
        judged.keeps("avalable-elements", mGameConfig.numberOfElements);
    }
    // getWidth() is the live width and serves only when the element gives no size of its own.
    judged.fault(data.readDefinition(element, getWidth()));
    // Comes after the definition because the node count and the ranges of the saved numbers follow
    // from it. mLoaded has just been read from the element; without a saved state it is false and
    // ready lays the board out later.
    if (judged.good() && data.mLoaded)
        judged.fault(data.readSavedState(element, fields.getFile(), sprites, &named));
    if (!BoardSupport::takesWhole(judged, mTaken && !mBroken, kComponent, "mail-slide board", getId(),
                                  fields.getFile()))
        return;
    Frame::load(element);
    mFile = fields.getFile();
    mTaken = true;
    // What came before is replaced, and the data judged anew.
    mBroken = false;
    // The item and button pointers were found under the old names, so ready has to look them up
    // again.
    mResolved = false;
    mGoButton = mButtonsArea = nullptr;
    // A saved run gets its sound back from update, which starts the loop whenever a run goes on
    // and mSoundPlaying is false.
    if (mSoundPlaying)
        stopLoopSound();
    static_cast<MailSlideData&>(*this) = std::move(data);
    // Comes after Frame::load because the saved ids can name children that only that call creates.
    if (judged.good())
        judged.fault(takeSprites(named, [this](const std::string& id) {
            return dynamic_cast<Sprite*>(LayeredContainer<GraphicObject>::findById(id.c_str()));
        }));
    if (!judged.good()) {
        refuse(judged.why());
        // takeSprites may have filled some places before it failed, so nodes, letter and drag
        // sprite are all dropped. With mLoaded false the snapshot then carries the definition
        // alone.
        mNodes.clear();
        mRewards.clear();
        mLetter = Letter{};
        mObjectToDrag = nullptr;
        mLoaded = false;
        mStarted = mStuck = mSpriteOnCursor = false;
    }
    // Needed even though everything is new: keepSnapshot returns at once on a board that is not
    // dirty.
    mDirty = true;
    keepSnapshot();
}

// Gives the address of the member to fill, so takeSprites can serve all five places in one way.
// Drag and letter belong to no node and are saved with number 0, for which node() gives null.
Sprite** MailSlideData::spriteSlot(const SavedSprite& saved)
{
    MailSlideNode* at = node(saved.node);
    switch (saved.place) {
    case SpritePlace::Drag:
        return &mObjectToDrag;
    case SpritePlace::Letter:
        return &mLetter.sprite;
    case SpritePlace::NodeTop:
        return at != nullptr ? &at->activeSpriteTop : nullptr;
    case SpritePlace::NodeBottom:
        return at != nullptr ? &at->activeSpriteBottom : nullptr;
    case SpritePlace::NodeInactive:
        return at != nullptr ? &at->unactiveSprite : nullptr;
    }
    return nullptr;
}

// Turns the ids gathered by readSavedState into pointers. It stops at the first miss and leaves
// the earlier places filled, so the caller must clear up after a fault.
std::string MailSlideData::takeSprites(const std::vector<SavedSprite>& named,
                                       const std::function<Sprite*(const std::string&)>& find)
{
    for (const SavedSprite& saved : named) {
        Sprite** slot = spriteSlot(saved);
        if (slot == nullptr)
            return "element \"game-nodes\": no node " + number(saved.node) + " for saved sprite \"" + saved.id + "\"";
        if ((*slot = find(saved.id)) == nullptr)
            return "element \"children\": no saved sprite \"" + saved.id + "\"";
    }
    return {};
}

// Looks one level deep, at the direct entries of "children"; an id inside a nested container is
// not found.
bool MailSlideObject::holdsChild(const TiXmlElement* element, const std::string& id)
{
    const TiXmlElement* children = element->FirstChildElement("children");
    for (const TiXmlElement* child = children != nullptr ? children->FirstChildElement() : nullptr; child != nullptr;
         child = child->NextSiblingElement()) {
        std::string named;
        if (XmlFieldReader(child).read("id", &named) == XmlFieldReader::Result::Read && named == id)
            return true;
    }
    return false;
}

// Returns the first fault, or an empty string. The order of the reads is a rule: the counts come
// first, since the limits for all node numbers rest on nodeCount(), and the starting node comes
// before the values that must lie past it.
std::string MailSlideData::readDefinition(TiXmlElement* element, float width)
{
    using Need = XmlFieldReader::Need;
    using Result = XmlFieldReader::Result;
    const XmlFieldReader fields(element);
    MailSlideConfig& c = mGameConfig;
    c = MailSlideConfig{};
    std::string why;
    // Both stores the text and returns it, so a caller can return it directly or fail a condition
    // first and return why afterwards.
    const auto bad = [&why](const char* name, const std::string& what) {
        return why = std::string("element \"") + name + "\": " + what;
    };
    const auto required = [&](const char* name, auto* value) {
        if (fields.read(name, value, Need::Required) == Result::Read)
            return true;
        bad(name, "missing or unreadable");
        return false;
    };
    // Every number within the board's bounds before a sprite is built: a
    // size that is no number would reach the whole-number conversions.
    BoardSupport::Bounds bounds(fields);
    const auto given = [&](const char* name, auto* value, auto least, auto most) {
        if (XmlFieldReader::isGiven(bounds.read(name, value, least, most, Need::Required)))
            return true;
        bad(name, "missing or unreadable");
        return false;
    };
    // Moves a range fault held in bounds into why. It is asked after a group of reads, so one
    // return serves a missing value and a value out of range.
    const auto refused = [&] {
        if (bounds.good())
            return false;
        why = bounds.why();
        return true;
    };
    Vector2 size;
    if (bounds.read("size", &size, 0.0f, BoardSupport::kMaxUnits) == Result::Read)
        width = size.x;
    // At least two tubes are needed: the distance between them is the width divided by the number
    // of tubes less one.
    if (!given("vert-num", &c.numOfVerticals, 2, BoardSupport::kMaxCount) ||
        !given("horiz-num", &c.numOfHorizontals, 1, BoardSupport::kMaxCount))
        return why;
    // The two extra rows count toward the grid as well. This has to come before nodeCount(), which
    // multiplies in 32 bits.
    bounds.grid("horiz-num", c.numOfVerticals, static_cast<std::int64_t>(c.numOfHorizontals) + 2);
    if (refused())
        return why;
    const std::uint32_t count = nodeCount();
    const auto last = static_cast<std::int32_t>(count);
    if (!given("starting-node", &c.startingNodeNum, 1, last) || refused())
        return why;
    // A narrow board would put every tube at one place.
    if (static_cast<std::int32_t>(width / static_cast<float>(c.numOfVerticals - 1)) < 1)
        return bad("size", "the board is too narrow for " + number(c.numOfVerticals) + " tubes");

    std::string ending;
    fields.read("ending-nodes", &ending);
    // The last node above the bottom row: with 5 tubes and 4 horizontals that is 25, so ending
    // nodes may be 26 to 30.
    const std::uint32_t bottom = (c.numOfHorizontals + 1) * c.numOfVerticals;
    readNodes(&bounds, "ending-nodes", ending, &c.endingNodes);
    if (refused())
        return why;
    // One ending node per reward, since buildBoard pairs the two lists by index.
    if (c.endingNodes.size() != MailSlideObject::kRewardCount)
        return bad("ending-nodes", "it needs three node numbers, \"" + ending + "\"");
    for (std::uint32_t n : c.endingNodes)
        if (n <= bottom || n > count || n <= c.startingNodeNum)
            return bad("ending-nodes", "node " + number(n) + " is not in the bottom row");
    if (!given("first-active", &c.firstAvailable, 1, last) || !given("last-active", &c.lastAvailable, 1, last) ||
        !given("avalable-elements", &c.numberOfElements, 1, last) ||
        !given("speed", &c.moveSpeed, kLeastSpeed, BoardSupport::kMaxUnits) || refused())
        return why;
    if (c.firstAvailable <= c.startingNodeNum)
        return bad("first-active", "it must lie past the starting node");
    if (c.lastAvailable <= c.firstAvailable)
        return bad("last-active", "it must lie past first-active");
    fields.read("nodes-connected-to-right", &c.nodesConnectedToRight);
    std::vector<std::uint32_t> fixed;
    readNodes(&bounds, "nodes-connected-to-right", c.nodesConnectedToRight, &fixed);
    if (refused())
        return why;
    // A node in the last tube has no neighbour to connect to. With 5 tubes, node 10 ends its row,
    // and node 11 is the first of the next one.
    for (std::uint32_t t : fixed)
        if (t % c.numOfVerticals == 0 || t >= count)
            return bad("nodes-connected-to-right", "node " + number(t) + " has no right neighbour");
    // Carried and saved as written, never consulted: its words still name nodes.
    fields.read("solution", &c.solution);
    std::vector<std::uint32_t> solution;
    readNodes(&bounds, "solution", c.solution, &solution);
    if (refused())
        return why;
    if (!required("notiffy-item-id", &c.itemToNotiffy) || !required("hud-frame-id", &c.hudFrame))
        return why;

    MailSlideNames& n = mNames;
    // Starts from the defaults, so a name the element does not give keeps its default. writeState
    // compares with the same defaults to decide which names to write.
    n = MailSlideNames{};
    for (auto [name, value] : {std::pair{"move-effect", &n.moveEffect}, std::pair{"bar-sprite", &n.barSprite},
                               std::pair{"connection-area-sprite", &n.inactiveConnectionSprite},
                               std::pair{"letter-sprite", &n.letterSprite}, std::pair{"piece-sprite", &n.pieceSprite},
                               std::pair{"connection-top-sprite", &n.connectionTopSprite},
                               std::pair{"connection-bottom-sprite", &n.connectionBottomSprite},
                               std::pair{"buttons-area-id", &n.buttonsAreaId},
                               std::pair{"go-button-id", &n.goButtonId}, std::pair{"pick-sound", &n.pickSound},
                               std::pair{"place-sound", &n.placeSound}, std::pair{"loop-sound", &n.loopSound}}) {
        std::string text;
        if (fields.read(name, &text) == Result::Read)
            *value = text;
    }
    if (n.moveEffect.empty())
        return bad("move-effect", "the letter needs a move effect");

    // Set to false first, so an element without "loaded" counts as a board still to be laid out.
    mLoaded = false;
    fields.read("loaded", &mLoaded);
    mRewardLogicIds.clear();
    for (const char* name : {"reward1-logic-id", "reward2-logic-id", "reward3-logic-id"}) {
        std::string id;
        if (fields.read(name, &id) != Result::Read || id.empty())
            return bad(name, "each of the three rewards needs an item");
        mRewardLogicIds.push_back(id);
    }
    emptyNodesLogicId.clear();
    // The result needs no test: a failure is left in why, which is returned next.
    required("no-reward-logic-id", &emptyNodesLogicId);
    return why;
}

// Needs readDefinition to have run on the same object. Sprites are only checked for and named
// here; their pointers stay null until takeSprites. On a fault the object is left partly filled.
std::string MailSlideData::readSavedState(TiXmlElement* element, const std::string& file, const SpriteLookup& sprites,
                                          std::vector<SavedSprite>* named)
{
    const XmlFieldReader fields(element);
    std::string why;
    const auto bad = [&why](const char* name, const std::string& what) {
        why = std::string("element \"") + name + "\": " + what;
        return why;
    };
    mStuck = mStarted = mSpriteOnCursor = false;
    fields.read("stuck", &mStuck);
    bool sound = false;
    fields.read("sound", &sound); // the instance did not survive: the update starts it again
    fields.read("started", &mStarted);
    fields.read("sprite-on-cursor", &mSpriteOnCursor);
    // The saved numbers within the board's bounds, like its definition's.
    const auto last = static_cast<std::int32_t>(nodeCount());
    const auto units = static_cast<std::int32_t>(BoardSupport::kMaxUnits);
    BoardSupport::Bounds bounds(fields);
    // Set to 0 before the reads, so an offset missing from the element is caught by the test
    // below.
    mHorizontalBarsOffset = mVerticalBarsOffset = 0;
    bounds.read("horizontal-bars-offset", &mHorizontalBarsOffset, 1, units);
    bounds.read("vertical-bars-offset", &mVerticalBarsOffset, 1, units);
    if (!bounds.good())
        return bounds.why();
    if (mHorizontalBarsOffset <= 0 || mVerticalBarsOffset <= 0)
        return bad("vertical-bars-offset", "a saved board needs both bar offsets above 0");
    named->clear();
    std::string dragId;
    fields.read("object-to-drag", &dragId);
    if (!sprites.holds(dragId))
        return bad("object-to-drag", "no saved sprite \"" + dragId + "\"");
    named->push_back({SpritePlace::Drag, 0, dragId});

    mNodes.clear();
    if (TiXmlElement* nodes = element->FirstChildElement("game-nodes"))
        for (TiXmlElement* e = nodes->FirstChildElement("node"); e != nullptr; e = e->NextSiblingElement("node")) {
            const XmlFieldReader saved(e, file.c_str());
            BoardSupport::Bounds place(saved);
            auto node = std::make_unique<MailSlideNode>();
            saved.read("active", &node->active);
            place.read("number", &node->number, 1, last);
            // -1 means joined to the left neighbour, 1 to the right one, 2 to both and 0 to none,
            // as connect and disconnect set them.
            place.read("connected-to", &node->connectedTo, -1, 2);
            place.read("pos-x", &node->position.x, -BoardSupport::kMaxUnits, BoardSupport::kMaxUnits);
            place.read("pos-y", &node->position.y, -BoardSupport::kMaxUnits, BoardSupport::kMaxUnits);
            if (!place.good())
                return place.why();
            // A node's sprites are named once the node is kept.
            std::vector<SavedSprite> parts;
            for (auto [name, where] : {std::pair{"active-sprite-top-id", SpritePlace::NodeTop},
                                       std::pair{"active-sprite-bottom-id", SpritePlace::NodeBottom},
                                       std::pair{"unactive-sprite-id", SpritePlace::NodeInactive}}) {
                std::string id;
                if (saved.read(name, &id) != XmlFieldReader::Result::Read)
                    continue;
                if (!sprites.holds(id))
                    return bad("game-nodes", "node " + number(node->number) + " names no saved sprite \"" + id + "\"");
                parts.push_back({where, node->number, id});
            }
            const bool joined = node->connectedTo >= -1 && node->connectedTo <= 2;
            // The number has to match the place in the list because node() finds a node at index
            // number - 1. A gap or a swap would make every later look-up return the wrong node.
            if (node->number != mNodes.size() + 1 || !joined)
                return bad("game-nodes", "the nodes must be numbered 1, 2, ... in order, node " +
                                             number(node->number));
            mNodes.push_back(std::move(node));
            named->insert(named->end(), parts.begin(), parts.end());
        }
    // Has to hold before the letter is read, since its four references are looked up in this list.
    if (mNodes.size() != nodeCount())
        return bad("game-nodes", "it holds " + number(static_cast<std::int64_t>(mNodes.size())) +
                                     " nodes, the board has " + number(nodeCount()));

    mRewards.clear();
    if (TiXmlElement* rewards = element->FirstChildElement("rewards"))
        for (TiXmlElement* e = rewards->FirstChildElement("reward"); e != nullptr;
             e = e->NextSiblingElement("reward")) {
            const XmlFieldReader saved(e, file.c_str());
            BoardSupport::Bounds place(saved);
            auto reward = std::make_unique<MailSlideReward>();
            if (place.read("reward-node", &reward->node, 1, last) == XmlFieldReader::Result::Unreadable)
                return place.why();
            saved.read("reward-item", &reward->itemId);
            saved.read("reward-pushed", &reward->pushed);
            mRewards.push_back(std::move(reward));
        }
    if (mRewards.size() != MailSlideObject::kRewardCount)
        return bad("rewards", "a saved board needs three rewards");

    TiXmlElement* letter = element->FirstChildElement("letter");
    if (letter == nullptr)
        return bad("letter", "missing");
    const XmlFieldReader saved(letter, file.c_str());
    BoardSupport::Bounds place(saved);
    // In the same order as the names below, so index i pairs a reference with its element.
    MailSlideNode** references[] = {&mLetter.lastNode, &mLetter.actualNode, &mLetter.targetNode,
                                    &mLetter.afterTargetNode};
    const char* names[] = {"last-node-number", "actual-node-number", "target-node-number",
                           "after-target-node-number"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // No node has number 0, so a missing element ends in the refusal below instead of a null
        // reference.
        std::int32_t k = 0;
        if (place.read(names[i], &k, 1, last) == XmlFieldReader::Result::Unreadable)
            return place.why();
        *references[i] = node(k);
        if (*references[i] == nullptr)
            return bad(names[i], "node " + number(k) + " is not on the board");
    }
    std::string letterId;
    saved.read("sprite-id", &letterId);
    if (!sprites.holds(letterId))
        return bad("sprite-id", "no saved letter sprite \"" + letterId + "\"");
    named->push_back({SpritePlace::Letter, 0, letterId});
    return {};
}

// Works on the live sprites and nodes, so it is called by keepSnapshot and not by save. The
// definition is written in any case, the play state only for a board that is laid out.
void MailSlideObject::writeState(TiXmlElement* element)
{
    Frame::save(element);
    element->SetValue(kElementName);
    const GameConfig& c = mGameConfig;
    appendText(element, "vert-num", number(c.numOfVerticals));
    appendText(element, "horiz-num", number(c.numOfHorizontals));
    appendText(element, "starting-node", number(c.startingNodeNum));
    std::string ending;
    for (std::uint32_t n : c.endingNodes)
        appendWord(ending, number(n));
    appendText(element, "ending-nodes", ending);
    appendText(element, "first-active", number(c.firstAvailable));
    appendText(element, "last-active", number(c.lastAvailable));
    appendText(element, "avalable-elements", number(c.numberOfElements));
    appendText(element, "speed", BoardSupport::formatFloat(c.moveSpeed));
    appendText(element, "nodes-connected-to-right", c.nodesConnectedToRight);
    appendText(element, "solution", c.solution);
    appendText(element, "notiffy-item-id", c.itemToNotiffy);
    appendText(element, "hud-frame-id", c.hudFrame);
    // All the reward elements are written, with empty text where a refused load left fewer ids.
    for (std::size_t i = 0; i < kRewardCount; ++i)
        appendText(element, ("reward" + number(static_cast<std::int64_t>(i + 1)) + "-logic-id").c_str(),
                   i < mRewardLogicIds.size() ? mRewardLogicIds[i] : std::string());
    appendText(element, "no-reward-logic-id", emptyNodesLogicId);
    // The names the data changed, so a saved board looks as it did.
    const Names defaults;
    for (auto [name, value, fallback] :
         {std::tuple{"move-effect", &mNames.moveEffect, &defaults.moveEffect},
          std::tuple{"bar-sprite", &mNames.barSprite, &defaults.barSprite},
          std::tuple{"connection-area-sprite", &mNames.inactiveConnectionSprite, &defaults.inactiveConnectionSprite},
          std::tuple{"letter-sprite", &mNames.letterSprite, &defaults.letterSprite},
          std::tuple{"piece-sprite", &mNames.pieceSprite, &defaults.pieceSprite},
          std::tuple{"connection-top-sprite", &mNames.connectionTopSprite, &defaults.connectionTopSprite},
          std::tuple{"connection-bottom-sprite", &mNames.connectionBottomSprite, &defaults.connectionBottomSprite},
          std::tuple{"buttons-area-id", &mNames.buttonsAreaId, &defaults.buttonsAreaId},
          std::tuple{"go-button-id", &mNames.goButtonId, &defaults.goButtonId},
          std::tuple{"pick-sound", &mNames.pickSound, &defaults.pickSound},
          std::tuple{"place-sound", &mNames.placeSound, &defaults.placeSound},
          std::tuple{"loop-sound", &mNames.loopSound, &defaults.loopSound}})
        if (*value != *fallback)
            appendText(element, name, *value);
    appendText(element, "loaded", flag(mLoaded));
    // A board not laid out has no nodes, letter or rewards to write, and the definition is enough
    // to build it.
    if (!mLoaded)
        return;
    appendText(element, "stuck", flag(mStuck));
    appendText(element, "sound", flag(mSoundPlaying));
    appendText(element, "started", flag(mStarted));
    appendText(element, "sprite-on-cursor", flag(mSpriteOnCursor));
    appendText(element, "horizontal-bars-offset", number(mHorizontalBarsOffset));
    appendText(element, "vertical-bars-offset", number(mVerticalBarsOffset));
    appendText(element, "object-to-drag", mObjectToDrag != nullptr ? mObjectToDrag->getId() : "");
    auto* letter = new TiXmlElement("letter");
    // A null reference is written as 0, which no node has.
    const auto numberOf = [](const Node* n) { return number(n != nullptr ? n->number : 0); };
    appendText(letter, "last-node-number", numberOf(mLetter.lastNode));
    appendText(letter, "actual-node-number", numberOf(mLetter.actualNode));
    appendText(letter, "target-node-number", numberOf(mLetter.targetNode));
    appendText(letter, "after-target-node-number", numberOf(mLetter.afterTargetNode));
    appendText(letter, "sprite-id", mLetter.sprite != nullptr ? mLetter.sprite->getId() : "");
    // LinkEndChild takes ownership, so the elements made with new here are freed with their
    // parent.
    element->LinkEndChild(letter);
    // Linked, not copied: a board's nodes are the bulk of its snapshot.
    auto* nodes = new TiXmlElement("game-nodes");
    for (const auto& n : mNodes) {
        auto* e = new TiXmlElement("node");
        appendText(e, "active", flag(n->active));
        appendText(e, "number", number(n->number));
        appendText(e, "connected-to", number(n->connectedTo));
        appendText(e, "pos-x", BoardSupport::formatFloat(n->position.x));
        appendText(e, "pos-y", BoardSupport::formatFloat(n->position.y));
        if (n->activeSpriteTop != nullptr)
            appendText(e, "active-sprite-top-id", n->activeSpriteTop->getId());
        if (n->activeSpriteBottom != nullptr)
            appendText(e, "active-sprite-bottom-id", n->activeSpriteBottom->getId());
        if (n->unactiveSprite != nullptr)
            appendText(e, "unactive-sprite-id", n->unactiveSprite->getId());
        nodes->LinkEndChild(e);
    }
    element->LinkEndChild(nodes);
    auto* rewards = new TiXmlElement("rewards");
    for (const auto& r : mRewards) {
        auto* e = new TiXmlElement("reward");
        appendText(e, "reward-node", number(r->node));
        appendText(e, "reward-item", r->itemId);
        appendText(e, "reward-pushed", flag(r->pushed));
        rewards->LinkEndChild(e);
    }
    element->LinkEndChild(rewards);
}

// Main thread: the board changed, so the element save hands out is built
// again and the next save pass writes the board.
void MailSlideObject::keepSnapshot()
{
    if (!mDirty)
        return;
    auto now = std::make_unique<TiXmlElement>(kElementName);
    // Built before the lock is taken, because walking the whole board takes far longer than the
    // swap a save has to wait for.
    writeState(now.get());
    // The letter's element among the saved children, for its moves.
    TiXmlElement* letter = nullptr;
    if (TiXmlElement* children = now->FirstChildElement("children"); children != nullptr && mLetter.sprite != nullptr)
        for (TiXmlElement* e = children->FirstChildElement(); e != nullptr && letter == nullptr;
             e = e->NextSiblingElement()) {
            const TiXmlElement* id = e->FirstChildElement("id");
            if (id != nullptr && id->GetText() != nullptr && std::string_view(id->GetText()) == mLetter.sprite->getId())
                letter = e;
        }
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        // After the swap, now holds the old tree, which is freed when the function ends and so
        // outside the lock. The letter pointer changes under the same lock, as it points into the
        // new tree.
        std::swap(mSnapshot, now);
        mSnapshotLetter = letter;
    }
    mDirty = false;
    if (mLetter.sprite != nullptr) {
        // Records what the tree holds, so refreshLetterSnapshot can tell whether the letter has
        // moved since.
        mSnapshotLetterAt = mLetter.sprite->getPosition();
        mSnapshotLetterTurn = mLetter.sprite->getRotation();
    }
    markChanged();
}

// Main thread: only the letter moved, so only its element is written again,
// placed as the frame's save places a child (in the frame's parent space).
void MailSlideObject::refreshLetterSnapshot()
{
    Sprite* sprite = mLetter.sprite;
    // Without a letter element in the tree there is nothing to replace; the next full snapshot
    // looks for it again.
    if (sprite == nullptr || mSnapshotLetter == nullptr)
        return;
    const Vector2 local = sprite->getPosition();
    const float turn = sprite->getRotation();
    if (local == mSnapshotLetterAt && turn == mSnapshotLetterTurn)
        return;
    TiXmlElement fresh("graphic-object");
    // The shift lasts only for the save call. It is undone right after, so the letter on the board
    // stays where it was.
    sprite->setPosition(local + getPosition());
    sprite->save(&fresh);
    sprite->setPosition(local);
    {
        std::lock_guard<std::mutex> lock(mSnapshotMutex);
        // ReplaceChild deletes the old element and puts a copy of fresh in its place, so the
        // pointer must move on to the returned copy. If it fails the pointer becomes null and this
        // method rests until the next full snapshot.
        TiXmlNode* parent = mSnapshotLetter->Parent();
        TiXmlNode* replaced = parent != nullptr ? parent->ReplaceChild(mSnapshotLetter, fresh) : nullptr;
        mSnapshotLetter = replaced != nullptr ? replaced->ToElement() : nullptr;
    }
    mSnapshotLetterAt = local;
    mSnapshotLetterTurn = turn;
    markChanged();
}

// Copies the last snapshot and reads no live board data, so the lock is all it needs. Before the
// first snapshot the element stays as it came.
void MailSlideObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    std::lock_guard<std::mutex> lock(mSnapshotMutex);
    if (mSnapshot != nullptr)
        *element = *mSnapshot;
}

// ---- look-ups and building ---------------------------------------------------------

bool MailSlideObject::resolve()
{
    // Set before the look-ups, so a failed one is not repeated on each frame; load clears it
    // again.
    mResolved = true;
    std::string missing;
    mHud = BoardSupport::namedItem("HUD item", "hud-frame-id", mGameConfig.hudFrame, false, &missing);
    BoardSupport::namedItem("notify item", "notiffy-item-id", mGameConfig.itemToNotiffy, false, &missing);
    BoardSupport::namedItem("empty-nodes item", "no-reward-logic-id", emptyNodesLogicId, false, &missing);
    for (const std::string& id : mRewardLogicIds)
        BoardSupport::namedItem("reward item", "reward-logic-id", id, false, &missing);
    // One look-up for every reward: any scene, enabled or not.
    for (const auto& reward : mRewards)
        if ((reward->item = BoardSupport::namedItem("reward item", "reward-item", reward->itemId, false, &missing)) ==
            nullptr)
            break;
    if (!missing.empty()) {
        refuse(missing);
        return false;
    }
    // hudPiece adds the player's pieces to this frame, so without one there would be nothing to
    // pick up.
    if (dynamic_cast<Frame*>(mHud->peekGraphicObject()) == nullptr) {
        refuse("the HUD item \"" + mGameConfig.hudFrame + "\" has no frame");
        return false;
    }
    SceneManager* scenes = SceneManager::instance();
    mGoButton = scenes != nullptr ? scenes->findObjectRecursive(mNames.goButtonId.c_str()) : nullptr;
    mButtonsArea = scenes != nullptr ? scenes->findObjectRecursive(mNames.buttonsAreaId.c_str()) : nullptr;
    // Only the go button is required, as enableGoButton uses it without a test. A missing buttons
    // area is allowed, since followPointer tests for it.
    if (mGoButton == nullptr) {
        refuse("no go button \"" + mNames.goButtonId + "\"");
        return false;
    }
    if (mLoaded) {
        // A restored board: the HUD shows the pieces neither placed nor carried.
        std::int32_t placed = 0;
        // Fixed connections show their sprites too, but buildBoard marks their nodes inactive, so
        // they are not counted as placed pieces.
        for (const auto& n : mNodes)
            placed += n->active && n->activeSpriteTop != nullptr && n->activeSpriteTop->isVisible() ? 1 : 0;
        // With 6 elements, 2 placed and 1 carried, 3 are left: pieces 0 to 2 show and 3 to 5 are
        // hidden.
        const std::int32_t inHud =
            static_cast<std::int32_t>(mGameConfig.numberOfElements) - placed - (mSpriteOnCursor ? 1 : 0);
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(mGameConfig.numberOfElements); ++i)
            if (Sprite* piece = hudPiece(i))
                piece->setVisible(i < inHud);
    }
    return true;
}

// The gate in front of play: names are looked up once, then the board is laid out if no saved
// state brought one. The order is fixed, as buildBoard needs the HUD found by resolve. False means
// the caller must not touch nodes, letter or HUD.
bool MailSlideObject::ready()
{
    if (mBroken)
        return false;
    if (!mResolved && !resolve())
        return false;
    if (!mLoaded)
        buildBoard();
    return !mBroken && mLoaded;
}

// Looks for the id first, so sprites brought back by a load are used again instead of doubled;
// such a sprite keeps its own layer and look. A missing definition gives a blank 1 by 1 sprite, so
// callers need no null test.
Sprite* MailSlideObject::childSprite(const std::string& id, const std::string& definition, std::uint32_t layer)
{
    auto* sprite = dynamic_cast<Sprite*>(LayeredContainer<GraphicObject>::findById(id.c_str()));
    if (sprite != nullptr)
        return sprite;
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    sprite = definitions != nullptr ? definitions->createSprite(definition.c_str()) : nullptr;
    if (sprite == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A mail-slide sprite has no sprite definition, drawn blank, board: "
                      << getId() << ", sprite: \"" << definition << "\", file: " << mFile);
        sprite = new Sprite(1.0f, 1.0f);
    }
    sprite->setId(id.c_str());
    add(sprite, layer);
    return sprite;
}

// Works like childSprite, but the sprite belongs to the HUD's frame, and the result is null when
// there is no such frame.
Sprite* MailSlideObject::hudPiece(std::int32_t index)
{
    auto* hud = mHud != nullptr ? dynamic_cast<Frame*>(mHud->peekGraphicObject()) : nullptr;
    if (hud == nullptr)
        return nullptr;
    const std::string id = childId("_hud_connection_", static_cast<std::uint32_t>(index));
    auto* piece = dynamic_cast<Sprite*>(hud->LayeredContainer<GraphicObject>::findById(id.c_str()));
    if (piece != nullptr)
        return piece;
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    piece = definitions != nullptr ? definitions->createSprite(mNames.pieceSprite.c_str()) : nullptr;
    if (piece == nullptr) {
        QOR_LOG_COMPONENT(kComponent);
        QOR_LOG_ERROR("A mail-slide piece has no sprite definition, drawn blank, board: "
                      << getId() << ", sprite: \"" << mNames.pieceSprite << "\", file: " << mFile);
        piece = new Sprite(1.0f, 1.0f);
    }
    piece->setId(id.c_str());
    // Pieces stand in one column at even steps: index 2 lies at y = -31 - 2 * kPieceSpacing. A
    // piece found by id keeps its place.
    piece->setPosition(0.0f, -31.0f - kPieceSpacing * static_cast<float>(index));
    // Needs the tube distance, so no piece may be made before buildBoard has worked it out or a
    // saved state has brought it.
    piece->setWidth(static_cast<float>(mVerticalBarsOffset));
    hud->add(piece, 10);
    return piece;
}

// Takes all sprites directly in the HUD's frame, whatever their ids. Any other sprite put there
// would count as a piece and be shown by reset.
std::vector<Sprite*> MailSlideObject::hudPieces() const
{
    std::vector<Sprite*> pieces;
    auto* hud = mHud != nullptr ? dynamic_cast<Frame*>(mHud->peekGraphicObject()) : nullptr;
    if (hud == nullptr)
        return pieces;
    for (GraphicObject* child : hud->getObjects())
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            pieces.push_back(sprite);
    return pieces;
}

// Lays the board out from the definition, once. The nodes come before the letter and the fixed
// connections, which look nodes up by number.
void MailSlideObject::buildBoard()
{
    if (mLoaded || mBroken || mHud == nullptr)
        return;
    const GameConfig& c = mGameConfig;
    const float w = getWidth();
    const float h = getHeight();
    const std::uint32_t v = c.numOfVerticals;

    mHud->setEnabled(true);
    mHud->setVisible(true);
    mHud->setBlockPick(true);
    if (GraphicObject* hud = mHud->peekGraphicObject())
        hud->setTransparentPick(false);
    markForSaving(mHud);

    mHorizontalBarsOffset = kRowSpacing;
    // The width is shared among the gaps, not the tubes: 400 units and 5 tubes give 100. The
    // fraction is dropped, so on other widths the last tube can end short of the right edge.
    mVerticalBarsOffset = static_cast<std::int32_t>(w / static_cast<float>(v - 1));
    // Positions count from the middle of the board: at 400 wide with a distance of 100, the tubes
    // stand at -200, -100, 0, 100 and 200.
    const auto column = [&](std::uint32_t i) { return static_cast<float>(i * mVerticalBarsOffset) - w * 0.5f; };

    for (std::uint32_t i = 0; i < v; ++i) {
        Sprite* bar = childSprite(childId("_vertical_bar_", i + 1), mNames.barSprite, 10);
        bar->setPosition(column(i), 0.0f);
        bar->setHeight(h);
    }
    mNodes.clear();
    // With the hotspot at the middle of the left edge and the tube distance as width, a connection
    // starts at its node and reaches just to the right neighbour.
    const auto dress = [&](Sprite* sprite, const Node& n, bool visible) {
        sprite->setPosition(n.position);
        sprite->setHotspot(0.0f, 0.5f);
        sprite->setWidth(static_cast<float>(mVerticalBarsOffset));
        sprite->setVisible(visible);
    };
    for (std::uint32_t n = 1; n <= nodeCount(); ++n) {
        auto node = std::make_unique<Node>();
        node->number = n;
        // With 5 tubes, node 8 lies in column 7 % 5 = 2 and row 7 / 5 = 1.
        node->position = Vector2(column((n - 1) % v),
                                 static_cast<float>(((n - 1) / v) * kRowSpacing) - h * 0.5f);
        // The last tube is left out, having no right neighbour, and last-active itself is
        // excluded. With 5 tubes, 6 as first and 20 as last, the places are 6 to 9, 11 to 14 and
        // 16 to 19.
        if (n % v != 0 && c.firstAvailable <= n && n < c.lastAvailable) {
            node->active = true;
            node->activeSpriteTop = childSprite(childId("_active_connection_top_", n), mNames.connectionTopSprite, 6);
            node->activeSpriteBottom =
                childSprite(childId("_active_connection_bottom_", n), mNames.connectionBottomSprite, 10);
            node->unactiveSprite =
                childSprite(childId("_unactive_connection_", n), mNames.inactiveConnectionSprite, 11);
            dress(node->activeSpriteTop, *node, false);
            dress(node->activeSpriteBottom, *node, false);
            dress(node->unactiveSprite, *node, true);
            // This sprite is the area onMouseButtonPress tests, so it gets the height of the piece
            // that will lie there.
            node->unactiveSprite->setHeight(node->activeSpriteTop->getHeight());
        }
        mNodes.push_back(std::move(node));
    }
    // Not null: the starting node was checked against nodeCount() at load, and all nodes exist by
    // now.
    Node* first = node(c.startingNodeNum);
    mLetter = Letter{first, first, first, first, childSprite(childId("_letter", 0), mNames.letterSprite, 9)};
    mLetter.sprite->setPosition(first->position);
    mLetter.sprite->setRotation(kLetterTurn);
    mLetter.sprite->setVisible(true);

    std::vector<std::uint32_t> fixed;
    BoardSupport::Bounds bounds; // checked when they were read
    readNodes(&bounds, "nodes-connected-to-right", c.nodesConnectedToRight, &fixed);
    // Runs after the node loop, because connect changes the right neighbour as well.
    for (std::uint32_t t : fixed) {
        Node* n = node(t);
        if (n == nullptr)
            continue;
        // A fixed connection can lie outside the range the player may use, and its node then has
        // no sprites yet.
        if (n->activeSpriteTop == nullptr) {
            n->activeSpriteTop = childSprite(childId("_active_connection_top_", t), mNames.connectionTopSprite, 6);
            n->activeSpriteBottom =
                childSprite(childId("_active_connection_bottom_", t), mNames.connectionBottomSprite, 9);
        }
        // A fixed connection shows: the player has to see the way it gives.
        dress(n->activeSpriteTop, *n, true);
        dress(n->activeSpriteBottom, *n, true);
        if (n->unactiveSprite != nullptr)
            n->unactiveSprite->setVisible(false);
        // Inactive, so presses pass over it, reset leaves it standing, and a restored board does
        // not count it as one of the player's pieces.
        n->active = false;
        connect(t);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(c.numberOfElements); ++i)
        if (Sprite* piece = hudPiece(i))
            piece->setVisible(true);
    // A sprite of its own for the carried piece, shown by followPointer alone; the HUD pieces
    // themselves do not move.
    mObjectToDrag = childSprite(childId("_drag_object_", 0), mNames.pieceSprite, 0);
    mObjectToDrag->setWidth(static_cast<float>(mVerticalBarsOffset));
    mObjectToDrag->setVisible(false);

    mRewards.clear();
    for (std::size_t i = 0; i < kRewardCount; ++i) {
        auto reward = std::make_unique<Reward>();
        // Reward i takes id i and ending node i; readDefinition has made sure there are three of
        // each.
        reward->itemId = mRewardLogicIds[i];
        reward->item = findItem(reward->itemId);
        reward->node = static_cast<std::int32_t>(c.endingNodes[i]);
        markForSaving(reward->item);
        mRewards.push_back(std::move(reward));
    }
    mStarted = mStuck = mSpriteOnCursor = false;
    // Set last: from here on ready skips the build and the snapshot includes the play state.
    mLoaded = true;
    mDirty = true;
}

// ---- play --------------------------------------------------------------------------

void MailSlideObject::update(float seconds)
{
    if (!isEnabled())
        return;
    if (!ready()) {
        Frame::update(seconds);
        return;
    }
    if (mStarted) {
        Scene* scene = getScene();
        const bool shown = scene == nullptr || scene->isVisible();
        SoundManager* sound = SoundManager::instance();
        // The loop sounds only while the scene shows, and a board without a scene counts as shown.
        // This also starts it for a restored run, as load leaves mSoundPlaying false.
        if (!mSoundPlaying && shown && sound != nullptr) {
            const std::uint32_t loop = sound->createInstanceByName(mNames.loopSound.c_str(), kLoopGroup);
            sound->play(loop);
            mSoundPlaying = true;
        } else if (!shown && mSoundPlaying) {
            stopLoopSound();
        }
        if (mStuck) {
            // The stuck letter waits for its wriggle to end; then it goes back to the start and
            // the player can change the pieces.
            if (!BoardSupport::isRunning(kWriggleRun)) {
                mStuck = false;
                placeLetterAtStart();
                setIdle();
                stopLoopSound();
            }
        } else {
            // Arrived when the move is over, or close enough to the node: a
            // restored letter or move never lands exactly on it.
            const Vector2 to = mLetter.targetNode->position;
            const Vector2 at = mLetter.sprite->getPosition();
            const float distance = std::hypot(at.x - to.x, at.y - to.y);
            // This is also how a run begins: start plays no move, so the first update finds none
            // running and counts the letter as arrived at the starting node.
            if (!BoardSupport::isRunning(mNames.moveEffect.c_str()) || distance <= kArrivalDistance)
                onLetterArrived();
            // Asked during the moves and not only at nodes, so a reward is touched as the letter
            // passes over it.
            checkRewards();
        }
    }
    // Hidden on each frame and shown again by followPointer, so an early return there is enough to
    // keep it hidden.
    if (mObjectToDrag != nullptr)
        mObjectToDrag->setVisible(false);
    followPointer();
    Frame::update(seconds);
    // A letter between two nodes sets no flag, so most frames of a run rewrite a single element
    // instead of the whole tree.
    if (mDirty)
        keepSnapshot();
    else
        refreshLetterSnapshot();
}

void MailSlideObject::render(float x, float y)
{
    // Lets a board that is drawn before its first update appear laid out.
    if (isVisible() && !mLoaded)
        ready();
    Frame::render(x, y);
}

// Compares boxes in one common space: the letter's is shifted by the board's place, the reward's
// by its own object's. Only a reward in state 0 goes to 1, so touching it again changes nothing.
// The items are not null here, as ready has to succeed first.
void MailSlideObject::checkRewards()
{
    Rect letter;
    mLetter.sprite->getBounds(&letter);
    const Vector2 origin = localToWorld(getPosition().x, getPosition().y);
    const Rect4 a{letter.left + origin.x, letter.top + origin.y, letter.right + origin.x, letter.bottom + origin.y};
    for (const auto& reward : mRewards) {
        markForSaving(reward->item);
        GraphicObject* object = reward->item->peekGraphicObject();
        if (object == nullptr || reward->item->getState() != 0)
            continue;
        Rect bounds;
        object->getBounds(&bounds);
        const Vector2 offset = object->localToWorld(0.0f, 0.0f);
        const Rect4 b{bounds.left + offset.x, bounds.top + offset.y, bounds.right + offset.x, bounds.bottom + offset.y};
        if (rectanglesOverlap(a, b))
            reward->item->setState(1);
    }
}

// Shows the carried piece at the pointer, except over the buttons area or under any cursor other
// than "CUR_normal". It relies on update having hidden the sprite just before.
void MailSlideObject::followPointer()
{
    if (!mLoaded || !mSpriteOnCursor || mObjectToDrag == nullptr)
        return;
    CursorManager* cursors = CursorManager::instance();
    const Sprite* cursor = cursors != nullptr ? cursors->getCurrent() : nullptr;
    if (cursor != nullptr && std::string_view(cursor->getId()) != "CUR_normal")
        return;
    float x = 0.0f;
    float y = 0.0f;
    if (InputManager* input = InputManager::instance())
        input->getMousePosition(&x, &y);
    if (mButtonsArea != nullptr && mButtonsArea->hitTest(x, y))
        return;
    mObjectToDrag->setPosition(mObjectToDrag->worldToLocal(x, y));
    mObjectToDrag->setVisible(true);
}

void MailSlideObject::onLetterArrived()
{
    EffectRegistry* effects = EffectRegistry::instance();
    // An arrival by distance can come while the effect still runs. It is ended first, or it could
    // move the letter again after it has been placed.
    if (effects != nullptr && BoardSupport::isRunning(mNames.moveEffect.c_str())) {
        effects->finishEffectCategory(mNames.moveEffect.c_str());
        effects->stopEffectCategory(mNames.moveEffect.c_str());
    }
    mLetter.sprite->setPosition(mLetter.targetNode->position);
    // The order of these three lines matters, as each takes a value the next one overwrites.
    // References 3, 8, 13, 14 become 8, 13, 14, 14, and moveToNextNode works out a new last one.
    mLetter.lastNode = mLetter.actualNode;
    mLetter.actualNode = mLetter.targetNode;
    mLetter.targetNode = mLetter.afterTargetNode;
    mDirty = true;
    // Past the last node above the bottom row: with 5 tubes and 4 horizontals, nodes 26 to 30 end
    // the run.
    if (mLetter.actualNode->number > (mGameConfig.numOfHorizontals + 1) * mGameConfig.numOfVerticals)
        finishRun();
    else
        moveToNextNode();
}

// The target is already known. This picks the node after it and starts the move to the target,
// because the turn played on the way depends on both.
void MailSlideObject::moveToNextNode()
{
    const std::uint32_t v = mGameConfig.numOfVerticals;
    Node* a = mLetter.actualNode;
    Node* l = mLetter.lastNode;
    Node* t = mLetter.targetNode;
    // Neighbours in a row differ by 1 and nodes in one tube by the number of tubes, which is at
    // least 2. The gap therefore tells how the letter came in.
    const auto gap = [](const Node* p, const Node* q) {
        return std::llabs(static_cast<long long>(p->number) - static_cast<long long>(q->number));
    };
    // A node joined on both sides gives no single way on to a letter from above, so it sticks.
    // Coming from the side the gap is 1 and the letter goes straight through.
    if (a->connectedTo == 2 && gap(a, l) > 1) {
        mLetter.sprite->setRotation(0.0f);
        mStuck = true;
        mLetter.afterTargetNode = node(mGameConfig.startingNodeNum);
        std::vector<void*> arguments{mLetter.sprite, const_cast<char*>(kWriggleWords)};
        BoardSupport::playEffect(kWriggleEffect, kWriggleRun, &arguments, 2);
        return;
    }
    const std::int64_t tn = t->number;
    Node* n = nullptr;
    // There is no row below the bottom one, so the starting node stands in. In all other cases the
    // target has a node below it, which the fallback relies on.
    if (t->number > (mGameConfig.numOfHorizontals + 1) * v) {
        n = node(mGameConfig.startingNodeNum);
    } else if (t->connectedTo == 2 && t != a) {
        // Mirrors the letter's node across the target: from 12 to 13 gives 14, on in the same
        // direction. With 5 tubes, 8 to 13 gives 18, but on arrival at 13 the check above makes
        // the letter stick.
        n = node(2 * tn - static_cast<std::int64_t>(a->number));
    } else if (t->connectedTo == 1 || t->connectedTo == -1) {
        // Follows the one connection of the target: 1 leads to the next number, -1 to the one
        // before.
        n = node(tn + t->connectedTo);
        // The letter has just crossed this connection: from 12 to 13 with -1 would lead back to
        // 12, so it goes down instead.
        if (n == a)
            n = nullptr;
    }
    // Straight down: no connection, one that leads back, or the start step
    // (the letter has not moved yet, so it has no direction).
    if (n == nullptr)
        n = node(tn + v);
    mLetter.afterTargetNode = n;

    const auto whole = [](float value) { return static_cast<std::int32_t>(value); };
    // Whole numbers, so a rounding difference between two nodes of one tube or row is not taken
    // for a corner.
    const std::int32_t dxN = whole(n->position.x - a->position.x);
    const std::int32_t dyT = whole(t->position.y - a->position.y);
    const std::int32_t dyN = whole(n->position.y - a->position.y);
    float turn = 0.0f;
    // A turn is needed only if the node after next differs in both x and y, which means a corner
    // at the target. With 5 tubes, 8 to 13 to 14 goes down and then right and gives -90; 13 to 14
    // to 19 goes right and then down and gives 90, which takes the first turn back.
    if (n->number != 1 && dxN != 0 && dyN != 0) {
        if (dyT != 0)
            turn = dxN >= 0 ? -90.0f : 90.0f;
        else
            turn = dxN >= 0 ? 90.0f : -90.0f;
    }
    const std::int32_t d = std::abs(whole(t->position.x - a->position.x)) + std::abs(whole(t->position.y - a->position.y));
    // Happens at the first step of a run, when the target is still the starting node. Nothing is
    // played, and the next update counts as an arrival again, this time with the node after it
    // worked out.
    if (d == 0)
        return;
    // 100 units at speed 50 take 2. The speed cannot be 0, as readDefinition refuses anything
    // below kLeastSpeed.
    const float duration = static_cast<float>(d) / mGameConfig.moveSpeed;
    const std::string words =
        streamed(t->position.x) + " " + streamed(t->position.y) + " " + streamed(duration) + " " + streamed(turn);
    // The list holds only a pointer into words, so the string has to live until playEffect
    // returns.
    std::vector<void*> arguments{mLetter.sprite, const_cast<char*>(words.c_str())};
    BoardSupport::playEffect(mNames.moveEffect, EffectShape::SubjectWords, {"move-effect", mFile.c_str()},
                             mNames.moveEffect.c_str(), &arguments, 2);
}

// Ends a run in the bottom row. An ending node sets its reward to 3, but only a reward that start
// marked as pushed; another tube reports to the empty-nodes item. Either way the letter goes back
// to the start.
void MailSlideObject::finishRun()
{
    stopLoopSound();
    const std::uint32_t at = mLetter.actualNode->number;
    const auto& ending = mGameConfig.endingNodes;
    if (std::find(ending.begin(), ending.end(), at) != ending.end()) {
        const auto reward = std::find_if(mRewards.begin(), mRewards.end(),
                                         [at](const auto& r) { return r->node == static_cast<std::int32_t>(at); });
        // Told once: a second arrival at a won box changes nothing.
        if (reward != mRewards.end() && (*reward)->pushed)
            BoardSupport::setStateOnChange((*reward)->item, 3);
    } else if (qor::pa::PAItem* empty = findItem(emptyNodesLogicId)) {
        // The state is the tube, counted from 0: with 5 tubes, node 28 gives 27 % 5 = 2.
        empty->setState(static_cast<std::int32_t>((at - 1) % mGameConfig.numOfVerticals));
    }
    placeLetterAtStart();
    setIdle();
}

// All four references are set to one node, so the letter has no direction; moveToNextNode takes
// this as the beginning of a run.
void MailSlideObject::placeLetterAtStart()
{
    Node* first = node(mGameConfig.startingNodeNum);
    mLetter.lastNode = mLetter.actualNode = mLetter.targetNode = mLetter.afterTargetNode = first;
    mLetter.sprite->setPosition(first->position);
    mDirty = true;
}

// Undoes the locks set by start: the HUD and the go button can be used again.
void MailSlideObject::setIdle()
{
    mStarted = false;
    mHud->setEnabled(true);
    enableGoButton(true);
    mDirty = true;
}

// A disabled button that still looked pressable would invite a click.
void MailSlideObject::enableGoButton(bool enabled)
{
    // Needs a go button found by resolve. One that is not a Button is only enabled or disabled,
    // with no change of its look.
    mGoButton->setEnabled(enabled);
    if (auto* button = dynamic_cast<Button*>(mGoButton))
        button->setState(enabled ? Button::STATE_NORMAL : Button::STATE_DISABLED);
}

void MailSlideObject::stopLoopSound()
{
    if (SoundManager* sound = SoundManager::instance()) {
        // The ids are copied out first, because the loop takes instances out of the group it would
        // otherwise be walking.
        std::vector<std::uint32_t> ids;
        sound->getGroupInstances(kLoopGroup, ids);
        for (std::uint32_t id : ids) {
            sound->removeFromGroup(id, kLoopGroup);
            sound->stop(id);
        }
    }
    mSoundPlaying = false;
    mDirty = true;
}

// Joins a node to its right neighbour and keeps what each already has on its other side.
// Connecting 12 and then 13 leaves 12 at 1, 13 at 2 and 14 at -1. It may run only once per
// connection: a second call would set both ends to 2.
void MailSlideObject::connect(std::uint32_t number)
{
    Node* n = node(number);
    Node* right = node(static_cast<std::int64_t>(number) + 1);
    if (n == nullptr || right == nullptr)
        return;
    n->connectedTo = n->connectedTo == 0 ? 1 : 2;
    right->connectedTo = right->connectedTo == 0 ? -1 : 2;
}

// The exact reverse of connect, for a connection that stands. With 12, 13 and 14 at 1, 2 and -1,
// taking 12 away leaves 0, 1 and -1, so the connection from 13 to 14 remains.
void MailSlideObject::disconnect(std::uint32_t number)
{
    Node* n = node(number);
    Node* right = node(static_cast<std::int64_t>(number) + 1);
    if (n == nullptr || right == nullptr)
        return;
    n->connectedTo = n->connectedTo == 2 ? -1 : 0;
    right->connectedTo = right->connectedTo == 2 ? 1 : 0;
}

// ---- pointer -----------------------------------------------------------------------

void MailSlideObject::subscribeInput()
{
    DragBoardInput::subscribe(*this);
}

void MailSlideObject::unsubscribeInput()
{
    DragBoardInput::unsubscribe(*this);
}

// Offers the press to the connection areas, then to the HUD pieces; if neither uses it, a carried
// piece goes back to the HUD. The result is true only for a left press on the board itself.
bool MailSlideObject::onMouseButtonPress(const MouseButtonPressEvent* event)
{
    if (event == nullptr)
        return false;
    Frame::onMouseButtonPress(event);
    if (!isEnabled() || !ready())
        return false;
    const float x = event->mPosition.x;
    const float y = event->mPosition.y;
    const bool left = event->mButton == 0;
    // Child sprites are placed relative to the board, so the pointer is shifted by the board's
    // position before they are tested.
    const float lx = x - getPosition().x;
    const float ly = y - getPosition().y;
    bool handled = false;
    bool giveBack = true;
    if (left && hitTest(x, y)) {
        for (const auto& n : mNodes)
            if (n->active && n->unactiveSprite != nullptr && n->unactiveSprite->hitTest(lx, ly)) {
                // During a run the press changes nothing, but it still counts as used.
                if (!mStarted)
                    onNodePressed(n.get());
                giveBack = false;
                break;
            }
        handled = true;
    }
    GraphicObject* hud = mHud->peekGraphicObject();
    if (left && hud != nullptr && hud->isVisible() && hud->hitTest(x, y)) {
        const float hx = x - hud->getPosition().x;
        const float hy = y - hud->getPosition().y;
        for (Sprite* piece : hudPieces())
            if (piece->hitTest(hx, hy)) {
                // Assumed to be used; onHudPiecePressed sets it back to true when it can do
                // nothing with the press.
                giveBack = false;
                onHudPiecePressed(piece, &giveBack);
            }
    }
    // Read after the handlers above, so a piece picked up by this very press stays in hand. A left
    // press gives the piece back even while it is hidden, another button only while it is drawn.
    if (mSpriteOnCursor && (mObjectToDrag->isVisible() || left) && giveBack) {
        mSpriteOnCursor = false;
        if (SoundManager* sound = SoundManager::instance())
            sound->playSoundByName(mNames.placeSound.c_str(), kSoundGroup);
        // Any hidden piece will do, as only the number of visible ones counts.
        for (Sprite* piece : hudPieces())
            if (!piece->isVisible()) {
                piece->setVisible(true);
                break;
            }
    }
    mDirty = true; // the frame's update keeps the snapshot
    return handled;
}

// Swaps a piece between pointer and node, with the visibility of the top sprite as the record of
// whether one lies there. An empty place pressed with an empty hand, or a filled one with a
// carried piece, stays as it is.
void MailSlideObject::onNodePressed(Node* node)
{
    if (node == nullptr || mStarted || node->activeSpriteTop == nullptr)
        return;
    SoundManager* sound = SoundManager::instance();
    if (!node->activeSpriteTop->isVisible() && mSpriteOnCursor) {
        mSpriteOnCursor = false;
        if (sound != nullptr)
            sound->playSoundByName(mNames.placeSound.c_str(), kSoundGroup);
        node->activeSpriteTop->setVisible(true);
        node->activeSpriteBottom->setVisible(true);
        connect(node->number);
    } else if (node->activeSpriteTop->isVisible() && !mSpriteOnCursor) {
        node->activeSpriteTop->setVisible(false);
        node->activeSpriteBottom->setVisible(false);
        mSpriteOnCursor = true;
        if (sound != nullptr)
            sound->playSoundByName(mNames.pickSound.c_str(), kSoundGroup);
        disconnect(node->number);
    }
    mDirty = true;
}

// A hidden HUD piece still marks a free place: pressing it with a piece in hand puts that piece
// back there. The other mismatches set giveBack, so a visible piece pressed while carrying one
// returns the carried piece.
void MailSlideObject::onHudPiecePressed(Sprite* piece, bool* giveBack)
{
    if (piece == nullptr || mStarted)
        return;
    SoundManager* sound = SoundManager::instance();
    if (piece->isVisible() && !mSpriteOnCursor) {
        piece->setVisible(false);
        mSpriteOnCursor = true;
        if (sound != nullptr)
            sound->playSoundByName(mNames.pickSound.c_str(), kSoundGroup);
    } else if (!piece->isVisible() && mSpriteOnCursor) {
        piece->setVisible(true);
        mSpriteOnCursor = false;
        if (sound != nullptr)
            sound->playSoundByName(mNames.placeSound.c_str(), kSoundGroup);
    } else if (giveBack != nullptr) {
        *giveBack = true;
    }
    mDirty = true;
}

// ---- commands ----------------------------------------------------------------------

void MailSlideObject::start()
{
    // The go button is looked up here too: a start before the first update
    // finds it.
    if (!ready() || mStarted)
        return;
    // finishRun looks at pushed and not at the item's state, so a reward in state 2 has to be
    // noted before the letter leaves. The flag is saved with the board and not cleared by reset.
    for (const auto& reward : mRewards)
        if (!reward->pushed && reward->item->getState() == 2)
            reward->pushed = true;
    mLetter.sprite->setRotation(kLetterTurn);
    // The pieces stay fixed while the letter moves; setIdle gives the HUD back when the run ends.
    mHud->setEnabled(false);
    mStarted = true;
    enableGoButton(false);
    mDirty = true;
    // Taken at once rather than at the next update, so a save in between already holds the started
    // run.
    keepSnapshot();
}

// Ends any run, takes up the player's pieces and leaves the fixed connections. Rewards keep their
// state.
void MailSlideObject::reset()
{
    if (!ready())
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    if (effects != nullptr && BoardSupport::isRunning(mNames.moveEffect.c_str())) {
        effects->finishEffectCategory(mNames.moveEffect.c_str());
        effects->stopEffectCategory(mNames.moveEffect.c_str());
    }
    if (BoardSupport::isRunning(kWriggleRun))
        ActionManager::instance()->removeCategory(kWriggleRun);
    stopLoopSound();
    mStuck = false;
    // Only after the move and the wriggle have been ended, or they could carry the letter away
    // from the start again.
    placeLetterAtStart();
    mLetter.sprite->setRotation(kLetterTurn);
    // disconnect is called only where a piece really lies, since for an empty place it would spoil
    // the links of the neighbours.
    for (const auto& n : mNodes)
        if (n->active && n->activeSpriteTop != nullptr && n->activeSpriteTop->isVisible()) {
            n->activeSpriteTop->setVisible(false);
            n->activeSpriteBottom->setVisible(false);
            disconnect(n->number);
        }
    // All nodes are empty by now and the carried piece is dropped below, so showing the whole set
    // keeps the number of pieces right.
    for (Sprite* piece : hudPieces())
        piece->setVisible(true);
    setIdle();
    mObjectToDrag->setVisible(false);
    mSpriteOnCursor = false;
    keepSnapshot();
}

void MailSlideObject::skip()
{
    // Calls resolve but not ready, so a board not laid out yet is left alone instead of being
    // built only to be skipped.
    if (mBroken || !mLoaded || (!mResolved && !resolve()))
        return;
    stopLoopSound();
    // A carried piece goes back to the HUD rather than vanish.
    if (mSpriteOnCursor)
        for (Sprite* piece : hudPieces())
            if (!piece->isVisible()) {
                piece->setVisible(true);
                break;
            }
    if (mObjectToDrag != nullptr)
        mObjectToDrag->setVisible(false);
    mSpriteOnCursor = false;
    BoardSupport::setStateOnChange(findItem(mGameConfig.itemToNotiffy), 1);
    // Writes a new tree because stopLoopSound has set mDirty above.
    keepSnapshot();
}

// Silences the loop without ending the run; the next update with a visible scene starts the sound
// again.
void MailSlideObject::onLostFocus()
{
    stopLoopSound();
    keepSnapshot();
}

namespace {

MailSlideObject* boardOf(const char* owner, const char* parameter)
{
    return BoardSupport::requireBoardNamedBy<MailSlideObject>(owner, parameter, "a mail-slide board's item");
}

void actionLostFocus(const char* parameter)
{
    if (MailSlideObject* board = boardOf("ActionMailSlideGameLostFocus", parameter))
        board->onLostFocus();
}

void actionStart(const char* parameter)
{
    if (MailSlideObject* board = boardOf("ActionStartMailSlideGame", parameter))
        board->start();
}

void actionReset(const char* parameter)
{
    if (MailSlideObject* board = boardOf("ActionResetMailSlideGame", parameter))
        board->reset();
}

void actionSkip(const char* parameter)
{
    if (MailSlideObject* board = boardOf("ActionSkipMailSlideGame", parameter))
        board->skip();
}

} // namespace

std::span<const GameCallbackEntry> MailSlideObject::callbacks()
{
    // Each handler finds its board through the item its parameter names, so several boards can
    // share these commands. The table is static because the returned span points into it.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionMailSlideGameLostFocus", &actionLostFocus},
        {"ActionStartMailSlideGame", &actionStart},
        {"ActionResetMailSlideGame", &actionReset},
        {"ActionSkipMailSlideGame", &actionSkip},
    };
    return kAll;
}

} // namespace qor::gui
