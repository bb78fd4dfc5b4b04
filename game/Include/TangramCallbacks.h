#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The tangram: seven adventure items carried on the cursor and put down with
// snapping, the finished-figure test and the laid-out solution. The rules
// and tables live in TangramRules; these read and change the items. Main
// thread.
class TangramCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
