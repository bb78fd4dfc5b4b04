/*
 * Stops one sound instance through SoundStopAction; the id with all bits set stands for no
 * instance.
 */
#include "ActionStopSound.h"

namespace qor {
namespace {

constexpr ActionStopSound::Traits kTraits = {
    .element = "action-stop-sound",
    .field = "sound-instance",
    .none = 0xFFFFFFFFu,
    .stop = [](SoundManager& sound, std::uint32_t key) { sound.stop(key); },
};

} // namespace

ActionStopSound::ActionStopSound() : SoundStopAction(kTraits) {}

} // namespace qor
