#pragma once

#include "SoundStopAction.h"

namespace qor {

// Stops every instance of a sound group in its update.
class ActionStopSoundGroup : public SoundStopAction<std::uint32_t> {
    QOR_ACTION(ActionStopSoundGroup)
public:
    ActionStopSoundGroup();
};

} // namespace qor
