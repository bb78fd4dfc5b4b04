#pragma once

#include "AdventureEvent.h"
#include "Event.h"

namespace qor::pa {

// The pointer entered an item's object. A key with the same in-inventory flag matches.
class CursorEnterEvent : public AdventureEvent<Event> {
public:
    QOR_EVENT(CursorEnterEvent)
    bool mInInventory = false;

    void reset() override
    {
        AdventureEvent<Event>::reset();
        mInInventory = false;
    }
    // False sorts first.
    bool lessThan(const Event& other) const override
    {
        return !mInInventory && static_cast<const CursorEnterEvent&>(other).mInInventory;
    }
};

} // namespace qor::pa
