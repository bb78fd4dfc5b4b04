#pragma once

#include "GameEffectEntry.h"

#include <span>

// The node-rotation board's looks. "EffectNodeRotationSwitch" takes pairs
// (graphic object, pointer to a target Vector2 in the object's parent's
// space) and moves every object to its target in kSwitchSeconds; the
// journal's passes wait while they move (the saving manager's animation
// mark), saving itself goes on. "EffectNodeRotationChangeFrame" takes pairs
// (sprite, frame number as text) and sets the frames at once. A single
// element left over at the end of a list is not used.
namespace NodeRotationEffects {

constexpr const char* kSwitch = "EffectNodeRotationSwitch";
constexpr const char* kChangeFrame = "EffectNodeRotationChangeFrame";
constexpr float kSwitchSeconds = 0.5f;

std::span<const GameEffectEntry> effects();

} // namespace NodeRotationEffects
