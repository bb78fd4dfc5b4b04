#pragma once

#include "Event.h"

namespace qor {
class EventFactory;
}

namespace qor::gui {

class Button;

// Sent on a button's own router when a click completes. Carries only the
// button, so value listeners cannot filter it.
class ButtonClickEvent : public Event {
public:
    QOR_EVENT(ButtonClickEvent)

    Button* mButton = nullptr;

    void reset() override
    {
        Event::reset();
        mButton = nullptr;
    }

    bool lessThan(const Event&) const override { return false; }

    // The event factory's family registrar for the widget events.
    static void registerFamily(EventFactory& factory);
};

} // namespace qor::gui
