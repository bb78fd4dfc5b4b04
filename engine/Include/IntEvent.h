/*
 * Carries one integer as an event's payload and orders events by that value alone.
 */
#pragma once

#include "Event.h"

#include <cstdint>

namespace qor {

class IntEvent : public Event {
public:
    QOR_EVENT(IntEvent)
    std::int32_t mValue = 0;

    void reset() override
    {
        Event::reset();
        mValue = 0;
    }
    // The cast is unchecked, so other must be an IntEvent.
    bool lessThan(const Event& other) const override
    {
        return mValue < static_cast<const IntEvent&>(other).mValue;
    }
};

} // namespace qor
