#pragma once

#include "StringEvent.h"

namespace qor::pa {

// The inventory completed an item group; the text is the group item's id.
class InventoryItemCompleteEvent : public StringEvent {
public:
    QOR_EVENT(InventoryItemCompleteEvent)
};

} // namespace qor::pa
