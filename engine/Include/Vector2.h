#pragma once

namespace qor {

// Two floats; positions, sizes, scales and hotspots in logical screen units
// (y grows downwards), angles in radians. Compared exactly.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float ax, float ay) : x(ax), y(ay) {}

    // Scales to about unit length with the fast inverse square root (relative
    // error below 0.2 %); a zero vector stays zero.
    void normalize();
    // With no other vector: atan2(y, x). With one: the unsigned angle between
    // both, 0 to pi.
    float angle(const Vector2* other = nullptr) const;
    // Rotates in place by `radians`.
    void rotate(float radians);

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }
};

// The fast inverse square root with one Newton step (factor 0.4999): about
// 1 / sqrt(a) for a >= 0.
float fastInverseSqrt(float a);

} // namespace qor
