/*
 * The start of a multi-touch, carrying the inherited list of touch points.
 */
#pragma once

#include "MultiTouchEvent.h"

namespace qor {

class MultiTouchBeginEvent : public MultiTouchEvent {
public:
    QOR_EVENT(MultiTouchBeginEvent)
};

} // namespace qor
