#pragma once

#include "AdventureEvent.h"
#include "Event.h"

#include <cstdint>

namespace qor::pa {

// A mouse button was released over an item; keys match by button only.
class ItemMouseReleaseEvent : public AdventureEvent<Event> {
public:
    QOR_EVENT(ItemMouseReleaseEvent)
    std::int32_t mButton = 0;
    std::int32_t mState = 0;

    void reset() override
    {
        AdventureEvent<Event>::reset();
        mButton = 0;
        mState = 0;
    }
    bool lessThan(const Event& other) const override
    {
        return mButton < static_cast<const ItemMouseReleaseEvent&>(other).mButton;
    }
};

} // namespace qor::pa
