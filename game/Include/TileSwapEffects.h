#pragma once

#include "GameEffectEntry.h"

#include <span>

// The tile-swap board's looks: a swap moves every tile of its pairs (tile,
// pointer to its target point in world coordinates) to its target in 0.5 s,
// opaque from the start; select and unselect set the alpha of every listed
// tile to 0.5 and 1 at once and schedule nothing.
namespace TileSwapEffects {

std::span<const GameEffectEntry> effects();

} // namespace TileSwapEffects
