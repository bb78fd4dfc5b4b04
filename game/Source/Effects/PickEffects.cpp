/*
 * Animates items on their way into the inventory, the inventory board's slide, and highlights of
 * objectives and slots. The three flights (pick, release, reward) share one pattern: find the
 * inventory, prepare the sprite that travels, chain its move in an EffectBuilder, and end the move
 * with a callback carrying the item's id. Before releasing the graph they announce that landing to
 * the inventory under the run's name. A missing picture only drops the nodes that need it, so the
 * item still lands; a missing inventory or subject ends the builder with null.
 */
#include "PickEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionDeleteObject.h"
#include "ActionEnable.h"
#include "ActionMove.h"
#include "ActionParticleEmitting.h"
#include "ActionRotate.h"
#include "ActionRotateTo.h"
#include "ActionScaleTo.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "EffectBuilder.h"
#include "GUI/Frame.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "InventoryEntry.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Vector2.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;
using Steps = EffectBuilder::Steps;

// Name of the callback that ends a flight. The three flights pass it the item's id, the same id
// they give to expectLanding, so the two must stay in step.
constexpr const char* kLanded = "ActionFinishPickEffect";
constexpr float kPi = std::numbers::pi_v<float>;

// Only reports: the caller goes on with a null pointer and has to test it before adding nodes for
// that object.
void logMissing(const char* owner, const char* what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what << " missing, the nodes that need it are left out");
}

// Builders call this before they change their object, so without an inventory a picked item stays
// visible and enabled where it is.
qor::pa::PAInventory* inventoryFor(const char* owner)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (inventory == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(owner << ": no inventory to fly into, nothing is played");
    }
    return inventory;
}

// The scene of the inventory frame (option "InventoryFrame"): the flying
// icons are drawn there, above the game.
qor::Scene* flightScene(const char* owner)
{
    const char* frameId = GlobalOptions::instance()->getValue("PuzzleAdventure", "InventoryFrame");
    // An unset option gives a null id, which skips the search and ends in the same logged failure
    // as a frame that is not found.
    GraphicObject* frame = frameId != nullptr ? qor::SceneManager::instance()->findObject(frameId) : nullptr;
    if (frame == nullptr || frame->getScene() == nullptr) {
        logMissing(owner, "the inventory frame's scene");
        return nullptr;
    }
    return frame->getScene();
}

// Hides "hud_firefly_light" and answers true when the HUD firefly shows
// (the extended edition's trail). A missing firefly counts as hidden.
bool fireflyShown(const char* owner)
{
    GraphicObject* firefly = EffectObjects::itemGraphic(owner, PickEffects::kFirefly);
    if (firefly == nullptr || !firefly->isVisible())
        return false;
    if (qor::pa::PAItem* light = EffectObjects::item(owner, PickEffects::kFireflyLight))
        light->setVisible(false);
    return true;
}

// The icon grows, waits, flies with its trail to the slot, fades and goes;
// the item lands when the icon arrives.
ActionGraph* buildPickItem(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectPickItem";
    EffectArguments args(kOwner, arguments, "none");
    auto* object = args.subject<GraphicObject>("sprite != NULL");
    if (object == nullptr)
        return nullptr;
    qor::pa::PAInventory* inventory = inventoryFor(kOwner);
    if (inventory == nullptr)
        return nullptr;
    const std::string id = object->getIdString();
    // The original goes at once and the icon made below stands in for it. Its position, scale,
    // size and frame are still read after this, so it must stay alive until the icon is set up.
    object->setVisible(false);
    object->setEnabled(false);

    qor::Scene* scene = flightScene(kOwner);
    // An object that is not a Sprite gives null here and therefore no icon. So a non-null icon
    // also proves that picked and scene are non-null, which the block below relies on.
    const auto* picked = dynamic_cast<const qor::Sprite*>(object);
    qor::Sprite* icon = scene != nullptr && picked != nullptr
                            ? SpriteDefinitionManager::instance()->createSprite(picked->getSpriteId())
                            : nullptr;
    // Without a scene flightScene has already logged the reason, so only the other failure is
    // reported here.
    if (icon == nullptr && scene != nullptr)
        logMissing(kOwner, "the picked object's sprite");
    Vector2 offset;
    if (icon != nullptr) {
        icon->setVisible(true);
        icon->setId(("icon_" + id).c_str());
        icon->setPosition(EffectObjects::worldPosition(object));
        icon->setScale(object->getScale());
        icon->setSize(object->getSize());
        // The cell the object shows: the sample's items are cells of one
        // shared sheet, where a fixed cell would show another item.
        icon->setFrame(picked->getFrame());
        // Way from the icon to its slot, so the icon's position has to be set first. An icon at
        // (200, 300) with its slot at (500, 700) gets (300, 400).
        offset = inventory->scrollToItem(id.c_str()) - icon->getPosition();
        scene->add(icon, 0);
    }
    // The suffix selects a different emitter by name, so both names have to exist for the trail to
    // show with and without the firefly.
    std::string trailName = PickEffects::kTrail;
    if (fireflyShown(kOwner))
        trailName += "XQ";
    qor::ParticleEmitter* trail = nullptr;
    if (icon != nullptr) {
        qor::ParticleEmitterFactory* particles = qor::ParticleEmitterFactory::instance();
        trail = particles != nullptr ? particles->createEmitter(trailName.c_str()) : nullptr;
        if (trail == nullptr) {
            logMissing(kOwner, ("the trail emitter " + trailName).c_str());
        } else {
            scene->add(trail, 0);
            trail->setPosition(icon->getPosition());
            trail->setEmitting(true);
            trail->setId(("particle_" + id).c_str());
        }
    }

    EffectBuilder b(runName, CategoryPolicy::None);
    if (icon != nullptr)
        b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionScaleTo>(icon, 1.5f, 1.5f, 0.5f, qor::EASEOUT, nullptr, 0u));
    // The growth takes 0.5 s but the flight waits only 0.4 s, so the icon is still growing as it
    // leaves. It arrives at 0.9 s and has faded out at 1.15 s.
    const std::uint32_t wait = b.addNode<qor::ActionWait>(0.4f);
    b.chain(EffectBuilder::kRoot, wait);
    // Without an icon this default stays, and the item lands when the wait ends instead of not at
    // all.
    std::uint32_t arrived = wait;
    std::uint32_t hidden = EffectBuilder::kRoot;
    if (icon != nullptr) {
        arrived = b.moveBy(icon, offset.x, offset.y, 0.5f, qor::EASEINOUT, wait);
        // Same offset, time, easing and start as the icon's move, which keeps the emitter on the
        // icon all the way.
        if (trail != nullptr)
            b.moveBy(trail, offset.x, offset.y, 0.5f, qor::EASEINOUT, wait);
        const std::uint32_t fade = b.addNode<qor::ActionAlphaTo>(icon, 0.0f, 0.25f, qor::EASEOUT, nullptr, 0u);
        b.chain(arrived, fade);
        hidden = b.addNode<qor::ActionVisible>(icon, false);
        b.chain(fade, hidden);
        if (trail != nullptr) {
            // Emission stops first and the emitter lives one more second, so particles already in
            // the air can finish before it is deleted.
            const std::uint32_t off = b.addNode<qor::ActionParticleEmitting>(trail, false);
            b.chain(hidden, off);
            const std::uint32_t dieOut = b.addNode<qor::ActionWait>(1.0f);
            b.chain(off, dieOut);
            b.chain(dieOut, b.addNode<qor::ActionDeleteObject>(trail));
        }
    }
    // Hangs on the arrival and not on the fade, so the item lands at 0.9 s while the icon is still
    // fading over the slot.
    b.chain(arrived, b.addNode<qor::ActionCallback>(kLanded, id.c_str()));
    // The move, scale, fade and hide nodes all work on this icon, so its deletion has to come
    // after the last of them.
    if (icon != nullptr)
        b.chain(hidden, b.addNode<qor::ActionDeleteObject>(icon));
    inventory->expectLanding(id.c_str(), runName);
    return b.release();
}

// A held item let go: its icon flies from the pointer back to its slot.
ActionGraph* buildReleaseItemToInventory(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectReleaseItemToInventory";
    EffectArguments args(kOwner, arguments, "none");
    auto* item = args.subject<qor::pa::PAItem>("item != NULL");
    if (item == nullptr)
        return nullptr;
    qor::pa::PAInventory* inventory = inventoryFor(kOwner);
    if (inventory == nullptr)
        return nullptr;
    const std::string& id = item->getIdString();
    Vector2 mouse;
    if (qor::InputManager* input = qor::InputManager::instance())
        input->getMousePosition(&mouse.x, &mouse.y);
    // Letting go outside the inventory frame, or with no frame at all, resets the wrong-use item
    // to state 0; a drop on the frame leaves it alone.
    if (inventory->mInventoryFrame == nullptr || !inventory->mInventoryFrame->hitTest(mouse.x, mouse.y))
        if (qor::pa::PAItem* wrongUse = EffectObjects::item(kOwner, PickEffects::kWrongUseItem))
            wrongUse->setState(0);

    qor::Scene* scene = flightScene(kOwner);
    qor::Sprite* icon =
        scene != nullptr ? SpriteDefinitionManager::instance()->createSprite(item->getIconSpriteId().c_str()) : nullptr;
    if (icon == nullptr && scene != nullptr)
        logMissing(kOwner, ("the icon sprite " + item->getIconSpriteId()).c_str());
    EffectBuilder b(runName, CategoryPolicy::None);
    // Without an icon there is nothing to wait for, and the landing hangs directly on the graph's
    // start.
    std::uint32_t arrived = EffectBuilder::kRoot;
    if (icon != nullptr) {
        icon->setVisible(true);
        icon->setPosition(mouse);
        icon->setFilteringMode(qor::RenderPropertiesInterface::parseFilteringMode("BILINEAR"));
        icon->setId(("EffectReleaseItemToInventoryPrefix_" + id).c_str());
        scene->add(icon, 0);
        // The icon was placed on the pointer, so the way to the slot is measured from there.
        const Vector2 offset = inventory->scrollToItem(id.c_str()) - mouse;
        arrived = b.moveBy(icon, offset.x, offset.y, 0.5f, qor::EASEOUT);
    }
    const std::uint32_t landed = b.addNode<qor::ActionCallback>(kLanded, id.c_str());
    // The landing comes before the icon's deletion, so the item is reported back while its flying
    // picture still exists.
    b.chain(arrived, landed);
    if (icon != nullptr)
        b.chain(landed, b.addNode<qor::ActionDeleteObject>(icon));
    inventory->expectLanding(id.c_str(), runName);
    return b.release();
}

// The reward shown in its box turns, shrinks to the icon's size and flies
// to its slot; the box goes when it arrives.
ActionGraph* buildRewardToInventory(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectRewardToInventory";
    EffectArguments args(kOwner, arguments, "none");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr)
        return nullptr;
    qor::pa::PAInventory* inventory = inventoryFor(kOwner);
    // The reward object carries the id of the item it stands for; without such an item nothing is
    // played.
    qor::pa::PAItem* item = EffectObjects::item(kOwner, object->getId());
    if (inventory == nullptr || item == nullptr)
        return nullptr;
    const std::string& id = item->getIdString();
    GraphicObject* box = EffectObjects::sceneObject(kOwner, PickEffects::kRewardBox, true);
    GraphicObject* sprite = box != nullptr ? EffectObjects::child(kOwner, box, PickEffects::kRewardSprite) : nullptr;
    GraphicObject* glow = box != nullptr ? EffectObjects::child(kOwner, box, PickEffects::kRewardGlow) : nullptr;

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t wait = b.addNode<qor::ActionWait>(0.6f);
    b.chain(EffectBuilder::kRoot, wait);
    std::uint32_t arrived = wait;
    if (sprite != nullptr) {
        // The sprite's position is relative to its box, so the two are added to get its place on
        // screen. A box at (400, 300) with the sprite at (0, -20) starts from (400, 280); for a
        // slot at (100, 700) the move is (-300, 420).
        const Vector2 target = inventory->scrollToItem(id.c_str()) - (box->getPosition() + sprite->getPosition());
        Vector2 endScale(1.0f, 1.0f);
        const Vector2 size = sprite->getSize();
        // Made only to read the icon's size, never added to a scene, and deleted right after. A
        // 200 x 100 reward with a 50 x 50 icon ends at scale (0.25, 0.5); a reward with a zero
        // side keeps scale 1, which avoids the division.
        if (qor::Sprite* measure = SpriteDefinitionManager::instance()->createSprite(item->getIconSpriteId().c_str())) {
            if (size.x > 0.0f && size.y > 0.0f)
                endScale = Vector2(measure->getSize().x / size.x, measure->getSize().y / size.y);
            delete measure;
        } else {
            logMissing(kOwner, ("the icon sprite " + item->getIconSpriteId()).c_str());
        }
        arrived = b.moveBy(sprite, target.x, target.y, 0.8f, qor::EASEINOUT, wait);
        b.chain(wait, b.addNode<qor::ActionScaleTo>(sprite, endScale.x, endScale.y, 0.8f, qor::EASEIN, nullptr, 0u));
        // One full turn, so the sprite arrives with the same orientation it left with.
        b.chain(wait, b.addNode<qor::ActionRotate>(sprite, -2.0f * kPi, 0.8f, qor::EASEINOUT, nullptr, 0u));
        // The box is hidden and disabled but not deleted: the sprite and glow are its children and
        // belong to it.
        b.chain(arrived, b.addNode<qor::ActionVisible>(box, false));
        b.chain(arrived, b.addNode<qor::ActionEnable>(box, false));
    }
    // With the sprite the landing comes at 1.4 s, after the 0.6 s wait and the 0.8 s flight;
    // without it, right after the wait.
    b.chain(arrived, b.addNode<qor::ActionCallback>(kLanded, id.c_str()));
    if (glow != nullptr)
        b.chain(wait, b.addNode<qor::ActionAlphaTo>(glow, 0.0f, 0.8f, qor::EASEINOUT, nullptr, 0u));
    inventory->expectLanding(id.c_str(), runName);
    return b.release();
}

// The board slides to its first visible slot while each slot icon sways
// against the motion and settles.
ActionGraph* buildInventoryShift(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectInventoryShift";
    EffectArguments args(kOwner, arguments, "none");
    auto* inventory = args.subject<qor::pa::PAInventory>("inventory != NULL");
    // Only the sign of the shift is used, for the direction of the sway. The distance comes from
    // mFirstVisibleSlot, which must hold the new slot before this effect is built.
    const int* requested = args.at<int>(1, "shift != NULL");
    if (inventory == nullptr || requested == nullptr)
        return nullptr;
    GraphicObject* board = inventory->mBoard;
    if (board == nullptr) {
        logMissing(kOwner, "the inventory board");
        return nullptr;
    }
    const float first = static_cast<float>(inventory->mFirstVisibleSlot);
    // The board moves against the slot index: with home x 100, a step of 80 and first slot 3, it
    // goes to 100 - 240 = -140. Counting from home and not from the current place keeps repeated
    // shifts from drifting.
    const Vector2 target(inventory->mBoardHome.x - first * inventory->mSlotStep.x,
                         inventory->mBoardHome.y - first * inventory->mSlotStep.y);
    const Vector2 from = board->getPosition();
    // No policy is passed yet; the early return below has to leave a running shift untouched.
    EffectBuilder b(runName);
    // Already there: nothing to move, and a shift still running goes on.
    if (from.x == target.x && from.y == target.y)
        return b.release();
    b.moveBy(board, target.x - from.x, target.y - from.y, 1.0f, qor::EASEOUT);
    // A request of zero counts as a negative one.
    const float d = *requested > 0 ? 1.0f : -1.0f;
    // Slots are found by number until one is missing, so their names must run from iv_item0
    // without a gap; slots after a gap would not sway.
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "iv_item%i", i);
        GraphicObject* slot = board->findChildById(name);
        if (slot == nullptr)
            break;
        // The random part makes the slots swing unevenly. With d = 1 a slot turns to between about
        // -0.39 and -0.59, swings over to 0.2 and comes to rest at 0, taking 1.2 s against the
        // board's 1 s.
        const float r = Random::instance()->rangeFloat(0.0f, 0.2f);
        const std::uint32_t out = b.addNode<qor::ActionRotateTo>(slot, -(r + kPi / 8.0f) * d, 0.5f, qor::EASEOUT,
                                                                 nullptr, 0u);
        b.chain(EffectBuilder::kRoot, out);
        const std::uint32_t back = b.addNode<qor::ActionRotateTo>(slot, 0.2f * d, 0.5f, qor::EASEIN, nullptr, 0u);
        b.chain(out, back);
        b.chain(back, b.addNode<qor::ActionRotateTo>(slot, 0.0f, 0.2f, qor::EASEOUT, nullptr, 0u));
    }
    // Last, so a shift still moving stops where it stands and this one
    // moves on from there.
    b.applyPolicy(CategoryPolicy::Remove);
    return b.release();
}

// Three blinks of the highlighted objective.
ActionGraph* buildWaitObjectiveHighlighted(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectWaitObjectiveHighlighted", arguments, "none");
    auto* object = args.subject<GraphicObject>("object != NULL");
    if (object == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::FinishAndRemove);
    struct Blink {
        float alpha;
        float seconds;
        std::uint32_t easing;
    };
    // Fades out and in by turns, 3.5 s in all with a slower last step. The list has to end on
    // alpha 1, or the objective would stay invisible.
    constexpr Blink kBlinks[] = {{0.0f, 0.5f, qor::EASEIN}, {1.0f, 0.5f, qor::EASEOUT}, {0.0f, 0.5f, qor::EASEIN},
                                 {1.0f, 0.5f, qor::EASEOUT}, {0.0f, 0.5f, qor::EASEIN}, {1.0f, 1.0f, qor::EASEOUT}};
    std::uint32_t after = EffectBuilder::kRoot;
    for (const Blink& blink : kBlinks) {
        const std::uint32_t node =
            b.addNode<qor::ActionAlphaTo>(object, blink.alpha, blink.seconds, blink.easing, nullptr, 0u);
        b.chain(after, node);
        // Each fade starts from the end of the one before; hung on the root instead, they would
        // all fight over the same alpha.
        after = node;
    }
    return b.release();
}

// The object's turn becomes the turn its inventory icon and held copy show.
ActionGraph* buildItemRotationToIconRotation(const char*, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectItemRotationToIconRotation";
    EffectArguments args(kOwner, arguments, "none");
    auto* object = args.subject<GraphicObject>("object != NULL");
    qor::pa::PAItem* item = object != nullptr ? EffectObjects::item(kOwner, object->getId()) : nullptr;
    if (item != nullptr)
        item->setHeldRotation(object->getRotation());
    // The rotation is handed over at once, so there is no graph to play and null is the normal
    // result here.
    return nullptr;
}

// The sample's slot highlight: the entry's icon swells and settles.
ActionGraph* buildInventoryItemHighlighted(const char* runName, EffectRegistry::Arguments* arguments)
{
    EffectArguments args("EffectInventoryItemHighlighted", arguments, "none");
    auto* entry = args.subject<qor::pa::InventoryEntry>("entry != NULL");
    if (entry == nullptr || entry->icon == nullptr)
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::None);
    // Both scales are absolute, so the icon ends at 1 whatever size it had before; the two steps
    // take 0.5 s together.
    const std::uint32_t swell =
        b.addNode<qor::ActionScaleTo>(entry->icon, 1.3f, 1.3f, 0.25f, qor::EASEOUT, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, swell);
    b.chain(swell, b.addNode<qor::ActionScaleTo>(entry->icon, 1.0f, 1.0f, 0.25f, qor::EASEIN, nullptr, 0u));
    return b.release();
}

} // namespace

std::span<const GameEffectEntry> PickEffects::effects()
{
    // Static, because the returned span points into this table after the call ends. Subject goes
    // with the builders that take a GraphicObject, CodeOnly with those that take an inventory, an
    // item or an inventory entry, so a builder's first argument and its shape must change
    // together.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectPickItem", &buildPickItem, EffectShape::Subject},
        {"EffectReleaseItemToInventory", &buildReleaseItemToInventory, EffectShape::CodeOnly},
        {"EffectRewardToInventory", &buildRewardToInventory, EffectShape::Subject},
        {"EffectInventoryShift", &buildInventoryShift, EffectShape::CodeOnly},
        {"EffectWaitObjectiveHighlighted", &buildWaitObjectiveHighlighted, EffectShape::Subject},
        {"EffectItemRotationToIconRotation", &buildItemRotationToIconRotation, EffectShape::Subject},
        {"EffectInventoryItemHighlighted", &buildInventoryItemHighlighted, EffectShape::CodeOnly},
    };
    return kAll;
}
