/*
 * Drives a pair of floats on an object from a start value to a target over time, leaving to read,
 * apply and byAmount which property it is and whether the target is an end value or an amount.
 * start takes the initial value and works out the change, update advances the time and then calls
 * apply, and mNames supplies the names used for saving and warnings.
 */
#include "ActionObjectPair.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionObjectPair::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitial = mTarget = mChange = Vector2();
}

void ActionObjectPair::bind(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                            const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mTarget = Vector2(x, y);
}

void ActionObjectPair::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitial = read(*mObject);
    // From (2, 2) with target (5, 3) the change is (3, 1), or (5, 3) itself when the target is an
    // amount.
    mChange = byAmount() ? mTarget : mTarget - mInitial;
}

float ActionObjectPair::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing(mNames.action, "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    apply(*mObject);
    return used;
}

const char* ActionObjectPair::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

GraphicObject* ActionObjectPair::findTarget(const TiXmlElement* element) const { return findObjectTarget(element); }

bool ActionObjectPair::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, mNames.initial, &mInitial.x, &mInitial.y);
    readStateFloatPair(element, mNames.target, &mTarget.x, &mTarget.y);
    // The change is restored rather than recomputed, so an action saved halfway goes on from the
    // same figures without a new start.
    readStateFloatPair(element, mNames.change, &mChange.x, &mChange.y);
    mObject = findTarget(element);
    if (mObject == nullptr)
        warnNotFound(mNames.action, element, "object-scene-id", "object-id");
    return true;
}

void ActionObjectPair::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue(mNames.element);
    appendStateText(element, mNames.initial, formatVector2(mInitial.x, mInitial.y));
    appendStateText(element, mNames.target, formatVector2(mTarget.x, mTarget.y));
    appendStateText(element, mNames.change, formatVector2(mChange.x, mChange.y));
    saveObjectTarget(element, mObject);
}

} // namespace qor
