/*
 * Drives the hint controls of the HUD: the ready particle, the button, the recharge bar and the
 * particle that flies to a hint's target. Each builder takes its subject from argument 0, and most
 * change the objects directly and return null, because nothing is left to run over time. Showing a
 * hint is the exception: it spends the hint, then returns a graph that flies a temporary emitter
 * to the target and removes it. The clue effect moves one shared sparkle onto an item and returns
 * an empty graph. Lookups log what they miss, and the remaining parts still run.
 */
#include "HintHudEffects.h"

#include "ActionCallback.h"
#include "ActionParticleEmitting.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "PAHintManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "PASavingManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "Scene.h"
#include "Vector2.h"

#include <string>

namespace HintHudEffects {
namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

// Tells two failures apart in the log: no hint frame at all, and a frame without that child, which
// EffectObjects::child reports.
GraphicObject* hudChild(const char* owner, qor::pa::PAHintManager* hints, const char* id)
{
    qor::gui::Frame* frame = hints != nullptr ? hints->getHintFrame() : nullptr;
    if (frame == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(owner << " finds no hint frame (option \"HintFrame\"); it leaves out \"" << id << "\"");
        return nullptr;
    }
    return EffectObjects::child(owner, frame, id);
}

// Adds a type check to hudChild. A wrong type is logged here, but a null object isn't, since
// hudChild has already done so.
template <class T>
T* hudChildOf(const char* owner, qor::pa::PAHintManager* hints, const char* id)
{
    GraphicObject* object = hudChild(owner, hints, id);
    auto* typed = dynamic_cast<T*>(object);
    if (object != nullptr && typed == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(owner << ": \"" << id << "\" is not of the kind the hint frame needs there; left out");
    }
    return typed;
}

void setReadyEmitting(const char* owner, qor::pa::PAHintManager* hints, bool emitting)
{
    if (auto* ready = hudChildOf<qor::ParticleEmitter>(owner, hints, kHintReady))
        ready->setEmitting(emitting);
}

// The button back to normal when it was disabled, and its item enabled.
void enableButton(const char* owner, qor::pa::PAHintManager* hints)
{
    if (auto* button = hudChildOf<qor::gui::Button>(owner, hints, kHintButton))
        if (button->getState() == qor::gui::Button::STATE_DISABLED)
            button->setState(qor::gui::Button::STATE_NORMAL);
    // The HUD button and the adventure item share an id but are separate objects, so both have to
    // be enabled.
    if (qor::pa::PAItem* item = EffectObjects::item(owner, kHintButton))
        item->setEnabled(true);
}

void markChanged(const qor::pa::PAItem* item)
{
    if (qor::pa::PASavingManager* saving = qor::pa::PASavingManager::instance())
        saving->markItemChanged(item);
}

// Arguments: the hint manager, the show position, the target, the spent flag.
ActionGraph* buildHintShow(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHintShow";
    EffectArguments args(kOwner, arguments, "");
    auto* hints = args.subject<qor::pa::PAHintManager>("hintManager != NULL");
    // The flag is mandatory: without it there is no telling whether the hint must be spent, so
    // nothing is changed. The target at index 2 is optional by comparison, and its absence just
    // cancels the flight.
    auto* spent = args.at<bool>(3, "values.size() == 4");
    if (hints == nullptr || spent == nullptr)
        return nullptr;
    auto* target = args.at<GraphicObject>(2, "object != NULL");

    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    // Read once and used twice: it decides whether the light is hidden and which emitter the
    // flight uses.
    const bool firefly = isFireflyVisible(kOwner);
    // Spending comes before the checks for the flight, so a hint is used up even when no particle
    // can be flown.
    if (*spent) {
        spendHint(kOwner, hints);
        if (firefly)
            hideFireflyLight(kOwner);
    }
    // Puts the HUD particle back at its origin, so the start position read below doesn't depend on
    // where it was left.
    qor::ParticleEmitter* hint = restartHintParticle(kOwner, hints);
    qor::Scene* scene = target != nullptr ? target->getScene() : nullptr;
    if (target != nullptr && scene == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": the target \"" << target->getId() << "\" is in no scene; no flight");
    }
    // The run still gets a valid but empty graph here, unlike the early return above, which gives
    // null.
    if (hint == nullptr || scene == nullptr)
        return b.release();

    // Both ends are in world coordinates, so their difference can serve directly as the flight's
    // offset.
    const qor::Vector2 start = EffectObjects::worldPosition(hint);
    const qor::Vector2 end = EffectObjects::worldPosition(target);
    const std::string name = std::string(hint->getEmitterName()) + (firefly ? "XQ" : "");
    // The id is built once because the removal step at the end has to name the same emitter.
    const std::string id = std::string(kFlightPrefix) + hint->getId();
    qor::ParticleEmitter* flight = addFlightEmitter(kOwner, name.c_str(), scene, 0, start, id.c_str());
    if (flight == nullptr)
        return b.release();

    // From here the steps form one chain: emission on, 1 s of flight, 1 s at the target, emission
    // off, 1 s of waiting, the jump back and the removal, about 3 s in total. From (100, 600) to
    // (400, 200) the flight moves by (300, -400) and the jump back by (-300, 400).
    const std::uint32_t on = b.addNode<qor::ActionParticleEmitting>(flight, true);
    b.chain(EffectBuilder::kRoot, on);
    const std::uint32_t out = b.moveBy(flight, end.x - start.x, end.y - start.y, 1.0f, qor::EASEOUT, on);
    const std::uint32_t stay = b.addNode<qor::ActionWait>(1.0f);
    b.chain(out, stay);
    const std::uint32_t off = b.addNode<qor::ActionParticleEmitting>(flight, false);
    b.chain(stay, off);
    // Emission has stopped, but particles already in the air get this second to die out before the
    // emitter moves and goes.
    const std::uint32_t fade = b.addNode<qor::ActionWait>(1.0f);
    b.chain(off, fade);
    const std::uint32_t back = b.moveBy(flight, start.x - end.x, start.y - end.y, 0.0f, qor::LINEAR, fade);
    // The callback takes its target as text, the scene id and the object id with a space between
    // them, so it works by lookup and not through a stored pointer.
    const std::string removal = std::string(scene->getId()) + " " + id;
    const std::uint32_t remove = b.addNode<qor::ActionCallback>("ActionRemoveObjectFromScene", removal.c_str());
    b.chain(back, remove);
    return b.release();
}

ActionGraph* buildHintEnabled(const char*, Arguments* arguments)
{
    EffectArguments args("EffectHintEnabled", arguments, "");
    if (auto* hints = args.subject<qor::pa::PAHintManager>("hintManager != NULL")) {
        setReadyEmitting("EffectHintEnabled", hints, true);
        enableButton("EffectHintEnabled", hints);
    }
    // The changes are already made, so there is no graph to run. Null is the normal result here,
    // not a sign of failure.
    return nullptr;
}

// Stops just the ready particle; the button and its item keep their state.
ActionGraph* buildHintDisabled(const char*, Arguments* arguments)
{
    EffectArguments args("EffectHintDisabled", arguments, "");
    if (auto* hints = args.subject<qor::pa::PAHintManager>("hintManager != NULL"))
        setReadyEmitting("EffectHintDisabled", hints, false);
    return nullptr;
}

// Does what the enabled effect does, then hides the recharge bar. The firefly's light comes on
// when the firefly itself is visible.
ActionGraph* buildHintReady(const char*, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHintReady";
    EffectArguments args(kOwner, arguments, "");
    auto* hints = args.subject<qor::pa::PAHintManager>("hintManager != NULL");
    if (hints == nullptr)
        return nullptr;
    setReadyEmitting(kOwner, hints, true);
    enableButton(kOwner, hints);
    if (GraphicObject* progress = hudChild(kOwner, hints, kHintProgress))
        progress->setVisible(false);
    if (isFireflyVisible(kOwner))
        if (qor::pa::PAItem* light = EffectObjects::item(kOwner, kFireflyLight))
            light->setVisible(true);
    return nullptr;
}

ActionGraph* buildHintUpdate(const char*, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHintUpdate";
    EffectArguments args(kOwner, arguments, "");
    auto* hints = args.subject<qor::pa::PAHintManager>("hintManager != NULL");
    if (hints == nullptr)
        return nullptr;
    // Copies the manager's current progress straight into the bar, so the bar moves when this
    // effect is played and not in between.
    if (auto* bar = hudChildOf<qor::gui::BaseProgressBar>(kOwner, hints, kHintProgress))
        bar->setValue(hints->getRechargeProgress());
    return nullptr;
}

// One sparkle for the game: moved onto the clue item, wherever it was.
ActionGraph* buildHintShowClue(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHintShowClue";
    EffectArguments args(kOwner, arguments, "");
    auto* item = args.subject<qor::pa::PAItem>("item != NULL");
    if (item == nullptr)
        return nullptr;
    // Marked before the lookups, so the clue is recorded as changed even if no sparkle can be
    // shown.
    markChanged(item);
    GraphicObject* object = item->getGraphicObject();
    qor::Scene* scene = object != nullptr ? object->getScene() : nullptr;
    // Searched recursively, because earlier clues may have moved the sparkle into another scene or
    // container.
    auto* sparkle = dynamic_cast<qor::ParticleEmitter*>(EffectObjects::sceneObject(kOwner, kClueParticle, true));
    if (sparkle != nullptr && scene != nullptr) {
        // It has to leave its old parent before it is added again, or two containers would hold
        // the same object.
        if (qor::LayeredContainer<GraphicObject>* holder = sparkle->getParent())
            holder->remove(sparkle);
        scene->add(sparkle, 0);
        markChanged(item);
        const qor::Vector2 at = EffectObjects::worldPosition(object);
        // Set once the sparkle is in its new scene, and before the reset and the emission, so the
        // new particles start at the clue.
        sparkle->setPosition(at.x, at.y);
        sparkle->reset();
        sparkle->setEmitting(true);
    } else if (sparkle != nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": the clue \"" << item->getId() << "\" has no object in a scene; no sparkle");
    }
    // An empty graph and not null, so this effect yields a run even though its work is already
    // done.
    return EffectBuilder(runName).release();
}

} // namespace

// The counterpart of enableButton: the ready particle stops, the button and its item are disabled,
// and the bar appears at 0 for the recharge to fill.
void spendHint(const char* owner, qor::pa::PAHintManager* hints)
{
    setReadyEmitting(owner, hints, false);
    if (auto* button = hudChildOf<qor::gui::Button>(owner, hints, kHintButton))
        button->setState(qor::gui::Button::STATE_DISABLED);
    if (qor::pa::PAItem* item = EffectObjects::item(owner, kHintButton))
        item->setEnabled(false);
    if (auto* bar = hudChildOf<qor::gui::BaseProgressBar>(owner, hints, kHintProgress)) {
        bar->setVisible(true);
        bar->setValue(0.0f);
    }
}

// Judges by the visibility of the graphic object, not of the item, and an item without one counts
// as not visible.
bool isFireflyVisible(const char* owner)
{
    // A HUD without the firefly is the standard edition's own: not a fault.
    const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    qor::pa::PAItem* firefly = scenes != nullptr ? scenes->findItem(kFirefly, false) : nullptr;
    if (firefly == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_WARN(owner << " finds no item \"" << kFirefly << "\": the standard edition's HUD");
        return false;
    }
    GraphicObject* object = firefly->getGraphicObject();
    return object != nullptr && object->isVisible();
}

void hideFireflyLight(const char* owner)
{
    if (qor::pa::PAItem* light = EffectObjects::item(owner, kFireflyLight))
        light->setVisible(false);
}

// Moves the particle to (0, 0) within its parent and restarts it. Null means it was missing or of
// another type, which the lookup has logged.
qor::ParticleEmitter* restartHintParticle(const char* owner, qor::pa::PAHintManager* hints)
{
    auto* hint = hudChildOf<qor::ParticleEmitter>(owner, hints, kHintParticle);
    if (hint != nullptr) {
        hint->setPosition(0.0f, 0.0f);
        hint->reset();
    }
    return hint;
}

qor::ParticleEmitter* addFlightEmitter(const char* owner, const char* emitterName, qor::Scene* scene,
                                       std::uint32_t layer, const qor::Vector2& start, const char* id)
{
    qor::ParticleEmitterFactory* particles = qor::ParticleEmitterFactory::instance();
    qor::ParticleEmitter* emitter = particles != nullptr ? particles->createEmitter(emitterName) : nullptr;
    if (emitter == nullptr || scene == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(owner << " can't make the particle \"" << emitterName << "\"; no flight");
        // With no scene to take it, a created emitter still belongs to this function. If creation
        // failed, the pointer is null and the delete does nothing.
        delete emitter;
        return nullptr;
    }
    // The id is what the removal callback uses to find this emitter later, so it must match the
    // text built for that step.
    emitter->setId(id);
    scene->add(emitter, layer);
    emitter->setPosition(start.x, start.y);
    // Kept off until the graph's first step turns it on, so nothing is emitted before the run
    // begins.
    emitter->setEmitting(false);
    emitter->reset();
    return emitter;
}

std::span<const GameEffectEntry> effects()
{
    // Static storage keeps the table alive after the return, which the span needs because it holds
    // no copy.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectHintShow", &buildHintShow, EffectShape::CodeOnly},
        {"EffectHintEnabled", &buildHintEnabled, EffectShape::CodeOnly},
        {"EffectHintDisabled", &buildHintDisabled, EffectShape::CodeOnly},
        {"EffectHintReady", &buildHintReady, EffectShape::CodeOnly},
        {"EffectHintUpdate", &buildHintUpdate, EffectShape::CodeOnly},
        {"EffectHintShowClue", &buildHintShowClue, EffectShape::CodeOnly},
    };
    return kAll;
}

} // namespace HintHudEffects
