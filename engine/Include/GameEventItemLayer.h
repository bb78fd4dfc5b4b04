#pragma once

#include "LayerPropertyChangedEvent.h"
#include "GameEventItemProperty.h"

namespace qor::pa {

// "itemLayer": follows the layer of its item (or of the items of its tag).
QOR_ITEM_PROPERTY_EVENT(GameEventItemLayer, LayerPropertyChangedEvent, "ItemLayer", true, false)

} // namespace qor::pa
