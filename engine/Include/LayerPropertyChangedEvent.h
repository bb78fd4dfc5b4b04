#pragma once

#include "IntEvent.h"

namespace qor::pa {

// An item's object moved to another layer; the value is its layer now.
class LayerPropertyChangedEvent : public IntEvent {
public:
    QOR_EVENT(LayerPropertyChangedEvent)
};

} // namespace qor::pa
