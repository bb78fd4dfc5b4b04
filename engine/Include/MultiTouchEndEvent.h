/*
 * The end of a multi-touch; reset empties its inherited touch list for reuse.
 */
#pragma once

#include "MultiTouchEvent.h"

namespace qor {

class MultiTouchEndEvent : public MultiTouchEvent {
public:
    QOR_EVENT(MultiTouchEndEvent)
};

} // namespace qor
