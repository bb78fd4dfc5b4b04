#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The inventory's named callbacks: "ActionFinishPickEffect", with which a
// flight into the inventory ends: the item takes its slot and a journal pass
// is asked for.
class InventoryCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
    // The callback a flight's graph calls with the item's id as it lands.
    static constexpr const char* kLanding = "ActionFinishPickEffect";
};
