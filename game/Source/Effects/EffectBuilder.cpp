/*
 * Turns an effect's argument list into an action graph. EffectArguments checks the list and hands
 * out the subject, further pointers and the parameter words, while EffectBuilder owns a graph
 * during construction, adding nodes and linking them by id. Larger helpers return a Steps value
 * naming their first and last nodes, so a caller can hang more work on either end. Control ends
 * with release(), which passes the graph to the caller, so adding and linking must come before it.
 * The EffectObjects functions find items, children and scene objects, and log a miss and return
 * null so a builder can drop that part.
 */
#include "EffectBuilder.h"

#include "ActionAlpha.h"
#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionEnable.h"
#include "ActionManager.h"
#include "ActionMove.h"
#include "ActionVisible.h"
#include "ActionPlayAnimation.h"
#include "ActionWait.h"
#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

EffectArguments::EffectArguments(const char* owner, const EffectRegistry::Arguments* arguments, const char* usage)
    : mOwner(owner != nullptr ? owner : ""), mArguments(arguments), mUsage(usage)
{
}

// The reader is built on the first call and kept, so later calls get the same object back instead
// of a fresh one.
qor::WordListReader& EffectArguments::words()
{
    if (!mWords)
        mWords.emplace(mOwner, parameterText(mArguments).c_str(), mUsage);
    return *mWords;
}

std::string EffectArguments::parameterText(const EffectRegistry::Arguments* arguments)
{
    // The parameter text sits at index 1, behind the subject at index 0. A missing list, a list of
    // one element and a null second element give the same empty string.
    if (arguments == nullptr || arguments->size() < 2 || (*arguments)[1] == nullptr)
        return std::string();
    return static_cast<const char*>((*arguments)[1]);
}

// An index past the end and a stored null are treated alike: both return null and clear mGood.
// With two elements, index 3 yields null instead of reading out of range.
void* EffectArguments::pointerAt(std::size_t index, const char* check)
{
    void* element = mArguments != nullptr && mArguments->size() > index ? (*mArguments)[index] : nullptr;
    // mGood is still true just for the first failure, so one bad argument list produces one
    // message, however many pointers are asked for afterwards.
    if (element == nullptr && mGood) {
        QOR_LOG_COMPONENT("Effects");
        if (index == 0)
            QOR_LOG_ERROR(mOwner << " needs its subject: " << check << " failed, the argument list has "
                                 << (mArguments != nullptr ? mArguments->size() : 0) << " element(s)");
        else
            QOR_LOG_ERROR(mOwner << " needs argument " << index << ": " << check << " failed, the argument list has "
                                 << (mArguments != nullptr ? mArguments->size() : 0) << " element(s)");
    }
    if (element == nullptr)
        mGood = false;
    return element;
}

// Reports a subject that exists but failed its type check, so object must not be null here. It
// shares mGood with pointerAt, which keeps the log to the first problem.
void EffectArguments::otherKind(const qor::GraphicObject* object, const char* check)
{
    if (mGood) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(mOwner << " needs its subject: " << check << " failed, \""
                             << (object->getId() != nullptr ? object->getId() : "") << "\" is of another kind");
    }
    mGood = false;
}

EffectBuilder::EffectBuilder(const char* runName)
    : mRunName(runName != nullptr ? runName : ""), mGraph(new qor::ActionGraph())
{
}

// Delegating first matters: applyPolicy reads mRunName, which the other constructor has set by the
// time this body runs.
EffectBuilder::EffectBuilder(const char* runName, CategoryPolicy policy) : EffectBuilder(runName)
{
    applyPolicy(policy);
}

// After release() the pointer is null and the delete does nothing. If a build is abandoned before
// that, the unfinished graph is freed here.
EffectBuilder::~EffectBuilder()
{
    delete mGraph;
}

// Decides what happens to earlier runs filed under the same category name, before the new graph is
// handed over.
void EffectBuilder::applyPolicy(CategoryPolicy policy)
{
    qor::ActionManager* manager = qor::ActionManager::instance();
    const char* name = mRunName.c_str();
    switch (policy) {
    case CategoryPolicy::Remove:
        manager->removeCategory(name);
        break;
    case CategoryPolicy::FinishAndRemove:
        // Finishing has to come before removal, because a removed category leaves no actions
        // behind to run to their end.
        manager->finishCategory(name);
        manager->removeCategory(name);
        break;
    case CategoryPolicy::Keep:
        // Leaves the earlier run untouched and just records whether there is one, for the caller
        // to act on.
        mKept = manager->hasCategory(name);
        break;
    case CategoryPolicy::Finish:
        manager->finishCategory(name);
        break;
    case CategoryPolicy::None:
        break;
    }
}

std::uint32_t EffectBuilder::add(qor::ActionNode* action)
{
    return mGraph->addNextNode(action);
}

// kRoot stands for the graph's start and is not a node id, so it needs its own call. A child
// linked to it has no step to wait for.
void EffectBuilder::chain(std::uint32_t parent, std::uint32_t child)
{
    if (parent == kRoot)
        mGraph->connectToRoot(child);
    else
        mGraph->connect(parent, child);
}

// Links the child behind both tails when a sequence ends in two parallel steps, as fadeAndHide
// does with hide and disable. In alsoLast, kRoot means there is no second tail, so it must not be
// linked as a parent.
void EffectBuilder::chain(const Steps& steps, std::uint32_t child)
{
    chain(steps.last, child);
    if (steps.alsoLast != kRoot)
        chain(steps.alsoLast, child);
}

bool EffectBuilder::loopBack(std::uint32_t parent, std::uint32_t child)
{
    // A cycle needs the finished nodes kept, before the link is made.
    const bool deleting = mGraph->isDeletingFinishedNodes();
    mGraph->setDeleteFinishedNodes(false);
    // A running node is never started as its own child, so a node that
    // repeats itself goes through a wait of no time.
    if (parent == child && parent != kRoot) {
        // For node 7 looping to itself this makes 7 -> relay -> 7, and the relay lasts 0 s, so it
        // adds no time to the loop.
        const std::uint32_t relay = addNode<qor::ActionWait>(0.0f);
        if (mGraph->connect(parent, relay) && mGraph->connect(relay, child))
            return true;
    } else if (mGraph->connect(parent, child)) {
        return true;
    }
    // Reached when a link was refused. No cycle exists then, so the graph gets its former deletion
    // setting back; on success deletion stays off for the life of the loop.
    mGraph->setDeleteFinishedNodes(deleting);
    return false;
}

// The object is prepared at build time, not when the step named by after ends. Only the fade
// itself waits for that step.
EffectBuilder::Steps EffectBuilder::showAndFadeIn(qor::GraphicObject* object, std::uint32_t after)
{
    if (object != nullptr) {
        // Alpha goes to 0 before the object becomes visible, so it can't show at its old alpha
        // ahead of the fade.
        object->setAlpha(0.0f);
        object->setVisible(true);
        object->setEnabled(true);
    }
    const std::uint32_t fade = addNode<qor::ActionAlphaTo>(object, 1.0f, 0.5f, qor::EASEOUT, nullptr, 0u);
    chain(after, fade);
    return {fade, fade, kRoot};
}

// Fades over 0.5 s, then jumps the object to (0, 2000), then hides and disables it side by side.
// The returned Steps has the fade as first and the two parallel steps as its tails.
EffectBuilder::Steps EffectBuilder::fadeAndHide(qor::GraphicObject* object, std::uint32_t after)
{
    if (object != nullptr)
        object->setAlpha(1.0f);
    const std::uint32_t fade = addNode<qor::ActionAlphaTo>(object, 0.0f, 0.5f, qor::EASEOUT, nullptr, 0u);
    chain(after, fade);
    // The offset is taken now, like every move: the target is where the fade ends.
    const std::uint32_t away = moveTo(object, 0.0f, 2000.0f, 0.0f, qor::LINEAR, fade);
    const std::uint32_t hide = addNode<qor::ActionVisible>(object, false);
    const std::uint32_t disable = addNode<qor::ActionEnable>(object, false);
    chain(away, hide);
    chain(away, disable);
    return {fade, hide, disable};
}

// The returned first is the wait and last is the callback, so a caller can run something alongside
// the callback by chaining to first, or after it by chaining to last.
EffectBuilder::Steps EffectBuilder::waitThenCallback(float seconds, const char* callback, const char* parameters,
                                                     std::uint32_t after)
{
    const std::uint32_t wait = addNode<qor::ActionWait>(seconds);
    chain(after, wait);
    const std::uint32_t call = addNode<qor::ActionCallback>(callback, parameters);
    chain(wait, call);
    return {wait, call, kRoot};
}

std::uint32_t EffectBuilder::setStateByCallback(const char* itemId, std::int32_t state, std::uint32_t after)
{
    char text[256];
    // Item "lamp" with state 2 gives "lamp 2". The size argument bounds the write to the buffer,
    // terminator included, and a null id becomes an empty one.
    std::snprintf(text, sizeof text, "%s %d", itemId != nullptr ? itemId : "", static_cast<int>(state));
    const std::uint32_t call = addNode<qor::ActionCallback>("ActionSetItemState", text);
    chain(after, call);
    return call;
}

std::uint32_t EffectBuilder::setVisibleByCallback(const char* itemId, bool visible, std::uint32_t after)
{
    char text[256];
    // The flag travels as text, so showing "lamp" sends "lamp 1" and hiding it sends "lamp 0".
    std::snprintf(text, sizeof text, "%s %d", itemId != nullptr ? itemId : "", visible ? 1 : 0);
    const std::uint32_t call = addNode<qor::ActionCallback>("ActionSetItemVisible", text);
    chain(after, call);
    return call;
}

// Takes a change in alpha, not a target: after a fade to 0, a change of 1 brings the object to 1.
// The duration is 0, so it happens in one go.
std::uint32_t EffectBuilder::alphaStep(qor::GraphicObject* object, float change, std::uint32_t after)
{
    const std::uint32_t step = addNode<qor::ActionAlpha>(object, change, 0.0f, qor::LINEAR, nullptr, 0u);
    chain(after, step);
    return step;
}

// The distances are relative, so a move of 84 followed by one of -84 ends where it began, wherever
// the object stood.
std::uint32_t EffectBuilder::moveBy(qor::GraphicObject* object, float dx, float dy, float seconds,
                                    std::uint32_t interpolation, std::uint32_t after)
{
    const std::uint32_t move = addNode<qor::ActionMove>(object, dx, dy, seconds, interpolation, nullptr, 0u);
    chain(after, move);
    return move;
}

// Converts a target into an offset using the position at build time. An object at (100, 50) sent
// to (0, 2000) gets the offset (-100, 1950). If an earlier step in the graph moves the object
// first, the end point shifts by that much. A null object gives a zero offset.
std::uint32_t EffectBuilder::moveTo(qor::GraphicObject* object, float x, float y, float seconds,
                                    std::uint32_t interpolation, std::uint32_t after)
{
    const qor::Vector2 from = object != nullptr ? object->getPosition() : qor::Vector2(x, y);
    return moveBy(object, x - from.x, y - from.y, seconds, interpolation, after);
}

namespace {

struct Wave {
    const char* id;
    float seconds;
};
// The seconds are the time of one sweep across the box; the two strips differ, so they drift
// against each other.
constexpr Wave kWaves[] = {{"HUD_BLK_BOX_WAVE", 1.5f}, {"HUD_BLK_BOX_WAVE2", 1.0f}};

} // namespace

// Gives each strip found its own endless loop: from x = -42 it slides by 84 to 42, jumps back in 0
// s and slides again. A strip that is missing is logged by the lookup and skipped, and the other
// still runs.
void EffectBuilder::hintBoxWaves(qor::GraphicObject* box, const char* owner, std::uint32_t after)
{
    for (const Wave& wave : kWaves) {
        qor::GraphicObject* strip = EffectObjects::child(owner, box, wave.id);
        if (strip == nullptr)
            continue;
        strip->setPosition(-42.0f, strip->getPosition().y);
        const std::uint32_t slide = moveBy(strip, 84.0f, 0.0f, wave.seconds, qor::LINEAR, after);
        const std::uint32_t back = moveBy(strip, -84.0f, 0.0f, 0.0f, qor::LINEAR, slide);
        // Closing the circle means this branch has no end of its own; the run has to be stopped
        // from outside, as the hide effect does.
        loopBack(back, slide);
    }
}

// The finite counterpart of hintBoxWaves: the laps are laid out one after another instead of
// looped, so the graph can end by itself. For 4 s the 1.5 s strip gets 3 laps (4.5 s) and the 1 s
// strip gets 4.
void EffectBuilder::hintBoxWavesFor(qor::GraphicObject* box, const char* owner, std::uint32_t after, float seconds)
{
    for (const Wave& wave : kWaves) {
        qor::GraphicObject* strip = EffectObjects::child(owner, box, wave.id);
        if (strip == nullptr)
            continue;
        strip->setPosition(-42.0f, strip->getPosition().y);
        // Rounding up lets the waves cover the whole time, unless the lap limit cuts them short. A
        // negative time counts as 0.
        const float wanted = std::ceil(std::max(seconds, 0.0f) / wave.seconds);
        // The cap is applied while the value is still a float, because converting one too large
        // for an int is undefined. The lower bound gives one lap even for 0 s.
        const int laps = std::clamp(static_cast<int>(std::min(wanted, 1e6f)), 1, kMaxWaveLaps);
        std::uint32_t last = after;
        for (int lap = 0; lap < laps; ++lap) {
            const std::uint32_t slide = moveBy(strip, 84.0f, 0.0f, wave.seconds, qor::LINEAR, last);
            // The jump back becomes the parent of the next lap's slide, which keeps the laps in
            // sequence.
            last = moveBy(strip, -84.0f, 0.0f, 0.0f, qor::LINEAR, slide);
        }
    }
}

// Returns the last step it made: the animation, or the show callback when the item has no sprite.
// Callers can chain to the result in both cases.
std::uint32_t EffectBuilder::soundWaveOn(const char* owner, std::uint32_t after)
{
    const std::uint32_t shown = setVisibleByCallback("hud_soundwave", true, after);
    auto* sprite = dynamic_cast<qor::Sprite*>(EffectObjects::itemGraphic(owner, "hud_soundwave"));
    if (sprite == nullptr)
        return shown;
    const std::uint32_t play = addNode<qor::ActionPlayAnimation>(sprite, "soundwaveAnimation", 0.0f);
    chain(shown, play);
    return play;
}

// Stops the animation first and hides the item afterwards. The stop step is returned as first, so
// other work can start before the hide.
EffectBuilder::Steps EffectBuilder::soundWaveOff(std::uint32_t after)
{
    const std::uint32_t stop = addNode<qor::ActionCallback>("ActionStopItemAnimation", "hud_soundwave");
    chain(after, stop);
    const std::uint32_t hide = setVisibleByCallback("hud_soundwave", false, stop);
    return {stop, hide, kRoot};
}

// Ownership moves to the caller. The builder has no graph afterwards, so add, chain and the
// helpers built on them must not be called again. A graph without steps is still returned as a
// non-null pointer.
qor::ActionGraph* EffectBuilder::release()
{
    qor::ActionGraph* graph = mGraph;
    mGraph = nullptr;
    return graph;
}

namespace EffectObjects {
namespace {

void logMiss(const char* owner, const char* what, const char* id)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR((owner != nullptr ? owner : "An effect") << " finds no " << what << " \""
                                                          << (id != nullptr ? id : "") << "\"; it leaves out what needs it");
}

} // namespace

// Null comes back for a missing scene manager, a null id and an unknown item alike, with one
// message for all three cases.
qor::pa::PAItem* item(const char* owner, const char* itemId, bool enabledOnly)
{
    const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    qor::pa::PAItem* found = scenes != nullptr && itemId != nullptr ? scenes->findItem(itemId, enabledOnly) : nullptr;
    if (found == nullptr)
        logMiss(owner, enabledOnly ? "enabled item" : "item", itemId);
    return found;
}

qor::GraphicObject* itemGraphic(const char* owner, const char* itemId)
{
    qor::pa::PAItem* found = item(owner, itemId);
    qor::GraphicObject* object = found != nullptr ? found->getGraphicObject() : nullptr;
    // item() has already logged an item that wasn't found, so this message is kept for one that
    // exists without a graphic object.
    if (found != nullptr && object == nullptr)
        logMiss(owner, "graphic object of item", itemId);
    return object;
}

// Only a Frame can be searched. Any other object, or null, fails the cast and is reported as a
// missing child.
qor::GraphicObject* child(const char* owner, qor::GraphicObject* frame, const char* id)
{
    auto* container = dynamic_cast<qor::gui::Frame*>(frame);
    qor::GraphicObject* found = container != nullptr && id != nullptr ? container->findById(id) : nullptr;
    if (found == nullptr)
        logMiss(owner, "child object", id);
    return found;
}

qor::GraphicObject* sceneObject(const char* owner, const char* id, bool recursive)
{
    const qor::SceneManager* scenes = qor::SceneManager::instance();
    qor::GraphicObject* found = nullptr;
    if (scenes != nullptr && id != nullptr)
        found = recursive ? scenes->findObjectRecursive(id) : scenes->findObject(id);
    if (found == nullptr)
        logMiss(owner, "scene object", id);
    return found;
}

// A null object gives (0, 0), which can't be told apart from a real position there, so callers
// that care must check first.
qor::Vector2 worldPosition(const qor::GraphicObject* object)
{
    if (object == nullptr)
        return qor::Vector2(0.0f, 0.0f);
    const qor::Vector2 at = object->getPosition();
    return object->localToWorld(at.x, at.y);
}

} // namespace EffectObjects

// A missing list fails even when least is 0. With least 3 and two elements it logs "has 2
// element(s)" and returns false, and the caller should build nothing.
bool listHolds(const char* owner, const EffectRegistry::Arguments* arguments, std::size_t least, const char* holds)
{
    const std::size_t size = arguments != nullptr ? arguments->size() : 0;
    if (arguments != nullptr && size >= least)
        return true;
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR((owner != nullptr ? owner : "An effect") << " needs " << holds << ", nothing is built, the list "
                                                          << (arguments == nullptr ? std::string("is missing")
                                                                                   : "has " + std::to_string(size) +
                                                                                         " element(s)"));
    return false;
}

// The object is read without a check, so this is for elements that are present but of the wrong
// type.
void logOtherKind(const char* owner, const qor::GraphicObject* object, std::size_t index)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR((owner != nullptr ? owner : "An effect") << ": element " << index << " (\""
                                                          << (object->getId() != nullptr ? object->getId() : "")
                                                          << "\") is not of the kind it needs, it is left out");
}

float effectSeconds(const char* owner, const char* what, float seconds)
{
    // Written as >= so that NaN, which fails every comparison, falls through to 0 together with
    // negative times such as -1.
    if (seconds >= 0.0f)
        return seconds;
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR((owner != nullptr ? owner : "An effect") << ": " << what << " of " << seconds
                                                          << " s is not a time, 0 is used");
    return 0.0f;
}

qor::Vector2 logicalScreenSize()
{
    PlatformHolder holder;
    Platform* platform = acquirePlatform(&holder);
    if (platform == nullptr)
        return qor::Vector2(1024.0f, 768.0f);
    // The size is copied out before the platform reference is given back. Both sides must be
    // positive to count, so 1280 by 0 gives 1024 by 768.
    const qor::Vector2 size(static_cast<float>(platform->intState(Platform::kLogicalWidth)),
                            static_cast<float>(platform->intState(Platform::kLogicalHeight)));
    platform->releaseReference();
    // A platform without a configured size (a test double) counts as the default.
    return size.x > 0.0f && size.y > 0.0f ? size : qor::Vector2(1024.0f, 768.0f);
}
