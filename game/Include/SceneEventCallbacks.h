#pragma once

#include "GameCallbackEntry.h"

#include <span>

// Named callbacks of small games built from plain items (the flower-picking
// game's colour, the painting game's brush) and of the collapse that shakes
// a location at random times.
namespace SceneEventCallbacks {

constexpr const char* kQuakeSound = "DY_Quake";
constexpr const char* kCollapseEvents = "EffectCollapseEvents";

std::span<const GameCallbackEntry> callbacks();

} // namespace SceneEventCallbacks
