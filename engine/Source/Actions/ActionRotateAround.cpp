/*
 * Swings an object around the position of a reference object by an angle spread over time. start
 * sets the whole angle and clears what has been turned so far; update eases the angle and turns
 * the object's position by the part not yet applied. Only the position is set, not the object's
 * own rotation. Both objects are borrowed, and update finishes early if either is missing.
 */
#include "ActionRotateAround.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Geometry.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionRotateAround::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = mReference = nullptr;
    mLastRotation = mTargetRotation = mRotation = 0.0f;
}

void ActionRotateAround::setup(GraphicObject* object, GraphicObject* reference, float angle, float duration,
                               std::uint32_t interpolation, const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mReference = reference;
    mTargetRotation = angle;
}

void ActionRotateAround::start()
{
    InterpolatableAction::start();
    mRotation = mTargetRotation;
    mLastRotation = 0.0f;
}

float ActionRotateAround::update(float dt, bool force)
{
    if (mObject == nullptr || mReference == nullptr) {
        warnMissing("ActionRotateAround", mObject == nullptr ? "object" : "reference object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    const float reached = ease(mRotation);
    // Each step turns by the difference: with 30 already applied and 45 reached, the position
    // turns by 15 more. Both positions are read afresh, so the pivot follows a moving reference
    // and other moves of the object are kept.
    mObject->setPosition(rotatePointAround(mObject->getPosition(), mReference->getPosition(), reached - mLastRotation));
    mLastRotation = reached;
    return used;
}

const char* ActionRotateAround::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionRotateAround::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    // Needed to resume: an action saved at 45 and next reaching 50 turns by 5, where a last
    // rotation of zero would turn it by 50 again.
    readStateFloat(element, "last-rotation", &mLastRotation);
    readStateFloat(element, "target-rotation", &mTargetRotation);
    readStateFloat(element, "rotation", &mRotation);
    mObject = findObjectTarget(element);
    mReference = findObjectTarget(element, "ref-object-scene-id", "ref-object-id");
    if (mObject == nullptr)
        warnNotFound("ActionRotateAround", element, "object-scene-id", "object-id");
    else if (mReference == nullptr)
        warnNotFound("ActionRotateAround", element, "ref-object-scene-id", "ref-object-id");
    return true;
}

void ActionRotateAround::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-rotate-around");
    appendStateText(element, "last-rotation", formatFloat(mLastRotation));
    appendStateText(element, "target-rotation", formatFloat(mTargetRotation));
    appendStateText(element, "rotation", formatFloat(mRotation));
    saveObjectTarget(element, mObject);
    saveObjectTarget(element, mReference, "ref-object-scene-id", "ref-object-id");
}

} // namespace qor
