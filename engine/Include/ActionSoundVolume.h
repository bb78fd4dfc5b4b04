#pragma once

#include "SoundVolumeAction.h"

namespace qor {

// Fades one sound instance's volume; an instance that is gone when the
// action starts ends it at once.
class ActionSoundVolume : public SoundVolumeAction<std::uint32_t> {
    QOR_ACTION(ActionSoundVolume)
public:
    ActionSoundVolume();

    virtual void setup(std::uint32_t soundInstance, float finalVolume, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
};

} // namespace qor
