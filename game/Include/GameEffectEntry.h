#pragma once

#include "EffectRegistry.h"

// One named effect a game module offers, with its builder; start-up
// registers it.
struct GameEffectEntry {
    const char* name;
    EffectRegistry::Builder builder;
};
