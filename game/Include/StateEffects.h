#pragma once

#include "GameEffectEntry.h"

#include <span>

// Effects that change the game's state at a chosen moment rather than
// animate: the pause that follows a loss of the window focus, the end of the
// game, waits the data uses as timers, item states and button states set
// after a delay, the repeating hint clue, the check of the held item, and the
// names that play nothing.
namespace StateEffects {

constexpr const char* kPauseGame = "EffectPauseGame";
constexpr const char* kExitGame = "EffectExitGame";
// How long the menus' opening plays before the loop pauses.
constexpr float kPauseDelay = 0.25f;
// The item a finished pattern game sets to state 1.
constexpr const char* kPatternGameTrigger = "_04_MG_game_finish_trigger";

std::span<const GameEffectEntry> effects();

} // namespace StateEffects
