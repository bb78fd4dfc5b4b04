#pragma once

#include "AdventureEvent.h"
#include "IntEvent.h"

namespace qor::pa {

// An item was enabled or disabled; the value is the flag, 0 or 1.
class EnabledPropertyChangedEvent : public AdventureEvent<IntEvent> {
public:
    QOR_EVENT(EnabledPropertyChangedEvent)
};

} // namespace qor::pa
