#pragma once

#include "GenericEvent.h"

namespace qor::pa {

// Dispatched on the frame manager's router when the adventure dialog frame
// closes.
class FrameClosedEvent : public GenericEvent {
public:
    QOR_EVENT(FrameClosedEvent)
};

} // namespace qor::pa
