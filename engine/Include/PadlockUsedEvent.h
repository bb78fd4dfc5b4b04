#pragma once

#include "AdventureEvent.h"
#include "StringEvent.h"

namespace qor::pa {

// A held key was accepted by an item's padlock; the text is the key's item id.
class PadlockUsedEvent : public AdventureEvent<StringEvent> {
public:
    QOR_EVENT(PadlockUsedEvent)
};

} // namespace qor::pa
