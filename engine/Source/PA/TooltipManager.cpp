#include "TooltipManager.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "GUI/Frame.h"
#include "InputManager.h"
#include "LogManager.h"
#include "MouseMoveEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Rect.h"
#include "Scene.h"
#include "SceneManager.h"
#include "../ScopedPlatform.h"
#include "Text.h"

#include <algorithm>

namespace qor::pa {
namespace {

constexpr const char* kShow = "EffectTooltipShow";
constexpr const char* kHide = "EffectTooltipHide";
// At most this opaque, a scene item is taken as faded out (no byte of alpha).
constexpr float kFadedOut = 0.5f / 255.0f;

// A frame's own child, for frames and plain containers alike.
GraphicObject* child(GraphicObject* frame, const char* id)
{
    auto* container = dynamic_cast<LayeredContainer<GraphicObject>*>(frame);
    return container != nullptr ? container->findById(id) : nullptr;
}

} // namespace

TooltipManager::TooltipManager()
{
    // The tooltip belongs to the pointer of the moment: a saved game never
    // brings back a show or hide half done, which would fade in a frame
    // the manager does not know as shown.
    ActionManager::keepOutOfSaves(std::string(kShow) + kShow);
    ActionManager::keepOutOfSaves(std::string(kHide) + kHide);
    bindObjects();
    if (mFrame == nullptr || mText == nullptr)
        return;
    mWidthMargin = mFrame->getWidth() - mText->getWidth();
    if (GraphicObject* offset = child(mFrame, "TOOLTIP_OFFSET")) {
        offset->setVisible(false);
        mOffsetX = offset->getPosition().x;
        mOffsetY = offset->getPosition().y;
    }
}

void TooltipManager::bindObjects()
{
    SceneManager* scenes = SceneManager::instance();
    mFrame = scenes != nullptr ? scenes->findObject("TOOLTIP_FRAME") : nullptr;
    mText = mFrame != nullptr ? dynamic_cast<Text*>(child(mFrame, "TOOLTIP_TEXT")) : nullptr;
    if (mFrame == nullptr || mText == nullptr) {
        QOR_LOG_COMPONENT("TooltipManager");
        QOR_LOG_WARN("No tooltip objects TOOLTIP_FRAME and TOOLTIP_TEXT; tooltips stay hidden");
        return;
    }
    mFrame->setVisible(true);
    mFrame->setAlpha(0.0f);
    // The frame starts hidden: no tooltip is up, whatever was before; the
    // next update shows what the pointer rests on.
    mCurrentKey.clear();
    mCurrentScene = nullptr;
    mLookAgain = true;
}

void TooltipManager::onMouseMove(const MouseMoveEvent* event)
{
    if (event != nullptr)
        showAt(event->mPosition.x, event->mPosition.y);
}

void TooltipManager::update()
{
    // Whatever moved, sized or scaled the frame since (the pointer it
    // follows, its show), it is drawn whole.
    if (!mCurrentKey.empty())
        keepOnScreen();
    const std::uint32_t viewChanges = Scene::viewChanges();
    const std::uint32_t itemChanges = PAItem::changeCount();
    const std::uint32_t shownChanges = GraphicObject::shownChanges();
    if (!mLookAgain && viewChanges == mViewChangesSeen && itemChanges == mItemChangesSeen &&
        shownChanges == mShownChangesSeen && !seenChanged())
        return;
    mLookAgain = false;
    mViewChangesSeen = viewChanges;
    mItemChangesSeen = itemChanges;
    mShownChangesSeen = shownChanges;
    InputManager* input = InputManager::instance();
    if (input == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    input->getMousePosition(&x, &y);
    showAt(x, y);
}

void TooltipManager::showAt(float x, float y)
{
    PAManager* manager = PAManager::peekInstance();
    if (manager == nullptr)
        return;
    PASceneManager* scenes = manager->getSceneManager();
    PAInventory* inventory = manager->getInventory();
    PAItem* target = nullptr;
    bool inInventory = false;
    bool onPadlock = false;
    mWatchedCount = 0;
    if (PAItem* key = scenes != nullptr ? scenes->findPadlockAt(x, y) : nullptr) {
        target = key;
        onPadlock = true;
    } else if (inventory == nullptr || !inventory->hasHeldItem()) {
        for (PAItem* item : manager->findItemsAt(x, y)) {
            const GraphicObject* object = item->peekGraphicObject();
            watch(object);
            // Its scene's clicks are held (a message box over it): it
            // tells nothing either.
            if (item->isEnabled() && !item->takesInput())
                continue;
            if (!item->getSceneTooltipTextId().empty() && object != nullptr && see(object).alpha > kFadedOut) {
                target = item;
                break;
            }
            if (item->isBlockPick())
                break;
        }
    }
    if (target == nullptr && inventory != nullptr) {
        target = inventory->findItemAt(x, y);
        inInventory = target != nullptr;
    }
    showText(x, y, target, inInventory, onPadlock);
}

TooltipManager::Seen TooltipManager::see(const GraphicObject* object)
{
    Seen seen;
    seen.object = object;
    Rect bounds;
    object->getBounds(&bounds);
    const Vector2 offset = object->localToWorld(0.0f, 0.0f);
    seen.left = bounds.left + offset.x;
    seen.top = bounds.top + offset.y;
    seen.right = bounds.right + offset.x;
    seen.bottom = bounds.bottom + offset.y;
    // A frame draws its children with its own colour, so its fade is theirs.
    seen.alpha = 1.0f;
    seen.shown = true;
    for (const GraphicObject* at = object; at != nullptr;) {
        seen.alpha *= at->getAlpha();
        seen.shown = seen.shown && at->isVisible() && at->isEnabled();
        LayeredContainer<GraphicObject>* parent = at->getParent();
        at = parent != nullptr ? parent->asGraphicObject() : nullptr;
    }
    return seen;
}

void TooltipManager::watch(const GraphicObject* object)
{
    if (object != nullptr && mWatchedCount < kWatched)
        mWatched[mWatchedCount++] = see(object);
}

bool TooltipManager::seenChanged() const
{
    for (std::size_t i = 0; i < mWatchedCount; ++i)
        if (!(see(mWatched[i].object) == mWatched[i]))
            return true;
    return false;
}

void TooltipManager::hideTooltip()
{
    if (mCurrentKey.empty())
        return;
    mCurrentKey.clear();
    mCurrentScene = nullptr;
    EffectRegistry* effects = EffectRegistry::instance();
    effects->stopEffect(kShow, kShow);
    effects->playEffect1(kHide, kHide, mFrame);
}

void TooltipManager::onSceneLeft(const PAScene* scene)
{
    if (scene != nullptr && scene == mCurrentScene)
        hideTooltip();
}

void TooltipManager::showText(float x, float y, PAItem* item, bool inInventory, bool onPadlock)
{
    if (item == nullptr) {
        hideTooltip();
        return;
    }
    const std::string& key = inInventory || onPadlock ? item->getInventoryTooltipTextId() : item->getSceneTooltipTextId();
    if (key.empty() || key == mCurrentKey || mFrame == nullptr || mText == nullptr)
        return;
    bool firstShow = mCurrentKey.empty();
    mCurrentKey = key;
    mCurrentScene = inInventory || onPadlock ? nullptr : item->getScene();
    mText->setTextSource(key, false);
    mFrame->setWidth(mText->getTextWidth(false) + mWidthMargin);
    mFrame->setPosition(x - mOffsetX, y - mOffsetY);
    mFrame->setVisible(true);

    EffectRegistry* effects = EffectRegistry::instance();
    effects->stopEffect(kHide, kHide);
    effects->playEffect4(kShow, kShow, mFrame, item, &firstShow, &inInventory);
    // The show lays the frame out anew (its font, its size, an inventory
    // tooltip's place at the slot): kept on screen after that.
    keepOnScreen();
}

void TooltipManager::keepOnScreen()
{
    if (mFrame == nullptr || mText == nullptr)
        return;
    float screenWidth = 0.0f, screenHeight = 0.0f;
    ScopedPlatform platform;
    platform.logicalSize(&screenWidth, &screenHeight);
    if (screenWidth <= 0.0f || screenHeight <= 0.0f)
        return;
    // What is drawn: the frame round its hotspot at its scale, and its text,
    // which may reach past the frame (a frame lower than its line).
    Rect frame, text;
    mFrame->getBounds(&frame);
    mText->getBounds(&text);
    const Vector2 origin = mText->localToWorld(0.0f, 0.0f);
    const float left = std::min(frame.left, text.left + origin.x);
    const float right = std::max(frame.right, text.right + origin.x);
    const float top = std::min(frame.top, text.top + origin.y);
    const float bottom = std::max(frame.bottom, text.bottom + origin.y);
    // Pushed in from the far side first: on a screen smaller than the
    // tooltip its left and top stay on screen.
    auto shift = [](float low, float high, float limit) {
        const float in = high > limit ? limit - high : 0.0f;
        return low + in < 0.0f ? -low : in;
    };
    const float dx = shift(left, right, screenWidth);
    const float dy = shift(top, bottom, screenHeight);
    if (dx != 0.0f || dy != 0.0f)
        mFrame->setPosition(mFrame->getX() + dx, mFrame->getY() + dy);
}

} // namespace qor::pa
