#pragma once

#include "SoundStopAction.h"

namespace qor {

// Stops a sound instance in its update (the instance stays, stopped).
class ActionStopSound : public SoundStopAction<std::uint32_t> {
    QOR_ACTION(ActionStopSound)
public:
    ActionStopSound();
};

} // namespace qor
