#pragma once

#include "EffectRegistry.h"

// One named effect a game module offers, with its builder and the layout of
// the argument list the builder reads; start-up registers it. There is no
// entry without a shape: data plays an effect only where it passes what the
// builder reads.
struct GameEffectEntry {
    constexpr GameEffectEntry() = default;
    constexpr GameEffectEntry(const char* effectName, EffectRegistry::Builder effectBuilder, EffectShape effectShape)
        : name(effectName), builder(effectBuilder), shape(effectShape)
    {
    }

    const char* name = nullptr;
    EffectRegistry::Builder builder = nullptr;
    EffectShape shape = EffectShape::CodeOnly;
};
