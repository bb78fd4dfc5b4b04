/*
 * Treats a list of points as a path of straight segments, where segment i runs from point i to
 * point i + 1.
 */
#include "LineSegmentCurve.h"

#include "Geometry.h"

#include <tinyxml.h>

namespace qor {

std::uint32_t LineSegmentCurve::numSegments() const
{
    // Four points give three segments; the empty check keeps size() - 1 from wrapping round.
    return mPoints.empty() ? 0u : static_cast<std::uint32_t>(mPoints.size() - 1);
}

float LineSegmentCurve::measureSegment(std::uint32_t segment, std::uint32_t) const
{
    if (!hasPoints(segment + 1))
        return 0.0f;
    const Vector2& a = mPoints[segment];
    const Vector2& b = mPoints[segment + 1];
    return segmentLength(Rect4{a.x, a.y, b.x, b.y});
}

Vector2 LineSegmentCurve::pointOnSegment(std::uint32_t segment, float t) const
{
    if (!hasPoints(segment + 1))
        return {};
    const Vector2& a = mPoints[segment];
    const Vector2& b = mPoints[segment + 1];
    // With a = (0, 0), b = (10, 20) and t = 0.25 this gives (2.5, 5); t isn't clamped.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

std::int32_t LineSegmentCurve::getType() const { return CURVE_LINE; }

void LineSegmentCurve::saveState(TiXmlElement* element) const
{
    Curve::saveState(element);
    element->SetValue("line-segment-curve");
}

} // namespace qor
