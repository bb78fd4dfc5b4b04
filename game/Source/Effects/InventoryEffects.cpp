/*
 * Builds the action graphs for picking up an item, sliding the inventory board and pulsing an
 * entry's icon, and loads and shows the inventory's scenes. effects() pairs each effect name with
 * its builder; a builder takes its subject from argument 0 and returns null when it has nothing to
 * play. loadScenes() has to run before showBar(), which looks the bar up by the id set at loading.
 * update() matches the held-item scene's visibility to the inventory.
 */
#include "InventoryEffects.h"

#include "ActionCallback.h"
#include "ActionDeleteObject.h"
#include "ActionMove.h"
#include "ActionScaleTo.h"
#include "ActionWait.h"
#include "EffectRegistry.h"
#include "EffectSteps.h"
#include "GUI/Frame.h"
#include "InventoryEntry.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"

#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;

constexpr std::uint32_t kInventorySceneLayer = 20;
constexpr std::uint32_t kHoldItemSceneLayer = 1;
constexpr float kFlightSeconds = 0.6f;
constexpr float kShiftSeconds = 0.25f;

// A copy of the picked object flies from where it lay to its slot; the item
// enters the inventory when it lands.
ActionGraph* buildPickItem(const char* runName, EffectRegistry::Arguments* arguments)
{
    auto* object = static_cast<GraphicObject*>(effectArgument(arguments, 0));
    if (object == nullptr)
        return nullptr;
    const qor::pa::PAItem* item = qor::pa::PAItem::fromObject(object);
    // An object bound to no item goes by its own id, which then serves the callback, the copy's
    // name and the slot search.
    const std::string id = item != nullptr ? item->getIdString() : object->getId();
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    EffectSteps steps(runName);
    auto* land = steps.make<qor::ActionCallback>();
    land->setup("ActionFinishPickEffect", id.c_str());
    const auto* sprite = dynamic_cast<const qor::Sprite*>(object);
    qor::Sprite* copy = sprite != nullptr ? SpriteDefinitionManager::instance()->createSprite(sprite->getSpriteId())
                                          : nullptr;
    // Without a copy, or a scene to show it in, the pick still has to finish, so a wait of the
    // same length stands in for the flight before the landing callback. The copy has joined no
    // scene yet and is deleted here.
    if (copy == nullptr || inventory == nullptr || inventory->mInventoryScene == nullptr) {
        delete copy;
        auto* wait = steps.make<qor::ActionWait>();
        wait->setup(kFlightSeconds);
        steps.then(steps.first(wait), land);
        return steps.graph();
    }
    const Vector2 from = object->localToWorld(object->getX(), object->getY());
    copy->setId(("icon_" + id).c_str());
    copy->setFrame(sprite->getFrame());
    copy->setSize(object->getSize());
    copy->setPosition(from);
    inventory->mInventoryScene->add(copy, 0);
    // The move below is relative, the slot's place less the start: from (100, 500) to a slot at
    // (640, 700) the copy moves by (540, 200).
    const Vector2 to = inventory->scrollToItem(id.c_str());
    auto* fly = steps.make<qor::ActionMove>();
    fly->setup(copy, to.x - from.x, to.y - from.y, kFlightSeconds, qor::EASEINOUT, nullptr, 0);
    auto* gone = steps.make<qor::ActionDeleteObject>();
    gone->setup(copy);
    // The copy is deleted last, after the flight and the landing callback.
    steps.then(steps.then(steps.first(fly), land), gone);
    return steps.graph();
}

// The board slides so that the first visible slot sits at the frame's left
// edge; nothing plays when it stands there already.
ActionGraph* buildInventoryShift(const char* runName, EffectRegistry::Arguments* arguments)
{
    auto* inventory = static_cast<qor::pa::PAInventory*>(effectArgument(arguments, 0));
    if (inventory == nullptr || inventory->mBoard == nullptr)
        return nullptr;
    // With a home x of 100, a step x of 80 and 3 as the first visible slot, the target x is 100 -
    // 240 = -140.
    const Vector2 target =
        inventory->mBoardHome - inventory->mSlotStep * static_cast<float>(inventory->mFirstVisibleSlot);
    EffectSteps steps(runName);
    const Vector2 delta = target - inventory->mBoard->getPosition();
    if (delta == Vector2()) {
        // The graph is not handed to the caller on this path, so it is deleted here.
        delete steps.graph();
        return nullptr;
    }
    auto* slide = steps.make<qor::ActionMove>();
    slide->setup(inventory->mBoard, delta.x, delta.y, kShiftSeconds, qor::EASEOUT, nullptr, 0);
    steps.first(slide);
    return steps.graph();
}

// The entry's icon swells and settles.
ActionGraph* buildItemHighlighted(const char* runName, EffectRegistry::Arguments* arguments)
{
    auto* entry = static_cast<qor::pa::InventoryEntry*>(effectArgument(arguments, 0));
    if (entry == nullptr || entry->icon == nullptr)
        return nullptr;
    EffectSteps steps(runName);
    auto* swell = steps.make<qor::ActionScaleTo>();
    swell->setup(entry->icon, 1.3f, 1.3f, 0.25f, qor::EASEOUT, nullptr, 0);
    auto* settle = steps.make<qor::ActionScaleTo>();
    // Both scales are absolute, so the icon ends at 1 after half a second whatever scale it
    // started from.
    settle->setup(entry->icon, 1.0f, 1.0f, 0.25f, qor::EASEIN, nullptr, 0);
    steps.then(steps.first(swell), settle);
    return steps.graph();
}

// A failure is logged here, so a caller may ignore the null, as loadScenes() does for the
// hold-item scene.
qor::Scene* loadScene(const char* id, std::uint32_t layer)
{
    qor::Scene* scene = qor::SceneManager::instance()->loadScene(id, layer);
    if (scene == nullptr) {
        QOR_LOG_ERROR("An inventory scene could not be loaded, scene: " << id);
        return nullptr;
    }
    scene->setId(id);
    scene->start();
    return scene;
}

} // namespace

std::span<const GameEffectEntry> InventoryEffects::effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectPickItem", &buildPickItem},
        {"EffectInventoryShift", &buildInventoryShift},
        {"EffectInventoryItemHighlighted", &buildItemHighlighted},
    };
    return kAll;
}

void InventoryEffects::loadScenes()
{
    QOR_LOG_COMPONENT("Game");
    if (qor::Scene* bar = loadScene(kInventoryScene, kInventorySceneLayer)) {
        bar->setVisible(false);
        bar->setEnabled(false);
    }
    loadScene(kHoldItemScene, kHoldItemSceneLayer);
}

void InventoryEffects::showBar(bool shown)
{
    if (qor::Scene* bar = qor::SceneManager::instance()->findById(kInventoryScene)) {
        bar->setVisible(shown);
        bar->setEnabled(shown);
    }
}

void InventoryEffects::update()
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    qor::Scene* hold = inventory != nullptr ? inventory->mHoldItemScene : nullptr;
    // Comparing first means setVisible() is called only on a change; without an inventory or its
    // scene nothing is done.
    if (hold != nullptr && hold->isVisible() != inventory->hasHeldItem())
        hold->setVisible(inventory->hasHeldItem());
}
