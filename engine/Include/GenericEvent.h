#pragma once

#include "Event.h"

namespace qor {

// An event without payload: all events of one class are equal in value.
class GenericEvent : public Event {
public:
    QOR_EVENT(GenericEvent)
    bool lessThan(const Event&) const override { return false; }
};

} // namespace qor
