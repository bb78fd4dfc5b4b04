#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The named callbacks that change single items and which adventure scene
// shows: visibility, enabled flag, state, layer, position, a counter text,
// a sprite's animation, random states, scene links, and an item turned by
// a slider. They keep no state.
// Main thread.
class ItemStateCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
