#pragma once

#include "GameEffectEntry.h"

#include <span>

// Motion and sound that run beside the play: objects sent along curves (a
// looping path, a timed path with a respawn, the locomotive's round, a
// cut-scene of Bezier paths under a moving camera), textures that scroll
// inside their sprites, a swinging sign, and music cross-fades and volume
// fades of sound groups and types. The looping ones run until their
// category is removed.
namespace AmbientEffects {

// The locomotive's item and the group the priority cross-fade also empties.
constexpr const char* kLocomotive = "_6_locomotive";
constexpr unsigned kSharedFadeGroup = 200;

std::span<const GameEffectEntry> effects();

} // namespace AmbientEffects
