#pragma once

#include "GameEffectEntry.h"

#include <span>

// Stand-ins for the adventure layer's named effects, built from the action
// library: tooltips and message boxes fade in and out.
class InterfaceEffects {
public:
    // Entry and leave effects of the sample's message boxes.
    static constexpr const char* kMsgBoxIn = "EffectMsgBoxIn";
    static constexpr const char* kMsgBoxOut = "EffectMsgBoxOut";

    static std::span<const GameEffectEntry> effects();
};
