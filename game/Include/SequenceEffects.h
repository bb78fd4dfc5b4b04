#pragma once

#include "GameEffectEntry.h"

#include <span>

// Scripted sequences on fixed items of the game data: the splash pictures at
// start, the in-game log's computer switched on and the main menu cleared
// away when the game starts.
namespace SequenceEffects {

std::span<const GameEffectEntry> effects();

} // namespace SequenceEffects
