#pragma once

#include "GameEffectEntry.h"

#include <span>

// An adventure item turned to an angle: [0] the item, [1] the angle in
// radians and the duration in seconds. The item is marked for saving, its
// graphic object drawn with bilinear filtering, and it turns through its own
// setter (its held copy on the cursor turns with it), easing in and out.
// A missing item or a list of other than two numbers is logged and plays
// nothing.
namespace ItemRotationEffects {

constexpr const char* kRotateTo = "EffectPARotateTo";

std::span<const GameEffectEntry> effects();

} // namespace ItemRotationEffects
