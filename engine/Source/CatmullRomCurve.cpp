/*
 * Evaluates and measures a curve of Catmull-Rom segments, each shaped by four consecutive points
 * starting at the segment's own index.
 */
#include "CatmullRomCurve.h"

#include "Geometry.h"

#include <tinyxml.h>

namespace qor {

std::uint32_t CatmullRomCurve::numSegments() const
{
    // Tested first because size() is unsigned: with 2 points the subtraction would wrap to a huge
    // count. Five points give 2 segments.
    return mPoints.size() < 3 ? 0u : static_cast<std::uint32_t>(mPoints.size() - 3);
}

float CatmullRomCurve::measureSegment(std::uint32_t segment, std::uint32_t granularity) const
{
    if (!hasPoints(std::size_t(segment) + 3))
        return 0.0f;
    return chordSum(segment, granularity, mPoints[segment + 1]);
}

Vector2 CatmullRomCurve::pointOnSegment(std::uint32_t segment, float t) const
{
    if (!hasPoints(std::size_t(segment) + 3))
        return {};
    return catmullRomPoint(mPoints[segment], mPoints[segment + 1], mPoints[segment + 2], mPoints[segment + 3], t);
}

std::int32_t CatmullRomCurve::getType() const { return CURVE_CATMULL; }

void CatmullRomCurve::saveState(TiXmlElement* element) const
{
    Curve::saveState(element);
    element->SetValue("catmull-rom-curve");
}

} // namespace qor
