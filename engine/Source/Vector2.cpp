#include "Vector2.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace qor {

float fastInverseSqrt(float a)
{
    std::uint32_t i = std::bit_cast<std::uint32_t>(a);
    i = 0x5F3759DFu - (i >> 1);
    float g = std::bit_cast<float>(i);
    return g * (1.5f - 0.4999f * a * g * g);
}

void Vector2::normalize()
{
    const float a = x * x + y * y;
    if (a == 0.0f)
        return;
    const float g = fastInverseSqrt(a);
    x *= g;
    y *= g;
}

float Vector2::angle(const Vector2* other) const
{
    if (other == nullptr)
        return std::atan2(y, x);
    Vector2 a = *this;
    Vector2 b = *other;
    a.normalize();
    b.normalize();
    // The approximate normalisation can push the dot product of two equal
    // directions just past 1, where acos has no value.
    const float dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    return std::acos(dot);
}

void Vector2::rotate(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

} // namespace qor
