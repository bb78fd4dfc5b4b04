#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The named callbacks that drive a tile-swap board, found by the id of the
// item whose graphic object it is (first word): reset, skip, show a missing
// tile, slide every tile.
namespace TileSwapCallbacks {

std::span<const GameCallbackEntry> callbacks();

} // namespace TileSwapCallbacks
