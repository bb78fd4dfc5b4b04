#pragma once

#include "GenericEvent.h"

namespace qor::pa {

// Fired on an adventure scene's router when the scene is shown; the sender
// is the scene's id text. All such events are equal.
class EnterSceneEvent : public GenericEvent {
public:
    QOR_EVENT(EnterSceneEvent)
};

} // namespace qor::pa
