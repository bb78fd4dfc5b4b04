/*
 * Stops a whole sound group through SoundStopAction, with the group as key; 0 stands for no group.
 */
#include "ActionStopSoundGroup.h"

namespace qor {
namespace {

constexpr ActionStopSoundGroup::Traits kTraits = {
    .element = "action-stop-sound-group",
    .field = "sound-group",
    .none = 0u,
    .stop = [](SoundManager& sound, std::uint32_t key) { sound.stopGroup(key); },
};

} // namespace

ActionStopSoundGroup::ActionStopSoundGroup() : SoundStopAction(kTraits) {}

} // namespace qor
