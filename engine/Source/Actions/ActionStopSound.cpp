#include "ActionStopSound.h"

namespace qor {
namespace {

constexpr ActionStopSound::Spec kSpec = {
    .element = "action-stop-sound",
    .field = "sound-instance",
    .none = 0xFFFFFFFFu,
    .stop = [](SoundManager& sound, std::uint32_t key) { sound.stop(key); },
};

} // namespace

ActionStopSound::ActionStopSound() : SoundStopAction(kSpec) {}

} // namespace qor
