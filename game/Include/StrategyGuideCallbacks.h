#pragma once

#include "GameCallbackEntry.h"

#include <cstdint>
#include <span>

// The strategy guide's page turns: "sg_logic" holds the current page and
// "sg_maxPage" the last page index in their states, "sg_nextPage" and
// "sg_previousPage" are its buttons, "sg_frame_<n>" its pages. The states
// are the data's to write, so a page outside 0..last is clamped (logged)
// before it names a frame. Main thread.
class StrategyGuideCallbacks {
public:
    // The guide never has more pages than this (the extended edition's has 35).
    static constexpr std::int32_t kLastPageLimit = 99;

    static std::span<const GameCallbackEntry> callbacks();
};
