#pragma once

#include "GameEffectEntry.h"

#include <span>

// An item turned to an angle, and a whole board (a frame and its children)
// mirrored: each piece squashes flat, flips and grows back while it travels
// to its mirrored place.
namespace BoardTurnEffects {

constexpr const char* kRotateTo = "EffectPARotateTo";
constexpr const char* kFlipFrameContent = "EffectFlipFrameContent";

std::span<const GameEffectEntry> effects();

} // namespace BoardTurnEffects
