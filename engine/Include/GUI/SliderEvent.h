#pragma once

#include "FloatEvent.h"

namespace qor {
class EventFactory;
}

namespace qor::gui {

// Sent on a slider's own router when the pointer moves its value; the
// payload is the new value, the sender the slider.
class SliderEvent : public FloatEvent {
public:
    QOR_EVENT(SliderEvent)

    // The event factory's family registrar for the slider event.
    static void registerFamily(EventFactory& factory);
};

} // namespace qor::gui
