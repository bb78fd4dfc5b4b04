#pragma once

#include "GameEffectEntry.h"

#include <span>

// The magnet board's rolling balls: a ball rolls to a cell, or into a hole
// where it fades out. Played by the board with four pointers: the ball's
// sprite, the target (a Vector2), the duration (a float, seconds) and the
// board's id.
namespace BallEffects {

constexpr const char* kMoveBall = "EffectMoveBall";
constexpr const char* kMoveBallInHole = "EffectMoveBallInHole";
constexpr const char* kRollingSound = "_02_MG_RollingBall";
constexpr const char* kEdgeSound = "_02_MG_Edge";
constexpr const char* kHoleSound = "_02_MG_Hole";
constexpr const char* kMovingItem = "_02_MG_balls_move";
constexpr const char* kRollAnimation = "rollAnimation";

std::span<const GameEffectEntry> effects();

} // namespace BallEffects
