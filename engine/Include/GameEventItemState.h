#pragma once

#include "StatePropertyChangedEvent.h"
#include "GameEventItemProperty.h"

namespace qor::pa {

// "itemState": follows the state of its item (or of the items of its tag).
QOR_ITEM_PROPERTY_EVENT(GameEventItemState, StatePropertyChangedEvent, "ItemState", true, false)

} // namespace qor::pa
