#pragma once

#include "AdventureEvent.h"
#include "IntEvent.h"

namespace qor::pa {

// An item's object moved to another layer; the value is its layer now.
class LayerPropertyChangedEvent : public AdventureEvent<IntEvent> {
public:
    QOR_EVENT(LayerPropertyChangedEvent)
};

} // namespace qor::pa
