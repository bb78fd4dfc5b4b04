#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The named callbacks that reach engine objects with no game action of
// their own: videos (play, stop, check for the end, sound volume), texts,
// masks, sprite animations of objects and of the cursor, scene cameras, the
// pointer position, flips, a button's sprite, and taking an object out of
// its scene. Objects are found through an item (which is then queued for
// the journal) or by id in the scenes. They keep no state. Main thread.
class SceneObjectCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
