/*
 * Carries one float in an event and orders such events by it, NaN last.
 */
#pragma once

#include "Event.h"
#include "FloatOrder.h"

namespace qor {

class FloatEvent : public Event {
public:
    QOR_EVENT(FloatEvent)
    float mValue = 0.0f;

    void reset() override
    {
        Event::reset();
        mValue = 0.0f;
    }
    bool lessThan(const Event& other) const override
    {
        // The cast is unchecked: other must also be a FloatEvent.
        return floatOrderLess(mValue, static_cast<const FloatEvent&>(other).mValue);
    }
};

} // namespace qor
