/*
 * Turns a list of control points into a path and maps a progress value to a position on it. The
 * factory picks a subclass by type, then build() measures the segments and fills a table of
 * cumulative progress, one entry more than there are segments. pointAt() searches that table for
 * the segment holding the progress and rescales it to that segment's own parameter. Saving writes
 * the points and the derived table to XML; loading takes both back without measuring again, so it
 * must prove that they fit together.
 */
#include "Curve.h"

#include "ActionStateXml.h"
#include "BezierCurve.h"
#include "CatmullRomCurve.h"
#include "Geometry.h"
#include "LineSegmentCurve.h"
#include "LogManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qor {
namespace {

// Indexed by the curve type value, so the order must follow CURVE_LINE to CURVE_CATMULL. Both
// lookups below depend on it.
const char* const kCurveNames[] = {"LINE", "BEZIER", "CATMULL"};

} // namespace

const char* curveTypeName(std::int32_t type)
{
    return type >= CURVE_LINE && type <= CURVE_CATMULL ? kCurveNames[type] : "";
}

std::int32_t curveTypeFromName(const char* name)
{
    // A null name skips the loop and gives CURVE_NONE, as does any unknown name. The match is
    // case-sensitive.
    for (std::int32_t i = CURVE_LINE; name != nullptr && i <= CURVE_CATMULL; ++i)
        if (std::strcmp(name, kCurveNames[i]) == 0)
            return i;
    return CURVE_NONE;
}

// Returns null for a type without a curve class. Otherwise the curve comes from new and nothing
// here keeps it, so the caller owns it.
Curve* Curve::create(std::int32_t type, const Vector2* points, std::uint32_t count)
{
    Curve* curve = nullptr;
    switch (type) {
    case CURVE_LINE: curve = new LineSegmentCurve(points, count); break;
    case CURVE_BEZIER: curve = new BezierCurve(points, count); break;
    case CURVE_CATMULL: curve = new CatmullRomCurve(points, count); break;
    default: return nullptr;
    }
    // The constructor only copies the points. Until build() has run there is no progress table,
    // and pointAt() has nothing to search.
    curve->build();
    return curve;
}

Curve::Curve(const Vector2* points, std::uint32_t count)
{
    // With null points the curve stays empty, whatever count says.
    if (points != nullptr)
        mPoints.assign(points, points + count);
}

// Segment lengths 1 and 3 give the table 0, 0.25, 1 when progress is normalized, so speed along
// the path is even. Without normalizing, each segment gets the same share: 0, 0.5, 1.
void Curve::build()
{
    mNumSegments = numSegments();
    mLength = 0.0f;
    mSegmentProgress.clear();
    mSegmentProgress.reserve(mNumSegments + 1);
    // Lengths are kept from the first pass because the shares need the total, which is known only
    // after the last segment.
    std::vector<float> lengths(mNumSegments);
    for (std::uint32_t i = 0; i < mNumSegments; ++i) {
        lengths[i] = measureSegment(i, mSegmentGranularity);
        mLength += lengths[i];
    }
    mSegmentProgress.push_back(0.0f);
    // A path of length 0 (granularity 0) cannot be shared by length.
    const bool byLength = mNormalizeProgress && mLength > 0.0f;
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < mNumSegments; ++i) {
        sum += lengths[i];
        mSegmentProgress.push_back(byLength ? sum / mLength
                                            : static_cast<float>(i + 1) / static_cast<float>(mNumSegments));
    }
}

// Approximates a segment's length by straight chords between samples. The caller supplies the
// point at t = 0 as start; granularity 4 then samples t = 0.25, 0.5, 0.75 and 1.
float Curve::chordSum(std::uint32_t segment, std::uint32_t granularity, const Vector2& start) const
{
    if (granularity == 0)
        return 0.0f;
    const float dt = 1.0f / static_cast<float>(granularity);
    float t = dt;
    Vector2 previous = start;
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < granularity; ++i) {
        const Vector2 q = pointOnSegment(segment, t);
        sum += segmentLength(Rect4{previous.x, previous.y, q.x, q.y});
        previous = q;
        if (t < 1.0f)
            t += dt;
    }
    return sum;
}

// With the table 0, 0.25, 1, progress 0.625 falls in segment 1 at (0.625 - 0.25) / 0.75 = 0.5. On
// a shared boundary the earlier segment wins, at its end. Progress outside the table, or NaN,
// gives a default Vector2.
Vector2 Curve::pointAt(float progress) const
{
    for (std::uint32_t i = 0; i < mNumSegments && i + 1 < mSegmentProgress.size(); ++i) {
        const float from = mSegmentProgress[i];
        const float to = mSegmentProgress[i + 1];
        if (from <= progress && progress <= to) {
            const float range = to - from;
            // A segment of zero length has an empty range; its start is used instead of dividing
            // by zero.
            return pointOnSegment(i, range > 0.0f ? (progress - from) / range : 0.0f);
        }
    }
    return {};
}

void Curve::saveState(TiXmlElement* element) const
{
    element->SetValue("curve");
    appendStateText(element, "num-segments", formatUInt(mNumSegments));
    appendStateText(element, "segment-granularity", formatUInt(mSegmentGranularity));
    appendStateText(element, "length", formatFloat(mLength));
    appendStateText(element, "normalize-progress", formatInt(mNormalizeProgress ? 1 : 0));
    TiXmlElement* points = appendStateElement(element, "points");
    for (const Vector2& p : mPoints)
        appendStateText(points, "point", formatVector2(p.x, p.y));
    TiXmlElement* progress = appendStateElement(element, "segment-progress");
    for (float value : mSegmentProgress)
        appendStateText(progress, "progress", formatFloat(value));
}

// Fields are overwritten while reading, before the checks at the end, so a refused load does not
// bring back the former curve. Only a null element leaves the curve untouched.
bool Curve::loadState(const TiXmlElement* element)
{
    QOR_LOG_COMPONENT("ActionManager");
    if (element == nullptr)
        return false;
    readStateUInt(element, "num-segments", &mNumSegments);
    readStateUInt(element, "segment-granularity", &mSegmentGranularity);
    readStateFloat(element, "length", &mLength);
    readStateBool(element, "normalize-progress", &mNormalizeProgress);
    std::string unreadable; // the first saved number that does not read
    if (const TiXmlElement* list = findStateChild(element, "points")) {
        mPoints.clear();
        for (const TiXmlElement* point = list->FirstChildElement("point"); point != nullptr;
             point = point->NextSiblingElement("point")) {
            if (mPoints.size() == kMaxPoints) {
                QOR_LOG_ERROR("Curve: saved points past " << kMaxPoints << " ignored");
                break;
            }
            // Starts from the previous point, so an entry without text repeats it. The progress
            // entries below do the same.
            Vector2 p = mPoints.empty() ? Vector2() : mPoints.back();
            const TiXmlNode* text = point->FirstChild();
            if (text != nullptr && text->ToText() != nullptr && !parseFloatPair(text->Value(), &p.x, &p.y) &&
                unreadable.empty())
                unreadable = std::string("point \"") + printable(text->Value()) + "\" is no pair of numbers";
            mPoints.push_back(p);
        }
    }
    if (const TiXmlElement* list = findStateChild(element, "segment-progress")) {
        mSegmentProgress.clear();
        for (const TiXmlElement* entry = list->FirstChildElement("progress"); entry != nullptr;
             entry = entry->NextSiblingElement("progress")) {
            if (mSegmentProgress.size() > kMaxPoints)
                break; // more entries than any valid curve has; refused below
            float value = mSegmentProgress.empty() ? 0.0f : mSegmentProgress.back();
            const TiXmlNode* text = entry->FirstChild();
            if (text != nullptr && text->ToText() != nullptr && !parseFloat(text->Value(), &value) &&
                unreadable.empty())
                unreadable = std::string("progress \"") + printable(text->Value()) + "\" is no number";
            mSegmentProgress.push_back(value);
        }
    }
    // The table must give every segment of these points one ordered range.
    bool sound = mNumSegments == numSegments() && mSegmentProgress.size() == std::size_t(mNumSegments) + 1;
    // Equal neighbours are allowed, since a zero-length segment repeats its value: 0, 0.5, 0.5, 1
    // passes, while 0, 0.6, 0.4 is refused.
    for (std::size_t i = 0; sound && i < mSegmentProgress.size(); ++i)
        sound = std::isfinite(mSegmentProgress[i]) && (i == 0 || mSegmentProgress[i - 1] <= mSegmentProgress[i]);
    if (!unreadable.empty()) {
        QOR_LOG_ERROR("Curve: saved curve refused, its saved " << unreadable);
        sound = false;
    } else if (!sound) {
        QOR_LOG_ERROR("Curve: saved curve refused, its segments, table and points disagree: segments "
                      << mNumSegments << ", table " << mSegmentProgress.size() << ", points " << mPoints.size());
    }
    if (!sound) {
        // With no segments, pointAt() returns its default for any progress, so a refused curve can
        // still be asked for a position.
        mNumSegments = 0;
        mSegmentProgress.assign(1, 0.0f);
        return false;
    }
    return true;
}

} // namespace qor
