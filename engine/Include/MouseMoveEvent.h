/*
 * A pointer move; it holds the inherited position, with no previous one or delta.
 */
#pragma once

#include "MouseEvent.h"

namespace qor {

class MouseMoveEvent : public MouseEvent {
public:
    QOR_EVENT(MouseMoveEvent)
};

} // namespace qor
