#pragma once

#include "GameCallbackEntry.h"

#include <span>

// Named callbacks that change an adventure item's state from the data or an
// effect's callback node: shown or hidden, its animation stopped where it
// is. They keep no state. Main thread.
class ItemStateCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
