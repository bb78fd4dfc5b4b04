/*
 * Fades the volume of a sound group through SoundVolumeAction. The table has no getter, so the
 * caller passes the start volume to setup and it has a field of its own in the saved state; key 0
 * stands for no group.
 */
#include "ActionSoundGroupVolume.h"

namespace qor {
namespace {

constexpr ActionSoundGroupVolume::Traits kTraits = {
    .element = "action-sound-group-volume",
    .field = "sound-group",
    .none = 0u,
    .startField = "start-volume",
    .reaches = nullptr,
    .endsWithoutTarget = false,
    .get = nullptr,
    .set = [](SoundManager& sound, std::uint32_t key, float volume) { sound.setGroupVolume(key, volume); },
};

} // namespace

ActionSoundGroupVolume::ActionSoundGroupVolume() : SoundVolumeAction(kTraits) {}

void ActionSoundGroupVolume::setup(std::uint32_t soundGroup, float startVolume, float finalVolume, float duration,
                                   std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    bind(soundGroup, startVolume, finalVolume, duration, interpolation, points, count);
}

} // namespace qor
