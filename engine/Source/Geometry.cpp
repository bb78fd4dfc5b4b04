/*
 * Works out overlaps, curve points, a segment's length, a rotation and an average for 2D points
 * and rectangles. The functions keep no state and do not call one another, so they can be used in
 * any order. The curve functions take t as given, without clamping it to 0 to 1.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace qor {

bool rectanglesOverlap(const Rect4& a, const Rect4& b)
{
    // Compares the summed widths with twice the distance between the centres, which avoids
    // halving. Spans 0 to 2 and 1 to 3 give 4 > 2, an overlap; 0 to 2 and 2 to 4 give 4 > 4, so
    // touching edges do not count.
    const float widths = (a.x2 - a.x1) + (b.x2 - b.x1);
    const float heights = (a.y2 - a.y1) + (b.y2 - b.y1);
    return widths > std::fabs((b.x1 + b.x2) - (a.x1 + a.x2)) &&
           heights > std::fabs((b.y1 + b.y2) - (a.y1 + a.y2));
}

Vector2 bezierPoint4(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t)
{
    const float u = 1.0f - t;
    const float b0 = u * u * u;
    const float b1 = 3.0f * t * u * u;
    const float b2 = 3.0f * t * t * u;
    const float b3 = t * t * t;
    return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
            b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
}

Vector2 bezierPointN(const std::vector<Vector2>& points, float t)
{
    if (points.empty())
        return {};
    const std::size_t n = points.size() - 1;
    const float u = 1.0f - t;
    Vector2 result;
    for (std::size_t i = 0; i <= n; ++i) {
        // Binomial coefficient from the smaller side; exact while it fits a double's mantissa.
        const std::size_t k = std::min(i, n - i);
        // For n = 4 and i = 2, k is 2 and c goes 1, 3, 6.
        double c = 1.0;
        for (std::size_t j = 1; j <= k; ++j)
            c = c * static_cast<double>(n - k + j) / static_cast<double>(j);
        const float w = static_cast<float>(c) * std::pow(t, static_cast<float>(i)) *
                        std::pow(u, static_cast<float>(n - i));
        result.x += w * points[i].x;
        result.y += w * points[i].y;
    }
    return result;
}

Vector2 catmullRomPoint(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto axis = [&](float a0, float a1, float a2, float a3) {
        // At t = 0 this is a1 and at t = 1 it is a2; a0 and a3 only shape the bend.
        return 0.5f * (2.0f * a1 + (a2 - a0) * t + (2.0f * a0 - 5.0f * a1 + 4.0f * a2 - a3) * t2 +
                       (3.0f * a1 - a0 - 3.0f * a2 + a3) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

float segmentLength(const Rect4& s)
{
    const float dx = s.x2 - s.x1;
    const float dy = s.y2 - s.y1;
    return 1.0f / fastInverseSqrt(dx * dx + dy * dy);
}

Vector2 rotatePointAround(const Vector2& point, const Vector2& centre, float radians)
{
    Vector2 d = point - centre;
    d.rotate(radians);
    return d + centre;
}

Vector2 pointsCentroid(const std::vector<Vector2>& points)
{
    // Avoids dividing by a count of 0.
    if (points.empty())
        return {};
    Vector2 sum;
    for (const Vector2& p : points)
        sum = sum + p;
    const float n = static_cast<float>(points.size());
    return {sum.x / n, sum.y / n};
}

} // namespace qor
