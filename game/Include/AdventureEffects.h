#pragma once

#include "GameEffectEntry.h"

#include <span>

// Stand-ins for the adventure layer's named effects, built from the action
// library: the padlock's show, hide and key use, and the objective list's
// appear, disappear and hint effects the sample data names.
class AdventureEffects {
public:
    // Fade the lock picture and its key slots in (slots set out in a row
    // under the lock) or out.
    static constexpr const char* kPadlockShow = "EffectPadlockShow";
    static constexpr const char* kPadlockHide = "EffectPadlockHide";
    // A pulse of the glowing marker of the key just placed.
    static constexpr const char* kPadlockUseItem = "EffectPadlockUseItem";
    // A new objective's text fades in.
    static constexpr const char* kObjectiveAppear = "EffectObjectiveAppear";
    // A completed objective's strike-through, as long as its text's first
    // line, fades in over the text, dimmed but readable.
    static constexpr const char* kObjectiveDisappear = "EffectObjectiveDisappear";
    // An objective's text pulses.
    static constexpr const char* kObjectiveHint = "EffectObjectiveHint";

    static std::span<const GameEffectEntry> effects();
};
