#pragma once

#include "AdventureEvent.h"
#include "Event.h"

namespace qor::pa {

// The pointer left an item's object. A key with the same in-inventory flag matches.
class CursorLeaveEvent : public AdventureEvent<Event> {
public:
    QOR_EVENT(CursorLeaveEvent)
    bool mInInventory = false;

    void reset() override
    {
        AdventureEvent<Event>::reset();
        mInInventory = false;
    }
    // False sorts first.
    bool lessThan(const Event& other) const override
    {
        return !mInInventory && static_cast<const CursorLeaveEvent&>(other).mInInventory;
    }
};

} // namespace qor::pa
