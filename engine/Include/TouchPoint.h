#pragma once

#include <cstdint>
#include <tuple>

// One touch point of a platform input event; positions in logical units.
struct TouchPoint {
    std::int32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    friend bool operator<(const TouchPoint& a, const TouchPoint& b)
    {
        return std::tie(a.id, a.x, a.y, a.x2, a.y2) < std::tie(b.id, b.x, b.y, b.x2, b.y2);
    }
    friend bool operator==(const TouchPoint&, const TouchPoint&) = default;
};
