#pragma once

#include <cstdint>
#include <vector>

// One named animation: cell numbers played in order at a fixed rate, once
// or in a loop. Cell n is column n mod columns, row n div columns.
struct SpriteAnimation {
    static constexpr std::uint32_t kForward = 1;
    static constexpr std::uint32_t kLoop = 4;

    float fps = 0.0f;
    std::uint32_t flags = kForward;
    std::vector<std::int32_t> cells;

    bool loops() const { return (flags & kLoop) != 0; }
};
