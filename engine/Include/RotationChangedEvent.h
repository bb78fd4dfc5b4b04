#pragma once

#include "AdventureEvent.h"
#include "Event.h"

namespace qor::pa {

// An item was turned; the payload is its rotation in radians.
class RotationChangedEvent : public AdventureEvent<Event> {
public:
    QOR_EVENT(RotationChangedEvent)
    float mAngle = 0.0f;

    void reset() override
    {
        AdventureEvent<Event>::reset();
        mAngle = 0.0f;
    }
    bool lessThan(const Event& other) const override
    {
        return mAngle < static_cast<const RotationChangedEvent&>(other).mAngle;
    }
};

} // namespace qor::pa
