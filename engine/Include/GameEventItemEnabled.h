#pragma once

#include "EnabledPropertyChangedEvent.h"
#include "GameEventItemProperty.h"

namespace qor::pa {

// "itemEnabled": follows the enabled of its item (or of the items of its tag).
QOR_ITEM_PROPERTY_EVENT(GameEventItemEnabled, EnabledPropertyChangedEvent, "ItemEnabled", false, false)

} // namespace qor::pa
