/*
 * A multi-touch move; two compare by point count first, then point by point.
 */
#pragma once

#include "MultiTouchEvent.h"

namespace qor {

class MultiTouchMoveEvent : public MultiTouchEvent {
public:
    QOR_EVENT(MultiTouchMoveEvent)
};

} // namespace qor
