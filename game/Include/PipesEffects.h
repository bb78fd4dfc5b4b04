#pragma once

#include "GameEffectEntry.h"

#include <span>

// The pipes board's looks. A tile sprite shows frame 0 at rest, 1 under the
// pointer and 2 while selected or gliding.
// - Highlight: pairs (tile sprite, frame as the element's integer value);
//   a tile showing frame 2 keeps it; returns no graph.
// - Select and Unselect: tile sprites shown at frame 2 (with the pick sound)
//   or 0; return no graph.
// - Switch: pairs (tile sprite, pointer to its target in world space); each
//   tile glides there in kGlideSeconds on top of the others, showing frame 2,
//   and shows frame 0 again kRestSeconds after it lands; the place sound
//   plays. SwitchWithoutHighlight: the same glide at frame 0, silently.
// - Notify: pairs (pointer to a leak's position in world space, pointer to
//   its direction "N", "S", "E" or "W"), then the notify item's id, then the
//   result as an integer value. The result is given to the item at once by
//   "ActionSetItemState"; a water spout shows at every leak for
//   kWaterSeconds, added to the scene of the notify item's object. A new
//   notify ends the one still showing.
namespace PipesEffects {

constexpr const char* kHighlight = "EffectPipesObjectHighlight";
constexpr const char* kSelect = "EffectPipesObjectSelect";
constexpr const char* kUnselect = "EffectPipesObjectUnselect";
constexpr const char* kSwitch = "EffectPipesObjectSwitch";
constexpr const char* kSwitchWithoutHighlight = "EffectPipesObjectSwitchWithoutHighlight";
constexpr const char* kNotify = "EffectPipesObjectNotify";
constexpr const char* kPickSound = "MG_98_MG_Pipes_Pick";
constexpr const char* kPlaceSound = "MG_98_MG_Pipes_Place";
// The water spouts' sprite definitions by the way the water flows, and the
// animation each plays.
constexpr const char* kWaterRight = "_98_MG_waterRightImageMap__1";
constexpr const char* kWaterDown = "_98_MG_waterDownImageMap__1";
constexpr const char* kWaterLeft = "_98_MG_waterLeftImageMap__1";
constexpr const char* kWaterUp = "_98_MG_waterUpImageMap__1";
constexpr const char* kWaterAnimation = "waterTubeAnimation";
constexpr float kGlideSeconds = 0.5f;
constexpr float kRestSeconds = 0.25f;
constexpr float kWaterSeconds = 2.0f;

std::span<const GameEffectEntry> effects();

} // namespace PipesEffects
