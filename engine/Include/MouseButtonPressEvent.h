/*
 * A button press as its own type; button, position and reset are inherited.
 */
#pragma once

#include "MouseButtonEvent.h"

namespace qor {

class MouseButtonPressEvent : public MouseButtonEvent {
public:
    QOR_EVENT(MouseButtonPressEvent)
};

} // namespace qor
