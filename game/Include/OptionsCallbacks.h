#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The options screen's named callbacks: they tie its sliders and toggle
// buttons to the current player's settings and to the running system (the
// sound types' volumes, the window mode, the cursor). While the screen is
// open changes are heard and seen at once; "Apply" stores the controls in
// the profile and writes it, "Cancel" puts the profile's values back into
// effect. Main thread.
class OptionsCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();

    // The game's own cursor (sprite, system cursor hidden) when set, else
    // the system's. The system pointer is put back where the game sees it
    // so it does not jump, but only over the focused window it belongs to,
    // and never while input is replayed (the record owns the pointer then).
    static void applyCustomCursor(bool custom);
};
