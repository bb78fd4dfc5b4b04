#pragma once

#include "AdventureEvent.h"
#include "Event.h"

namespace qor::pa {

// The pointer moved over an item's object. A key with the same in-inventory flag matches.
class CursorMoveEvent : public AdventureEvent<Event> {
public:
    QOR_EVENT(CursorMoveEvent)
    bool mInInventory = false;

    void reset() override
    {
        AdventureEvent<Event>::reset();
        mInInventory = false;
    }
    // False sorts first.
    bool lessThan(const Event& other) const override
    {
        return !mInInventory && static_cast<const CursorMoveEvent&>(other).mInInventory;
    }
};

} // namespace qor::pa
