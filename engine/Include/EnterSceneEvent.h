#pragma once

#include "AdventureEvent.h"
#include "GenericEvent.h"

namespace qor::pa {

// Fired on an adventure scene's router when the scene is shown; its source
// is the scene. All such events are equal.
class EnterSceneEvent : public AdventureEvent<GenericEvent> {
public:
    QOR_EVENT(EnterSceneEvent)
};

} // namespace qor::pa
