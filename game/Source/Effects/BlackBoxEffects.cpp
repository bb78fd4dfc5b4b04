#include "BlackBoxEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionEnablePAItem.h"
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
#include "PAInventory.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "Text.h"
#include "Vector2.h"

#include <algorithm>
#include <cctype>
#include <cstring>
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

// What the box shown now belongs to: it leaves with its scene (or the HUD),
// and a "Where?" box with its item too, used or gone from the inventory.
// Names only, looked up when asked: a load or the menus may replace what
// they name.
struct Tie {
    std::string run;     // the run that shows it; empty: no box
    std::string sceneId; // the adventure scene it speaks of; empty: none
    std::string itemId;  // the item it names; empty: none
    std::string hudId;   // the box's own engine scene; empty: none
    // The counts of changes (Scene::viewChanges, PAItem::changeCount) last
    // looked at: nothing it is tied to can have gone while they stand.
    std::uint32_t viewChanges = 0;
    std::uint32_t itemChanges = 0;
};
Tie gTie;
constexpr float kFade = 0.5f; // the box's fade in and out

constexpr const char* kWhereRun = "EffectShowMeWhereToUse";
constexpr const char* kHintTextRun = "EffectHintShowText";

// Ends a box run at once, each node run to its end (the box hidden, its
// sound wave stopped, the particles asked away), then drops it.
void endRun(const char* run)
{
    qor::ActionManager* actions = qor::ActionManager::instance();
    actions->finishCategory(run);
    actions->removeCategory(run);
}

void tie(const char* runName, const qor::pa::PAScene* scene, const std::string& itemId)
{
    gTie.run = runName != nullptr ? runName : "";
    gTie.sceneId = scene != nullptr ? scene->getId() : "";
    gTie.itemId = itemId;
    const qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const GraphicObject* box =
        qor::SceneManager::instance()->findObjectRecursive(adventure != nullptr && adventure->isExtendedEdition() ? kBoxXQ : kBox);
    const qor::Scene* hud = box != nullptr ? box->getScene() : nullptr;
    gTie.hudId = hud != nullptr ? hud->getId() : "";
    // Looked at in the next update whatever the counts say.
    gTie.viewChanges = qor::Scene::viewChanges() - 1;
    gTie.itemChanges = qor::pa::PAItem::changeCount();
}

bool sceneShown(const std::string& id)
{
    const qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    const qor::pa::PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr;
    const qor::Scene* engine = scene != nullptr ? scene->peekEngineScene() : nullptr;
    return engine != nullptr && engine->isVisible();
}

bool itemAtHand(const std::string& id)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (inventory == nullptr)
        return false;
    const qor::pa::PAItem* held = inventory->getHeldItem();
    return inventory->findEntry(id) != nullptr || (held != nullptr && held->getIdString() == id);
}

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
    qor::pa::PAItem* hide = EffectObjects::item(owner, kHideBox);
    if (hide != nullptr)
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
    const std::uint32_t in = b.addNode<qor::ActionAlphaTo>(box, 1.0f, kFade, qor::EASEOUT, nullptr, 0u);
    b.chain(shown, in);
    nodes.held = b.addNode<qor::ActionWait>(duration);
    b.chain(in, nodes.held);
    const std::uint32_t out = b.addNode<qor::ActionAlphaTo>(box, 0.0f, kFade, qor::EASEOUT, nullptr, 0u);
    b.chain(nodes.held, out);
    const std::uint32_t hidden = b.addNode<qor::ActionVisible>(box, false);
    b.chain(out, hidden);
    b.alphaStep(box, 1.0f, hidden); // ready for the next message
    if (hide != nullptr)
        b.chain(hidden, b.addNode<qor::pa::ActionEnablePAItem>(hide, false));
    if (std::string(box->getId()) == kBox) {
        // Only while the box shows: a wave running on would keep the run,
        // and what it holds, alive for ever.
        b.hintBoxWavesFor(box, owner, nodes.start, 2.0f * kFade + duration);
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
    endRun(kWhereRun); // one message at a time
    if (*spent)
        HintHudEffects::spendHint(kOwner, hints);
    boxSequence(b, kOwner, translated(textId));
    // The hint's target tells which scene the words are about.
    const auto* target = static_cast<const GraphicObject*>((*arguments)[2]);
    const qor::pa::PAItem* item = target != nullptr ? qor::pa::PAItem::fromObject(target) : nullptr;
    tie(runName, item != nullptr ? item->getScene() : nullptr, "");
    return b.release();
}

// A name said inside a sentence: "A gold coin" reads "a gold coin" unless
// it opens the sentence. A first word in capitals ("TNT") stays; the words
// can't tell a proper name, which the text then has to avoid opening with.
std::string caseInSentence(const std::string& sentence, std::size_t at, std::string name)
{
    const std::size_t before = sentence.find_last_not_of(" \t", at == 0 ? std::string::npos : at - 1);
    const bool opens = at == 0 || before == std::string::npos || std::strchr(".!?:", sentence[before]) != nullptr;
    if (opens || name.empty() || !std::isupper(static_cast<unsigned char>(name[0])))
        return name;
    const std::size_t wordEnd = std::min(name.find(' '), name.size());
    for (std::size_t i = 1; i < wordEnd; ++i)
        if (std::isupper(static_cast<unsigned char>(name[i])))
            return name;
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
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
        sentence.replace(at, placeholder.size(), caseInSentence(sentence, at, name));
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
    endRun(kHintTextRun); // one message at a time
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
    tie(runName, place->getScene(), entry->item->getIdString());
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

void update()
{
    if (gTie.run.empty())
        return;
    const std::uint32_t viewChanges = qor::Scene::viewChanges();
    const std::uint32_t itemChanges = qor::pa::PAItem::changeCount();
    if (viewChanges == gTie.viewChanges && itemChanges == gTie.itemChanges)
        return;
    gTie.viewChanges = viewChanges;
    gTie.itemChanges = itemChanges;
    qor::ActionManager* actions = qor::ActionManager::peekInstance();
    if (actions == nullptr || !actions->hasCategory(gTie.run.c_str())) {
        gTie = Tie{};
        return;
    }
    const qor::SceneManager* engineScenes = qor::SceneManager::instance();
    const qor::Scene* hud = !gTie.hudId.empty() && engineScenes != nullptr ? engineScenes->findById(gTie.hudId.c_str())
                                                                            : nullptr;
    if (!gTie.hudId.empty() && hud == nullptr) {
        // The box went with its scene: its runs end where they stand, with
        // nothing left to fade.
        actions->removeCategory(kWhereRun);
        actions->removeCategory(kHintTextRun);
        gTie = Tie{};
        return;
    }
    const bool hudGone = hud != nullptr && !hud->isVisible();
    const bool sceneGone = !gTie.sceneId.empty() && !sceneShown(gTie.sceneId);
    const bool itemGone = !gTie.itemId.empty() && !itemAtHand(gTie.itemId);
    if (hudGone || sceneGone || itemGone)
        dismiss();
}

void dismiss()
{
    if (qor::ActionManager::peekInstance() == nullptr)
        return;
    endRun(kWhereRun);
    endRun(kHintTextRun);
    gTie = Tie{};
}

void keepRunsOutOfSaves()
{
    qor::ActionManager* actions = qor::ActionManager::instance();
    actions->keepOutOfSaves(kWhereRun);
    actions->keepOutOfSaves(kHintTextRun);
}

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectHintShowText", &buildHintShowText, EffectShape::CodeOnly},
        {"EffectShowMeWhereToUse", &buildShowMeWhereToUse, EffectShape::CodeOnly},
    };
    return kAll;
}

} // namespace BlackBoxEffects
