/*
 * Builds the effects behind three mini-game pieces: judging two cards of a match-two board, moving
 * moles in and out of their boxes, and filling the skip bar. A builder checks its words and items
 * first, makes some changes at once, and puts what must happen later into an action graph. Mole
 * runs are found again by name, the effect's name followed by the mole's id, which is how rising
 * stops sinking, sinking stops rising, and pause and resume reach both. Item states are mostly set
 * through callbacks, so they change at their place in the graph.
 */
#include "MiniGameEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionEnablePAItem.h"
#include "ActionManager.h"
#include "ActionMoveItem.h"
#include "ActionPlaySound.h"
#include "ActionProgressValue.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GUI/BaseProgressBar.h"
#include "GraphicObject.h"
#include "LayeredContainer.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "TagRegistry.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::pa::PAItem;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;
constexpr const char* kMatchSuffix = "_match";
// The pair's show places fly for this long, then wait as long and fade in as long.
constexpr float kShowSeconds = 0.6f;
// The sound group of the pair's sound.
constexpr std::uint32_t kPairSoundGroup = 50;

void logError(const char* owner, const std::string& what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what);
}

// For items whose change the save writer must pick up. Does nothing when there is no saving
// manager.
void markForSaving(const PAItem* item)
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::instance())
        saving->markItemChanged(item);
}

const qor::pa::TagRegistry* tagRegistry()
{
    const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    return manager != nullptr ? manager->getTagRegistry() : nullptr;
}

// A tag's items in the order they joined it: every run looks at them alike.
std::vector<PAItem*> itemsOfTag(const std::string& tag)
{
    const qor::pa::TagRegistry* tags = tagRegistry();
    const std::vector<PAItem*>* items = tags != nullptr ? tags->findTagItemsInJoinOrder(tag) : nullptr;
    return items != nullptr ? *items : std::vector<PAItem*>();
}

// Turns a null id into an empty string, so ids can be searched and joined without a null check.
std::string idOf(const GraphicObject* object)
{
    return object->getId() != nullptr ? object->getId() : "";
}

// ---- match-two ----------------------------------------------------------------

// An object of the scene whose id holds `part`; null when none does.
GraphicObject* showPlace(qor::Scene* scene, const char* part)
{
    if (scene == nullptr)
        return nullptr;
    for (GraphicObject* object : scene->getObjects())
        if (object != nullptr && idOf(object).find(part) != std::string::npos)
            return object;
    return nullptr;
}

// Adds the callback, links it behind the given node and returns it, so the caller can hang further
// steps on it.
std::uint32_t callback(EffectBuilder& b, const char* name, const std::string& parameters, std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionCallback>(name, parameters.c_str());
    b.chain(after, node);
    return node;
}

// The state changes when the graph reaches this node, not while the graph is being built. The
// parameters are the item's id, a space and the state, for example "sun 0".
std::uint32_t stateByCallback(EffectBuilder& b, const PAItem* item, std::int32_t state, std::uint32_t after)
{
    return callback(b, "ActionSetItemState", item->getIdString() + " " + std::to_string(state), after);
}

// Judges the clicked card against another open one, a card being open in state 1. Without a second
// open card the graph is empty; a mismatch sets both back to state 0 after the delay; a pair
// leaves the table and is shown at the two show places. The logic item carries the progress: 3 at
// once for a pair, 2 when the pair has been dealt with.
ActionGraph* buildCheckMatch2(const char* runName, EffectRegistry::Arguments* arguments)
{
    const char* owner = MiniGameEffects::kCheckMatch2;
    EffectArguments args(owner, arguments, "a logic item, a delay and a sound name");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    float delay = 0.0f;
    words.read(1, &delay);
    delay = effectSeconds(owner, "the delay", delay);
    const std::string sound = words.getWords()[2];
    PAItem* logic = EffectObjects::item(owner, words.getWords()[0].c_str());
    PAItem* clicked = EffectObjects::item(owner, object->getId());
    if (logic == nullptr || clicked == nullptr)
        return nullptr;

    EffectBuilder b(runName, CategoryPolicy::None);
    std::vector<std::string> tags;
    if (const qor::pa::TagRegistry* registry = tagRegistry())
        registry->getTagsOfItem(clicked, tags);
    // The clicked card's first tag defines the board, so a card without a tag has nothing to be
    // compared with. The empty graph still counts as a result, unlike the null returned for bad
    // arguments.
    if (tags.empty()) {
        logError(owner, "the card \"" + clicked->getIdString() + "\" has no tag; nothing is checked");
        return b.release();
    }
    PAItem* other = nullptr;
    int enabled = 0;
    for (PAItem* card : itemsOfTag(tags.front())) {
        if (!card->isEnabled())
            continue;
        // Counts the enabled items of the tag, the clicked card among them if it is enabled. The
        // loop must run to its end for this count, so it does not stop at the first open card.
        ++enabled;
        if (other == nullptr && card != clicked && card->getState() == 1)
            other = card;
    }
    if (other == nullptr)
        return b.release();

    const std::uint32_t wait = b.addNode<qor::ActionWait>(delay);
    b.chain(kRoot, wait);
    if (!MiniGameEffects::isPair(clicked->getIdString(), other->getIdString())) {
        stateByCallback(b, clicked, 0, wait);
        stateByCallback(b, other, 0, wait);
        return b.release();
    }

    // Set directly, so the logic item shows 3 during the delay, before a node of the graph has
    // run. The later states 1 and 2 come from the graph.
    logic->setState(3);
    markForSaving(logic);
    for (PAItem* card : {clicked, other}) {
        markForSaving(card);
        // A card without a graphic object is still disabled by the next node, so it leaves play
        // even though there is nothing to hide.
        if (GraphicObject* graphic = card->getGraphicObject())
            b.chain(wait, b.addNode<qor::ActionVisible>(graphic, false));
        b.chain(wait, b.addNode<qor::pa::ActionEnablePAItem>(card, false));
    }
    auto* play = qor::ActionFactory::instance()->create<qor::ActionPlaySound>();
    play->setup(sound.c_str(), kPairSoundGroup);
    b.chain(wait, b.add(play));
    // The count was taken before the pair is disabled. With the clicked card enabled, 3 means that
    // one enabled item remains once these two are gone.
    if (enabled == 3)
        stateByCallback(b, logic, 1, wait);

    // The plain card is shown on the left, its match on the right. Looking
    // for "match" anywhere would take a board whose ids hold the word
    // elsewhere ("puzzles_match2_sun") for a pair of matches.
    PAItem* left = clicked;
    PAItem* right = other;
    // Only the order of the two matters here, as isPair has already accepted them. For a clicked
    // "sun_match" and an open "sun" they are swapped, so "sun" goes left and "sun_match" right.
    if (MiniGameEffects::isMatchOf(clicked->getIdString(), other->getIdString()))
        std::swap(left, right);
    qor::pa::PAScene* scene = clicked->getScene();
    qor::Scene* engineScene = scene != nullptr ? scene->getEngineScene() : nullptr;
    GraphicObject* leftPlace = showPlace(engineScene, "actionLeft");
    GraphicObject* rightPlace = showPlace(engineScene, "actionRight");
    if (leftPlace == nullptr || rightPlace == nullptr) {
        // The pair still leaves the table and the game goes on, unseen.
        logError(owner, "leftPart && rightPart failed: the scene of \"" + clicked->getIdString() +
                            "\" needs objects named \"actionLeft\" and \"actionRight\"; the pair is not shown");
        // The state still has to reach 2, or the logic item would stay at 3. With no show to wait
        // for, it is set right after the delay.
        stateByCallback(b, logic, 2, wait);
        return b.release();
    }
    char seconds[32];
    // Three decimals, so the callback's text reads "0.600". The same constant drives the waits and
    // fades below, which keeps the flight and the graph in step.
    std::snprintf(seconds, sizeof seconds, "%.3f", kShowSeconds);
    callback(b, "ActionMatch2CorrectEffect", idOf(leftPlace) + " " + left->getIdString() + " " + seconds, wait);
    const std::uint32_t shown = callback(
        b, "ActionMatch2CorrectEffect", idOf(rightPlace) + " " + right->getIdString() + " " + seconds, wait);
    // Both flights start behind the same wait and last equally long, so one linger node behind the
    // right one serves both. It lasts 0.6 s and the fades another 0.6 s, so state 2 follows about
    // 1.2 s after the flights start.
    const std::uint32_t linger = b.addNode<qor::ActionWait>(kShowSeconds);
    b.chain(shown, linger);
    b.chain(linger, b.addNode<qor::ActionAlphaTo>(leftPlace, 0.0f, kShowSeconds, qor::LINEAR, nullptr, 0u));
    const std::uint32_t fade =
        b.addNode<qor::ActionAlphaTo>(rightPlace, 0.0f, kShowSeconds, qor::LINEAR, nullptr, 0u);
    b.chain(linger, fade);
    stateByCallback(b, logic, 2, fade);
    return b.release();
}

// ---- whack-a-mole ---------------------------------------------------------------

// The mole played on: its item, enabled, with its graphic object shown.
// Null when it is not (a mole out of play does nothing, as the data expects).
PAItem* activeMole(const char* owner, GraphicObject* object)
{
    PAItem* mole = EffectObjects::item(owner, object->getId());
    if (mole == nullptr || !mole->isEnabled() || !object->isVisible())
        return nullptr;
    return mole;
}

// The callers divide a distance by this speed, so 0, negative values, NaN and infinity are
// refused. NaN fails the first comparison and infinity the second.
bool readSpeed(const char* owner, qor::WordListReader& words, std::size_t index, float* speed)
{
    if (!words.read(index, speed)) // logged by the reader
        return false;
    if (*speed > 0.0f && std::isfinite(*speed))
        return true;
    logError(owner, "speed > 0.0f failed (" + words.getWords()[index] + "); the mole stays");
    return false;
}

// The name must be put together exactly as the effect's runs are named, with nothing between
// effect and id; otherwise the run is not found and goes on moving the mole.
void stopRun(const char* effect, const std::string& moleId)
{
    const std::string run = effect + moleId;
    qor::ActionManager::instance()->removeCategory(run.c_str());
}

ActionGraph* buildMoleRise(const char* runName, EffectRegistry::Arguments* arguments)
{
    const char* owner = MiniGameEffects::kMoleRise;
    EffectArguments args(owner, arguments, "a target y and a speed");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().atLeast(2))
        return nullptr;
    qor::WordListReader& words = args.words();
    std::int32_t targetY = 0;
    float speed = 0.0f;
    if (!words.read(0, &targetY) || !readSpeed(owner, words, 1, &speed))
        return nullptr;
    // A rise already running under this name is left to finish. Starting over would draw a new
    // delay and measure the distance from a mole in mid-move.
    if (runName != nullptr && qor::ActionManager::instance()->hasCategory(runName))
        return nullptr;
    PAItem* mole = activeMole(owner, object);
    if (mole == nullptr)
        return nullptr;
    const std::string moleId = mole->getIdString();
    // The opposite run must go before the position is read below, or both runs would move the same
    // mole.
    stopRun(MiniGameEffects::kMoleSink, moleId);
    PAItem* box = EffectObjects::item(owner, (moleId + "_box").c_str());
    GraphicObject* boxObject = box != nullptr ? box->getGraphicObject() : nullptr;
    if (boxObject == nullptr)
        return nullptr;
    markForSaving(box);
    // A mole in its box (or less than a unit above it) waits a while before
    // it shows; one already up goes on at once.
    const float moleY = object->getPosition().y;
    // Y grows downward. With the box at y 400, a mole at 399.5 lies below the limit of 399 and
    // gets a random delay of up to 3 s, while one at 300 gets none.
    const float delay = moleY > boxObject->getPosition().y - 1.0f ? Random::instance()->rangeFloat(0.0f, 3.0f) : 0.0f;
    // Whole units: a target of 300 and a mole at 399.5 give 300 - 399 = -99. At speed 200 the rise
    // takes 99 / 200 = 0.495 s.
    const auto dy = static_cast<float>(targetY - static_cast<std::int32_t>(moleY));
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(delay);
    b.chain(kRoot, wait);
    b.chain(wait, b.addNode<qor::ActionMoveItem>(mole, 0.0f, dy, std::fabs(dy) / speed, qor::EASEIN, nullptr, 0u));
    return b.release();
}

ActionGraph* buildMoleSink(const char* runName, EffectRegistry::Arguments* arguments)
{
    const char* owner = MiniGameEffects::kMoleSink;
    EffectArguments args(owner, arguments, "a speed");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr || !args.words().exactly(1))
        return nullptr;
    float speed = 0.0f;
    if (!readSpeed(owner, args.words(), 0, &speed))
        return nullptr;
    if (runName != nullptr && qor::ActionManager::instance()->hasCategory(runName))
        return nullptr;
    PAItem* mole = activeMole(owner, object);
    if (mole == nullptr)
        return nullptr;
    const std::string moleId = mole->getIdString();
    stopRun(MiniGameEffects::kMoleRise, moleId);
    const std::string boxId = moleId + "_box";
    qor::LayeredContainer<GraphicObject>* parent = object->getParent();
    // Looks only in the mole's own container, unlike the rise, which looks the box up as an item.
    GraphicObject* box = parent != nullptr ? parent->findById(boxId.c_str()) : nullptr;
    if (box == nullptr) {
        logError(owner, "the mole \"" + moleId + "\" has no \"" + boxId + "\" beside it; it stays");
        return nullptr;
    }
    // Both positions are cut to whole units before subtracting, so the move is a whole number of
    // units. The duration is that distance over the speed, with no delay in front.
    const auto dy = static_cast<float>(static_cast<std::int32_t>(box->getPosition().y) -
                                       static_cast<std::int32_t>(object->getPosition().y));
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(kRoot, b.addNode<qor::ActionMoveItem>(mole, 0.0f, dy, std::fabs(dy) / speed, qor::EASEINOUT, nullptr, 0u));
    return b.release();
}

// Acts on the running categories while building and returns an empty graph, as there is nothing
// left to play. Each mole is tried under both its rise and its sink name, and names that are not
// running are passed over.
ActionGraph* buildMolesPauseOrResume(const char* owner, bool pause, const char* runName,
                                     EffectRegistry::Arguments* arguments)
{
    EffectArguments args(owner, arguments, "a tag name");
    if (!args.words().exactly(1))
        return nullptr;
    const std::string tag = args.words().getWords()[0];
    const qor::pa::TagRegistry* tags = tagRegistry();
    // Only logged. The loop below then finds an empty list, and the effect still returns its empty
    // graph.
    if (tags == nullptr || tags->findTagEntry(tag) == nullptr)
        logError(owner, "no tag \"" + tag + "\"; no mole is touched");
    qor::ActionManager* actions = qor::ActionManager::instance();
    for (const PAItem* mole : itemsOfTag(tag))
        for (const char* effect : {MiniGameEffects::kMoleRise, MiniGameEffects::kMoleSink}) {
            const std::string run = effect + mole->getIdString();
            if (!actions->hasCategory(run.c_str()))
                continue;
            if (pause)
                actions->pauseCategory(run.c_str());
            else
                actions->resumeCategory(run.c_str());
        }
    EffectBuilder b(runName, CategoryPolicy::None);
    return b.release();
}

ActionGraph* buildMolesPause(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildMolesPauseOrResume(MiniGameEffects::kMolesPause, true, runName, arguments);
}

ActionGraph* buildMolesResume(const char* runName, EffectRegistry::Arguments* arguments)
{
    return buildMolesPauseOrResume(MiniGameEffects::kMolesResume, false, runName, arguments);
}

// Puts the mole on its box at once and queues the new position for saving. It returns null even on
// success, because no action is left to run.
ActionGraph* buildMoleReset(const char*, EffectRegistry::Arguments* arguments)
{
    const char* owner = MiniGameEffects::kMoleReset;
    EffectArguments args(owner, arguments, "no words");
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return nullptr;
    PAItem* mole = EffectObjects::item(owner, object->getId());
    const std::string boxId = idOf(object) + "_box";
    GraphicObject* box = EffectObjects::sceneObject(owner, boxId.c_str(), true);
    if (mole == nullptr || box == nullptr)
        return nullptr;
    const qor::Vector2 at = box->getPosition();
    mole->setPositionAndQueueSave(at.x, at.y);
    return nullptr;
}

// ---- the skip bar -----------------------------------------------------------------

ActionGraph* buildSkipBarFill(const char* runName, EffectRegistry::Arguments* arguments)
{
    const char* owner = MiniGameEffects::kSkipBarFill;
    EffectArguments args(owner, arguments, "a start value, an end value and a state");
    auto* subject = args.subject<GraphicObject>("bar != NULL");
    auto* bar = dynamic_cast<qor::gui::BaseProgressBar*>(subject);
    // The cast gives null both for a missing subject and for one of another type; only the second
    // case is logged here.
    if (bar == nullptr) {
        if (subject != nullptr)
            logError(owner, "the subject \"" + idOf(subject) + "\" is not a progress bar; nothing is built");
        return nullptr;
    }
    if (!args.words().exactly(3))
        return nullptr;
    qor::WordListReader& words = args.words();
    float from = 0.0f;
    float to = 0.0f;
    std::int32_t state = 0;
    words.read(0, &from);
    words.read(1, &to);
    words.read(2, &state);
    // The bar jumps to the start value while the graph is being built, so the fill begins there
    // and not at whatever the bar showed before.
    bar->setValue(from);
    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t fill =
        b.addNode<qor::ActionProgressValue>(bar, to, MiniGameEffects::skipSeconds(), qor::LINEAR, nullptr, 0u);
    b.chain(kRoot, fill);
    // Hangs on the fill, so the item with the bar's id takes its new state only when the fill has
    // run its course.
    callback(b, "ActionSetItemState", idOf(bar) + " " + std::to_string(state), fill);
    return b.release();
}

constexpr GameEffectEntry kEffects[] = {
    {MiniGameEffects::kCheckMatch2, &buildCheckMatch2, EffectShape::SubjectWords}, {MiniGameEffects::kMoleRise, &buildMoleRise, EffectShape::SubjectWords},
    {MiniGameEffects::kMoleSink, &buildMoleSink, EffectShape::SubjectWords},       {MiniGameEffects::kMolesResume, &buildMolesResume, EffectShape::Words},
    {MiniGameEffects::kMolesPause, &buildMolesPause, EffectShape::Words},   {MiniGameEffects::kMoleReset, &buildMoleReset, EffectShape::Subject},
    {MiniGameEffects::kSkipBarFill, &buildSkipBarFill, EffectShape::SubjectWords},
};

} // namespace

namespace MiniGameEffects {

// True when the first id begins with the second id plus "_match". "sun_match2" is a match of
// "sun"; "puzzles_match2_sun" is none of "puzzles_match2_moon", although both hold the word. A
// first id shorter than that start is never a match.
bool isMatchOf(const std::string& matchId, const std::string& cardId)
{
    const std::string start = cardId + kMatchSuffix;
    return matchId.compare(0, start.size(), start) == 0;
}

// Asks both ways round, as either the plain card or its match may be the one clicked last.
bool isPair(const std::string& clickedId, const std::string& otherId)
{
    return isMatchOf(clickedId, otherId) || isMatchOf(otherId, clickedId);
}

// The base time plus the extra time when the current profile plays in hard mode. Without a manager
// it is 0; without a profile the base time stands alone.
float skipSeconds()
{
    const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    if (manager == nullptr)
        return 0.0f;
    float seconds = manager->getMGSkipTime();
    const qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    const qor::pa::PAProfile* profile = profiles != nullptr ? profiles->getCurrentProfile() : nullptr;
    if (profile != nullptr && profile->isHardMode())
        seconds += manager->getMGHardModeExtraSkipTime();
    return seconds;
}

std::span<const GameEffectEntry> effects()
{
    return kEffects;
}

} // namespace MiniGameEffects
