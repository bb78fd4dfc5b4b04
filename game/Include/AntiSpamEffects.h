#pragma once

#include "GameCallbackEntry.h"
#include "GameEffectEntry.h"

#include <span>

// The answer to a player who clicks too much: a sliding count of recent
// plays in an item's state, and the penalty, an overlay shown while the
// game's cursor is dragged along a random curve.
namespace AntiSpamEffects {

// The penalty's cursor callback: holds the game's sprite cursor on the
// object named by its parameter. It never moves the system pointer, which
// stays where the player has it.
constexpr const char* kHoldCursor = "ActionHoldSpriteCursor";
// How often the penalty puts the cursor back on its carrier.
constexpr float kCursorPeriod = 0.02f;
// The longest penalty; a longer time is logged and cut to it.
constexpr float kLongestPenalty = 60.0f;

std::span<const GameEffectEntry> effects();
std::span<const GameCallbackEntry> callbacks();

} // namespace AntiSpamEffects
