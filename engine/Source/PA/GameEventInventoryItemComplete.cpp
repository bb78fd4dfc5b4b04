/*
 * Runs its actions when the inventory reports a completed item. activate builds a key event with
 * the wanted item id and subscribes with it, and unsubscribe takes the listener off and releases
 * the key. The key must live as long as the subscription, because the same key is needed to remove
 * it.
 */
#include "GameEventInventoryItemComplete.h"

#include "EventFactory.h"
#include "InventoryItemCompleteEvent.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

GameEventInventoryItemComplete::~GameEventInventoryItemComplete()
{
    // Without this the inventory could keep a pointer to a destroyed receiver.
    unsubscribe();
}

void GameEventInventoryItemComplete::unsubscribe()
{
    // Only while the inventory that holds the key is still the manager's.
    PAManager* manager = PAManager::peekInstance();
    if (mKey != nullptr && mInventory != nullptr && manager != nullptr && manager->getInventory() == mInventory)
        mInventory->removeListener(*mKey, this);
    // Forgotten even when no listener was removed, so a pointer to a replaced inventory is not
    // kept.
    mInventory = nullptr;
    releaseKey(mKey);
}

void GameEventInventoryItemComplete::reset()
{
    GameEventReceiver::reset();
    unsubscribe();
    mItemId.clear();
}

void GameEventInventoryItemComplete::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    XmlFieldReader(element).read("itemId", &mItemId);
}

void GameEventInventoryItemComplete::activate(PAItem*)
{
    setReceiving(false);
    PAManager* manager = PAManager::peekInstance();
    PAInventory* inventory = manager != nullptr ? manager->getInventory() : nullptr;
    EventFactory* factory = EventFactory::instance();
    // A key already held marks an existing subscription; going on would add a second listener and
    // lose the first key.
    if (inventory == nullptr || factory == nullptr || mKey != nullptr)
        return;
    mKey = factory->create<InventoryItemCompleteEvent>();
    if (mKey == nullptr)
        return;
    // The wanted id travels in the key, so matching is left to the subscription; handle checks the
    // event type but compares no ids.
    mKey->mValue = mItemId;
    inventory->addListener(*mKey, this, &GameEventReceiver::eventCallback);
    mInventory = inventory;
}

bool GameEventInventoryItemComplete::handle(const Event* event)
{
    if (event == nullptr || event->getType() != InventoryItemCompleteEvent::sTypeId)
        return false;
    mTriggered = passesCondition(nullptr);
    if (!mTriggered)
        return false;
    logReceived("InventoryItemComplete");
    QOR_LOG_COMPONENT("InventoryItemComplete");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
    }
    runActions();
    return false;
}

} // namespace qor::pa
