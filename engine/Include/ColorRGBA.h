#pragma once

namespace qor {

// A colour as four floats, each 0 to 1.
struct ColorRGBA {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

} // namespace qor
