#pragma once

#include "AdventureEvent.h"
#include "Event.h"

namespace qor::pa {

// An item's object moved; the payload is its position afterwards.
class PositionChangedEvent : public AdventureEvent<Event> {
public:
    QOR_EVENT(PositionChangedEvent)
    float mX = 0.0f;
    float mY = 0.0f;

    void reset() override
    {
        AdventureEvent<Event>::reset();
        mX = 0.0f;
        mY = 0.0f;
    }
    bool lessThan(const Event& other) const override
    {
        const auto& o = static_cast<const PositionChangedEvent&>(other);
        if (mX != o.mX)
            return mX < o.mX;
        return mY < o.mY;
    }
};

} // namespace qor::pa
