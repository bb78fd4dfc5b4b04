/*
 * Takes one item, looked up by id when the action runs, out of the current inventory and finishes
 * in the same call.
 */
#include "GameActionRemoveInventoryItem.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

void GameActionRemoveInventoryItem::reset()
{
    GameAction::reset();
    mItemId.clear();
}

void GameActionRemoveInventoryItem::load(TiXmlElement* element)
{
    loadCommon(element);
    XmlFieldReader(element).read("itemId", &mItemId);
}

void GameActionRemoveInventoryItem::save(TiXmlElement* element)
{
    GameAction::save(element);
    xmlAddChildText(element, "itemId", mItemId.c_str());
}

void GameActionRemoveInventoryItem::execute()
{
    QOR_LOG_INFO("Executing Action RemoveInventoryItem");
    QOR_LOG_COMPONENT("RemoveInventoryItem");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
    }
    mRunning = false;
    mFinished = false;
    // An empty id skips the lookup and counts as no item.
    PAItem* item = mItemId.empty() ? nullptr : findPAItem(mItemId.c_str());
    // Without an inventory or an item nothing is removed and no warning is logged, but the action
    // still finishes.
    if (PAInventory* inventory = currentInventory(); inventory != nullptr && item != nullptr)
        inventory->removeItem(item);
    finish();
}

} // namespace qor::pa
