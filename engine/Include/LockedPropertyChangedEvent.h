#pragma once

#include "AdventureEvent.h"
#include "IntEvent.h"

namespace qor::pa {

// An item's locked flag changed; the value is the flag, 0 or 1.
class LockedPropertyChangedEvent : public AdventureEvent<IntEvent> {
public:
    QOR_EVENT(LockedPropertyChangedEvent)
};

} // namespace qor::pa
