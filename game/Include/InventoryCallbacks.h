#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The inventory's named callbacks: "ActionFinishPickEffect", with which a
// pick flight ends and the item takes its slot.
class InventoryCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
