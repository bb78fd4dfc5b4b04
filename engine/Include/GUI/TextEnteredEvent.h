#pragma once

#include "Event.h"

namespace qor {
class EventFactory;
}

namespace qor::gui {

// Sent on an input box's own router when Enter ends the typing (while Enter
// is enabled). Carries nothing: a listener reads the text from the box.
class TextEnteredEvent : public Event {
public:
    QOR_EVENT(TextEnteredEvent)

    bool lessThan(const Event&) const override { return false; }

    // The event factory's family registrar for both text events.
    static void registerFamily(EventFactory& factory);
};

} // namespace qor::gui
