#pragma once

#include "GameEffectEntry.h"

#include <span>

// The lights-out board's looks: a lit tile shows the green texture, an
// unlit one the red; a switch shows the new look at once under a copy of
// the old one that fades out; the hovered tile shows frame 1. Their
// argument lists hold sprites and whole numbers (a number is "set" when it
// is not 0).
namespace LightsOutEffects {

constexpr const char* kSet = "EffectLightsOutSet";
constexpr const char* kSwitch = "EffectLightsOutSwitch";
constexpr const char* kHighlight = "EffectLightsOutHighlight";
constexpr const char* kLitTexture = "_17_MG_highlight_greenImageMap";
constexpr const char* kUnlitTexture = "_17_MG_highlight_redImageMap";
constexpr float kFadeSeconds = 0.25f;

std::span<const GameEffectEntry> effects();

} // namespace LightsOutEffects
