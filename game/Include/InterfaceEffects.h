#pragma once

#include "GameEffectEntry.h"

#include <span>

// Stand-ins for the adventure layer's named effects, built from the action
// library: tooltips fade in and out, the hint button follows its recharge
// and availability, a hint pulses the item it points at (or shows its
// text).
class InterfaceEffects {
public:
    // Objects inside the hint frame ("HintFrame" option) the hint effects use.
    static constexpr const char* kHintButton = "hint_button";
    static constexpr const char* kHintProgress = "hint_progress";
    static constexpr const char* kHintText = "hint_text";

    static std::span<const GameEffectEntry> effects();
};
