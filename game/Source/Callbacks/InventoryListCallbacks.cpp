/*
 * Places items relative to the mouse cursor, sends simulated clicks and adds items to the
 * inventory, as callbacks run by name with a text parameter. callbacks() gives out the name table.
 * A callback reads its words, finds its item and then asks cursor() for the current pointer; a
 * failed step ends it early. Mirrored and offset placing share placeAtCursor(), and mirrored and
 * offset clicks share sendClick(), so each pair differs only in the x it computes. Nothing is
 * remembered between calls: positions are read afresh from the cursor and the platform.
 */
#include "InventoryListCallbacks.h"

#include "CursorManager.h"
#include "EventFactory.h"
#include "GraphicObject.h"
#include "CallbackLookup.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "Scene.h"
#include "Sprite.h"
#include "WordListReader.h"

#include <algorithm>
#include <cmath>
#include <string>

using qor::pa::PAItem;

namespace {

using CallbackLookup::text;
// A missing item is logged for `owner`; the callback then does nothing.
constexpr auto findItem = &CallbackLookup::requireItem;

// The range item only tells sendClick() which scene gets the press; the space item is the surface
// mirrorClick() keeps that press away from.
constexpr const char* kMirrorRange = "_6_1_mirror_range";
constexpr const char* kMirrorSpace = "_6_1_mirror_space";

// Callers ask for the cursor only once their item is found, so one failed callback does not log
// two errors. The result may be null and must be checked.
qor::Sprite* cursor(const char* owner)
{
    qor::CursorManager* cursors = qor::CursorManager::instance();
    qor::Sprite* sprite = cursors != nullptr ? cursors->getCurrent() : nullptr;
    if (sprite == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " found no current cursor");
    }
    return sprite;
}

// The logical screen (the units positions are in); zero without a platform.
qor::Vector2 logicalScreen()
{
    qor::Vector2 size;
    PlatformHolder holder;
    // The acquired platform holds a reference that has to be given back, so both sizes are read
    // before the release.
    if (Platform* platform = acquirePlatform(&holder)) {
        size = qor::Vector2(static_cast<float>(platform->intState(Platform::kLogicalWidth)),
                            static_cast<float>(platform->intState(Platform::kLogicalHeight)));
        platform->releaseReference();
    }
    return size;
}

void addItemToInventory(const char* parameter)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    // Looked up even when there is no inventory, so a wrong item id is still logged.
    PAItem* item = findItem("ActionAddItemToInventory", text(parameter));
    if (inventory != nullptr && item != nullptr)
        inventory->addItem(item, true, "", "", nullptr, false);
}

// Hidden in the inventory, shown on the objective list the inventory opens
// for it.
void addItemToObjectiveList(const char* parameter)
{
    qor::WordListReader words("ActionAddItemToObjectiveList", parameter, "an item id and an objective text id");
    std::string id;
    std::string textId;
    // Both words must read before anything is looked up; a half-given parameter adds nothing.
    if (!words.exactly(2) || !words.read(0, &id) || !words.read(1, &textId))
        return;
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    PAItem* item = findItem("ActionAddItemToObjectiveList", id);
    if (inventory != nullptr && item != nullptr)
        inventory->addItem(item, false, "aims_list", textId.c_str(), nullptr, false);
}

// The item points away from the cursor; 6.28 keeps the angle the data was
// tuned with.
void followCursorRotation(const char* parameter)
{
    PAItem* item = findItem("ActionFollowCursorRotation", text(parameter));
    qor::Sprite* pointer = item != nullptr ? cursor("ActionFollowCursorRotation") : nullptr;
    qor::GraphicObject* object = pointer != nullptr ? item->getGraphicObject() : nullptr;
    if (object == nullptr)
        return;
    const qor::Vector2 at = object->getPosition();
    const qor::Vector2 from = pointer->getPosition();
    // atan2 gives a negative angle when the item is above the cursor. Item (100, 50) and cursor
    // (100, 150) give atan2(-100, 0), about -1.57, which becomes 4.71 below.
    float angle = std::atan2(at.y - from.y, at.x - from.x);
    if (angle < 0.0f)
        angle += 6.28f;
    item->setRotation(angle);
}

// Beside the cursor image, the item's whole rectangle kept on the screen.
void followCursor(const char* parameter)
{
    PAItem* item = findItem("ActionFollowCursor", text(parameter));
    qor::Sprite* pointer = item != nullptr ? cursor("ActionFollowCursor") : nullptr;
    qor::GraphicObject* object = pointer != nullptr ? item->getGraphicObject() : nullptr;
    if (object == nullptr)
        return;
    // Drawn at its scale (a tooltip's show may scale it).
    const qor::Vector2 size(object->getWidth() * object->getScaleX(), object->getHeight() * object->getScaleY());
    const qor::Vector2 hotspot = object->getHotspot();
    const qor::Vector2 screen = logicalScreen();
    // Half the item's width is added on top of the cursor's, so an item with a centred hotspot
    // starts where the cursor image ends: cursor x 500 and width 44 with an item 200 wide give
    // 644, its left edge at 544.
    float x = pointer->getPosition().x + pointer->getWidth() + size.x / 2.0f;
    float y = pointer->getPosition().y + pointer->getHeight();
    // The hotspot is a fraction of the size, so the limits leave room for the part on either side
    // of it. Width 200, hotspot 0.5 and a screen of 1024 keep x between 100 and 924. The lower
    // limit is applied last: an item larger than the screen, or a screen size of zero, lines up
    // with the left and top edges.
    x = std::max(size.x * hotspot.x, std::min(x, screen.x - (size.x - size.x * hotspot.x)));
    y = std::max(size.y * hotspot.y, std::min(y, screen.y - (size.y - size.y * hotspot.y)));
    item->setPosition(x, y);
}

// Shown at `x` on the cursor's line with the cursor's hotspot, set on the
// graphic object itself (the engine records the change).
void placeAtCursor(const char* owner, PAItem* item, qor::Sprite* pointer, float x)
{
    item->setVisible(true);
    // The item is already visible by now, so it stays shown even if it has no graphic object to
    // place.
    if (qor::GraphicObject* object = item->getGraphicObject()) {
        object->setPosition(x, pointer->getPosition().y);
        object->setHotspot(pointer->getHotspot());
    } else {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << ": the item has no graphic object, item: \"" << item->getId() << "\"");
    }
}

// The mirror line is the middle of the logical screen, whatever its width.
float mirroredX(float x)
{
    // On a screen 1024 wide, 300 becomes 724, and 724 becomes 300 again.
    return logicalScreen().x - x;
}

void mirrorCursor(const char* parameter)
{
    PAItem* item = findItem("ActionMirrorCursor", text(parameter));
    qor::Sprite* pointer = item != nullptr ? cursor("ActionMirrorCursor") : nullptr;
    if (pointer != nullptr)
        placeAtCursor("ActionMirrorCursor", item, pointer, mirroredX(pointer->getPosition().x));
}

void offsetCursor(const char* parameter)
{
    qor::WordListReader words("ActionOffsetCursor", parameter, "an item id and a distance");
    std::string id;
    float dx = 0.0f;
    if (!words.exactly(2) || !words.read(0, &id))
        return;
    // The distance may fail to read: dx then stays 0 and the item lands on the cursor's own x.
    words.read(1, &dx);
    PAItem* item = findItem("ActionOffsetCursor", id);
    qor::Sprite* pointer = item != nullptr ? cursor("ActionOffsetCursor") : nullptr;
    if (pointer != nullptr)
        placeAtCursor("ActionOffsetCursor", item, pointer, pointer->getPosition().x + dx);
}

// A left press at (x, y) on the scene of the mirror range, never reaching
// `excluded` (the surface that caused it).
void sendClick(const char* owner, float x, float y, const qor::EventRouter::ReceiverSet* excluded)
{
    PAItem* range = findItem(owner, kMirrorRange);
    qor::GraphicObject* object = range != nullptr ? range->getGraphicObject() : nullptr;
    qor::Scene* scene = object != nullptr ? object->getScene() : nullptr;
    qor::EventFactory* factory = qor::EventFactory::instance();
    if (scene == nullptr || factory == nullptr) {
        // A missing range was already logged by findItem().
        if (range != nullptr) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR(owner << ": the mirror range is in no scene");
        }
        return;
    }
    // The event comes from the factory and goes back to it after the dispatch, so it must not be
    // used once released.
    qor::MouseButtonPressEvent* press = factory->create<qor::MouseButtonPressEvent>();
    if (press == nullptr)
        return;
    press->mButton = 0;
    press->mPosition = qor::Vector2(x, y);
    scene->dispatch(press, nullptr, excluded);
    factory->release(press);
}

void mirrorClick(const char*)
{
    qor::Sprite* pointer = cursor("ActionMirrorClick");
    if (pointer == nullptr)
        return;
    qor::EventRouter::ReceiverSet excluded;
    // Without the space item the set stays empty and the click is still sent.
    if (PAItem* space = findItem("ActionMirrorClick", kMirrorSpace))
        if (qor::GraphicObject* object = space->getGraphicObject())
            excluded.insert(object);
    sendClick("ActionMirrorClick", mirroredX(pointer->getPosition().x), pointer->getPosition().y, &excluded);
}

void offsetClick(const char* parameter)
{
    qor::WordListReader words("ActionOffsetClick", parameter, "a distance");
    float dx = 0.0f;
    if (!words.exactly(1))
        return;
    words.read(0, &dx);
    if (qor::Sprite* pointer = cursor("ActionOffsetClick"))
        sendClick("ActionOffsetClick", pointer->getPosition().x + dx, pointer->getPosition().y, nullptr);
}

// The normal cursor with a block image (flag set) or its own image back.
void cursorBlockSet(const char* parameter)
{
    qor::WordListReader words("ActionCursorBlockSet", parameter, "a flag [a texture id, a width and a height]");
    bool block = false;
    if (!words.atLeast(1))
        return;
    // A flag that does not read counts as unset and brings the normal image back.
    words.read(0, &block);
    std::string texture = "hud_cursor_normalImageMap";
    float width = 44.0f;
    float height = 44.0f;
    if (block) {
        // Blocking needs all four words. This is checked before the cursor is touched, so a bad
        // parameter leaves it as it was.
        if (!words.exactly(4) || !words.read(1, &texture))
            return;
        // The normal size must not slip in for a block image: a width or height that does not read
        // leaves 0, not 44.
        width = height = 0.0f;
        words.read(2, &width);
        words.read(3, &height);
    }
    qor::CursorManager* cursors = qor::CursorManager::instance();
    if (cursors == nullptr)
        return;
    // Selected first, because cursor() below returns whichever cursor is current, and that one
    // gets the texture and size.
    cursors->setCursor("CUR_normal");
    if (qor::Sprite* pointer = cursor("ActionCursorBlockSet")) {
        pointer->setTexture(texture.c_str(), true);
        pointer->setSize(width, height);
    }
}

} // namespace

std::span<const GameCallbackEntry> InventoryListCallbacks::callbacks()
{
    // Static, so the returned span stays valid after the call. A new callback can be reached only
    // once it has a row here.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionFollowCursorRotation", &followCursorRotation},
        {"ActionAddItemToInventory", &addItemToInventory},
        {"ActionMirrorCursor", &mirrorCursor},
        {"ActionOffsetCursor", &offsetCursor},
        {"ActionMirrorClick", &mirrorClick},
        {"ActionOffsetClick", &offsetClick},
        {"ActionCursorBlockSet", &cursorBlockSet},
        {"ActionAddItemToObjectiveList", &addItemToObjectiveList},
        {"ActionFollowCursor", &followCursor},
    };
    return kAll;
}
