/*
 * Keeps collected items as entries filed by item id, shows the visible ones as objects on a board
 * frame, and carries one held item on the cursor. addItem files an item or counts a piece into its
 * group, and a full group passes through completeGroup, which sends an event. pickItem and
 * releaseHeldItem begin and end holding, and an item still flying in is noted as a landing until
 * addItem takes it. Loading takes two steps: loadState reads ids and numbers, then reinitAfterLoad
 * turns them into pointers once the items and scene objects exist.
 */
#include "PAInventory.h"

#include "ActionManager.h"
#include "EffectRegistry.h"
#include "EventFactory.h"
#include "GUI/Frame.h"
#include "GlobalOptions.h"
#include "InputManager.h"
#include "InventoryItemCompleteEvent.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "ObjectiveListManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAObjectiveList.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "SpriteDefinitionManager.h"
#include "LanguageManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "Text.h"
#include "Viewport.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace qor::pa {
namespace {

// The ids made from these prefixes let reinitAfterLoad find an entry's objects again and recognise
// leftovers. All four start with "Inventory_", which its lookup demands of a saved id, so a new
// prefix has to start that way too.
constexpr const char* kIconPrefix = "Inventory_icon_";
constexpr const char* kBackPrefix = "Inventory_back_";
constexpr const char* kParticlePrefix = "Inventory_particles_";
constexpr const char* kTextPrefix = "Inventory_txt_";
constexpr float kQuarterPi = 0.785398163f;
// Highest counter accepted from a save. It keeps steps such as posIndex + 1 far below the 32-bit
// limit of about 2.1 billion.
constexpr std::int32_t kMaxSavedCount = 1000000;

PASceneManager* sceneManager()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getSceneManager() : nullptr;
}

PAItem* findItem(const char* id)
{
    PASceneManager* scenes = sceneManager();
    return scenes != nullptr && id != nullptr ? scenes->findItem(id, false) : nullptr;
}

void markChanged(const PAItem* item)
{
    if (item != nullptr)
        PASavingManager::instance()->markItemChanged(item);
}

// The inventory reaches the objective lists only through these.
ObjectiveListManager* objectiveLists()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getObjectiveLists() : nullptr;
}

PAObjectiveList* objectiveListOf(const InventoryEntry& entry)
{
    // Asking through getList means a list that is not registered yet is searched for in the scenes
    // and registered on the way.
    ObjectiveListManager* lists = objectiveLists();
    if (lists == nullptr || !entry.objectiveListId.has_value())
        return nullptr;
    return lists->getList(*entry.objectiveListId);
}

std::string addObjective(const char* listId, const char* textKey, const char* spriteName, bool randomPosition)
{
    // The empty id returned without a manager or list id makes hasObjective treat the entry as
    // having no objective.
    ObjectiveListManager* lists = objectiveLists();
    if (lists == nullptr || listId == nullptr)
        return std::string();
    return lists->addObjective(listId, textKey, spriteName, 0, randomPosition);
}

// Call only when hasObjective is true for the entry: objectiveId is dereferenced here without a
// test. The same holds for completeObjective.
void setObjectiveText(const InventoryEntry& entry, const std::string& text)
{
    if (PAObjectiveList* list = objectiveListOf(entry))
        list->setObjectiveText(entry.objectiveId->c_str(), text.c_str());
}

// The list is not told back: the inventory already completes the group.
void completeObjective(const InventoryEntry& entry)
{
    if (PAObjectiveList* list = objectiveListOf(entry))
        list->completeObjective(entry.objectiveId->c_str(), false, false);
}

bool hasObjective(const InventoryEntry& entry)
{
    return entry.objectiveId.has_value() && !entry.objectiveId->empty();
}

// Two pieces of five give "2/5". Each 32-bit number needs at most 11 characters, so with the slash
// and the terminator no more than 24 of the 32 bytes are used.
std::string countText(std::int32_t nr, std::int32_t groupNr)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%i/%i", nr, groupNr);
    return buffer;
}

const char* optionValue(const char* key)
{
    const GlobalOptions* options = GlobalOptions::instance();
    return options != nullptr ? options->getValue("PuzzleAdventure", key) : nullptr;
}

// The field is set only after a successful read, so a value missing from the save remains unset
// instead of becoming an empty string.
void readOptional(const XmlFieldReader& reader, const char* name, std::optional<std::string>* field)
{
    std::string text;
    if (reader.read(name, &text) == XmlFieldReader::Result::Read)
        *field = text;
}

} // namespace

PAInventory* currentInventory()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getInventory() : nullptr;
}

// True for a piece whose group item is marked as not picked to the inventory; keyOf then files the
// piece under its own id. A missing group gives false, so addItem gets as far as its warning about
// it.
bool isCollectedAlone(const PAItem& piece, const PAItem* group)
{
    return piece.getGroupNr() == 0 && group != nullptr && group->isDontPickToInventory();
}

PAInventory::PAInventory()
{
    setReceiving(true);
    setHearsHandled(true);
    // A loaded bar is placed where it was saved, never slid there: a shift
    // brought back half-way would go on moving a board that no longer
    // stands where the shift left it.
    ActionManager::keepOutOfSaves(kShiftRun);
}

PAInventory::~PAInventory()
{
    // Releasing the held item also takes its sprite and particles out of the scene. The listeners
    // have to be gone before this object is, or the scenes would call into freed memory.
    releaseHeldItem(false);
    stopListeningOnScene();
    stopListeningOnBoard();
}

// The map keeps ownership. The pointer is good only until the entry is erased or replaced, so it
// must not be kept across an event or a removal.
InventoryEntry* PAInventory::findEntry(const std::string& itemId) const
{
    auto it = mEntries.find(itemId);
    return it != mEntries.end() ? it->second.get() : nullptr;
}

const std::string& PAInventory::keyOf(const PAItem* item) const
{
    if (item->getGroupItemIdString().empty() || isCollectedAlone(*item, findItem(item->getGroupItemId())))
        return item->getIdString();
    return item->getGroupItemIdString();
}

// A caller can walk this copy while mEntries changes. The pointers are not owned, and one whose
// entry is erased meanwhile must not be used.
std::map<std::string, InventoryEntry*> PAInventory::copyEntries() const
{
    std::map<std::string, InventoryEntry*> copy;
    for (const auto& [id, entry] : mEntries)
        copy.emplace(id, entry.get());
    return copy;
}

// ---- adding and removing -----------------------------------------------------------------

void PAInventory::addItem(PAItem* item, bool visible, const char* objectiveListId, const char* objectiveTextId,
                          const char* objectiveSpriteId, bool randomObjectivePosition)
{
    if (item == nullptr)
        return;
    // Being added is what ends a landing. Without this, landStrandedFlights would later try to add
    // the same item again.
    std::erase_if(mLandings, [item](const Landing& landing) { return landing.itemId == item->getIdString(); });
    // A plain item, and a piece collected as itself, goes under its own id.
    const std::string& key = keyOf(item);
    if (item->getGroupNr() == 0 && key == item->getIdString()) {
        // A plain item is in the inventory once; a second add builds nothing.
        if (findEntry(key) == nullptr)
            createEntry(item, visible, objectiveListId, objectiveTextId, objectiveSpriteId, randomObjectivePosition);
        return;
    }
    // What gets this far is a piece or a group item. The group item only makes sure the entry
    // exists, while each piece raises the count: for a group of 5, adding the group item first
    // shows 0/5 and the first piece then shows 1/5.
    const bool piece = item->getGroupNr() == 0;
    PAItem* group = piece ? findItem(key.c_str()) : item;
    if (group == nullptr) {
        QOR_LOG_WARN("Group item of an inventory piece not found, skipped, item: "
                     << item->getIdString() << ", group: " << item->getGroupItemId());
        return;
    }
    InventoryEntry* entry = findEntry(group->getIdString());
    if (entry == nullptr)
        entry = createEntry(group, visible, objectiveListId, objectiveTextId, objectiveSpriteId,
                            randomObjectivePosition);
    if (piece)
        entry->nr += 1;
    // A new entry's text was written while its count was still 0, so it is written again after
    // counting.
    if (entry->visible && entry->countText != nullptr)
        entry->countText->setTextSource(countText(entry->nr, entry->groupNr), true);
    // The objective text receives three numbers: collected, total and still missing. With 2 pieces
    // of 5 they are 2, 5 and 3.
    if (hasObjective(*entry) && entry->objectiveTextId.has_value()) {
        LanguageManager* languages = LanguageManager::instance();
        if (languages != nullptr)
            setObjectiveText(*entry, languages->formatText(entry->objectiveTextId->c_str(),
                                                           {entry->nr, entry->groupNr, entry->groupNr - entry->nr}));
    }
    // With "at least" instead of "equal", a group whose number is 0 is complete at its first
    // piece. completeGroup may erase the entry, so it must not be used after this call.
    if (entry->nr >= entry->groupNr)
        completeGroup(group->getId(), true);
}

// The caller has to make sure that no entry exists under this id. The assignment to the map would
// destroy the earlier one, and its objects would stay on the board with nothing pointing to them.
InventoryEntry* PAInventory::createEntry(PAItem* item, bool visible, const char* objectiveListId,
                                         const char* objectiveTextId, const char* objectiveSpriteId, bool random)
{
    auto entry = std::make_unique<InventoryEntry>();
    entry->item = item;
    entry->groupNr = item->getGroupNr();
    entry->nr = 0;
    // Only groups start locked. The lock makes completeGroup disable the group's items the first
    // time it runs.
    entry->locked = item->getGroupNr() != 0;
    entry->updated = true;
    entry->visible = visible;
    InventoryEntry* raw = entry.get();
    mEntries[item->getIdString()] = std::move(entry);
    PAItem::noteChange();
    // Objects are made only where they are shown: an invisible entry and a
    // plain entry's counter would have nothing to hold them.
    if (visible) {
        // The entry has its objects, its index and its place in the count before arrangeSlots
        // runs. removeItem gives no index back, so a new entry gets a higher index than the
        // visible ones already there.
        buildObjects(*raw);
        raw->posIndex = mNextPosIndex++;
        mVisibleEntryCount += 1;
        arrangeSlots();
    }
    if (objectiveTextId != nullptr && *objectiveTextId != '\0') {
        raw->objectiveListId = objectiveListId != nullptr ? objectiveListId : "";
        raw->objectiveId = addObjective(objectiveListId, objectiveTextId, objectiveSpriteId, random);
        raw->objectiveTextId = objectiveTextId;
    }
    return raw;
}

// Overwrites the entry's object pointers without freeing anything, so earlier objects must be
// deleted first. Without a board the entry is left as it is; reinitAfterLoad can build the objects
// of visible entries later. The ids combine prefix and item id, so the icon of an item "key" is
// "Inventory_icon_key".
void PAInventory::buildObjects(InventoryEntry& entry)
{
    PAItem* item = entry.item;
    if (mBoard == nullptr || item == nullptr)
        return;
    const std::string& id = item->getIdString();
    entry.background = nullptr;
    entry.particle = nullptr;
    entry.countText = nullptr;
    if ((entry.icon = item->createIconSprite()))
        entry.icon->setId((kIconPrefix + id).c_str());
    if (!item->getInventoryBackSpriteId().empty())
        if (SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance())
            if ((entry.background = definitions->createSprite(item->getInventoryBackSpriteId().c_str()))) {
                // The back sprite is shifted by 5 on both axes and coloured black, so it shows
                // beside the icon's edge.
                entry.background->move(5.0f, 5.0f);
                entry.background->setColor(0, 0, 0, 100);
                entry.background->setId((kBackPrefix + id).c_str());
            }
    if (!item->getParticleEmitterName().empty())
        if (ParticleEmitterFactory* particles = ParticleEmitterFactory::instance())
            if ((entry.particle = particles->createEmitter(item->getParticleEmitterName().c_str())))
                entry.particle->setId((kParticlePrefix + id).c_str());
    if (entry.icon != nullptr)
        mBoard->add(entry.icon, static_cast<std::uint32_t>(mIconLayer));
    if (entry.background != nullptr)
        mBoard->add(entry.background, static_cast<std::uint32_t>(mIconLayer + 1));
    if (entry.particle != nullptr)
        mBoard->add(entry.particle, static_cast<std::uint32_t>(mIconLayer));
    if (entry.groupNr == 0)
        return;
    entry.countText = new Text();
    entry.countText->setId((kTextPrefix + id).c_str());
    dressCountText(entry.countText);
    bool singular = false;
    // Only a group of one asks the option. Its text is made in any case, but stays hidden unless
    // the option turns it on; larger groups show theirs.
    if (entry.groupNr == 1)
        parseBool(optionValue("ShowSingularGroupsText"), &singular);
    entry.countText->setVisible(entry.groupNr != 1 || singular);
    mBoard->add(entry.countText, static_cast<std::uint32_t>(mTextLayer));
    entry.countText->setTextSource(countText(entry.nr, entry.groupNr), true);
}

// A count looks as the board's template says, one restored from a saved
// game too: the template may have changed since it was saved.
void PAInventory::dressCountText(Text* text) const
{
    // Without a template the text keeps the look it has.
    if (text == nullptr || mTextTemplate == nullptr)
        return;
    text->setFont(mTextTemplate->getFontNumber());
    text->setColor(mTextTemplate->getColor());
    text->setHorizontalAlignment(mTextTemplate->getHorizontalAlignment());
    text->setVerticalAlignment(mTextTemplate->getVerticalAlignment());
    text->setTextScale(mTextTemplate->getTextScale());
    text->setTracking(mTextTemplate->getTracking());
    text->setWrap(false);
}

// Entry objects are always children of the board, which owns them.
void PAInventory::deleteBoardObject(GraphicObject* object)
{
    // Nothing happens for a null pointer, without a board, or for an object the board does not
    // hold.
    if (object == nullptr || mBoard == nullptr || !mBoard->LayeredContainer<GraphicObject>::contains(object))
        return;
    // The board has to let go first, or it would keep a pointer to a deleted child.
    mBoard->remove(object);
    delete object;
}

// Deletes no board objects and leaves mVisibleEntryCount as it is, so it suits only entries that
// are not visible. completeGroup uses it that way.
void PAInventory::eraseEntry(EntryMap::iterator it)
{
    EffectRegistry::instance()->finishEffect("EffectInventoryItemHighlighted", "");
    mEntries.erase(it);
    PAItem::noteChange();
}

// Closes a group, also one that is not full when its objective asks for it. In that case
// completeObjectiveToo is false, because the objective list started the completion and needs no
// answer.
void PAInventory::completeGroup(const char* groupItemId, bool completeObjectiveToo)
{
    if (groupItemId == nullptr)
        return;
    auto it = mEntries.find(groupItemId);
    if (it == mEntries.end())
        return;
    InventoryEntry& entry = *it->second;
    // The lock is cleared right after this, so completing the same entry again does not disable
    // the group's items a second time.
    if (entry.locked)
        if (PASceneManager* scenes = sceneManager())
            scenes->disableGroupItems(groupItemId);
    entry.locked = false;
    // A full group becomes a plain entry: 5 of 5 sets groupNr to 0. When an objective closes it at
    // 3 of 5, the 5 stays.
    if (entry.nr >= entry.groupNr)
        entry.groupNr = 0;
    if (hasObjective(entry) && completeObjectiveToo)
        completeObjective(entry);
    // The id is copied because the entry reference and the caller's string may both be gone once
    // the event has been dispatched.
    const std::string id = entry.item != nullptr ? entry.item->getIdString() : it->first;
    if (EventFactory* factory = EventFactory::instance())
        if (auto* event = factory->create<InventoryItemCompleteEvent>()) {
            event->mValue = id;
            dispatch(event);
            factory->release(event);
        }
    // A receiver may have removed the entry meanwhile.
    it = mEntries.find(id);
    if (it == mEntries.end())
        return;
    // A visible entry stays on the board as an icon without a counter; an invisible one is erased
    // altogether.
    if (it->second->visible) {
        deleteBoardObject(it->second->countText);
        it->second->countText = nullptr;
    } else {
        eraseEntry(it);
    }
}

void PAInventory::completeGroupByObjective(const char* objectiveId)
{
    if (objectiveId == nullptr)
        return;
    for (const auto& [id, entry] : mEntries)
        if (entry->objectiveId.has_value() && *entry->objectiveId == objectiveId) {
            // The key is copied because completeGroup may erase the entry and the string that id
            // refers to. Returning straight afterwards keeps the loop from stepping on from an
            // erased entry.
            const std::string key = id;
            completeGroup(key.c_str(), false);
            return;
        }
}

void PAInventory::removeItem(PAItem* item)
{
    if (item == nullptr)
        return;
    // A held item has already left its slot: removing it takes it off the
    // cursor too, used up, so nothing keeps pointing at it.
    if (mHeldItem == item)
        releaseHeldItem(false);
    auto it = mEntries.find(item->getIdString());
    if (it == mEntries.end())
        return;
    EffectRegistry::instance()->finishEffect("EffectInventoryItemHighlighted", "");
    InventoryEntry& entry = *it->second;
    if (hasObjective(entry))
        completeObjective(entry);
    deleteBoardObject(entry.countText);
    // With the number at 0, a group item that belongs to no other group would be taken as a plain
    // item if addItem saw it again.
    item->setGroupNr(0);
    deleteBoardObject(entry.icon);
    deleteBoardObject(entry.background);
    deleteBoardObject(entry.particle);
    // Read now, because erasing the entry frees it. The count has to drop before arrangeSlots
    // runs.
    const bool visible = entry.visible;
    mEntries.erase(it);
    if (visible)
        mVisibleEntryCount -= 1;
    arrangeSlots();
}

void PAInventory::highlightItemObjective(const char* itemId)
{
    const InventoryEntry* entry = itemId != nullptr ? findEntry(itemId) : nullptr;
    if (entry == nullptr || !hasObjective(*entry))
        return;
    if (PAObjectiveList* list = objectiveListOf(*entry))
        list->highlightObjective(entry->objectiveId->c_str());
}

// ---- picking and the held item -------------------------------------------------------------

void PAInventory::pickItem(PAItem* item, bool toCursor, bool playEffect)
{
    if (item == nullptr)
        return;
    EffectRegistry* effects = EffectRegistry::instance();
    effects->finishEffect("EffectWaitObjectiveHighlighted", "ObjectiveHighlighted");
    item->setLocationId(1);
    // An item goes to the cursor if the caller asks for it or if it may not enter the inventory.
    // In the other case no entry is made here: the location is set above and, if wanted,
    // EffectPickItem is started for the item's object.
    if (!toCursor && !item->isDontPickToInventory()) {
        if (playEffect) {
            effects->finishEffect("EffectPickItem", "PickItem");
            markChanged(item);
            effects->playEffect1("EffectPickItem", "PickItem", item->getGraphicObject());
        }
        return;
    }
    // One item on the cursor at a time: one still held goes back first.
    if (mHeldItem != nullptr && mHeldItem != item)
        releaseHeldItem(true);
    else if (mHeldItem == item)
        releaseHeldItem(false);
    // An item that was already held has just been released without being returned, so its old copy
    // is gone before a new one is made.
    listenOnScene();
    mHeldItem = item;
    mCursorSprite = item->createIconSprite();
    float x = 0.0f;
    float y = 0.0f;
    if (InputManager* input = InputManager::instance())
        input->getMousePosition(&x, &y);
    // The pointer position is converted through the scene's viewport. If the scene or the viewport
    // is missing, the raw mouse position is used.
    Vector2 at(x, y);
    if (mHoldItemScene != nullptr)
        if (Viewport* viewport = mHoldItemScene->getViewport("default viewport"))
            at = viewport->localToWorld(x, y);
    // The copy takes over the item's rotation. Without a hold scene it is still created, but
    // belongs to no scene until releaseHeldItem deletes it.
    if (mCursorSprite != nullptr) {
        mCursorSprite->setRotation(item->getRotation());
        if (mHoldItemScene != nullptr)
            mHoldItemScene->add(mCursorSprite, 1);
    }
    // The scene owns what it holds: should it go first, the copies go with it.
    if (mHoldItemScene != nullptr)
        mHoldItemScene->addDestroyWatcher(this);
    mCursorParticle = nullptr;
    if (!item->getParticleEmitterName().empty())
        if (ParticleEmitterFactory* particles = ParticleEmitterFactory::instance())
            if ((mCursorParticle = particles->createEmitter(item->getParticleEmitterName().c_str())))
                if (mHoldItemScene != nullptr)
                    mHoldItemScene->add(mCursorParticle, 1);
    // Shown at once where the pointer stands, not first at its next move.
    showHeldCopyAt(at);
}

// Places the copy at the given point and the emitter at a share of the sprite's size from there.
// For a sprite 80 wide and a hotspot of 0.25, the particles start 80 * 0.25 = 20 to the side of
// the pointer. Nothing happens without a held item or its sprite.
void PAInventory::showHeldCopyAt(const Vector2& at)
{
    if (mHeldItem == nullptr || mCursorSprite == nullptr)
        return;
    mCursorSprite->setVisible(true);
    mCursorSprite->setPosition(at);
    if (mCursorParticle != nullptr) {
        mCursorParticle->setVisible(true);
        mCursorParticle->setEmitting(true);
        const Vector2 size = mCursorSprite->getSize();
        mCursorParticle->setPosition(at.x + size.x * mHeldItem->getParticleEmitterHotspot()[0],
                                     at.y + size.y * mHeldItem->getParticleEmitterHotspot()[1]);
    }
}

// The item goes back only if a release was requested and nothing used it or asked to keep it. All
// three flags are cleared every time, so each counts for one call only.
void PAInventory::settleHeldItem()
{
    if (mHeldItemReleaseRequested && !mHeldItemUsed && !mKeepHeldItem)
        releaseHeldItem(true);
    mHeldItemReleaseRequested = mHeldItemUsed = mKeepHeldItem = false;
}

// Ends holding in either case. With returnIt the item also goes back to the inventory or its
// former location; without it the item is only dropped from the cursor, as for one that was used
// up.
void PAInventory::releaseHeldItem(bool returnIt)
{
    if (mHeldItem == nullptr)
        return;
    PAItem* held = mHeldItem;
    stopListeningOnScene();
    if (mHoldItemScene != nullptr)
        mHoldItemScene->removeDestroyWatcher(this);
    // Cleared before the item is returned, so addItem and the effects find nothing held and a
    // nested call ends at once. The local pointer carries the item on.
    mHeldItem = nullptr;
    PAItem::noteChange(); // scene items have tooltips again
    for (GraphicObject* object : {static_cast<GraphicObject*>(mCursorSprite), static_cast<GraphicObject*>(mCursorParticle)}) {
        if (object == nullptr)
            continue;
        // The scene has to give the object up before it is deleted. A copy that was never put into
        // a scene is just deleted.
        if (Scene* scene = object->getScene())
            scene->remove(object);
        delete object;
    }
    mCursorSprite = nullptr;
    mCursorParticle = nullptr;
    if (!returnIt)
        return;
    // Sets the location back to 0 from the 1 that pickItem gave it.
    if (held->isDontPickToInventory()) {
        held->setLocationId(0);
        return;
    }
    EffectRegistry* effects = EffectRegistry::instance();
    // If a release effect exists, it receives the item and no entry is made here. Otherwise the
    // item is added at once as a visible entry.
    if (effects->hasReleaseItemToInventoryEffect()) {
        effects->finishEffect("EffectReleaseItemToInventory", "");
        effects->playEffect1("EffectReleaseItemToInventory", "", held);
    } else {
        addItem(held, true);
    }
}

void PAInventory::expectLanding(const char* itemId, const char* runName)
{
    // An item has at most one landing: a second announcement is ignored, even under a different
    // run name.
    if (itemId == nullptr || *itemId == '\0' || isLandingExpected(itemId))
        return;
    mLandings.push_back(Landing{itemId, runName != nullptr ? runName : ""});
    // Run names are kept once each, even if several items share a flight. addItem removes the
    // landing but leaves the name here.
    if (std::find(mFlightRuns.begin(), mFlightRuns.end(), mLandings.back().runName) == mFlightRuns.end())
        mFlightRuns.push_back(mLandings.back().runName);
}

bool PAInventory::isLandingExpected(const char* itemId) const
{
    return itemId != nullptr &&
           std::any_of(mLandings.begin(), mLandings.end(), [itemId](const Landing& landing) { return landing.itemId == itemId; });
}

std::vector<std::string> PAInventory::getLandingRuns() const
{
    // A run's name is its action category's: a landed flight's tail plays
    // on under it, and would look for its icon and trail in a loaded game.
    std::vector<std::string> runs = mFlightRuns;
    // Landings read from a save are put into mLandings without touching mFlightRuns, so run names
    // found only there are added here.
    for (const Landing& landing : mLandings)
        if (std::find(runs.begin(), runs.end(), landing.runName) == runs.end())
            runs.push_back(landing.runName);
    return runs;
}

// Adds items whose flight has stopped without delivering them. A landing counts as stranded when
// no action category carries its run name, or when there is no action manager at all.
void PAInventory::landStrandedFlights()
{
    if (mLandings.empty())
        return;
    ActionManager* actions = ActionManager::instance();
    // The ids are gathered first because addItem erases from mLandings, which would upset a loop
    // over it.
    std::vector<std::string> stranded;
    for (const Landing& landing : mLandings)
        if (actions == nullptr || !actions->hasCategory(landing.runName.c_str()))
            stranded.push_back(landing.itemId);
    for (const std::string& id : stranded) {
        // Erased here and not left to addItem, so an item that no longer exists is reported once
        // and not on every call.
        std::erase_if(mLandings, [&id](const Landing& landing) { return landing.itemId == id; });
        if (PAItem* item = findItem(id.c_str()))
            addItem(item, true);
        else
            QOR_LOG_WARN("An item stopped on its way into the inventory no longer exists, item: " << id);
    }
}

void PAInventory::onItemRotated(const PAItem* item)
{
    // The held item is matched by id, and only the cursor copy is turned.
    if (item != nullptr && mHeldItem != nullptr && mCursorSprite != nullptr &&
        mHeldItem->getIdString() == item->getIdString())
        mCursorSprite->setRotation(item->getRotation());
}

bool PAInventory::onHeldMove(EventReceiver* receiver, const Event* event)
{
    static_cast<PAInventory*>(receiver)->showHeldCopyAt(static_cast<const MouseMoveEvent*>(event)->mPosition);
    return false;
}

// The right button turns a rotatable held item by an eighth of a turn.
bool PAInventory::onHeldPress(EventReceiver* receiver, const Event* event)
{
    auto* self = static_cast<PAInventory*>(receiver);
    PAItem* held = self->mHeldItem;
    if (held == nullptr || !held->isRotatable() || static_cast<const MouseButtonPressEvent*>(event)->mButton != 1)
        return false;
    // The copy is turned first and its angle handed to the item, so both agree. Without a copy the
    // item's own rotation is the starting point. The angle is not wrapped here: eight presses add
    // a full turn of about 6.28.
    if (self->mCursorSprite != nullptr) {
        self->mCursorSprite->setRotation(self->mCursorSprite->getRotation() + kQuarterPi);
        held->setHeldRotation(self->mCursorSprite->getRotation());
    } else {
        held->setHeldRotation(held->getRotation() + kQuarterPi);
    }
    return false;
}

// The copy follows moves heard on its own scene: nearest of all, it hears
// each one first, whichever scene takes input and even with the bar hidden.
// The bar's turn of the held item is heard where the bar takes input.
void PAInventory::listenOnScene()
{
    // The two registrations have separate flags because they may sit on different scenes. Calling
    // again adds nothing twice, and a scene that is still missing can be picked up by a later
    // call.
    if (!mFollowingPointer && mHoldItemScene != nullptr) {
        mHoldItemScene->addListener(MouseMoveEvent::sTypeId, this, &PAInventory::onHeldMove);
        mFollowingPointer = true;
    }
    if (mListeningOnScene || mInventoryScene == nullptr)
        return;
    mInventoryScene->addListener(MouseButtonPressEvent::sTypeId, this, &PAInventory::onHeldPress);
    mInventoryScene->addDestroyWatcher(this);
    mListeningOnScene = true;
}

void PAInventory::stopListeningOnScene()
{
    // The pointer is tested as well as the flag, and the flag is cleared either way, so repeated
    // calls do no harm.
    if (mFollowingPointer && mHoldItemScene != nullptr)
        mHoldItemScene->removeListener(MouseMoveEvent::sTypeId, this);
    mFollowingPointer = false;
    if (!mListeningOnScene || mInventoryScene == nullptr) {
        mListeningOnScene = false;
        return;
    }
    mInventoryScene->removeListener(MouseButtonPressEvent::sTypeId, this);
    mInventoryScene->removeDestroyWatcher(this);
    mListeningOnScene = false;
}

void PAInventory::onRouterDestroyed(EventRouter* router)
{
    // The three tests are separate because one router may fill more than one role. Pointers are
    // only cleared: unregistering from the dying router, or deleting its children here, would
    // touch what is already being destroyed.
    if (mInventoryScene != nullptr && router == static_cast<EventRouter*>(mInventoryScene)) {
        mInventoryScene = nullptr;
        mListeningOnScene = false;
    }
    if (mBoard != nullptr && router == static_cast<EventRouter*>(mBoard)) {
        mBoard = nullptr;
        // The template is a child of the board and goes with it.
        mTextTemplate = nullptr;
        // The board took the entries' objects with it.
        for (auto& [id, entry] : mEntries)
        {
            entry->icon = nullptr;
            entry->background = nullptr;
            entry->particle = nullptr;
            entry->countText = nullptr;
        }
    }
    if (mHoldItemScene != nullptr && router == static_cast<EventRouter*>(mHoldItemScene)) {
        // mHeldItem stays set, since the item itself is not part of this scene's copies. The
        // cleared cursor pointers keep releaseHeldItem from deleting those copies a second time.
        mHoldItemScene = nullptr;
        mFollowingPointer = false;
        mCursorSprite = nullptr;
        mCursorParticle = nullptr;
    }
}

// ---- saved state -----------------------------------------------------------------------------

void PAInventory::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    xmlSetName(element, "inventory");
    TiXmlElement items("items");
    for (const auto& [id, entry] : mEntries) {
        // InsertEndChild stores a copy, so a local element is enough for each entry.
        TiXmlElement one("item");
        xmlAddChildText(&one, "id", entry->item != nullptr ? entry->item->getId() : id.c_str());
        xmlAddChildText(&one, "visible", formatInt(entry->visible ? 1 : 0));
        xmlAddChildText(&one, "enabled", formatInt(entry->enabled ? 1 : 0));
        xmlAddChildText(&one, "locked", formatInt(entry->locked ? 1 : 0));
        xmlAddChildText(&one, "groupNr", formatInt(entry->groupNr));
        xmlAddChildText(&one, "nr", formatInt(entry->nr));
        xmlAddChildText(&one, "objectiveListId", entry->objectiveListId ? entry->objectiveListId->c_str() : nullptr);
        xmlAddChildText(&one, "objectiveId", entry->objectiveId ? entry->objectiveId->c_str() : nullptr);
        xmlAddChildText(&one, "objectiveTextId", entry->objectiveTextId ? entry->objectiveTextId->c_str() : nullptr);
        xmlAddChildText(&one, "iconObjId", entry->icon != nullptr ? entry->icon->getId() : nullptr);
        // loadState reads this name letter for letter, so a change here has to be made there too.
        xmlAddChildText(&one, "backgoundObjId", entry->background != nullptr ? entry->background->getId() : nullptr);
        xmlAddChildText(&one, "particleObjId", entry->particle != nullptr ? entry->particle->getId() : nullptr);
        xmlAddChildText(&one, "txtObjId", entry->countText != nullptr ? entry->countText->getId() : nullptr);
        xmlAddChildText(&one, "updated", formatInt(entry->updated ? 1 : 0));
        xmlAddChildText(&one, "posIndex", formatInt(entry->posIndex));
        items.InsertEndChild(one);
    }
    element->InsertEndChild(items);
    // Items still flying in, with their flights' runs: a loaded game lands
    // each through its flight when that was saved with it, else at once.
    if (!mLandings.empty()) {
        TiXmlElement landings("landings");
        for (const Landing& landing : mLandings) {
            TiXmlElement one("landing");
            xmlAddChildText(&one, "id", landing.itemId.c_str());
            xmlAddChildText(&one, "run", landing.runName.c_str());
            landings.InsertEndChild(one);
        }
        element->InsertEndChild(landings);
    }
    // The name is written only while an item is held; its absence tells loadState that there is
    // nothing to pick.
    if (mHeldItem != nullptr)
        xmlAddChildText(element, "held", mHeldItem->getId());
}

// A held item and a pending one belong to the state being replaced: the
// cursor copy goes, and a save without a held item picks none.
void PAInventory::loadState(TiXmlElement* element)
{
    releaseHeldItem(false);
    mPendingHeldItemId.clear();
    mLandings.clear();
    // Only the entries are dropped. Their objects stay on the board until reinitAfterLoad claims
    // or deletes them.
    mEntries.clear();
    mVisibleEntryCount = 0;
    mNextPosIndex = 0;
    if (element == nullptr)
        return;
    if (TiXmlElement* items = element->FirstChildElement("items")) {
        for (TiXmlElement* e = items->FirstChildElement("item"); e != nullptr; e = e->NextSiblingElement("item")) {
            const XmlFieldReader fields(e);
            auto entry = std::make_unique<InventoryEntry>();
            // An entry holds only ids until reinitAfterLoad runs, and its item pointer is not
            // filled in here.
            fields.read("id", &entry->loadedItemId);
            if (entry->loadedItemId.empty()) {
                QOR_LOG_WARN("Saved inventory entry without an item id, skipped");
                continue;
            }
            for (auto [name, flag] : {std::pair{"visible", &entry->visible}, std::pair{"enabled", &entry->enabled},
                                      std::pair{"locked", &entry->locked}, std::pair{"updated", &entry->updated}})
                fields.read(name, flag);
            for (auto [name, field] : {std::pair{"groupNr", &entry->groupNr}, std::pair{"nr", &entry->nr},
                                       std::pair{"posIndex", &entry->posIndex}})
                // Counters far beyond any inventory are damage: later
                // arithmetic on them must not overflow.
                if (fields.read(name, field) == XmlFieldReader::Result::Read &&
                    (*field < 0 || *field > kMaxSavedCount)) {
                    // The warning comes before the clamp so that it shows the saved value. Then -3
                    // becomes 0 and 5000000 becomes 1000000.
                    QOR_LOG_WARN("Saved inventory number out of range, clamped, item: "
                                 << entry->loadedItemId << ", " << name << ": " << *field);
                    *field = *field < 0 ? 0 : kMaxSavedCount;
                }
            readOptional(fields, "objectiveListId", &entry->objectiveListId);
            readOptional(fields, "objectiveId", &entry->objectiveId);
            readOptional(fields, "objectiveTextId", &entry->objectiveTextId);
            for (auto [name, id] : {std::pair{"iconObjId", &entry->loadedIconId},
                                    std::pair{"backgoundObjId", &entry->loadedBackgroundId},
                                    std::pair{"particleObjId", &entry->loadedParticleId},
                                    std::pair{"txtObjId", &entry->loadedTextId}})
                fields.read(name, id);
            if (entry->visible) {
                mVisibleEntryCount += 1;
                // The next index is one above the highest visible one: entries at 0 and 4 give 5.
                // Gaps are not filled.
                if (entry->posIndex + 1 > mNextPosIndex)
                    mNextPosIndex = entry->posIndex + 1;
            }
            const std::string key = entry->loadedItemId;
            mEntries[key] = std::move(entry);
        }
    }
    // Only the id is noted. The item is picked up in reinitAfterLoad, once the scenes have been
    // found.
    XmlFieldReader(element).read("held", &mPendingHeldItemId);
    if (TiXmlElement* landings = element->FirstChildElement("landings"))
        for (TiXmlElement* e = landings->FirstChildElement("landing"); e != nullptr;
             e = e->NextSiblingElement("landing")) {
            const XmlFieldReader fields(e);
            Landing landing;
            fields.read("id", &landing.itemId);
            fields.read("run", &landing.runName);
            if (landing.itemId.empty())
                QOR_LOG_WARN("Saved landing without an item id, skipped");
            else
                mLandings.push_back(std::move(landing));
        }
}

// Second half of loading, to be run when items and scenes exist. It finds the scenes and the
// board, picks up the held item, links entries to items and board objects, deletes leftovers and
// builds what is missing.
void PAInventory::reinitAfterLoad()
{
    stopListeningOnScene();
    stopListeningOnBoard();
    findScenes();
    if (!mPendingHeldItemId.empty()) {
        // findScenes has to come first, because pickItem puts the copy into the hold scene. No
        // pick effect is wanted for an item that was already held.
        if (PAItem* item = findItem(mPendingHeldItemId.c_str()))
            pickItem(item, true, false);
        else
            QOR_LOG_WARN("Saved held item not found, item: " << mPendingHeldItemId);
        mPendingHeldItemId.clear();
    }
    const char* boardId = optionValue("InventoryBoard");
    mBoard = mInventoryFrame != nullptr && boardId != nullptr
                 ? dynamic_cast<gui::Frame*>(mInventoryFrame->findChildById(boardId))
                 : nullptr;
    mTextTemplate = mBoard != nullptr ? dynamic_cast<Text*>(mBoard->findChildById("ph_inventory_item_text_0")) : nullptr;
    listenOnBoard();
    // Only the board's own entry objects, each for one entry: a saved id
    // never reaches anything else of the scene.
    std::set<const GraphicObject*> claimed;
    // Gives null for an id without the common prefix, one the board does not know, or an object an
    // earlier entry has claimed. Two entries saved with the same icon id therefore do not share
    // the object: the second gets none and is rebuilt below if visible.
    auto objectNamed = [this, &claimed](const std::string& id) -> GraphicObject* {
        if (mBoard == nullptr || id.rfind("Inventory_", 0) != 0)
            return nullptr;
        GraphicObject* object = mBoard->LayeredContainer<GraphicObject>::findById(id.c_str());
        return object != nullptr && claimed.insert(object).second ? object : nullptr;
    };
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        InventoryEntry* entry = it->second.get();
        entry->item = findItem(entry->loadedItemId.c_str());
        if (entry->item == nullptr) {
            // Every entry shows an item: one the game no longer has goes.
            QOR_LOG_WARN("Saved inventory item not found, entry dropped, item: " << entry->loadedItemId);
            // The count was raised in loadState before it was known whether the item exists, so it
            // is corrected here.
            if (entry->visible)
                mVisibleEntryCount -= 1;
            it = mEntries.erase(it);
            continue;
        }
        ++it;
        entry->icon = dynamic_cast<Sprite*>(objectNamed(entry->loadedIconId));
        entry->background = dynamic_cast<Sprite*>(objectNamed(entry->loadedBackgroundId));
        entry->particle = dynamic_cast<ParticleEmitter*>(objectNamed(entry->loadedParticleId));
        entry->countText = dynamic_cast<Text*>(objectNamed(entry->loadedTextId));
        dressCountText(entry->countText);
    }
    // Without a board the entries keep their items but have no objects, and there are no slots to
    // set up.
    if (mBoard == nullptr)
        return;
    placeRestoredBoard();
    mSlotsReached = 0;
    // Asks for enough slots for every visible entry: with a slot count of 6 and 9 visible entries
    // it asks for 9.
    reachSlots(std::max(mSlotCount, mVisibleEntryCount));
    // Board objects that no entry claims belong to the state the load
    // replaced; visible entries whose icon is gone get their objects anew.
    const std::vector<GraphicObject*> children = mBoard->LayeredContainer<GraphicObject>::getObjects();
    // The loop runs over a copy of the child list because deleteBoardObject takes children off the
    // board.
    for (GraphicObject* child : children) {
        const char* id = child->getId();
        const bool ours = std::strncmp(id, kIconPrefix, std::strlen(kIconPrefix)) == 0 ||
                          std::strncmp(id, kBackPrefix, std::strlen(kBackPrefix)) == 0 ||
                          std::strncmp(id, kParticlePrefix, std::strlen(kParticlePrefix)) == 0 ||
                          std::strncmp(id, kTextPrefix, std::strlen(kTextPrefix)) == 0;
        if (ours && claimed.count(child) == 0)
            deleteBoardObject(child);
    }
    bool built = false;
    for (auto& [id, entry] : mEntries) {
        // The icon decides: a visible entry that found its icon is left as it is, even if another
        // of its objects is missing.
        if (!entry->visible || entry->icon != nullptr || entry->item == nullptr)
            continue;
        // Parts that were found go before the rebuild, since buildObjects would overwrite their
        // pointers and leave them on the board beside new ones with the same ids.
        for (GraphicObject* object : {static_cast<GraphicObject*>(entry->background),
                                      static_cast<GraphicObject*>(entry->particle),
                                      static_cast<GraphicObject*>(entry->countText)})
            deleteBoardObject(object);
        buildObjects(*entry);
        built = true;
    }
    // The slots are arranged once, after all rebuilt objects are on the board.
    if (built)
        arrangeSlots();
}

} // namespace qor::pa
