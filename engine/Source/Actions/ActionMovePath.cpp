/*
 * Moves an object along a curve over time. setup or loadState supplies the object and builds the
 * curve, start notes where the object stands, and update then moves it by the difference between
 * successive curve points. The curve is owned here and freed on replacement, reset and
 * destruction; the object is only borrowed.
 */
#include "ActionMovePath.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Curve.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

ActionMovePath::~ActionMovePath() { delete mCurve; }

void ActionMovePath::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mLastPosition = Vector2();
    delete mCurve;
    mCurve = nullptr;
}

void ActionMovePath::setCurve(std::int32_t curveType, const Vector2* path, std::uint32_t pathCount)
{
    // The old curve is freed first, as this action owns just one. If create yields null, update
    // warns and finishes.
    delete mCurve;
    mCurve = Curve::create(curveType, path, pathCount);
}

void ActionMovePath::setup(GraphicObject* object, const Vector2* path, std::uint32_t pathCount,
                           std::int32_t curveType, bool, float duration, std::uint32_t interpolation,
                           const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    setCurve(curveType, path, pathCount);
}

void ActionMovePath::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mLastPosition = mObject->getPosition();
}

float ActionMovePath::update(float dt, bool force)
{
    if (mObject == nullptr || mCurve == nullptr) {
        warnMissing("ActionMovePath", mObject == nullptr ? "object" : "curve");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    const Vector2 q = mCurve->pointAt(mTimeFraction);
    // Moves by the step, not to the point, so shifts made by others in between survive: with the
    // last point at (10, 0) and q at (14, 3), the object moves by (4, 3) from wherever it is.
    mObject->move(q - mLastPosition);
    mLastPosition = q;
    return used;
}

const char* ActionMovePath::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionMovePath::loadState(const TiXmlElement* element)
{
    static const Vector2 kPlaceholder[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "last-position", &mLastPosition.x, &mLastPosition.y);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionMovePath", element, "object-scene-id", "object-id");
    // The four placeholder points only let create build a curve of the saved type; its real data
    // comes from the curve child below.
    setCurve(curveTypeFromName(readStateText(element, "curve-type")), kPlaceholder, 4);
    const TiXmlElement* curve = findStateChild(element, "curve");
    if (mCurve != nullptr && (curve == nullptr || !mCurve->loadState(curve))) {
        // A refused or missing curve moves nothing rather than a placeholder.
        delete mCurve;
        mCurve = nullptr;
    }
    return true;
}

void ActionMovePath::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-move-path");
    appendStateText(element, "last-position", formatVector2(mLastPosition.x, mLastPosition.y));
    saveObjectTarget(element, mObject);
    if (mCurve != nullptr) {
        appendStateText(element, "curve-type", curveTypeName(mCurve->getType()));
        TiXmlElement* curve = appendStateElement(element, "curve");
        mCurve->saveState(curve);
        // Set after the curve has written itself, so the child ends up with the name loadState
        // searches for.
        curve->SetValue("curve");
    }
}

} // namespace qor
