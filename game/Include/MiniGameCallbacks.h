#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The mini-games' timed skip button and the match-two game's found pair.
//
// A skip button is a group of objects and items named by one prefix P:
// "P_arrow" (turns 65 degrees over the wait), "P_fill" (its mask turns and
// moves with it), "P_logic" (an item whose state becomes 1 when the wait is
// over), "P_button" (the skip button, with its item), "P_particles" (shown
// by the data once skipping is allowed) and "P_init" (an item the data
// watches: reset enables it, to start the wait again). The wait is the
// option "MGSkipTime", plus "MGHardModeExtraSkipTime" for a profile in hard
// mode.
//
// "ActionInitSkipButton P" starts the wait, "ActionStopSkipButton P" stops
// it where it stands, "ActionResetSkipButton P ax ay fx fy" stops it and puts
// the arrow at (ax, ay) and the fill's mask at (fx, fy), turned back, with
// the button disabled. "ActionMatch2CorrectEffect A B d" gives the show place
// A card B's picture, place and turn, and sends it upright beside the
// screen's middle in d seconds. A missing object or item skips its step,
// logged; no state is kept. Main thread.
class MiniGameCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();
};
