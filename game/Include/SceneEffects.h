#pragma once

#include "GameEffectEntry.h"

#include <span>

// Effects that move the player between stages of a place by animation (the
// floor lift, the transition video), the endless loops the game's scene
// loading and the collapse scene run on, and saving a picture for the
// player.
namespace SceneEffects {

// How long a transition video keeps its run name busy, whatever its length.
constexpr float kVideoSeconds = 6.0f;
// The loading bar is redrawn this often while every scene loads.
constexpr float kLoadingBarPeriod = 0.2f;

std::span<const GameEffectEntry> effects();

} // namespace SceneEffects
