#pragma once

#include "GameEffectEntry.h"

#include <span>

// Effects that change the game's state rather than animate: the pause that
// follows a loss of the window focus, and the end of the game.
namespace StateEffects {

constexpr const char* kPauseGame = "EffectPauseGame";
constexpr const char* kExitGame = "EffectExitGame";
// How long the menus' opening plays before the loop pauses.
constexpr float kPauseDelay = 0.25f;

std::span<const GameEffectEntry> effects();

} // namespace StateEffects
