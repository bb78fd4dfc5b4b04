#pragma once

#include "Event.h"
#include "FloatOrder.h"
#include "Vector2.h"

namespace qor {

// A pointer event; the position is in the space of the router dispatching it.
class MouseEvent : public Event {
public:
    QOR_EVENT(MouseEvent)
    Vector2 mPosition;

    void reset() override
    {
        Event::reset();
        mPosition = Vector2();
    }
    // x, then y.
    bool lessThan(const Event& other) const override
    {
        const Vector2& o = static_cast<const MouseEvent&>(other).mPosition;
        if (floatOrderLess(mPosition.x, o.x))
            return true;
        if (floatOrderLess(o.x, mPosition.x))
            return false;
        return floatOrderLess(mPosition.y, o.y);
    }
};

} // namespace qor
