/*
 * Gives KeyEvent's key and character a distinct type to subscribe to.
 */
#pragma once

#include "KeyEvent.h"

namespace qor {

class KeyPressEvent : public KeyEvent {
public:
    QOR_EVENT(KeyPressEvent)
};

} // namespace qor
