#include "InventoryCallbacks.h"

#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"

namespace {

// The end of a flight into the inventory: the item takes its slot, the
// bar scrolls to it and a journal pass is asked for, so a crash keeps it. A flight aims at the slot that was next when it
// set off: another landing meanwhile (an item sent back as one is picked)
// takes that slot and this one lands past it. A missing item adds nothing.
void finishPickEffect(const char* itemId)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    qor::pa::PAItem* item = qor::pa::findPAItem(itemId);
    if (inventory == nullptr || item == nullptr)
        return;
    inventory->addItem(item, true);
    inventory->scrollToItem(itemId);
    if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
        if (qor::pa::PASavingManager* saving = adventure->getSavingManager())
            saving->setUpToDate(false);
}

} // namespace

std::span<const GameCallbackEntry> InventoryCallbacks::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {kLanding, &finishPickEffect},
    };
    return kAll;
}
