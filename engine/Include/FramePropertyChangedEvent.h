#pragma once

#include "IntEvent.h"

namespace qor::pa {

// An item's sprite frame changed; the value is the frame shown now.
class FramePropertyChangedEvent : public IntEvent {
public:
    QOR_EVENT(FramePropertyChangedEvent)
};

} // namespace qor::pa
