#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The edition switch: which of the two stories (the standard one or the
// extended edition's) is live and which save slot belongs to it, and the
// strategy guide's set-up for the extended edition. Main thread.
class EditionCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
