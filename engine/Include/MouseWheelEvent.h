#pragma once

#include "IntEvent.h"

namespace qor {

// mValue is the wheel amount.
class MouseWheelEvent : public IntEvent {
public:
    QOR_EVENT(MouseWheelEvent)
};

} // namespace qor
