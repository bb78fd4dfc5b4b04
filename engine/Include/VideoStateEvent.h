#pragma once

#include "IntEvent.h"

namespace qor {

class EventFactory;

// Sent by a video object after each change of its play state; the integer is
// the new state (0 stopped, 1 playing, 2 paused, -1 closed).
class VideoStateEvent : public IntEvent {
public:
    QOR_EVENT(VideoStateEvent)

    // The event factory's family registrar for the video events.
    static void registerFamily(EventFactory& factory);
};

} // namespace qor
