/*
 * A pointer-leave event; its data, reset and ordering all come from MouseEvent.
 */
#pragma once

#include "MouseEvent.h"

namespace qor {

class MouseLeaveEvent : public MouseEvent {
public:
    QOR_EVENT(MouseLeaveEvent)
};

} // namespace qor
