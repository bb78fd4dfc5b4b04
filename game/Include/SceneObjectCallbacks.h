#pragma once

#include "GameCallbackEntry.h"

#include <span>

// Named callbacks on the objects of engine scenes: an object taken out of
// its scene (the flying hint particles end this way). They keep no state.
// Main thread.
class SceneObjectCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
