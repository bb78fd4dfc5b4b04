/*
 * A drag with the inherited button and position; only the button orders it.
 */
#pragma once

#include "MouseButtonEvent.h"

namespace qor {

class MouseButtonDragEvent : public MouseButtonEvent {
public:
    QOR_EVENT(MouseButtonDragEvent)
};

} // namespace qor
