#pragma once

#include "GameEffectEntry.h"

#include <span>

// A scene's ambient life: a sound group's sounds replaced by an endless
// sequence of new ones, a sprite scaled once or breathing between two
// scales, a sprite animated at random intervals, an object blinking between
// random alphas. The endless ones run until their category is removed; the
// random values are drawn once, while building, so every lap repeats them.
namespace AmbientLoopEffects {

std::span<const GameEffectEntry> effects();

} // namespace AmbientLoopEffects
