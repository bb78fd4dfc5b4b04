/*
 * A pointer-over event, separate in type from enter and move, with the same data.
 */
#pragma once

#include "MouseEvent.h"

namespace qor {

class MouseOverEvent : public MouseEvent {
public:
    QOR_EVENT(MouseOverEvent)
};

} // namespace qor
