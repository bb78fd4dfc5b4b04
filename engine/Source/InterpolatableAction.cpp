/*
 * Gives timed actions an eased progress value. setInterpolation stores a duration and chooses a
 * curve, update turns elapsed time into mTimeFraction, and ease evaluates the curve at that
 * fraction, so update has to run before ease for the value to move on. Except for LINEAR, the
 * curve is a Bezier curve over mPoints, which refers either to a shared preset table or to a block
 * this node allocated; mOwnsPoints tells which, and releaseControlPoints depends on it. loadState
 * and saveState carry the same fields through XML.
 */
#include "InterpolatableAction.h"

#include "ActionMemory.h"
#include "ActionStateXml.h"
#include "LogManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qor {
namespace {

// Indexed directly by type value, so the order must follow the enumerators. The words also go into
// saved states, where interpolationFromName looks for an exact match.
const char* const kNames[] = {"LINEAR", "EASEIN", "EASEOUT", "EASEINOUT", "EASEMIDDLE", "BEZIER"};

// The four preset curves, by type 1 to 4.
const Vector2 kPresets[4][4] = {
    {{0.0f, 0.0f}, {0.558f, 0.005f}, {1.0f, 0.021f}, {1.0f, 1.0f}},
    {{0.0f, 0.0f}, {0.097f, 0.931f}, {0.353f, 0.973f}, {1.0f, 1.0f}},
    {{0.0f, 0.0f}, {0.8f, 0.0f}, {0.2f, 1.0f}, {1.0f, 1.0f}},
    {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.8f, 0.0f}, {1.0f, 1.0f}},
};

// Whole-number powers by repeated single-precision products, so the result
// does not depend on the library's pow.
float powerOf(float base, std::size_t exponent)
{
    // An exponent of 0 gives 1 even for base 0. ease needs this at the ends of a curve, where t or
    // 1 - t is 0 and one point must get the full weight.
    float result = 1.0f;
    for (std::size_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

} // namespace

const char* interpolationName(std::int32_t type)
{
    // Out-of-range values get a name that is not in kNames, so reading it back gives
    // INTERPOLATION_NONE.
    if (type < LINEAR || type > BEZIER)
        return "NONE";
    return kNames[type];
}

std::int32_t interpolationFromName(const char* name)
{
    if (name == nullptr)
        return INTERPOLATION_NONE;
    for (std::int32_t i = LINEAR; i <= BEZIER; ++i) {
        if (std::strcmp(name, kNames[i]) == 0)
            return i;
    }
    return INTERPOLATION_NONE;
}

InterpolatableAction::~InterpolatableAction()
{
    releaseControlPoints();
}

void InterpolatableAction::releaseControlPoints()
{
    // The size is computed from mPointCount, so the block must go before the count is cleared.
    // Preset tables are static and are only let go of.
    if (mOwnsPoints)
        ActionMemory::deallocate(const_cast<Vector2*>(mPoints), mPointCount * sizeof(Vector2));
    mPoints = nullptr;
    mPointCount = 0;
    mOwnsPoints = false;
}

void InterpolatableAction::setControlPoints(const Vector2* points, std::uint32_t count)
{
    // Copied before the old block goes: the points may be this node's own.
    Vector2* copy = nullptr;
    if (points != nullptr && count != 0) {
        copy = static_cast<Vector2*>(ActionMemory::allocate(count * sizeof(Vector2)));
        std::copy(points, points + count, copy);
    }
    // This call also clears the pointer, count and ownership flag, so the new values are set after
    // it. Null points or a count of 0 leave the node with no points.
    releaseControlPoints();
    if (copy == nullptr)
        return;
    mPoints = copy;
    mPointCount = count;
    mOwnsPoints = true;
}

void InterpolatableAction::reset()
{
    ActionNode::reset();
    mTimeFraction = 0.0f;
    mDuration = 0.0f;
    mInterpolation = INTERPOLATION_NONE;
    mResult = Vector2();
    releaseControlPoints();
}

float InterpolatableAction::update(float dt, bool force)
{
    const float used = advanceTimed(dt, mDuration, force);
    // A zero duration counts as finished and avoids the division; 0.5 elapsed of 2 gives 0.25.
    mTimeFraction = mDuration != 0.0f ? mElapsedTime / mDuration : 1.0f;
    return used;
}

float InterpolatableAction::ease(float x)
{
    // Linear easing needs no points and leaves mResult as it was.
    if (mInterpolation == LINEAR)
        return mTimeFraction * x;
    const std::size_t n = mPointCount;
    Vector2 point;
    if (n > 0) {
        const float t = mTimeFraction;
        // C(n - 1, i) in double precision: exact far past the float it is
        // turned into, and with at most kMaxControlPoints it never overflows
        // (a 64-bit integer product wraps from about 62 points).
        double binomial = 1.0;
        // Bernstein sum with the time fraction as curve parameter; only y scales x. EASEIN at t =
        // 0.5 has weights 0.125, 0.375, 0.375, 0.125, so y is 0.375 * 0.005 + 0.375 * 0.021 +
        // 0.125, about 0.135.
        for (std::size_t i = 0; i < n; ++i) {
            const float weight = static_cast<float>(binomial) * powerOf(t, i) * powerOf(1.0f - t, n - 1 - i);
            point.x += weight * mPoints[i].x;
            point.y += weight * mPoints[i].y;
            // Steps to the next coefficient without factorials: for four points 1, 3, 3, 1.
            binomial = binomial * static_cast<double>(n - 1 - i) / static_cast<double>(i + 1);
        }
    }
    mResult = point;
    return mResult.y * x;
}

void InterpolatableAction::setInterpolation(float duration, std::uint32_t type, const Vector2* points,
                                            std::uint32_t count)
{
    mDuration = duration;
    setInitialized();
    mInterpolation = static_cast<std::int32_t>(type);
    // Points from an earlier curve may stay in place here; ease and saveState ignore them for
    // LINEAR.
    if (type == LINEAR)
        return;
    if (type >= EASEIN && type <= EASEMIDDLE) {
        // Frees an owned block and clears mOwnsPoints before mPoints refers to the static table,
        // which must not reach deallocate.
        releaseControlPoints();
        mPoints = kPresets[type - EASEIN];
        mPointCount = 4;
        return;
    }
    if (points != nullptr && count > kMaxControlPoints) {
        QOR_LOG_COMPONENT("ActionManager");
        QOR_LOG_ERROR("InterpolatableAction: " << count << " control points, the first " << kMaxControlPoints
                                               << " kept");
        count = kMaxControlPoints;
    }
    setControlPoints(points, points != nullptr ? count : 0);
}

bool InterpolatableAction::loadState(const TiXmlElement* element)
{
    // If the base fails, none of this class's own fields have been touched.
    if (!ActionNode::loadState(element))
        return false;
    readStateFloat(element, "time-fraction", &mTimeFraction);
    readStateFloat(element, "duration", &mDuration);
    if (const char* name = readStateText(element, "interpolation"))
        mInterpolation = interpolationFromName(name);
    readStateFloatPair(element, "result", &mResult.x, &mResult.y);
    // Presets are read from the saved list as well, so a loaded EASEIN node owns a copy of its
    // four points instead of referring to kPresets.
    if (mInterpolation != LINEAR) {
        std::vector<Vector2> points;
        const TiXmlElement* list = findStateChild(element, "bezier-points");
        for (const TiXmlElement* point = list != nullptr ? list->FirstChildElement("point") : nullptr;
             point != nullptr; point = point->NextSiblingElement("point")) {
            if (points.size() == kMaxControlPoints) {
                QOR_LOG_COMPONENT("ActionManager");
                QOR_LOG_ERROR("InterpolatableAction: saved control points past " << kMaxControlPoints << " ignored");
                break;
            }
            const TiXmlNode* text = point->FirstChild();
            Vector2 p;
            // A bad point is dropped and the others are kept, which lowers the degree of the
            // curve: three good points out of four give a quadratic.
            if (text != nullptr && text->ToText() != nullptr && parseFloatPair(text->Value(), &p.x, &p.y)) {
                points.push_back(p);
            } else {
                QOR_LOG_COMPONENT("ActionManager");
                QOR_LOG_ERROR("InterpolatableAction: a saved control point is no pair of numbers, skipped, text: \""
                              << printable(text != nullptr ? text->Value() : "") << "\"");
            }
        }
        setControlPoints(points.data(), static_cast<std::uint32_t>(points.size()));
    }
    return true;
}

void InterpolatableAction::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    // Done after the base call, so this element name is the one that stands.
    element->SetValue("interpolatable-action");
    appendStateText(element, "time-fraction", formatFloat(mTimeFraction));
    appendStateText(element, "duration", formatFloat(mDuration));
    appendStateText(element, "interpolation", interpolationName(mInterpolation));
    appendStateText(element, "result", formatVector2(mResult.x, mResult.y));
    if (mInterpolation != LINEAR) {
        TiXmlElement* list = appendStateElement(element, "bezier-points");
        for (const Vector2& p : getControlPoints())
            appendStateText(list, "point", formatVector2(p.x, p.y));
    }
}

} // namespace qor
