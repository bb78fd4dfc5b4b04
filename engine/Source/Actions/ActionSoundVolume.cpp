/*
 * Fades one sound instance to a final volume through SoundVolumeAction. The table can test whether
 * the instance exists and read its volume, and it marks the action as ending without one.
 */
#include "ActionSoundVolume.h"

namespace qor {
namespace {

constexpr ActionSoundVolume::Traits kTraits = {
    .element = "action-sound-volume",
    .field = "sound-instance",
    .none = 0xFFFFFFFFu,
    .startField = nullptr,
    .reaches = [](const SoundManager& sound, std::uint32_t key) { return sound.hasInstance(key); },
    .endsWithoutTarget = true,
    .get = [](const SoundManager& sound, std::uint32_t key) { return sound.getInstanceVolume(key); },
    .set = [](SoundManager& sound, std::uint32_t key, float volume) { sound.setInstanceVolume(key, volume); },
};

} // namespace

ActionSoundVolume::ActionSoundVolume() : SoundVolumeAction(kTraits) {}

void ActionSoundVolume::setup(std::uint32_t soundInstance, float finalVolume, float duration,
                              std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    // The caller gives no start volume, and the table has a getter, so bind gets 0.
    bind(soundInstance, 0.0f, finalVolume, duration, interpolation, points, count);
}

} // namespace qor
