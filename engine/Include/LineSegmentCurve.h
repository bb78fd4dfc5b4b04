/*
 * Gives Curve its straight-line case by overriding the segment count, measuring, point look-up,
 * type and saving; the points go to the base constructor, and no field is added.
 */
#pragma once

#include "Curve.h"

namespace qor {

// A curve of straight segments between consecutive points.
class LineSegmentCurve : public Curve {
public:
    LineSegmentCurve(const Vector2* points, std::uint32_t count) : Curve(points, count) {}

    std::uint32_t numSegments() const override;
    float measureSegment(std::uint32_t segment, std::uint32_t granularity) const override;
    Vector2 pointOnSegment(std::uint32_t segment, float t) const override;
    std::int32_t getType() const override;
    void saveState(TiXmlElement* element) const override;
};

} // namespace qor
