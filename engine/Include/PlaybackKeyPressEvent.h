/*
 * Marks a playback key press by type alone; KeyEvent holds the data.
 */
#pragma once

#include "KeyEvent.h"

namespace qor {

class PlaybackKeyPressEvent : public KeyEvent {
public:
    QOR_EVENT(PlaybackKeyPressEvent)
};

} // namespace qor
