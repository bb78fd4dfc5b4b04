#include "GameActionGrabItem.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

void GameActionGrabItem::reset()
{
    GameAction::reset();
    mItemId.clear();
}

void GameActionGrabItem::load(TiXmlElement* element)
{
    loadCommon(element);
    XmlFieldReader(element).read("itemId", &mItemId);
}

void GameActionGrabItem::save(TiXmlElement* element)
{
    GameAction::save(element);
    xmlAddChildText(element, "itemId", mItemId.c_str());
}

void GameActionGrabItem::execute()
{
    QOR_LOG_INFO("Executing Action GrabItem");
    QOR_LOG_COMPONENT("GrabItem");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
    }
    mRunning = false;
    mFinished = false;
    const std::string& id = mItemId.empty() ? mInheritItemId : mItemId;
    PAItem* item = findPAItem(id.c_str());
    PAInventory* inventory = currentInventory();
    if (item == nullptr) {
        QOR_LOG_WARN("Item to grab not found, skipped, item: " << id);
    } else if (inventory != nullptr) {
        // The item the player held is not the data's to use up: it goes
        // back to the inventory, unless it is the item grabbed again.
        inventory->releaseHeldItem(inventory->getHeldItem() != item);
        inventory->pickItem(item, false, true);
    }
    finish();
}

} // namespace qor::pa
