#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The named callbacks for the held item, the inventory's slot window and
// the hints: letting go of the held item, flying an inventory item to a
// place, clues and forced clues, the hint buttons' pictures and the
// "show me where to use" hint for the inventory's items. They keep no state.
// Main thread.
class HintCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
