#pragma once

#include "Vector2.h"

#include <cstdint>

// One textured strip of a board's drawing, from one point to another: the
// bridges' planks and the untangle board's connections.
struct BoardStrip {
    qor::Vector2 from;
    qor::Vector2 to;
    // Sideways, along the strip's quarter turn: a double bridge's two planks.
    float offset = 0.0f;
    float depth = 0.4f;
    std::uint32_t colour = 0xFFFFFFFFu;
};
