#include "StateEffects.h"

#include "ActionCallback.h"
#include "ActionGraph.h"
#include "ActionParticleEmitting.h"
#include "ActionSetFrame.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GUI/Button.h"
#include "GUI/InputBox.h"
#include "Game.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "ParticleEmitter.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

// A quarter of a second, then the platform's loop pauses: the menu that the
// focus loss opened is seen opening before everything stops. Removes no
// category itself; the game removes "EffectPauseGame" before each play.
ActionGraph* buildPauseGame(const char* runName, Arguments*)
{
    EffectBuilder b(runName, CategoryPolicy::None);
    b.waitThenCallback(StateEffects::kPauseDelay, "ActionSetPlatformPaused", "1");
    return b.release();
}

// The game saves (when asked to) and ends at its next update.
ActionGraph* buildExitGame(const char*, Arguments*)
{
    Game::instance()->setGameState(Game::STATE_QUITTING);
    return new ActionGraph();
}

// Reads the whole parameter text as its first word; an empty text or a word
// that does not read keeps `fallback` (the reader logs the bad word).
template <class T>
T wholeText(EffectArguments& args, T fallback)
{
    T value = fallback;
    qor::WordListReader& words = args.words();
    if (words.size() > 0 && !words.read(0, &value))
        value = fallback;
    return value;
}

// A disabled button comes back to normal; any other state stays. Disabling
// works from every state.
ActionGraph* buildButtonEnable(const char*, Arguments* arguments)
{
    EffectArguments args("EffectButtonEnable", arguments, "a flag");
    auto* button = dynamic_cast<qor::gui::Button*>(args.subject<GraphicObject>("button != NULL"));
    if (button == nullptr) {
        if (args.isGood()) {
            QOR_LOG_COMPONENT("Effects");
            QOR_LOG_ERROR("EffectButtonEnable: the subject is not a button; nothing changes");
        }
        return new ActionGraph();
    }
    if (wholeText(args, true)) {
        if (button->getState() == qor::gui::Button::STATE_DISABLED)
            button->setState(qor::gui::Button::STATE_NORMAL, false);
    } else {
        button->setState(qor::gui::Button::STATE_DISABLED, false);
    }
    return new ActionGraph();
}

ActionGraph* waitFor(const char* runName, float seconds)
{
    EffectBuilder b(runName, CategoryPolicy::None);
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionWait>(seconds));
    return b.release();
}

ActionGraph* buildWait2Seconds(const char* runName, Arguments*)
{
    return waitFor(runName, 2.0f);
}

// A bare wait is a timer the data waits for by its run name.
ActionGraph* buildWait(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectWait", arguments, "a delay in seconds");
    return waitFor(runName, wholeText(args, 1.0f));
}

// Frame 1 for a second, then frame 0.
ActionGraph* buildLowerHalfPipe(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectLowerHalfPipe", arguments, "");
    auto* sprite = dynamic_cast<qor::Sprite*>(args.subject<GraphicObject>("sprite != NULL"));
    EffectBuilder b(runName, CategoryPolicy::None);
    if (sprite == nullptr)
        return b.release();
    const std::uint32_t down = b.addNode<qor::ActionSetFrame>(sprite, 1, 0.0f);
    b.chain(EffectBuilder::kRoot, down);
    b.chain(down, b.addNode<qor::ActionSetFrame>(sprite, 0, 1.0f));
    return b.release();
}

ActionGraph* buildParticleEmitting(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectParticleEmitting", arguments, "a flag");
    auto* emitter = dynamic_cast<qor::ParticleEmitter*>(args.subject<GraphicObject>("emitter != NULL"));
    EffectBuilder b(runName, CategoryPolicy::None);
    if (emitter == nullptr)
        return b.release();
    const bool emitting = wholeText(args, false);
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionParticleEmitting>(emitter, emitting));
    return b.release();
}

// No callback is registered under "ActionSetItemFrame": the node ends
// without effect, so this plays as a wait of the delay.
ActionGraph* buildWaitAndSetFrame(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectWaitAndSetFrame", arguments, "a delay in seconds");
    auto* object = args.subject<GraphicObject>();
    float delay = 0.0f;
    EffectBuilder b(runName, CategoryPolicy::None);
    if (object == nullptr || !args.words().atLeast(1) || !args.words().read(0, &delay))
        return b.release();
    b.waitThenCallback(delay, "ActionSetItemFrame", object->getId());
    return b.release();
}

// Two words, a delay and a flag, both required: the data always writes them.
bool delayAndFlag(EffectArguments& args, std::size_t first, float* delay, bool* flag)
{
    qor::WordListReader& words = args.words();
    return words.exactly(first + 2) && words.read(first, delay) && words.read(first + 1, flag);
}

std::string idAndFlag(const char* id, bool flag)
{
    return std::string(id) + (flag ? " 1" : " 0");
}

// Changes the item through its callback: saved, its game events with it.
ActionGraph* buildWaitAndSetEnabled(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectWaitAndSetEnabled", arguments, "a delay in seconds and a flag");
    auto* object = args.subject<GraphicObject>();
    float delay = 0.0f;
    bool flag = false;
    EffectBuilder b(runName, CategoryPolicy::None);
    if (object == nullptr || !delayAndFlag(args, 0, &delay, &flag))
        return b.release();
    b.waitThenCallback(delay, "ActionSetItemEnabled", idAndFlag(object->getId(), flag).c_str());
    return b.release();
}

// Changes only the object's visible property.
ActionGraph* buildWaitAndSetVisible(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectWaitAndSetVisible", arguments, "a delay in seconds and a flag");
    auto* object = args.subject<GraphicObject>();
    float delay = 0.0f;
    bool flag = false;
    EffectBuilder b(runName, CategoryPolicy::None);
    if (object == nullptr || !delayAndFlag(args, 0, &delay, &flag))
        return b.release();
    const std::uint32_t wait = b.addNode<qor::ActionWait>(delay);
    b.chain(EffectBuilder::kRoot, wait);
    b.chain(wait, b.addNode<qor::ActionVisible>(object, flag));
    return b.release();
}

// The item is named in the text instead of taken as the subject.
ActionGraph* buildCutsceneWaitAndSetEnabled(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectCutsceneWaitAndSetEnabled", arguments, "an item id, a delay in seconds and a flag");
    std::string itemId;
    float delay = 0.0f;
    bool flag = false;
    EffectBuilder b(runName, CategoryPolicy::None);
    qor::WordListReader& words = args.words();
    if (!words.exactly(3) || !words.read(0, &itemId) || !delayAndFlag(args, 1, &delay, &flag))
        return b.release();
    b.waitThenCallback(delay, "ActionSetItemEnabled", idAndFlag(itemId.c_str(), flag).c_str());
    return b.release();
}

// The callback, not the effect, reads the flag: the text passes unchanged.
ActionGraph* buildToggleButton(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectToggleButton", arguments, "a flag");
    auto* object = args.subject<GraphicObject>();
    const char* text = args.at<const char>(1, "values.size() > 1");
    EffectBuilder b(runName, CategoryPolicy::None);
    if (object == nullptr || text == nullptr)
        return b.release();
    const std::string parameter = std::string(object->getId()) + " " + text;
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionCallback>("ActionToggleButton", parameter.c_str()));
    return b.release();
}

ActionGraph* buildWaitAndSetState(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectWaitAndSetState", arguments, "a delay in seconds and a state");
    auto* object = args.subject<GraphicObject>();
    float delay = 0.0f;
    std::int32_t state = 0;
    EffectBuilder b(runName, CategoryPolicy::None);
    qor::WordListReader& words = args.words();
    if (object == nullptr || !words.exactly(2) || !words.read(0, &delay) || !words.read(1, &state))
        return b.release();
    const std::uint32_t wait = b.addNode<qor::ActionWait>(delay);
    b.chain(EffectBuilder::kRoot, wait);
    b.setStateByCallback(object->getId(), state, wait);
    return b.release();
}

// The state written is the one read now plus the increment: a change made
// during the wait is overwritten, and two plays within the delay do not add
// up. Without an item of the subject's id there is nothing to count from,
// so nothing is scheduled.
ActionGraph* buildWaitAndIncState(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectWaitAndIncState";
    EffectArguments args(kOwner, arguments, "a delay in seconds and an increment");
    auto* object = args.subject<GraphicObject>();
    float delay = 0.0f;
    std::int32_t increment = 0;
    EffectBuilder b(runName, CategoryPolicy::None);
    qor::WordListReader& words = args.words();
    if (object == nullptr || !words.exactly(2) || !words.read(0, &delay) || !words.read(1, &increment))
        return b.release();
    const qor::pa::PAItem* item = EffectObjects::item(kOwner, object->getId());
    if (item == nullptr)
        return b.release();
    const std::uint32_t wait = b.addNode<qor::ActionWait>(delay);
    b.chain(EffectBuilder::kRoot, wait);
    b.setStateByCallback(object->getId(), item->getState() + increment, wait);
    return b.release();
}

// A clue every three seconds until the category is removed.
ActionGraph* buildHintClueCycle(const char* runName, Arguments*)
{
    EffectBuilder b(runName, CategoryPolicy::None);
    const EffectBuilder::Steps steps = b.waitThenCallback(3.0f, "ActionHintManagerShowClue", "");
    b.loopBack(steps.last, steps.first);
    return b.release();
}

ActionGraph* buildFinishPatternGame(const char* runName, Arguments*)
{
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    b.setStateByCallback(StateEffects::kPatternGameTrigger, 1);
    return b.release();
}

// The held item matches by its id first, then by a tag holding it.
bool heldItemMatches(const std::string& wanted)
{
    const qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    qor::pa::PAItem* held = inventory != nullptr ? inventory->getHeldItem() : nullptr;
    if (held == nullptr)
        return false;
    if (held->getId() == wanted)
        return true;
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    const qor::pa::TagRegistry::ItemMap* items = tags != nullptr ? tags->findTagEntry(wanted) : nullptr;
    return items != nullptr && items->count(held) != 0;
}

// No match leaves a running check alone; a match shows the subject and ends
// an earlier check at once.
ActionGraph* buildCheckHeldItem(const char* runName, Arguments* arguments)
{
    EffectArguments args("EffectCheckHeldItem", arguments, "an item id or a tag name");
    EffectBuilder b(runName);
    std::string wanted;
    qor::WordListReader& words = args.words();
    if (!words.atLeast(1) || !words.read(0, &wanted) || !heldItemMatches(wanted))
        return b.release();
    auto* object = args.subject<GraphicObject>();
    if (object == nullptr)
        return b.release();
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionVisible>(object, true));
    b.applyPolicy(CategoryPolicy::FinishAndRemove);
    return b.release();
}

// Immediate; nothing is scheduled.
ActionGraph* buildSetInputEnable(const char*, Arguments* arguments)
{
    EffectArguments args("EffectSetInputEnable", arguments, "a flag (0 or not 0)");
    auto* box = dynamic_cast<qor::gui::InputBox*>(args.subject<GraphicObject>("inputBox != NULL"));
    if (box == nullptr) {
        if (args.isGood()) {
            QOR_LOG_COMPONENT("Effects");
            QOR_LOG_ERROR("EffectSetInputEnable: the subject is not an input box; nothing changes");
        }
        return nullptr;
    }
    std::int32_t enabled = 0;
    qor::WordListReader& words = args.words();
    if (!words.atLeast(1) || !words.read(0, &enabled))
        return nullptr;
    box->setInputEnabled(enabled != 0);
    return nullptr;
}

// Names kept so the data may play them; the graph has its root only and
// ends in its first update.
ActionGraph* buildEmptyGraph(const char*, Arguments*)
{
    return new ActionGraph();
}

constexpr GameEffectEntry kEffects[] = {
    {StateEffects::kExitGame, &buildExitGame, EffectShape::None},
    {StateEffects::kPauseGame, &buildPauseGame, EffectShape::None},
    {"EffectButtonEnable", &buildButtonEnable, EffectShape::SubjectWords},
    {"EffectWait2Seconds", &buildWait2Seconds, EffectShape::None},
    {"EffectWait", &buildWait, EffectShape::Words},
    {"EffectLowerHalfPipe", &buildLowerHalfPipe, EffectShape::Subject},
    {"EffectParticleEmitting", &buildParticleEmitting, EffectShape::SubjectWords},
    {"EffectWaitAndSetFrame", &buildWaitAndSetFrame, EffectShape::SubjectWords},
    {"EffectWaitAndSetEnabled", &buildWaitAndSetEnabled, EffectShape::SubjectWords},
    {"EffectWaitAndSetVisible", &buildWaitAndSetVisible, EffectShape::SubjectWords},
    {"EffectCutsceneWaitAndSetEnabled", &buildCutsceneWaitAndSetEnabled, EffectShape::Words},
    {"EffectToggleButton", &buildToggleButton, EffectShape::SubjectWords},
    {"EffectPlayCutsceneIntro", &buildEmptyGraph, EffectShape::None},
    {"EffectWaitAndSetState", &buildWaitAndSetState, EffectShape::SubjectWords},
    {"EffectWaitAndIncState", &buildWaitAndIncState, EffectShape::SubjectWords},
    {"EffectHintClueCycle", &buildHintClueCycle, EffectShape::None},
    {"EffectFinishPatternGame", &buildFinishPatternGame, EffectShape::None},
    {"EffectCheckHeldItem", &buildCheckHeldItem, EffectShape::SubjectWords},
    {"EffectSetInputEnable", &buildSetInputEnable, EffectShape::SubjectWords},
    {"EffectMsgBoxShowBlackBoxes", &buildEmptyGraph, EffectShape::None},
    {"EffectMoveItem", &buildEmptyGraph, EffectShape::None},
    {"EffectResetGame", &buildEmptyGraph, EffectShape::None},
    {"EffectRotateInOutItem", &buildEmptyGraph, EffectShape::None},
    {"EffectScrollSky", &buildEmptyGraph, EffectShape::None},
};

} // namespace

std::span<const GameEffectEntry> StateEffects::effects()
{
    return kEffects;
}
