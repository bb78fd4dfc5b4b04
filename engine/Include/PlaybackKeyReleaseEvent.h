/*
 * Separates playback key releases from presses by type, adding no fields to KeyEvent.
 */
#pragma once

#include "KeyEvent.h"

namespace qor {

class PlaybackKeyReleaseEvent : public KeyEvent {
public:
    QOR_EVENT(PlaybackKeyReleaseEvent)
};

} // namespace qor
