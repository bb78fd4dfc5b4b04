#pragma once

#include "Event.h"

namespace qor {
class EventFactory;
}

namespace qor::gui {

// Sent on a button's own router when a click completes; the sender is the
// button. Carries nothing else, so value listeners cannot filter it.
class ButtonClickEvent : public Event {
public:
    QOR_EVENT(ButtonClickEvent)

    bool lessThan(const Event&) const override { return false; }

    // The event factory's family registrar for the widget events.
    static void registerFamily(EventFactory& factory);
};

} // namespace qor::gui
