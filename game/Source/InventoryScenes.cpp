#include "InventoryScenes.h"

#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "Scene.h"
#include "SceneManager.h"

#include <cmath>
#include <cstdint>
#include <string>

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

// A press on an arrow of the bar keeps a held item on the cursor, as the
// player scrolls to what to use it with (any other press on the game asks
// to put it back).
class KeepHeldItem final : public qor::EventReceiver {
public:
    static bool onPress(qor::EventReceiver*, const qor::Event*)
    {
        if (qor::pa::PAInventory* inventory = qor::pa::currentInventory(); inventory != nullptr && inventory->hasHeldItem())
            inventory->keepHeldItem();
        return false;
    }
};

// Lives on past the scenes, whose arrows it listens to.
KeepHeldItem* keepHeldItem()
{
    static KeepHeldItem keeper;
    return &keeper;
}

void keepHeldItemOnPress(qor::GraphicObject* object)
{
    if (object != nullptr && !object->hasListener(qor::MouseButtonPressEvent::sTypeId, keepHeldItem()))
        object->addListener(qor::MouseButtonPressEvent::sTypeId, keepHeldItem(), &KeepHeldItem::onPress);
}

// The bar's arrows, found once as the bar's scene is made; the scene's end
// forgets them. Lives on past the scene, which it watches.
class BarArrows final : public qor::EventReceiver {
public:
    void watch(qor::Scene* bar)
    {
        mBar = bar;
        const char* ids[] = {InventoryScenes::kScrollLeft, InventoryScenes::kScrollRight};
        for (int side = 0; side < 2; ++side) {
            mArrows[side] = bar->findObject(ids[side]);
            if (mArrows[side] == nullptr)
                QOR_LOG_ERROR("The inventory bar has no arrow " << ids[side] << ", scene: " << bar->getId());
            keepHeldItemOnPress(mArrows[side]);
        }
        bar->addDestroyWatcher(this);
    }
    void onRouterDestroyed(qor::EventRouter* router) override
    {
        if (router == static_cast<qor::EventRouter*>(mBar)) {
            mBar = nullptr;
            mArrows[0] = mArrows[1] = nullptr;
        }
    }
    qor::GraphicObject* arrow(int side) const { return mArrows[side]; }

private:
    qor::Scene* mBar = nullptr;
    qor::GraphicObject* mArrows[2] = {};
};

BarArrows& barArrows()
{
    static BarArrows arrows;
    return arrows;
}


} // namespace

void InventoryScenes::load()
{
    QOR_LOG_COMPONENT("Game");
    if (qor::Scene* bar = loadScene(kInventoryScene, kInventorySceneLayer)) {
        barArrows().watch(bar);
        showBar(false);
    }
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
    if (inventory == nullptr)
        return;
    qor::Scene* hold = inventory->mHoldItemScene;
    if (hold != nullptr && hold->isVisible() != inventory->hasHeldItem())
        hold->setVisible(inventory->hasHeldItem());
    if (inventory->mInventoryScene == nullptr)
        return;
    const int first = inventory->mFirstVisibleSlot;
    const bool more[] = {first > 0, first + inventory->mVisibleSlots < inventory->mVisibleEntryCount};
    // The board still on its way to the window's first slot: the player
    // still sees more on the side it comes from, and an arrow shown there
    // stays (a second press on it keeps the held item, as the first did).
    const qor::gui::Frame* board = inventory->mBoard;
    const qor::Vector2 home(inventory->mBoardHome.x - static_cast<float>(first) * inventory->mSlotStep.x,
                            inventory->mBoardHome.y - static_cast<float>(first) * inventory->mSlotStep.y);
    constexpr float kNear = 0.5f; // a move's end lands within rounding
    const bool sliding =
        board != nullptr && (std::fabs(board->getX() - home.x) > kNear || std::fabs(board->getY() - home.y) > kNear);
    for (int side = 0; side < 2; ++side) {
        qor::GraphicObject* arrow = barArrows().arrow(side);
        if (arrow == nullptr)
            continue;
        const bool shown = more[side] || (sliding && arrow->isVisible());
        if (arrow->isVisible() != shown) {
            arrow->setVisible(shown);
            arrow->setEnabled(shown);
        }
    }
}
