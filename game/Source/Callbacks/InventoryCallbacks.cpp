#include "InventoryCallbacks.h"

#include "PAInventory.h"
#include "PAItem.h"

namespace {

// The end of a flight into the inventory: the item takes its slot. A
// missing item adds nothing.
void finishPickEffect(const char* itemId)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    qor::pa::PAItem* item = qor::pa::findPAItem(itemId);
    if (inventory != nullptr && item != nullptr)
        inventory->addItem(item, true);
}

} // namespace

std::span<const GameCallbackEntry> InventoryCallbacks::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionFinishPickEffect", &finishPickEffect},
    };
    return kAll;
}
