// The inventory's view: slots on the board, the window of visible slots,
// presses on slots, the positions effects fly items to, highlighting.

#include "PAInventory.h"

#include "EffectRegistry.h"
#include "GUI/Frame.h"
#include "GlobalOptions.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseMoveEvent.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qor::pa {
namespace {

const char* optionValue(const char* key)
{
    const GlobalOptions* options = GlobalOptions::instance();
    return options != nullptr ? options->getValue("PuzzleAdventure", key) : nullptr;
}

// Writes through value only when the read succeeds, so the caller's earlier number stands
// otherwise: in init, tile stays 0, which selects the placeholder layout, and mVisibleSlots keeps
// what it held.
bool requiredInt(const char* key, int* value)
{
    std::int32_t read = 0;
    if (!GlobalOptions::readNumber("PuzzleAdventure", key, &read, true))
        return false;
    *value = read;
    return true;
}

// Index 0 gives ph_inventory_item_0. The loops in init count up until a name is not found, so a
// gap in the numbering ends the row there.
std::string placeholderId(int index)
{
    return "ph_inventory_item_" + std::to_string(index);
}

// The qualified call uses the base container's lookup and bypasses any override of findById. A
// null result is normal here: it is what ends the placeholder loops in init.
GraphicObject* boardChild(gui::Frame* board, const std::string& id)
{
    return board->LayeredContainer<GraphicObject>::findById(id.c_str());
}

// The placeholder stays on the board, hidden and disabled, so its position, size and layer can
// still be read afterwards, as init does.
void retire(GraphicObject* placeholder)
{
    placeholder->setEnabled(false);
    placeholder->setVisible(false);
}

float lengthOf(const Vector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

PAItem* findItem(const char* id)
{
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    return scenes != nullptr && id != nullptr ? scenes->findItem(id, false) : nullptr;
}

} // namespace

// A missing scene or frame is logged but does not stop the setup. The fields are left null, so
// each user has to test them. A frame id that names an object of another type counts as missing
// too, through the dynamic_cast.
void PAInventory::findScenes()
{
    SceneManager* scenes = SceneManager::instance();
    const char* holdScene = optionValue("HoldItemSceneId");
    const char* frameId = optionValue("InventoryFrame");
    mHoldItemScene = scenes != nullptr && holdScene != nullptr ? scenes->findById(holdScene) : nullptr;
    mInventoryFrame = scenes != nullptr && frameId != nullptr ? dynamic_cast<gui::Frame*>(scenes->findObject(frameId))
                                                              : nullptr;
    mInventoryScene = mInventoryFrame != nullptr ? mInventoryFrame->getScene() : nullptr;
    if (mHoldItemScene == nullptr)
        QOR_LOG_ERROR("The held-item scene is missing, option: HoldItemSceneId");
    if (mInventoryFrame == nullptr)
        QOR_LOG_ERROR("The inventory frame is missing, option: InventoryFrame");
}

// Builds the slot geometry in dependent steps: slot positions first, then the text offset and slot
// step taken from them, then the tiles, the board's reach and the listeners. Without a board it
// returns early, with no slots and no listeners.
void PAInventory::init()
{
    mPendingHeldItemId.clear();
    findScenes();
    mFirstVisibleSlot = 0;
    mSlotCount = 0;
    mSlotPositions.clear();
    requiredInt("InventoryVisibleSlots", &mVisibleSlots);
    SceneManager* scenes = SceneManager::instance();
    const char* boardId = optionValue("InventoryBoard");
    mBoard = scenes != nullptr && boardId != nullptr ? dynamic_cast<gui::Frame*>(scenes->findObjectRecursive(boardId))
                                                     : nullptr;
    if (mBoard == nullptr) {
        QOR_LOG_ERROR("The inventory board is missing, option: InventoryBoard");
        return;
    }
    // Home is where the board stands with slot 0 first in the window. Every later position is home
    // minus mSlotStep times mFirstVisibleSlot, so the board must be unshifted when this is read.
    mBoardHome = mBoard->getPosition();
    // reachSlots returns early for counts it has already covered, so the mark has to go back to
    // zero for this board to be measured.
    mSlotsReached = 0;
    int tile = 0;
    requiredInt("InventoryTile", &tile);
    if (tile > 0) {
        GraphicObject* first = boardChild(mBoard, placeholderId(0));
        GraphicObject* second = boardChild(mBoard, placeholderId(1));
        if (first == nullptr || second == nullptr) {
            QOR_LOG_ERROR("A tiled inventory needs the placeholders ph_inventory_item_0 and ph_inventory_item_1");
        } else {
            const Vector2 p0 = first->getPosition();
            mIconLayer = static_cast<int>(first->getLayer());
            mSlotHalf = first->getSize() * 0.5f;
            // The first two placeholders set the spacing, cut to a whole number, and the row is
            // level at p0.y. With x at 40 and 110 and a tile count of 5, the slots stand at 40,
            // 110, 180, 250 and 320.
            const int step = static_cast<int>(second->getX() - p0.x);
            for (int i = 0; i < tile; ++i, ++mSlotCount)
                mSlotPositions.emplace_back(p0.x + static_cast<float>(i * step), p0.y);
        }
        // Every numbered placeholder is retired, not just the two that were measured, because the
        // computed slots replace them all.
        for (int i = 0; GraphicObject* placeholder = boardChild(mBoard, placeholderId(i)); ++i)
            retire(placeholder);
    } else {
        // Here each placeholder is itself a slot, so spacing may be uneven. The half size comes
        // from the first one, while the icon layer ends up as that of the last.
        for (int i = 0; GraphicObject* placeholder = boardChild(mBoard, placeholderId(i)); ++i, ++mSlotCount) {
            if (i == 0)
                mSlotHalf = placeholder->getSize() * 0.5f;
            mSlotPositions.push_back(placeholder->getPosition());
            retire(placeholder);
            mIconLayer = static_cast<int>(placeholder->getLayer());
        }
    }
    if (mSlotPositions.size() < 2)
        QOR_LOG_ERROR("The inventory board needs at least two slots, board: " << boardId);
    const Vector2 slot0 = mSlotPositions.empty() ? Vector2() : mSlotPositions[0];
    mTextTemplate = dynamic_cast<Text*>(boardChild(mBoard, "ph_inventory_item_text_0"));
    if (mTextTemplate != nullptr) {
        // Kept relative to slot 0, so that arrangeSlots can add it to any slot's position.
        mTextOffset = mTextTemplate->getPosition() - slot0;
        retire(mTextTemplate);
        mTextLayer = static_cast<int>(mTextTemplate->getLayer());
    } else {
        QOR_LOG_ERROR("The inventory board has no text template ph_inventory_item_text_0");
    }
    // With fewer than two slots the step is zero: the window then cannot move the board, and
    // slotPosition puts every slot outside the list on the same spot.
    mSlotStep = mSlotPositions.size() >= 2 ? mSlotPositions[1] - slot0 : Vector2();
    if (const char* tileSprite = optionValue("InventoryBoardTile"); tileSprite != nullptr && *tileSprite != '\0') {
        SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
        for (const Vector2& slot : mSlotPositions) {
            Sprite* sprite = definitions != nullptr ? definitions->createSprite(tileSprite) : nullptr;
            if (sprite == nullptr) {
                QOR_LOG_ERROR("Inventory board tile sprite unknown, sprite: " << tileSprite);
                // The same name would fail for each remaining slot, so one error is enough.
                break;
            }
            mBoard->add(sprite, static_cast<std::uint32_t>(mIconLayer + 2));
            sprite->setPosition(slot);
        }
    }
    reachSlots(mSlotCount);
    listenOnBoard();
}

// The press listener stands for the whole set, so a repeated call adds nothing. All of these must
// be registered and removed together; a new event type belongs in stopListeningOnBoard as well.
void PAInventory::listenOnBoard()
{
    if (mBoard == nullptr || mBoard->hasListener(MouseButtonPressEvent::sTypeId, this))
        return;
    mBoard->addListener(MouseButtonPressEvent::sTypeId, this, &PAInventory::onSlotPressed);
    mBoard->addListener(MouseMoveEvent::sTypeId, this, &PAInventory::onBoardIgnored);
    mBoard->addListener(MouseLeaveEvent::sTypeId, this, &PAInventory::onBoardIgnored);
    mBoard->addDestroyWatcher(this);
}

void PAInventory::stopListeningOnBoard()
{
    if (mBoard == nullptr)
        return;
    for (TypeId type : {MouseButtonPressEvent::sTypeId, MouseMoveEvent::sTypeId, MouseLeaveEvent::sTypeId})
        if (mBoard->hasListener(type, this))
            mBoard->removeListener(type, this);
    mBoard->removeDestroyWatcher(this);
}

bool PAInventory::onBoardIgnored(EventReceiver*, const Event*)
{
    return false;
}

// Slots past the last placeholder continue the row, so positions stay
// defined when the data gives fewer slots than entries.
Vector2 PAInventory::slotPosition(int slot) const
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < mSlotPositions.size())
        return mSlotPositions[static_cast<std::size_t>(slot)];
    // With slots at x 40, 110 and 180 the step is 70, so slot 4 lands at 40 + 4 * 70 = 320.
    // Negative slots follow the same line to the other side.
    const Vector2 slot0 = mSlotPositions.empty() ? Vector2() : mSlotPositions[0];
    return slot0 + mSlotStep * static_cast<float>(slot);
}

// The result doubles as the index of the first free slot, which getItemSlotPosition and
// scrollToItem use for an item that has no entry yet.
int PAInventory::placedEntryCount() const
{
    int count = 0;
    for (const auto& [id, entry] : mEntries)
        if (entry->visible && entry->enabled)
            ++count;
    return count;
}

// Callers change mFirstVisibleSlot before calling, because the check below compares the board with
// where the new window wants it.
void PAInventory::playShift(int* amount)
{
    PAItem::noteChange(); // the slots move under the pointer
    EffectRegistry::instance()->playEffect2(kShiftRun, "", this, amount, EffectRegistry::kDefaultLogicLayer);
    // A journal taken half-way would hold the board between two windows
    // and its slots swayed: passes wait for the end of a shift that moves.
    PASavingManager* saving = PASavingManager::peekInstance();
    // With home x 100, step 70 and first slot 2, the board belongs at -40. If it is already there,
    // as after a shift by 0 at rest, saving is not held.
    if (saving != nullptr && mBoard != nullptr &&
        mBoard->getPosition() != mBoardHome - mSlotStep * static_cast<float>(mFirstVisibleSlot))
        saving->holdWhileRunning(kShiftRun);
}

// Recovers the window from where the board stands, then snaps the board to that slot exactly.
// mVisibleEntryCount must be right beforehand, since it limits the result.
void PAInventory::placeRestoredBoard()
{
    if (mBoard == nullptr)
        return;
    const float step = mSlotStep.x * mSlotStep.x + mSlotStep.y * mSlotStep.y;
    const Vector2 off = mBoardHome - mBoard->getPosition();
    // Projects the board's offset onto the step, which works for rows in any direction. With step
    // (70, 0), home x 100 and the board at -45, the offset is 145, and 145 * 70 / 4900 is about
    // 2.07, so slot 2. A zero step gives slot 0 and avoids the division.
    const int restored = step > 0.0f ? static_cast<int>(std::lround((off.x * mSlotStep.x + off.y * mSlotStep.y) / step)) : 0;
    mFirstVisibleSlot = std::clamp(restored, 0, std::max(0, mVisibleEntryCount - mVisibleSlots));
    mBoard->setPosition(mBoardHome - mSlotStep * static_cast<float>(mFirstVisibleSlot));
}

// A press reaches a slot only over the board's rectangle. A board the data
// made narrower than its slots, and a row gone on past the last slot (more
// entries than the data gave slots for), would leave icons that show a
// tooltip yet never lift: the board is widened about its position, so
// nothing on it moves, and the data's fault is logged.
void PAInventory::reachSlots(int count)
{
    // The reach only grows: when entries leave, the board keeps its size and nothing is measured
    // again.
    if (mBoard == nullptr || count <= mSlotsReached)
        return;
    // The second condition keeps this to one message per init, since the first count beyond
    // mSlotCount also raises mSlotsReached beyond it.
    if (count > mSlotCount && mSlotsReached <= mSlotCount)
        QOR_LOG_ERROR("The inventory holds more entries than its board has slots: the row goes on past the last "
                      "placeholder, and the board grows to take presses there, board: "
                      << mBoard->getId() << ", scene: " << (mInventoryScene != nullptr ? mInventoryScene->getId() : "")
                      << ", slots: " << mSlotCount << ", entries: " << count);
    // Collects the bounding box of the slot centres, then widens it by half a slot on each side to
    // cover whole icons.
    Vector2 low = slotPosition(0);
    Vector2 high = low;
    for (int i = 1; i < count; ++i) {
        const Vector2 at = slotPosition(i);
        low = Vector2(std::min(low.x, at.x), std::min(low.y, at.y));
        high = Vector2(std::max(high.x, at.x), std::max(high.y, at.y));
    }
    low = low - mSlotHalf;
    high = high + mSlotHalf;
    // The rectangle spans -hotspot to 1 - hotspot of the scaled size about
    // the board's position, in the space its children stand in.
    const Vector2 hotspot = mBoard->getHotspot();
    const Vector2 scale = mBoard->getScale();
    const Vector2 size = mBoard->getSize();
    // Finds the size on one axis at which both ends are covered, never less than the present one.
    // With size 400, hotspot 0.25 and scale 1, the span is -100 to 300. To cover -120 to 390 it
    // needs max(120 / 0.25, 390 / 0.75) = 520, which spans -130 to 390. A hotspot at 0 or 1 leaves
    // one side that no growth can extend, and testing for it avoids dividing by zero.
    auto needed = [](float now, float hot, float s, float lo, float hi) {
        float wanted = now;
        if (s <= 0.0f)
            return wanted;
        if (hot > 0.0f)
            wanted = std::max(wanted, -lo / (hot * s));
        if (hot < 1.0f)
            wanted = std::max(wanted, hi / ((1.0f - hot) * s));
        return wanted;
    };
    const Vector2 wanted(needed(size.x, hotspot.x, scale.x, low.x, high.x),
                         needed(size.y, hotspot.y, scale.y, low.y, high.y));
    // The row gone on past the data's slots was told above.
    if (wanted != size && count <= mSlotCount)
        QOR_LOG_ERROR("Inventory slots lie off their board, where no press reaches them: the board is widened, board: "
                      << mBoard->getId() << ", scene: " << (mInventoryScene != nullptr ? mInventoryScene->getId() : "")
                      << ", slots: " << count << ", size: " << size.x << " " << size.y << ", widened to: " << wanted.x
                      << " " << wanted.y);
    if (wanted != size)
        mBoard->setSize(wanted.x, wanted.y);
    mSlotsReached = count;
}

// Gives the visible entries consecutive slots in rising posIndex order, so gaps close: indexes 7,
// 2 and 4 become slots 2, 0 and 1. Callers must bring mVisibleEntryCount up to date first, because
// the opening shift clamps the window by it.
void PAInventory::arrangeSlots()
{
    // A shift by 0 moves nothing by itself but pulls the window back when entries have gone and it
    // now reaches past the end.
    shift(0, false);
    // Everything is hidden first and only placed entries are shown again, so an entry that is no
    // longer visible does not leave its icon behind. Clearing updated makes each entry eligible
    // for the selection below.
    for (auto& [id, entry] : mEntries) {
        entry->updated = false;
        if (entry->icon != nullptr)
            entry->icon->setVisible(false);
        if (entry->background != nullptr)
            entry->background->setVisible(false);
        if (entry->particle != nullptr)
            entry->particle->setEmitting(false);
    }
    int slot = 0;
    for (;; ++slot) {
        InventoryEntry* next = nullptr;
        // Selects the lowest posIndex not yet placed. The strict comparison lets the first entry
        // in map order win a tie, and updated keeps an entry from being chosen twice.
        for (auto& [id, entry] : mEntries)
            if (entry->visible && !entry->updated && (next == nullptr || entry->posIndex < next->posIndex))
                next = entry.get();
        if (next == nullptr)
            break;
        const Vector2 at = slotPosition(slot);
        if (next->icon != nullptr) {
            next->icon->setVisible(true);
            next->icon->setPosition(at);
            next->icon->setAlpha(1.0f);
        }
        if (next->background != nullptr) {
            next->background->setVisible(true);
            next->background->setPosition(at + Vector2(5.0f, 5.0f));
            next->background->setAlpha(100);
        }
        if (next->countText != nullptr)
            next->countText->setPosition(at + mTextOffset);
        next->enabled = true;
        next->updated = true;
        next->slotIndex = slot;
        if (next->particle != nullptr) {
            next->particle->setVisible(true);
            next->particle->setEmitting(true);
            const Vector2 size = next->icon != nullptr ? next->icon->getSize() : Vector2();
            // The hotspot is a fraction of the icon's size, measured from the slot position: for
            // an 80 by 60 icon, 0.25 and 0.5 move the emitter by 20 and 30.
            const float* hotspot = next->item != nullptr ? next->item->getParticleEmitterHotspot() : nullptr;
            next->particle->setPosition(at + (hotspot != nullptr ? Vector2(size.x * hotspot[0], size.y * hotspot[1])
                                                                 : Vector2()));
        }
    }
    // The loop leaves slot equal to the number of entries placed, which is the count the board has
    // to reach.
    reachSlots(slot);
}

void PAInventory::shift(int n, bool noClamp)
{
    mFirstVisibleSlot += n;
    if (!noClamp) {
        // With 6 visible entries and 4 visible slots the limit is 2, so moving by 3 from slot 1
        // stops at 2. When everything fits, the limit is 0 and the window stays at the start.
        const int limit = std::max(0, mVisibleEntryCount - mVisibleSlots);
        mFirstVisibleSlot = std::clamp(mFirstVisibleSlot, 0, limit);
    }
    playShift(&n);
}

// A press on a slot: its item hears the click; a plain entry is lifted onto
// the cursor unless an item is held already.
bool PAInventory::onSlotPressed(EventReceiver* receiver, const Event* event)
{
    // listenOnBoard registered this object as the receiver, which is what makes the cast valid.
    auto* self = static_cast<PAInventory*>(receiver);
    const auto* press = static_cast<const MouseButtonPressEvent*>(event);
    const float x = press->mPosition.x;
    const float y = press->mPosition.y;
    // The iterator is advanced by hand because erase already returns the next one; an increment in
    // the loop header would skip an entry after each lift.
    for (auto it = self->mEntries.begin(); it != self->mEntries.end();) {
        InventoryEntry& entry = *it->second;
        if (!entry.visible || !entry.enabled || entry.icon == nullptr || entry.item == nullptr ||
            !entry.icon->hitTest(x, y)) {
            ++it;
            continue;
        }
        entry.item->fireClickEvent(press->mButton, true);
        // Tested after the click event, so an item that became held during it also keeps this
        // entry in its slot.
        if (entry.locked || self->mHeldItem != nullptr) {
            ++it;
            continue;
        }
        PAItem* item = entry.item;
        item->setGroupNr(0);
        self->pickItem(item, true, true);
        // The board's objects are handed over for removal while the entry still exists, as their
        // pointers are read from it. The erase below ends the life of that reference.
        for (GraphicObject* object : {static_cast<GraphicObject*>(entry.icon),
                                      static_cast<GraphicObject*>(entry.background),
                                      static_cast<GraphicObject*>(entry.particle)})
            if (object != nullptr && self->mBoard != nullptr)
                self->mBoard->removeChildLater(object);
        EffectRegistry::instance()->finishEffect("EffectInventoryItemHighlighted", "");
        it = self->mEntries.erase(it);
        // Has to drop before arrangeSlots runs, which clamps the window by this count.
        self->mVisibleEntryCount -= 1;
    }
    self->arrangeSlots();
    return false;
}

// Takes world coordinates and converts them separately for the frame and for each icon. A disabled
// frame yields nothing.
PAItem* PAInventory::findItemAt(float x, float y)
{
    if (mEntries.empty() || mInventoryFrame == nullptr || !mInventoryFrame->isEnabled())
        return nullptr;
    // Only what the bar's frame shows: while the board slides, a slot of the
    // window passes outside it, cropped away.
    const Vector2 inFrame = mInventoryFrame->worldToLocal(x, y);
    if (!mInventoryFrame->hitTest(inFrame.x, inFrame.y))
        return nullptr;
    for (const auto& [id, entry] : mEntries) {
        // The window is half open: with first slot 2 and 4 visible slots, only slots 2 to 5 can be
        // hit.
        if (!entry->visible || !entry->enabled || entry->icon == nullptr || entry->slotIndex < mFirstVisibleSlot ||
            entry->slotIndex >= mFirstVisibleSlot + mVisibleSlots)
            continue;
        const Vector2 local = entry->icon->worldToLocal(x, y);
        if (entry->icon->hitTest(local.x, local.y))
            return entry->item;
    }
    return nullptr;
}

// The entry that shows the item: its group's for a piece.
const InventoryEntry* PAInventory::entryShowing(const char* itemId) const
{
    const PAItem* item = findItem(itemId);
    // An item the scene manager does not find is looked up under the id itself, so an entry can be
    // found without its item.
    return findEntry(item != nullptr ? keyOf(item) : std::string(itemId != nullptr ? itemId : ""));
}

Vector2 PAInventory::framePosition() const
{
    return mInventoryFrame != nullptr ? mInventoryFrame->localToWorld(mInventoryFrame->getX(), mInventoryFrame->getY())
                                      : Vector2();
}

// Leaves the window where it is, unlike scrollToItem. A hidden entry answers with the frame's
// position, an entry with an icon with the icon's place, and otherwise the next free slot is used:
// with 3 entries placed, slot 3.
Vector2 PAInventory::getItemSlotPosition(const char* itemId)
{
    const InventoryEntry* entry = entryShowing(itemId);
    if (entry != nullptr && !entry->visible)
        return framePosition();
    if (mBoard == nullptr)
        return Vector2();
    const Vector2 local = entry != nullptr && entry->icon != nullptr ? entry->icon->getPosition()
                                                                     : slotPosition(placedEntryCount());
    return mBoard->localToWorld(local.x, local.y) + mBoard->getPosition();
}

Vector2 PAInventory::scrollToItem(const char* itemId)
{
    const InventoryEntry* entry = entryShowing(itemId);
    if (entry != nullptr && !entry->visible)
        return framePosition();
    if (mBoard == nullptr)
        return Vector2();
    int slot = placedEntryCount();
    if (entry != nullptr) {
        // The slot is taken from how far the icon stands from slot 0: 210 at a step of 70 is slot
        // 3. Without an icon or a usable step, slotIndex serves instead.
        const float step = lengthOf(mSlotStep);
        slot = entry->icon != nullptr && step > 0.0f
                   ? static_cast<int>(lengthOf(entry->icon->getPosition() - slotPosition(0)) / step)
                   : entry->slotIndex;
    }
    const int first = mFirstVisibleSlot;
    const int width = mVisibleSlots;
    Vector2 target;
    int delta = 0;
    if (slot < first) {
        target = slotPosition(first);
        delta = slot - first;
    } else if (slot >= first + width) {
        // The target is the edge slot of the present window, where the item will stand once the
        // board has moved. With first slot 2, width 4 and slot 7, the target is slot 5 and delta
        // is 2; the window becomes 4 to 7, with slot 7 where slot 5 was.
        target = slotPosition(first + width - 1);
        delta = slot - width - first + 1;
    } else {
        target = slotPosition(slot);
    }
    const Vector2 onBoard = target + mBoard->getPosition();
    // Computed before playShift, so the answer rests on the board's position before this scroll.
    const Vector2 result = mBoard->localToWorld(onBoard.x, onBoard.y);
    if (delta != 0) {
        // Not clamped, because the slot may be one past the last entry: with 6 placed and width 4,
        // slot 6 needs first slot 3, though the limit is 2. The next arrangeSlots clamps again.
        mFirstVisibleSlot += delta;
        playShift(&delta);
    }
    return result;
}

void PAInventory::highlightSceneRelatedItems(bool highlightSlots, bool highlightObjectives,
                                             const char* objectiveListId)
{
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    if (scenes == nullptr)
        return;
    std::vector<PAItem*> pieces;
    for (const auto& [id, entry] : mEntries) {
        // With objectives on and a list given, entries of another list are passed over entirely,
        // without even a slot highlight. Entries that belong to no list go on.
        if (highlightObjectives && objectiveListId != nullptr && entry->objectiveListId.has_value() &&
            *entry->objectiveListId != objectiveListId)
            continue;
        if (entry->groupNr == 0)
            continue;
        pieces.clear();
        scenes->collectGroupItems(id.c_str(), pieces);
        if (pieces.empty())
            continue;
        // The objective takes precedence, so an entry gets one kind of highlight, not both.
        // Entries without an objective list fall through to the slot effect, if that is asked for
        // and they are visible.
        if (highlightObjectives && entry->objectiveListId.has_value())
            highlightItemObjective(id.c_str());
        else if (highlightSlots && entry->visible)
            EffectRegistry::instance()->playEffect1("EffectInventoryItemHighlighted", "", entry.get());
    }
}

} // namespace qor::pa
