#pragma once

#include "Event.h"

namespace qor::gui {

// Sent on an input box's own router when Escape cancels the typing (while
// Escape is enabled). Carries nothing.
class TextCanceledEvent : public Event {
public:
    QOR_EVENT(TextCanceledEvent)

    bool lessThan(const Event&) const override { return false; }
};

} // namespace qor::gui
