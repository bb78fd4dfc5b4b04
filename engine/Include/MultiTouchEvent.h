#pragma once

#include "Event.h"
#include "TouchPoint.h"

#include <vector>

namespace qor {

class MultiTouchEvent : public Event {
public:
    QOR_EVENT(MultiTouchEvent)
    // In the order the platform delivered them.
    std::vector<TouchPoint> mTouches;

    void reset() override
    {
        Event::reset();
        mTouches.clear();
    }
    // The point count, then the points in list order.
    bool lessThan(const Event& other) const override
    {
        const std::vector<TouchPoint>& o = static_cast<const MultiTouchEvent&>(other).mTouches;
        if (mTouches.size() != o.size())
            return mTouches.size() < o.size();
        return mTouches < o;
    }
};

} // namespace qor
