#pragma once

#include "Vector2.h"

#include <vector>

namespace qor {

// A rectangle or segment as four floats: x1, y1, x2, y2 (left, top, right, bottom).
struct Rect4 {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// True when the rectangles overlap; rectangles that only touch do not.
bool rectanglesOverlap(const Rect4& a, const Rect4& b);
// Cubic Bezier curve through control points p0..p3 at t.
Vector2 bezierPoint4(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t);
// Bezier curve of all the control points at t; (0, 0) for none.
Vector2 bezierPointN(const std::vector<Vector2>& points, float t);
// The Catmull-Rom segment from p1 (t = 0) to p2 (t = 1).
Vector2 catmullRomPoint(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t);
// Approximate length (fast inverse square root); a tiny positive value for 0.
float segmentLength(const Rect4& segment);
Vector2 rotatePointAround(const Vector2& point, const Vector2& centre, float radians);
// The average of the points; (0, 0) for none.
Vector2 pointsCentroid(const std::vector<Vector2>& points);

} // namespace qor
