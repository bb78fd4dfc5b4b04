#pragma once

#include "GameEffectEntry.h"

#include <span>

// The padlock of a locked item, as the adventure layer plays it with the
// item's id as the tag: the lock zooms in while its key slots fly from a
// wide circle onto a small ring around it, the lock and its slots vanish,
// and a slot that takes its key spins.
namespace PadlockEffects {

constexpr const char* kShow = "EffectPadlockShow";
constexpr const char* kHide = "EffectPadlockHide";
constexpr const char* kUseItem = "EffectPadlockUseItem";

// The layout around the lock's position, in screen units.
constexpr float kStartRadius = 650.0f;
constexpr float kEndRadius = 65.0f;
constexpr float kKeyEndScale = 0.55f;
constexpr float kLockStartScale = 10.0f;

std::span<const GameEffectEntry> effects();

} // namespace PadlockEffects
