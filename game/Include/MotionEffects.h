#pragma once

#include "GameEffectEntry.h"

#include <span>

// Effects that move, turn or fill one object (an item sent to a point, a
// random point of a rectangle, the firefly fleeing across its area, turns to
// an angle or by a row of angles, the rose, a progress bar's fill) and the
// wriggles: smooth closed paths through random points around an object, with
// the memory game that starts them in order and checks the clicked piece.
namespace MotionEffects {

constexpr const char* kMoveItemToWithSpeed = "EffectMoveItemToWithSpeed";
constexpr const char* kMoveItemToWithTime = "EffectMoveItemToWithTime";
constexpr const char* kMoveRandomlyInArea = "EffectMoveRandomlyInArea";
constexpr const char* kFireflySlipAway = "EffectFireflySlipAway";
constexpr const char* kRotateItem = "EffectRotateItem";
constexpr const char* kRotateBy = "EffectRotateBy";
constexpr const char* kRotateRose = "EffectRotateRose";
constexpr const char* kProgressBarFill = "EffectProgressBarFill";
constexpr const char* kSpotWriggle = "EffectSpotWriggle";
constexpr const char* kWaitAndSpotWriggle = "EffectWaitAndSpotWriggle";
constexpr const char* kSpotWriggleInArea = "EffectSpotWriggleInArea";
constexpr const char* kSpotWriggleInWholeArea = "EffectSpotWriggleInWholeArea";
constexpr const char* kShowRightOrder = "EffectSimonSaysShowRightOrder";
constexpr const char* kCheckOrder = "EffectSimonSaysCheckOrder";

// The run name of a piece's wriggle in the order game, followed by its state.
constexpr const char* kPieceWriggleRun = "WaitAndSpotWriggle_";
// A wrong piece drops the expected one through "EffectMoveTo" under this run name.
constexpr const char* kDropRun = "DropWrigglingObject";
constexpr int kWrigglePoints = 21;

std::span<const GameEffectEntry> effects();

} // namespace MotionEffects
