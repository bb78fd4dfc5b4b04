#pragma once

#include "MouseEvent.h"

#include <cstdint>

namespace qor {

class MouseButtonEvent : public MouseEvent {
public:
    QOR_EVENT(MouseButtonEvent)
    // 0 left, 1 right, 2 middle, -1 any other.
    std::int32_t mButton = 0;

    void reset() override
    {
        MouseEvent::reset();
        mButton = 0;
    }
    // The button only: two presses of one button anywhere are equal in value.
    bool lessThan(const Event& other) const override
    {
        return mButton < static_cast<const MouseButtonEvent&>(other).mButton;
    }
};

} // namespace qor
