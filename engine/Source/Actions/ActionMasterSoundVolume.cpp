/*
 * Gives SoundVolumeAction the means to fade the volume of one sound type in the sound manager.
 */
#include "ActionMasterSoundVolume.h"

namespace qor {
namespace {

// Keys 0 to 2 are accepted. The value for no key, -1, lies outside that range, so a node with no
// sound type reaches nothing.
constexpr ActionMasterSoundVolume::Traits kTraits = {
    .element = "action-master-sound-volume",
    .field = "sound-type",
    .none = -1,
    .startField = nullptr,
    .reaches = [](const SoundManager&, std::int32_t key) { return key >= 0 && key <= 2; },
    .endsWithoutTarget = false,
    .get = [](const SoundManager& sound, std::int32_t key) { return sound.getTypeVolume(key); },
    .set = [](SoundManager& sound, std::int32_t key, float volume) { sound.setTypeVolume(key, volume); },
};

} // namespace

ActionMasterSoundVolume::ActionMasterSoundVolume() : SoundVolumeAction(kTraits) {}

void ActionMasterSoundVolume::setup(std::int32_t soundType, float finalVolume, float duration,
                                    std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    // Callers choose only the final volume, not a starting one.
    bind(soundType, 0.0f, finalVolume, duration, interpolation, points, count);
}

} // namespace qor
