#pragma once

#include "GameEffectEntry.h"

#include <span>

// Stand-ins for the adventure layer's named effects, built from the action
// library: the hint button follows its recharge and availability, a hint
// pulses the item it points at (or shows its text), and message boxes fade
// in and out.
class InterfaceEffects {
public:
    // Objects inside the hint frame ("HintFrame" option) the hint effects use.
    static constexpr const char* kHintButton = "hint_button";
    static constexpr const char* kHintProgress = "hint_progress";
    static constexpr const char* kHintText = "hint_text";
    // Entry and leave effects of the sample's message boxes.
    static constexpr const char* kMsgBoxIn = "EffectMsgBoxIn";
    static constexpr const char* kMsgBoxOut = "EffectMsgBoxOut";

    static std::span<const GameEffectEntry> effects();
};
