/*
 * A pointer-enter event that adds only its type to the inherited position.
 */
#pragma once

#include "MouseEvent.h"

namespace qor {

class MouseEnterEvent : public MouseEvent {
public:
    QOR_EVENT(MouseEnterEvent)
};

} // namespace qor
