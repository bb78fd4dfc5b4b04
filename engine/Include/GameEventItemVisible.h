#pragma once

#include "VisiblePropertyChangedEvent.h"
#include "GameEventItemProperty.h"

namespace qor::pa {

// "itemVisible": follows the visible of its item (or of the items of its tag).
QOR_ITEM_PROPERTY_EVENT(GameEventItemVisible, VisiblePropertyChangedEvent, "ItemVisible", false, false)

} // namespace qor::pa
