/*
 * Runs actions when a click on an item fits the configured button, place, state and held item.
 * activate writes the first three, with the locked flag, into a key event and subscribes by item
 * id or tag. handle then tests the held item, the state and the condition, in that order. The
 * locked flag is not read from XML; it comes from reset, which a derived class can extend.
 */
#include "GameEventItemMouseClick.h"

#include "ClickEvent.h"
#include "EventFactory.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {
namespace {

// 0, 1 and 2 are keys; any other button keys the left one.
std::int32_t keyButton(std::int32_t button)
{
    // For example, 2 stays 2, while 5 and -1 both become 0.
    return button >= 0 && button <= 2 ? button : 0;
}

} // namespace

void GameEventItemMouseClick::reset()
{
    GameEventReceiver::reset();
    mItemId.clear();
    mTag.clear();
    mHeldItemId.clear();
    mHeldItemTag.clear();
    mMouseButton = 0;
    mLockedKey = false;
    mInInventory = false;
    mKeepHeldItem = false;
    mState = 0;
    releaseKey(mKey);
}

void GameEventItemMouseClick::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (element == nullptr)
        return;
    loadItemSource(element, mItemId, mTag, mMouseButton, mState);
    const XmlFieldReader reader(element);
    reader.read("HeldItemId", &mHeldItemId);
    reader.read("HeldItemTag", &mHeldItemTag);
    reader.read("inInventory", &mInInventory, false);
    reader.read("keepHeldItem", &mKeepHeldItem, false);
}

void GameEventItemMouseClick::activate(PAItem*)
{
    setReceiving(false);
    if (mKey != nullptr) // subscribed already
        return;
    EventFactory* factory = EventFactory::instance();
    mKey = factory != nullptr ? factory->create<ClickEvent>() : nullptr;
    if (mKey == nullptr)
        return;
    // Button and locked flag are matched through the key alone; handle does not look at them
    // again.
    mKey->mButton = keyButton(mMouseButton);
    mKey->mLocked = mLockedKey;
    mKey->mInInventory = mInInventory;
    mKey->mState = mState;
    subscribeKeyed(mKey, mItemId, mTag, true);
}

// A held-item tag takes precedence over a held-item id. With a tag, something must be held and
// carry that tag; with an id, the held item must have that id. With neither set, an empty hand
// passes and a held item with a non-empty id fails. In each case the click must also come from the
// configured place, inside or outside the inventory.
bool GameEventItemMouseClick::heldItemPasses(const ClickEvent& click) const
{
    const PAItem* held = click.mHeldItem;
    const bool placeMatches = click.mInInventory == mInInventory;
    if (!mHeldItemTag.empty()) {
        if (held == nullptr || !placeMatches)
            return false;
        PAManager* manager = PAManager::peekInstance();
        TagRegistry* registry = manager != nullptr ? manager->getTagRegistry() : nullptr;
        const TagRegistry::ItemMap* tagged = registry != nullptr ? registry->findTagEntry(mHeldItemTag) : nullptr;
        if (tagged == nullptr) {
            QOR_LOG_WARN("Held item tag not found, tag: " << mHeldItemTag);
            return false;
        }
        // Membership is decided by id text and not by pointer, so two objects with the same id
        // count as the same item.
        for (const auto& entry : *tagged)
            if (entry.first->getIdString() == held->getIdString())
                return true;
        return false;
    }
    if (held == nullptr)
        return mHeldItemId.empty() && placeMatches;
    return placeMatches && held->getIdString() == mHeldItemId;
}

bool GameEventItemMouseClick::handle(const Event* event)
{
    // Cleared up front, so a null event, a foreign type or any failed test below leaves it false.
    mTriggered = false;
    if (event == nullptr || event->getType() != ClickEvent::sTypeId)
        return false;
    const auto& click = *static_cast<const ClickEvent*>(event);
    if (!heldItemPasses(click))
        return false;
    // Keeping matters only with an item held: no press releases otherwise.
    if (mKeepHeldItem && click.mHeldItem != nullptr)
        if (PAInventory* inventory = currentInventory())
            inventory->keepHeldItem();
    // State -1 accepts every click state, other values must match exactly. The keep request above
    // has been made by now, so it does not depend on the state or the condition.
    if (mState != -1 && mState != click.mState)
        return false;
    if (mCondition != nullptr) {
        ExpressionEvaluator::Variables& variables = scratchVariables();
        // The variables are not cleared here, so both names must be brought up to date. sentItem
        // is overwritten, and heldItem is erased when nothing is held; otherwise the condition
        // could see the item from an earlier click.
        variables["sentItem"] = sourceItemId(event);
        if (click.mHeldItem != nullptr)
            variables["heldItem"] = click.mHeldItem->getIdString();
        else
            variables.erase("heldItem");
        if (!passesCondition(&variables))
            return false;
    }
    mTriggered = true;
    logReceived("ItemMouseClick");
    QOR_LOG_COMPONENT("ItemMouseClick");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
        QOR_LOG_DEBUG("mouseButton: " << mMouseButton);
        QOR_LOG_DEBUG("HeldItemId: " << mHeldItemId);
        QOR_LOG_DEBUG("state: " << mState);
    }
    runActionsForSource(event);
    return false;
}

} // namespace qor::pa
