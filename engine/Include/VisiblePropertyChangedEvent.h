#pragma once

#include "AdventureEvent.h"
#include "IntEvent.h"

namespace qor::pa {

// An item or a scene was shown or hidden; the value is the new visibility.
class VisiblePropertyChangedEvent : public AdventureEvent<IntEvent> {
public:
    QOR_EVENT(VisiblePropertyChangedEvent)
};

} // namespace qor::pa
