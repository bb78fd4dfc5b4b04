#pragma once

#include "LockedPropertyChangedEvent.h"
#include "GameEventItemProperty.h"

namespace qor::pa {

// "itemLocked": follows the locked of its item (or of the items of its tag).
QOR_ITEM_PROPERTY_EVENT(GameEventItemLocked, LockedPropertyChangedEvent, "ItemLocked", false, false)

} // namespace qor::pa
