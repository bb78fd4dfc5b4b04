#pragma once

#include "GameEffectEntry.h"

#include <span>

// Objects moved, turned and slid by offsets or to points, faded alone or by
// tag, the wrong-click marker, and the floating spots that drift and are
// picked.
namespace MoveAndFadeEffects {

// The adventure items that make up the HUD.
constexpr const char* kHudTag = "_hud_objects";
// The sprite definition of the wrong-click marker and its id's prefix.
constexpr const char* kWrongClickSprite = "kit_errorImageMap";
constexpr const char* kWrongClickPrefix = "EffectMiniGameWrongClick_";

std::span<const GameEffectEntry> effects();

} // namespace MoveAndFadeEffects
