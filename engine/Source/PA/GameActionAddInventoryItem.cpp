/*
 * Puts one item into the current inventory and finishes within the same execute call. The item id
 * loaded from XML may be empty, in which case the inherited id is used. A missing item or
 * inventory means nothing is added, yet the action still finishes, so the queue behind it moves
 * on.
 */
#include "GameActionAddInventoryItem.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

void GameActionAddInventoryItem::reset()
{
    GameAction::reset();
    mItemId.clear();
    mObjectiveListId.clear();
    mObjectiveTextId.clear();
    mObjectiveSpriteId.clear();
    mRandomObjectivePosition = false;
    // A number rather than a flag: execute passes true for exactly 1, so 0, 2 and -1 all add the
    // item with false.
    mVisible = 0;
}

void GameActionAddInventoryItem::load(TiXmlElement* element)
{
    loadCommon(element);
    const XmlFieldReader reader(element);
    for (auto [name, field] : {std::pair{"itemId", &mItemId}, std::pair{"objectiveListId", &mObjectiveListId},
                               std::pair{"objectiveTextId", &mObjectiveTextId},
                               std::pair{"objectiveSpriteId", &mObjectiveSpriteId}})
        reader.read(name, field);
    reader.read("randomObjectivePosition", &mRandomObjectivePosition);
    reader.read("visible", &mVisible);
}

void GameActionAddInventoryItem::save(TiXmlElement* element)
{
    GameAction::save(element);
    xmlAddChildText(element, "itemId", mItemId.c_str());
    xmlAddChildText(element, "objectiveListId", mObjectiveListId.c_str());
    xmlAddChildText(element, "objectiveTextId", mObjectiveTextId.c_str());
    xmlAddChildText(element, "objectiveSpriteId", mObjectiveSpriteId.c_str());
    xmlAddChildText(element, "randomObjectivePosition", formatInt(mRandomObjectivePosition ? 1 : 0));
    xmlAddChildText(element, "visible", formatInt(mVisible));
}

void GameActionAddInventoryItem::execute()
{
    QOR_LOG_INFO("Executing Action AddInventoryItem");
    QOR_LOG_COMPONENT("AddInventoryItem");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("itemId: " << mItemId);
        QOR_LOG_DEBUG("objectiveListId: " << mObjectiveListId);
        QOR_LOG_DEBUG("objectiveTextId: " << mObjectiveTextId);
        QOR_LOG_DEBUG("randomObjectivePosition: " << (mRandomObjectivePosition ? 1 : 0));
        QOR_LOG_DEBUG("visible: " << mVisible);
    }
    mRunning = false;
    mFinished = false;
    // The action's own id wins over the inherited one. mItemId itself stays empty in the fallback
    // case, so save writes back what was loaded.
    const std::string& id = mItemId.empty() ? mInheritItemId : mItemId;
    // An empty id is not looked up at all; it becomes a null item, which the test below skips.
    PAItem* item = id.empty() ? nullptr : findPAItem(id.c_str());
    if (PAInventory* inventory = currentInventory(); inventory != nullptr && item != nullptr)
        inventory->addItem(item, mVisible == 1, mObjectiveListId.c_str(), mObjectiveTextId.c_str(),
                           mObjectiveSpriteId.c_str(), mRandomObjectivePosition);
    // Reached on every path, so an item that cannot be found does not hold up the layer's queue.
    finish();
}

} // namespace qor::pa
