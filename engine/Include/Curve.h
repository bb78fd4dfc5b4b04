#pragma once

#include "Vector2.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace qor {

enum CurveType : std::int32_t { CURVE_NONE = -1, CURVE_LINE = 0, CURVE_BEZIER = 1, CURVE_CATMULL = 2 };

// "LINE", "BEZIER", "CATMULL"; "" for anything else.
const char* curveTypeName(std::int32_t type);
// Exact, case-sensitive; anything else gives -1.
std::int32_t curveTypeFromName(const char* name);

// A path through 2-D points sampled by progress (0 its start, 1 its end).
// Built once after construction: every segment is measured and given its
// share of 0..1, in proportion to its length or in equal shares. Too few
// points make a curve without segments, whose every point is (0, 0).
class Curve {
public:
    // Past this many points a saved list is cut (logged).
    static constexpr std::size_t kMaxPoints = 1024;

    Curve(const Vector2* points, std::uint32_t count);
    virtual ~Curve() = default;
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    virtual std::uint32_t numSegments() const = 0;
    virtual float measureSegment(std::uint32_t segment, std::uint32_t granularity) const = 0;
    // (0, 0) for a segment whose points are not all there.
    virtual Vector2 pointOnSegment(std::uint32_t segment, float t) const = 0;
    virtual void build();
    virtual std::int32_t getType() const = 0;
    // Reads the fields present, then checks them against each other: a
    // table that does not match the points' segments is refused (false,
    // logged) and the curve then has no segments.
    virtual bool loadState(const TiXmlElement* element);
    virtual void saveState(TiXmlElement* element) const;

    // The point at progress p: the first segment whose range holds p; (0, 0)
    // outside 0..1 or without segments; an empty range gives its start.
    Vector2 pointAt(float progress) const;

    const std::vector<Vector2>& getPoints() const { return mPoints; }
    const std::vector<float>& getSegmentProgress() const { return mSegmentProgress; }
    std::uint32_t getSegmentCount() const { return mNumSegments; }
    std::uint32_t getSegmentGranularity() const { return mSegmentGranularity; }
    void setSegmentGranularity(std::uint32_t granularity) { mSegmentGranularity = granularity; }
    float getLength() const { return mLength; }
    void setNormalizeProgress(bool normalize) { mNormalizeProgress = normalize; }

    // A new built curve of the kind, or null for an unknown kind.
    static Curve* create(std::int32_t type, const Vector2* points, std::uint32_t count);

protected:
    // The polyline length through the segment's start and its samples.
    float chordSum(std::uint32_t segment, std::uint32_t granularity, const Vector2& start) const;
    bool hasPoints(std::size_t last) const { return last < mPoints.size(); }

    std::vector<Vector2> mPoints;
    std::vector<float> mSegmentProgress;
    std::uint32_t mNumSegments = 0;
    std::uint32_t mSegmentGranularity = 10;
    float mLength = 0.0f;
    bool mNormalizeProgress = true;
};

} // namespace qor
