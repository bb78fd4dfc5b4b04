#pragma once

#include "GameEffectEntry.h"
#include "Vector2.h"

#include <span>

// Effects that change what the player sees rather than the things in a
// scene: an object's mask moved or turned, the camera of the object's scene
// shaken or zoomed onto it.
namespace CameraMaskEffects {

// The camera the effects drive in the subject's scene.
constexpr const char* kCamera = "default camera";

// Where the camera goes so that a zoom of `zoom` centres `point`, kept so
// that the view shows nothing beyond the scene's edges (a screen of
// `screen`). The zoom must be above 0.
qor::Vector2 focusTarget(float zoom, qor::Vector2 point, qor::Vector2 screen);

std::span<const GameEffectEntry> effects();

} // namespace CameraMaskEffects
