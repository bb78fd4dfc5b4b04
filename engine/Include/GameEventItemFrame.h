#pragma once

#include "FramePropertyChangedEvent.h"
#include "GameEventItemProperty.h"

namespace qor::pa {

// "itemFrame": follows the sprite frame of its item (or of the items of its tag).
QOR_ITEM_PROPERTY_EVENT(GameEventItemFrame, FramePropertyChangedEvent, "ItemFrame", true, true)

} // namespace qor::pa
