#pragma once

#include "SoundVolumeAction.h"

namespace qor {

// Fades every instance of a sound group from a start volume given by the
// builder (a group has none to read) to a final one.
class ActionSoundGroupVolume : public SoundVolumeAction<std::uint32_t> {
    QOR_ACTION(ActionSoundGroupVolume)
public:
    ActionSoundGroupVolume();

    virtual void setup(std::uint32_t soundGroup, float startVolume, float finalVolume, float duration,
                       std::uint32_t interpolation, const Vector2* points, std::uint32_t count);
};

} // namespace qor
