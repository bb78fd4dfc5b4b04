#pragma once

#include "SoundVolumeAction.h"

namespace qor {

// Fades the volume of a whole sound type (SFX 0, MUSIC 1, VO 2); any other
// type changes nothing.
class ActionMasterSoundVolume : public SoundVolumeAction<std::int32_t> {
    QOR_ACTION(ActionMasterSoundVolume)
public:
    ActionMasterSoundVolume();

    virtual void setup(std::int32_t soundType, float finalVolume, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
};

} // namespace qor
