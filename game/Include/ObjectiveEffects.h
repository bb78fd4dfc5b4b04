#pragma once

#include "GameEffectEntry.h"

#include <cstdint>
#include <span>

// The sample's objective-list effects: a new objective's text fades in, a
// completed one is struck through, an objective pulses as a hint. They run
// under their bare name: a new play ends the one before it in its final
// state instead of cutting it short.
namespace ObjectiveEffects {

// Arguments: [0] the list, [1] the objective's text.
constexpr const char* kAppear = "EffectObjectiveAppear";
// Arguments: [0] the list, [1] the objective's text, [2] its strike-through
// picture, laid on the text's start. The objective's bullet (the picture
// named after the text with "_sprite") turns the line's red and dims.
constexpr const char* kDisappear = "EffectObjectiveDisappear";
// Arguments: [0] the objective's text.
constexpr const char* kHint = "EffectObjectiveHint";

// The list would dim a completed text too far to read; it stays dimmed,
// but readable.
constexpr float kCompletedTextAlpha = 0.6f;
// A struck objective's bullet: the strike line's red, not the open ones' gold.
constexpr std::uint32_t kStruckBulletColor = 0xffd0503c;

std::span<const GameEffectEntry> effects();

} // namespace ObjectiveEffects
