#pragma once

#include "GameEffectEntry.h"

#include <span>

// The glasses puzzle: liquid poured from the selected glass into the clicked
// one by the pump, and the skip that drops a liquid to its glass's level.
// A liquid's level is counted in units above its game's configuration item
// (its y the empty level, its height one unit).
namespace LiquidEffects {

constexpr const char* kSkipLiquid = "EffectSkipLiquid";
constexpr const char* kGlassFill = "EffectGlassFill";
constexpr const char* kOilSound = "_06_MG_Oil";
constexpr const char* kPumpAnimation = "pumpAnimation";
constexpr std::uint32_t kOilGroup = 55;
// The stream's mask slides this far to show or hide it.
constexpr float kStreamLength = 304.0f;
// One level unit takes this long at the pump.
constexpr float kPumpSecondsPerUnit = 1.25f;

std::span<const GameEffectEntry> effects();

} // namespace LiquidEffects
