#include "BlackBoxEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionManager.h"
#include "ActionParticleEmitting.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "HintHudEffects.h"
#include "InterpolatableAction.h"
#include "InventoryEntry.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "PAHintManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "ParticleEmitter.h"
#include "Scene.h"
#include "Sprite.h"
#include "Text.h"
#include "Vector2.h"

#include <string>

namespace BlackBoxEffects {
namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;

struct BoxNodes {
    std::uint32_t start; // the 0 s wait everything else follows
    std::uint32_t held;  // the wait at full alpha
};

// How long the box stays at full alpha; 0 (logged) when the option is
// missing or unreadable.
float messageDuration()
{
    float seconds = 0.0f;
    GlobalOptions::readNumber("PuzzleAdventure", "BlkBoxMsgDuration", &seconds, true);
    return seconds;
}

std::string translated(const char* key)
{
    LanguageManager* languages = LanguageManager::instance();
    if (languages == nullptr || key == nullptr)
        return std::string("<") + (key != nullptr ? key : "") + ">";
    return languages->getText(key); // copied: a missing key's text lives only until the next call
}

// The box fades in at its place with the message, stays, fades out; the
// standard edition's box slides its waves and plays the sound wave too.
BoxNodes boxSequence(EffectBuilder& b, const char* owner, const std::string& message)
{
    const qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const bool extended = adventure != nullptr && adventure->isExtendedEdition();
    GraphicObject* box = EffectObjects::sceneObject(owner, extended ? kBoxXQ : kBox);
    if (box != nullptr) {
        if (GraphicObject* place = EffectObjects::itemGraphic(owner, kBoxPlace)) {
            const qor::Vector2 at = place->getPosition();
            box->setPosition(at.x, at.y);
        }
        const std::string textId = std::string(box->getId()) + "_TEXT";
        if (auto* text = dynamic_cast<qor::Text*>(EffectObjects::child(owner, box, textId.c_str())))
            text->setTextSource(message, true);
    }
    if (qor::pa::PAItem* hide = EffectObjects::item(owner, kHideBox))
        hide->setEnabled(true);
    const float duration = messageDuration();

    BoxNodes nodes{};
    nodes.start = b.addNode<qor::ActionWait>(0.0f);
    b.chain(EffectBuilder::kRoot, nodes.start);
    if (box == nullptr) {
        nodes.held = b.addNode<qor::ActionWait>(duration);
        b.chain(nodes.start, nodes.held);
        return nodes;
    }
    const std::uint32_t shown = b.addNode<qor::ActionVisible>(box, true);
    b.chain(nodes.start, shown);
    // From the box's own alpha: one an earlier message left opaque shows at once.
    const std::uint32_t in = b.addNode<qor::ActionAlphaTo>(box, 1.0f, 0.5f, qor::EASEOUT, nullptr, 0u);
    b.chain(shown, in);
    nodes.held = b.addNode<qor::ActionWait>(duration);
    b.chain(in, nodes.held);
    const std::uint32_t out = b.addNode<qor::ActionAlphaTo>(box, 0.0f, 0.5f, qor::EASEOUT, nullptr, 0u);
    b.chain(nodes.held, out);
    const std::uint32_t hidden = b.addNode<qor::ActionVisible>(box, false);
    b.chain(out, hidden);
    b.alphaStep(box, 1.0f, hidden); // ready for the next message
    if (std::string(box->getId()) == kBox) {
        b.hintBoxWaves(box, owner, nodes.start);
        b.soundWaveOn(owner, nodes.start);
        b.soundWaveOff(nodes.held);
    }
    return nodes;
}

// Arguments: the hint manager, the text id, the target (not read), the spent flag.
ActionGraph* buildHintShowText(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHintShowText";
    EffectArguments args(kOwner, arguments, "");
    auto* hints = args.subject<qor::pa::PAHintManager>("hintManager != NULL");
    const auto* textId = args.at<const char>(1, "textId != NULL");
    auto* spent = args.at<bool>(3, "values.size() == 4");
    if (hints == nullptr || textId == nullptr || spent == nullptr)
        return nullptr;

    EffectBuilder b(runName, CategoryPolicy::Remove);
    qor::ActionManager::instance()->removeCategory("EffectMsgBoxHintUntimed");
    if (*spent)
        HintHudEffects::spendHint(kOwner, hints);
    boxSequence(b, kOwner, translated(textId));
    return b.release();
}

// "use_thing_on_thing" naming the item; a sentence without the placeholder
// stays as it is, an item without a tooltip text is named by its id.
std::string whereToUseMessage(const char* owner, const qor::pa::PAItem& item)
{
    std::string sentence = translated(kUseSentence);
    std::string name;
    if (item.getInventoryTooltipTextId().empty()) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_WARN(owner << ": item \"" << item.getId() << "\" has no inventory tooltip text; named by its id");
        name = item.getId();
    } else {
        name = translated(item.getInventoryTooltipTextId().c_str());
    }
    const std::string placeholder = kObjectPlaceholder;
    const std::size_t at = sentence.find(placeholder);
    if (at != std::string::npos)
        sentence.replace(at, placeholder.size(), name);
    return sentence;
}

// Arguments: the item where the held one is to be used, the held item's
// inventory entry.
ActionGraph* buildShowMeWhereToUse(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectShowMeWhereToUse";
    EffectArguments args(kOwner, arguments, "");
    auto* place = args.subject<qor::pa::PAItem>("item != NULL");
    auto* entry = args.at<qor::pa::InventoryEntry>(1, "entry != NULL");
    if (place == nullptr || entry == nullptr)
        return nullptr;
    if (entry->item == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": the inventory entry holds no item; nothing to show");
        return nullptr;
    }

    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    qor::pa::PAHintManager* hints = qor::pa::PAHintManager::current();
    const bool firefly = HintHudEffects::isFireflyVisible(kOwner);
    qor::ParticleEmitter* hint = HintHudEffects::restartHintParticle(kOwner, hints);
    const qor::Vector2 start = EffectObjects::worldPosition(hint);
    qor::Scene* scene = entry->icon != nullptr ? entry->icon->getScene() : nullptr;
    if (scene == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": the icon of \"" << entry->item->getId() << "\" is in no scene; no particles");
    }
    const qor::Vector2 toSlot = EffectObjects::worldPosition(entry->icon);
    GraphicObject* placeObject = place->getGraphicObject();
    const qor::Vector2 toPlace = EffectObjects::worldPosition(placeObject);

    qor::ParticleEmitter* q = nullptr;
    qor::ParticleEmitter* p = nullptr;
    if (hint != nullptr && scene != nullptr) {
        q = HintHudEffects::addFlightEmitter(kOwner, firefly ? "HOTrailXQ" : "HOTrail", scene, 0, start, kToSlotId);
        if (q != nullptr)
            scene->moveToLayer(q, 5);
        const std::string name = std::string(hint->getEmitterName()) + (firefly ? "XQ" : "");
        if (placeObject != nullptr)
            p = HintHudEffects::addFlightEmitter(kOwner, name.c_str(), scene, 0, start, kToPlaceId);
    }

    if (hints != nullptr) {
        HintHudEffects::spendHint(kOwner, hints);
        hints->restartRecharge();
    }
    if (firefly)
        HintHudEffects::hideFireflyLight(kOwner);

    const BoxNodes box = boxSequence(b, kOwner, whereToUseMessage(kOwner, *entry->item));
    if (q == nullptr && p == nullptr)
        return b.release();

    // Each particle's chain; one that could not be made is left out.
    struct Flight {
        qor::ParticleEmitter* emitter;
        qor::Vector2 offset;
        std::uint32_t on = EffectBuilder::kRoot, move = EffectBuilder::kRoot, off = EffectBuilder::kRoot;
    };
    Flight toSlotFlight{q, toSlot - start};
    Flight toPlaceFlight{p, toPlace - start};
    std::uint32_t after = box.start;
    for (Flight* flight : {&toSlotFlight, &toPlaceFlight}) {
        if (flight->emitter == nullptr)
            continue;
        flight->on = b.addNode<qor::ActionParticleEmitting>(flight->emitter, true);
        b.chain(after, flight->on);
        after = flight->on;
    }
    for (Flight* flight : {&toSlotFlight, &toPlaceFlight})
        if (flight->emitter != nullptr)
            flight->move =
                b.moveBy(flight->emitter, flight->offset.x, flight->offset.y, 1.0f, qor::EASEOUT, flight->on);
    const std::uint32_t arrived = b.addNode<qor::ActionWait>(1.0f);
    b.chain(toPlaceFlight.emitter != nullptr ? toPlaceFlight.move : toSlotFlight.move, arrived);
    for (Flight* flight : {&toSlotFlight, &toPlaceFlight}) {
        if (flight->emitter == nullptr)
            continue;
        flight->off = b.addNode<qor::ActionParticleEmitting>(flight->emitter, false);
        b.chain(arrived, flight->off);
    }
    const std::uint32_t faded = b.addNode<qor::ActionWait>(1.0f);
    b.chain(toSlotFlight.emitter != nullptr ? toSlotFlight.off : toPlaceFlight.off, faded);
    std::uint32_t back = EffectBuilder::kRoot;
    for (Flight* flight : {&toSlotFlight, &toPlaceFlight})
        if (flight->emitter != nullptr)
            back = b.moveBy(flight->emitter, -flight->offset.x, -flight->offset.y, 0.0f, qor::LINEAR, faded);
    for (Flight* flight : {&toSlotFlight, &toPlaceFlight}) {
        if (flight->emitter == nullptr)
            continue;
        const std::string removal = std::string(scene->getId()) + " " + flight->emitter->getId();
        const std::uint32_t remove = b.addNode<qor::ActionCallback>("ActionRemoveObjectFromScene", removal.c_str());
        b.chain(back, remove);
    }
    return b.release();
}

} // namespace

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectHintShowText", &buildHintShowText, EffectShape::CodeOnly},
        {"EffectShowMeWhereToUse", &buildShowMeWhereToUse, EffectShape::CodeOnly},
    };
    return kAll;
}

} // namespace BlackBoxEffects
