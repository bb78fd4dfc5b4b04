#pragma once

#include "GameCallbackEntry.h"
#include "GameEffectEntry.h"

#include <span>

// The four ways the scene-link game action switches the adventure scene on
// screen: a fade through a black overlay, a cross-fade, a zoom into the old
// scene and a scroll that wipes it away. The zoom and the scroll load the
// new scene's images on a worker first (startScenePrefetch) and move
// nothing before it ends. Both scenes are disabled while a transition runs;
// its last callbacks enable the new one.
namespace TransitionEffects {

constexpr const char* kBlackFade = "_black_fade";
constexpr const char* kEmitter = "_particleTransitionTest";
constexpr const char* kWipeMask = "dummy_placeholderImageMap";
constexpr const char* kCamera = "default camera";
// During a zoom or scroll the old scene is drawn over the new one.
constexpr int kHideLayer = 98;
constexpr int kShowLayer = 99;

std::span<const GameEffectEntry> effects();
// "ActionSetSceneLayer" ("<scene> <layer>") and "ActionResetSceneMask"
// ("<scene>"), which the zoom and scroll call at their end.
std::span<const GameCallbackEntry> callbacks();

} // namespace TransitionEffects
