#pragma once

namespace qor {

// A bounding box; valid once filled.
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool valid = false;
};

} // namespace qor
