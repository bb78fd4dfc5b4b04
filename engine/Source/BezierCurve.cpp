/*
 * Evaluates and measures a chain of cubic Bezier segments in which neighbours share an end point,
 * so segment s starts at point 3 * s.
 */
#include "BezierCurve.h"

#include "Geometry.h"

#include <tinyxml.h>

namespace qor {

std::uint32_t BezierCurve::numSegments() const
{
    // Four points make one segment and each further three add another: 7 points give (7 - 4) / 3 +
    // 1 = 2, and 6 still give 1.
    return mPoints.size() < 4 ? 0u : static_cast<std::uint32_t>((mPoints.size() - 4) / 3 + 1);
}

float BezierCurve::measureSegment(std::uint32_t segment, std::uint32_t granularity) const
{
    if (!hasPoints(std::size_t(segment) * 3 + 3))
        return 0.0f;
    return chordSum(segment, granularity, mPoints[std::size_t(segment) * 3]);
}

Vector2 BezierCurve::pointOnSegment(std::uint32_t segment, float t) const
{
    const std::size_t first = std::size_t(segment) * 3;
    if (!hasPoints(first + 3))
        return {};
    return bezierPoint4(mPoints[first], mPoints[first + 1], mPoints[first + 2], mPoints[first + 3], t);
}

std::int32_t BezierCurve::getType() const { return CURVE_BEZIER; }

void BezierCurve::saveState(TiXmlElement* element) const
{
    Curve::saveState(element);
    element->SetValue("bezier-curve");
}

} // namespace qor
