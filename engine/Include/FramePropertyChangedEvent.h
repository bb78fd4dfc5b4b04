#pragma once

#include "AdventureEvent.h"
#include "IntEvent.h"

namespace qor::pa {

// An item's sprite frame changed; the value is the frame shown now.
class FramePropertyChangedEvent : public AdventureEvent<IntEvent> {
public:
    QOR_EVENT(FramePropertyChangedEvent)
};

} // namespace qor::pa
