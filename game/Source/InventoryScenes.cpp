#include "InventoryScenes.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "Scene.h"
#include "SceneManager.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kInventorySceneLayer = 20;
constexpr std::uint32_t kHoldItemSceneLayer = 1;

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

void InventoryScenes::load()
{
    QOR_LOG_COMPONENT("Game");
    if (loadScene(kInventoryScene, kInventorySceneLayer) != nullptr)
        showBar(false);
    loadScene(kHoldItemScene, kHoldItemSceneLayer);
}

// A hidden bar takes no input either: its slots and arrows would otherwise
// catch the clicks meant for the menus drawn where it stands.
void InventoryScenes::showBar(bool shown)
{
    if (qor::Scene* bar = qor::SceneManager::instance()->findById(kInventoryScene)) {
        bar->setVisible(shown);
        bar->setEnabled(shown);
        bar->setReceiving(shown);
    }
}

void InventoryScenes::update()
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    qor::Scene* hold = inventory != nullptr ? inventory->mHoldItemScene : nullptr;
    if (hold != nullptr && hold->isVisible() != inventory->hasHeldItem())
        hold->setVisible(inventory->hasHeldItem());
}
