#pragma once

#include "GameEffectEntry.h"

#include <span>

// The three effects that let the player drag a physics object: with [0] the
// dragged object, "EffectCreateMouseJointOnObject" (parameter: the item id
// of a physics object that serves as ground) joins its body to the pointer
// by the one mouse joint (32 units per metre, pull 1000 times its mass,
// 5 Hz, damping 0.7), replacing a joint left from an earlier drag;
// "EffectUpdateMouseJointOnObject" moves the joint's target to the pointer,
// which puts the body under it (no world steps, so the pull is taken as
// done at once); "EffectDeleteMouseJointOnObject" lets go. Each acts at once
// and returns no graph; each leaves the dragged body enabled. A subject that
// is no started physics object, or a ground that is none, is logged and
// changes nothing.
namespace MouseJointEffects {

constexpr const char* kCreate = "EffectCreateMouseJointOnObject";
constexpr const char* kUpdate = "EffectUpdateMouseJointOnObject";
constexpr const char* kDelete = "EffectDeleteMouseJointOnObject";

std::span<const GameEffectEntry> effects();

} // namespace MouseJointEffects
