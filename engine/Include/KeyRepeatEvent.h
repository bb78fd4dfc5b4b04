/*
 * Adds no state to KeyEvent, so its reset still clears everything.
 */
#pragma once

#include "KeyEvent.h"

namespace qor {

class KeyRepeatEvent : public KeyEvent {
public:
    QOR_EVENT(KeyRepeatEvent)
};

} // namespace qor
