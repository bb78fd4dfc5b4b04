/*
 * A button release, told from a press by type, not by a field.
 */
#pragma once

#include "MouseButtonEvent.h"

namespace qor {

class MouseButtonReleaseEvent : public MouseButtonEvent {
public:
    QOR_EVENT(MouseButtonReleaseEvent)
};

} // namespace qor
