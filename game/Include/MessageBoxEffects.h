#pragma once

#include "GameEffectEntry.h"

#include <span>

// The game's modal panels: boxes that fade in and out (the HUD sliding out of
// their way or not), the reward box with the overlay its reward flies to the
// inventory from, the timed HUD hint box and the box that blocks the hint
// button. Every builder takes the box as its subject and no parameters.
namespace MessageBoxEffects {

// Items with this tag slide down by kHudSlide while a box shows: the
// sample's HUD, at the top, stays in sight above the box.
constexpr const char* kHudTag = "_hud_objects";
constexpr float kHudSlide = 150.0f;

std::span<const GameEffectEntry> effects();

} // namespace MessageBoxEffects
