/*
 * Turns the word lists of effect calls into action graphs that move, turn, scale, fade, hide or
 * delete graphic objects. A typical builder resolves its subject or items, checks the word count,
 * reads the numbers and adds nodes to an EffectBuilder, whose release hands over the graph; a null
 * return means nothing is played. Nodes chained to the root run side by side, others wait for the
 * node they are chained to. Some builders also change an object at once, before the graph starts,
 * so the order of those steps matters. The table at the end ties each effect name to its builder
 * and argument shape.
 */
#include "MoveAndFadeEffects.h"

#include "ActionAlphaTo.h"
#include "ActionDeleteObject.h"
#include "ActionMove.h"
#include "ActionMovePath.h"
#include "ActionRotate.h"
#include "ActionScaleTo.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "Curve.h"
#include "CursorManager.h"
#include "EffectBuilder.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "Vector2.h"

#include <numbers>
#include <string>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;
// The parent for steps that start with the graph; rotate and fade use it when the caller names no
// other.
constexpr std::uint32_t kRoot = EffectBuilder::kRoot;

void logMissing(const char* owner, const std::string& what, const char* outcome)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what << ", " << outcome);
}

// Number words: one that does not read is logged by the reader and leaves
// the value at its default, as the data expects.
float number(qor::WordListReader& words, std::size_t index, float fallback = 0.0f)
{
    // A word past the end is not read at all, so a left-out optional word gives the fallback
    // without a log line.
    float value = fallback;
    if (index < words.size())
        words.read(index, &value);
    return value;
}

// Returns a copy, and an empty string for an index past the end.
std::string word(qor::WordListReader& words, std::size_t index)
{
    return index < words.size() ? words.getWords()[index] : std::string();
}

// A tag's items in the order they joined it, so effects that take them one
// after another play the same way in every run; empty for an unknown tag.
const std::vector<qor::pa::PAItem*>& tagItems(const std::string& tag)
{
    // Static because the function returns a reference, which must outlive the call; a missing
    // manager, registry or tag ends at this list, so callers can loop without a null check.
    static const std::vector<qor::pa::PAItem*> kNone;
    const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = manager != nullptr ? manager->getTagRegistry() : nullptr;
    const std::vector<qor::pa::PAItem*>* items = tags != nullptr ? tags->findTagItemsInJoinOrder(tag) : nullptr;
    return items != nullptr ? *items : kNone;
}

// The item's graphic object, taken through the item so the save writer sees it.
GraphicObject* graphicOf(const char* owner, qor::pa::PAItem* item)
{
    // A null item gives null silently; a log line is written just for an item that exists but has
    // no graphic object.
    GraphicObject* object = item != nullptr ? item->getGraphicObject() : nullptr;
    if (item != nullptr && object == nullptr)
        logMissing(owner, "item \"" + item->getIdString() + "\" has no graphic object", "it is left out");
    return object;
}

// The angle is an amount to turn by, not a target, which is why buildRotateHandle subtracts the
// current rotation first. The returned node lets the caller chain the next step to it.
std::uint32_t rotate(EffectBuilder& b, GraphicObject* object, float radians, float seconds, std::uint32_t easing,
                     std::uint32_t after = kRoot)
{
    const std::uint32_t node = b.addNode<qor::ActionRotate>(object, radians, seconds, easing, nullptr, 0u);
    b.chain(after, node);
    return node;
}

// Unlike the angle of rotate, the alpha is a target value. A duration of 0 serves as an immediate
// reset, as at the end of buildSpotPickItem.
std::uint32_t fade(EffectBuilder& b, GraphicObject* object, float alpha, float seconds, std::uint32_t easing,
                   std::uint32_t after = kRoot)
{
    const std::uint32_t node = b.addNode<qor::ActionAlphaTo>(object, alpha, seconds, easing, nullptr, 0u);
    b.chain(after, node);
    return node;
}

// Uses one factor for both axes, again as a target. There is no default parent, so a caller must
// say when the step starts.
std::uint32_t scale(EffectBuilder& b, GraphicObject* object, float to, float seconds, std::uint32_t easing,
                    std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionScaleTo>(object, to, to, seconds, easing, nullptr, 0u);
    b.chain(after, node);
    return node;
}

// Moves of a sprite or object by or to (word 0, word 1) in word 2 seconds.
struct MoveSpec {
    // The condition text handed to the subject lookup.
    const char* check;
    // How a new play treats a graph of its category that is already running.
    CategoryPolicy policy;
    std::uint32_t easing;
    // True reads words 0 and 1 as a point, false as an offset from where the object stands.
    bool absolute;
};

ActionGraph* buildMove(const char* owner, const MoveSpec& spec, const char* runName,
                       EffectRegistry::Arguments* arguments)
{
    // The expected words are described to suit the mode, since both kinds of move share this code.
    EffectArguments args(owner, arguments, spec.absolute ? "x, y and a duration" : "dx, dy and a duration");
    auto* object = args.subject<GraphicObject>(spec.check);
    if (object == nullptr || !args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float x = number(words, 0);
    const float y = number(words, 1);
    const float seconds = number(words, 2);
    EffectBuilder b(runName, spec.policy);
    // With Keep, a play that is already running wins. The builder is released before a move is
    // added, because a second offset on top of the running one would carry the sprite too far.
    if (b.isKept())
        return b.release();
    if (spec.absolute)
        b.moveTo(object, x, y, seconds, spec.easing);
    else
        b.moveBy(object, x, y, seconds, spec.easing);
    return b.release();
}

// A repeated play while the sprite moves is ignored.
ActionGraph* buildMoveBy(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildMove("EffectMoveBy", {"sprite != NULL", CategoryPolicy::Keep, qor::EASEINOUT, false}, runName,
                     arguments);
}

ActionGraph* buildLinearMoveBy(const char* runName, EffectRegistry::Arguments* arguments)
{
    // With None a repeat is not dropped as it is in buildMoveBy, so the offsets of overlapping
    // plays add up.
    return buildMove("EffectLinearMoveBy", {"sprite != NULL", CategoryPolicy::None, qor::LINEAR, false}, runName,
                     arguments);
}

// Both offsets are taken at build time, so two plays before the first ends
// add up and overshoot.
ActionGraph* buildMoveTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    // For example, an object sent from x 0 to 100 and played again when it stands at 40 takes a
    // second offset of 60 and ends at 100 + 60 = 160.
    return buildMove("EffectMoveTo", {"object != NULL", CategoryPolicy::None, qor::EASEINOUT, true}, runName,
                     arguments);
}

// Out and back; with the loop flag for as long as the category lives.
ActionGraph* buildLinearMoveReturnBy(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectLinearMoveReturnBy";
    EffectArguments args(kOwner, arguments, "dx, dy [, duration out [, duration back [, loop flag]]]");
    auto* sprite = args.subject<GraphicObject>("sprite != NULL");
    if (sprite == nullptr || !args.words().atLeast(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float dx = number(words, 0);
    const float dy = number(words, 1);
    // The loop flag is the fifth word and stays false when it is left out.
    bool loop = false;
    if (words.size() > 4)
        words.read(4, &loop);
    EffectBuilder b(runName, CategoryPolicy::None);
    // A missing duration reads as 0, so a call with just dx and dy goes out and back in no time.
    const std::uint32_t out = b.moveBy(sprite, dx, dy, number(words, 2), qor::LINEAR);
    // Chained to the way out and using the negated offset, so a cycle ends where it began and
    // repeated laps do not drift.
    const std::uint32_t back = b.moveBy(sprite, -dx, -dy, number(words, 3), qor::LINEAR, out);
    // The end of the way back starts the way out again, which closes the cycle.
    if (loop)
        b.loopBack(back, out);
    return b.release();
}

// The letter flies to its slot and turns into place in the last 15 % of
// the flight.
ActionGraph* buildLetterMoveToNode(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectLetterMoveToNode";
    EffectArguments args(kOwner, arguments, "x, y, a duration and an angle in degrees");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr || !args.words().exactly(4))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float seconds = number(words, 2);
    EffectBuilder b(runName, CategoryPolicy::None);
    // The flight and the wait below both hang on the root, so they run side by side and the turn
    // falls within the flight.
    b.moveTo(object, number(words, 0), number(words, 1), seconds, qor::LINEAR);
    // The turn starts at 85 % of the flight and lasts a fixed 0.15 s. With a 1 s flight both end
    // together; with a 2 s flight the turn runs from 1.7 s to 1.85 s.
    const std::uint32_t wait = b.addNode<qor::ActionWait>(seconds * 0.85f);
    b.chain(kRoot, wait);
    // The factor converts degrees to radians, so 90 becomes about 1.5708. The object turns by this
    // angle from the rotation it has, not to it.
    rotate(b, object, number(words, 3) * 0.0174533f, 0.15f, qor::LINEAR, wait);
    return b.release();
}

// The object jumps to the cursor before the first frame, then flies to the point.
ActionGraph* buildMoveFromCursorTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMoveFromCursorTo";
    EffectArguments args(kOwner, arguments, "x, y and a duration");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr || !args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    qor::CursorManager* cursors = qor::CursorManager::instance();
    const qor::Sprite* cursor = cursors != nullptr ? cursors->getCurrent() : nullptr;
    // This has to happen before moveTo is called, because moveTo works out its offset from the
    // object's position at build time; a later jump would shift the end point too.
    if (cursor != nullptr)
        object->setPosition(cursor->getPosition());
    else
        logMissing(kOwner, "no cursor object", "the object flies from where it stands");
    EffectBuilder b(runName, CategoryPolicy::None);
    b.moveTo(object, number(words, 0), number(words, 1), number(words, 2), qor::EASEINOUT);
    return b.release();
}

// A cut-scene item's object moved to or by (word 1, word 2) in word 3 seconds.
ActionGraph* buildCutsceneMove(const char* owner, bool absolute, const char* runName,
                               EffectRegistry::Arguments* arguments)
{
    EffectArguments args(owner, arguments, absolute ? "an item id, x, y and a duration"
                                                    : "an item id, dx, dy and a duration");
    if (!args.words().exactly(4))
        return nullptr;
    qor::WordListReader& words = args.words();
    EffectBuilder b(runName, CategoryPolicy::None);
    // Unlike most subjects here, the object is named by an item id in word 0, so the numbers start
    // at word 1.
    GraphicObject* object = EffectObjects::itemGraphic(owner, word(words, 0).c_str());
    // The builder already exists, so an unknown item gives back a graph without a move, whereas a
    // wrong word count returns null.
    if (object == nullptr)
        return b.release();
    const float x = number(words, 1);
    const float y = number(words, 2);
    const float seconds = number(words, 3);
    if (absolute)
        b.moveTo(object, x, y, seconds, qor::EASEINOUT);
    else
        b.moveBy(object, x, y, seconds, qor::EASEINOUT);
    return b.release();
}

ActionGraph* buildCutsceneMoveTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildCutsceneMove("EffectCutsceneMoveTo", true, runName, arguments);
}

ActionGraph* buildCutsceneMoveBy(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildCutsceneMove("EffectCutsceneMoveBy", false, runName, arguments);
}

// "true" (the default) slides the HUD 500 up and out, "false" brings it back.
ActionGraph* buildHudSlide(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHudSlide";
    EffectArguments args(kOwner, arguments, "a flag");
    if (!args.words().exactly(1))
        return nullptr;
    bool out = true;
    args.words().read(0, &out);
    const std::vector<qor::pa::PAItem*>& items = tagItems(MoveAndFadeEffects::kHudTag);
    // Tested before the builder is made, so an unknown or empty tag yields null rather than an
    // empty graph.
    if (items.empty()) {
        logMissing(kOwner, std::string("no item carries \"") + MoveAndFadeEffects::kHudTag + "\"", "nothing slides");
        return nullptr;
    }
    EffectBuilder b(runName, CategoryPolicy::None);
    // The items slide together, each by the same relative offset. Nothing checks whether the HUD
    // is already out: two slides out put it 1000 up, and it takes two slides back to undo them.
    for (qor::pa::PAItem* item : items)
        if (GraphicObject* object = graphicOf(kOwner, item))
            b.moveBy(object, 0.0f, out ? -500.0f : 500.0f, 0.5f, out ? qor::EASEOUT : qor::EASEIN);
    return b.release();
}

// Whether y is the bar's rest position of this option; an option that is
// missing or can't be read (logged) names no position.
bool restsAt(const char* key, float y)
{
    float value = 0.0f;
    // The comparison is exact, so a bar found between its two positions, as during a move, does
    // not count as resting. The value is compared only after a successful read, so the 0 it starts
    // with can't pass for a position.
    return GlobalOptions::readNumber("PuzzleAdventure", key, &value, false) && value == y;
}

// The bar moves only from rest at one of its two positions, and never while
// a padlock is shown.
ActionGraph* buildMoveInventory(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMoveInventory";
    const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    if (scenes != nullptr && scenes->countVisiblePadlocks() > 0)
        return nullptr;
    // The option may be absent; the lookup below then gets an empty id instead of a null pointer.
    const char* frameId = GlobalOptions::instance()->getValue("PuzzleAdventure", "InventoryFrame");
    const GraphicObject* frame = EffectObjects::sceneObject(kOwner, frameId != nullptr ? frameId : "");
    if (frame == nullptr)
        return nullptr;
    // The frame named in the options decides whether the bar rests, while the object that is moved
    // is the effect's subject.
    const float y = frame->getPosition().y;
    if (!restsAt("InventoryVisibleY", y) && !restsAt("InventoryHideY", y))
        return nullptr;
    // Made after the checks above, so a play they turn down does not reach the Remove policy and a
    // move in progress goes on.
    EffectBuilder b(runName, CategoryPolicy::Remove);
    EffectArguments args(kOwner, arguments, "x, y and a duration");
    auto* sprite = args.subject<GraphicObject>("sprite != NULL");
    if (sprite == nullptr || !args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    b.moveTo(sprite, number(words, 0), number(words, 1), number(words, 2), qor::EASEINOUT);
    return b.release();
}

// The handle turns to the absolute angle from where it stands.
ActionGraph* buildRotateHandle(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectRotateHandle", arguments, "an angle in degrees and a duration");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr || !args.words().exactly(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    EffectBuilder b(runName, CategoryPolicy::None);
    // The node turns by an amount, so the current angle is taken off: a handle at 30 degrees asked
    // for 90 turns by 60. The difference is not reduced to the shorter way round, so going from
    // 350 to 10 turns back through 340 degrees.
    rotate(b, object, number(words, 0) * kPi / 180.0f - object->getRotation(), number(words, 1), qor::EASEINOUT);
    return b.release();
}

// Every named item fades together; ids that name no item are skipped.
ActionGraph* buildFadeTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectFadeTo";
    EffectArguments args(kOwner, arguments, "a duration, an alpha and item ids");
    if (!args.words().atLeast(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float seconds = number(words, 0);
    const float alpha = number(words, 1);
    EffectBuilder b(runName, CategoryPolicy::None);
    // The ids start at word 2. With no ids the loop does not run and the graph has no fades.
    for (std::size_t i = 2; i < words.size(); ++i)
        if (GraphicObject* object = EffectObjects::itemGraphic(kOwner, word(words, i).c_str()))
            fade(b, object, alpha, seconds, qor::LINEAR);
    return b.release();
}

ActionGraph* buildFadeObjectTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectFadeObjectTo", arguments, "a duration and an alpha");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr || !args.words().atLeast(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    EffectBuilder b(runName, CategoryPolicy::None);
    // The words hold the duration first and the alpha second, the reverse of the order fade takes
    // them in.
    fade(b, object, number(words, 1), number(words, 0), qor::LINEAR);
    return b.release();
}

ActionGraph* buildCutsceneFadeTagTo(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectCutsceneFadeTagTo";
    EffectArguments args(kOwner, arguments, "a tag, a duration and an alpha");
    if (!args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    const float seconds = number(words, 1);
    const float alpha = number(words, 2);
    EffectBuilder b(runName, CategoryPolicy::None);
    // An unknown tag gives an empty list, so the result is a graph without fades and not null.
    for (qor::pa::PAItem* item : tagItems(word(words, 0)))
        if (GraphicObject* object = graphicOf(kOwner, item))
            fade(b, object, alpha, seconds, qor::LINEAR);
    return b.release();
}

// Half a second, then each item of the tag in the order it joined the tag
// fades and waits its own pause before the next one starts.
ActionGraph* buildCutsceneFadeTagToOneByOne(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectCutsceneFadeTagToOneByOne";
    EffectArguments args(kOwner, arguments, "a tag, a duration, an alpha and a pause per item");
    if (!args.words().atLeast(4))
        return nullptr;
    qor::WordListReader& words = args.words();
    const std::string tag = word(words, 0);
    const std::vector<qor::pa::PAItem*>& items = tagItems(tag);
    // Each item needs its own pause after the three leading words, so a tag with 3 items takes
    // exactly 6 words. The subtraction can't wrap below zero because at least 4 words were
    // required above. A tag without items fails here as well, since there is at least one pause.
    if (items.size() != words.size() - 3) {
        logMissing(kOwner,
                   "itemList->size() == values.size()-3 failed: tag \"" + tag + "\" holds " +
                       std::to_string(items.size()) + " item(s) for " + std::to_string(words.size() - 3) +
                       " pause(s)",
                   "nothing is played");
        return nullptr;
    }
    const float seconds = number(words, 1);
    const float alpha = number(words, 2);
    EffectBuilder b(runName, CategoryPolicy::None);
    // From here on previous is the node the next fade waits for; it moves from pause to pause, and
    // so the fades run one after another.
    std::uint32_t previous = b.addNode<qor::ActionWait>(0.5f);
    b.chain(kRoot, previous);
    for (std::size_t k = 0; k < items.size(); ++k) {
        GraphicObject* object = graphicOf(kOwner, items[k]);
        // A skipped item leaves previous as it is, so the next fade follows the last one that was
        // added. The pause index still goes by k, so later items keep their own pauses.
        if (object == nullptr)
            continue;
        // With a fade of 1 s and a first pause of 0.2 s, the first item fades from 0.5 s to 1.5 s
        // and the second starts at 1.7 s.
        const std::uint32_t faded = fade(b, object, alpha, seconds, qor::LINEAR, previous);
        const std::uint32_t pause = b.addNode<qor::ActionWait>(number(words, 3 + k));
        b.chain(faded, pause);
        previous = pause;
    }
    return b.release();
}

// A marker where the player clicked, fading out in 2 s, then deleted.
ActionGraph* buildMiniGameWrongClick(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMiniGameWrongClick";
    EffectArguments args(kOwner, arguments, "none");
    auto* board = args.subject<GraphicObject>("board != NULL");
    if (board == nullptr)
        return nullptr;
    // The marker is added to the board's scene, so a board outside a scene has nowhere to show it.
    qor::Scene* scene = board->getScene();
    if (scene == nullptr) {
        logMissing(kOwner, "board \"" + board->getIdString() + "\" is in no scene", "no marker is shown");
        return nullptr;
    }
    // Asked first, so the missing definition makes one line, the effect's.
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    qor::Sprite* marker = definitions->find(MoveAndFadeEffects::kWrongClickSprite) != nullptr
                              ? definitions->createSprite(MoveAndFadeEffects::kWrongClickSprite)
                              : nullptr;
    if (marker == nullptr) {
        logMissing(kOwner, std::string("no sprite \"") + MoveAndFadeEffects::kWrongClickSprite + "\"",
                   "no marker is shown");
        return nullptr;
    }
    // The id depends on the board alone, so clicks in quick succession give several markers with
    // the same id. The delete step below is unaffected, as it is given the marker itself.
    marker->setId((MoveAndFadeEffects::kWrongClickPrefix + board->getIdString()).c_str());
    Vector2 pointer;
    if (qor::InputManager* input = qor::InputManager::instance())
        input->getMousePosition(&pointer.x, &pointer.y);
    marker->setPosition(pointer);
    marker->setVisible(true);
    scene->add(marker, 5);
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t faded = fade(b, marker, 0.0f, 2.0f, qor::EASEOUT);
    // The deletion must be chained to the fade: started from the root it would remove the marker
    // while the fade still works on it.
    b.chain(faded, b.addNode<qor::ActionDeleteObject>(marker));
    return b.release();
}

// `node` runs again each time it ends (the builder relays it through a
// wait of no time).
void repeat(EffectBuilder& b, std::uint32_t node)
{
    b.loopBack(node, node);
}

// A random look and, when it moves, a closed random loop in the area with a
// steady spin, lap after lap until its category goes.
ActionGraph* buildSpotMoveItem(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectSpotMoveItem";
    EffectArguments args(kOwner, arguments, "min x, min y, max x, max y [, moving flag]");
    auto* spot = args.subject<GraphicObject>("spot != NULL");
    if (spot == nullptr || !args.words().atLeast(4))
        return nullptr;
    qor::WordListReader& words = args.words();
    // The area comes as two corners, the minimum in words 0 and 1 and the maximum in words 2 and
    // 3. Equal values are accepted and pin the spot on that axis.
    const Vector2 low(number(words, 0), number(words, 1));
    const Vector2 high(number(words, 2), number(words, 3));
    // The generator's range must be ordered (so never NaN): nothing is drawn
    // for such an area.
    if (!(low.x <= high.x) || !(low.y <= high.y)) {
        // The test is written as a negated <=, which NaN also fails; a plain > would let NaN
        // through to the generator.
        logMissing(kOwner, "minRange <= maxRange failed: the area's minimum exceeds its maximum",
                   "the spot is left as it is");
        return nullptr;
    }
    Random* random = Random::instance();
    // The duration of one lap in seconds, shared by the path and the spin.
    const float lap = random->rangeFloat(15.0f, 50.0f);
    const float rotation = random->rangeFloat(0.0f, 1.0f);
    const float alpha = random->rangeFloat(0.8f, 1.0f);
    const float size = random->rangeFloat(0.9f, 1.0f);
    // The coin is tossed even when the fifth word then replaces the result, so the number of draws
    // from the generator is the same with or without that word.
    bool moving = random->next() % 2 == 0;
    if (words.size() >= 5)
        words.read(4, &moving);
    Vector2 points[5];
    for (Vector2& point : points) {
        point.x = random->rangeFloat(low.x, high.x);
        point.y = random->rangeFloat(low.y, high.y);
    }
    // A Catmull-Rom curve through five points runs from the second to the fourth, and the outer
    // two merely shape its ends. Making the fourth equal to the second closes the loop, so a new
    // lap starts where the last one ended.
    points[3] = points[1];
    spot->setRotation(rotation);
    spot->setAlpha(alpha);
    spot->setScale(size, size);
    // The second point is where the curve begins, so the spot does not jump when the path starts.
    // A spot that does not move stays here.
    spot->setPosition(points[1]);

    EffectBuilder b(runName);
    // A resting spot has its new look by now, since that was set directly, so the graph needs no
    // nodes.
    if (!moving)
        return b.release();
    const std::uint32_t path = b.addNode<qor::ActionMovePath>(spot, points, 5u, qor::CURVE_CATMULL, false, lap,
                                                              qor::LINEAR, nullptr, 0u);
    b.chain(kRoot, path);
    // 9.42478 is 3π, one and a half turns per lap. The turn is relative, so each repeat goes on
    // from the angle reached and two laps make three full turns.
    const std::uint32_t spin = rotate(b, spot, 9.42478f, lap, qor::LINEAR);
    // Path and spin loop separately but last equally long, so they stay in step.
    repeat(b, path);
    repeat(b, spin);
    // Last: the new look is set before the spot's earlier drift stops.
    b.applyPolicy(CategoryPolicy::Remove);
    return b.release();
}

// The spot swells, shrinks away while fading, and is hidden with its scale
// and alpha restored for reuse.
ActionGraph* buildSpotPickItem(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectSpotPickItem", arguments, "none");
    auto* spot = args.subject<GraphicObject>("spot != NULL");
    if (spot == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    // The timeline: the spot grows to 1.2 in the first second, shrinks and fades from 1 s to 1.5
    // s, and is then reset and hidden.
    const std::uint32_t swell = scale(b, spot, 1.2f, 1.0f, qor::EASEOUT, kRoot);
    // Shrinking stops at 0.01 rather than 0. It and the fade both hang on the swell and take 0.5
    // s, so they end together.
    const std::uint32_t shrink = scale(b, spot, 0.01f, 0.5f, qor::EASEIN, swell);
    const std::uint32_t faded = fade(b, spot, 0.0f, 0.5f, qor::EASEIN, swell);
    // The resets take no time and wait for their own branch, or they would undo the shrinking or
    // fading while it is still visible. They set fixed values of 1, not the random size and alpha
    // that buildSpotMoveItem may have given the spot.
    scale(b, spot, 1.0f, 0.0f, qor::LINEAR, shrink);
    const std::uint32_t opaque = fade(b, spot, 1.0f, 0.0f, qor::LINEAR, faded);
    // Hiding follows the alpha reset, so a spot that is shown again later is already opaque.
    b.chain(opaque, b.addNode<qor::ActionVisible>(spot, false));
    return b.release();
}

// The shape must suit what the builder reads: one that asks for a subject needs Subject or
// SubjectWords, and one that finds its objects through item ids or tags takes Words.
constexpr GameEffectEntry kEffects[] = {
    {"EffectMoveBy", &buildMoveBy, EffectShape::SubjectWords},
    {"EffectLinearMoveBy", &buildLinearMoveBy, EffectShape::SubjectWords},
    {"EffectLinearMoveReturnBy", &buildLinearMoveReturnBy, EffectShape::SubjectWords},
    {"EffectMoveTo", &buildMoveTo, EffectShape::SubjectWords},
    {"EffectLetterMoveToNode", &buildLetterMoveToNode, EffectShape::SubjectWords},
    {"EffectMoveFromCursorTo", &buildMoveFromCursorTo, EffectShape::SubjectWords},
    {"EffectCutsceneMoveTo", &buildCutsceneMoveTo, EffectShape::Words},
    {"EffectCutsceneMoveBy", &buildCutsceneMoveBy, EffectShape::Words},
    {"EffectHudSlide", &buildHudSlide, EffectShape::Words},
    {"EffectMoveInventory", &buildMoveInventory, EffectShape::SubjectWords},
    {"EffectRotateHandle", &buildRotateHandle, EffectShape::SubjectWords},
    {"EffectFadeTo", &buildFadeTo, EffectShape::Words},
    {"EffectFadeObjectTo", &buildFadeObjectTo, EffectShape::SubjectWords},
    {"EffectCutsceneFadeTagTo", &buildCutsceneFadeTagTo, EffectShape::Words},
    {"EffectCutsceneFadeTagToOneByOne", &buildCutsceneFadeTagToOneByOne, EffectShape::Words},
    {"EffectMiniGameWrongClick", &buildMiniGameWrongClick, EffectShape::Subject},
    {"EffectSpotMoveItem", &buildSpotMoveItem, EffectShape::SubjectWords},
    {"EffectSpotPickItem", &buildSpotPickItem, EffectShape::Subject},
};

} // namespace

// The span refers to a table with static lifetime, so callers may keep it.
std::span<const GameEffectEntry> MoveAndFadeEffects::effects()
{
    return kEffects;
}
