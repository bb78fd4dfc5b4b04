#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The named callbacks that put items into the inventory or onto the
// objective list, make items follow, face or mirror the cursor, send clicks
// at a mirrored or shifted cursor position (the mirror puzzle) and swap the
// cursor's image. Main thread.
class InventoryListCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
