/*
 * Inherits KeyEvent's fields, reset and ordering; only the event type differs.
 */
#pragma once

#include "KeyEvent.h"

namespace qor {

class KeyReleaseEvent : public KeyEvent {
public:
    QOR_EVENT(KeyReleaseEvent)
};

} // namespace qor
