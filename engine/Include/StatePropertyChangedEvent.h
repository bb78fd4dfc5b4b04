#pragma once

#include "AdventureEvent.h"
#include "IntEvent.h"

namespace qor::pa {

// An item's state number changed; the value is the new state.
class StatePropertyChangedEvent : public AdventureEvent<IntEvent> {
public:
    QOR_EVENT(StatePropertyChangedEvent)
};

} // namespace qor::pa
