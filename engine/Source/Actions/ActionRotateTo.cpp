#include "ActionRotateTo.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionRotateTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitialRotation = mTargetRotation = mRotation = 0.0f;
}

void ActionRotateTo::setup(GraphicObject* object, float angle, float duration, std::uint32_t interpolation,
                           const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mTargetRotation = angle;
}

void ActionRotateTo::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialRotation = mObject->getRotation();
    mRotation = mTargetRotation - mInitialRotation;
}

float ActionRotateTo::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing("ActionRotateTo", "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mObject->setRotation(mInitialRotation + ease(mRotation));
    return used;
}

const char* ActionRotateTo::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionRotateTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloat(element, "initial-rotation", &mInitialRotation);
    readStateFloat(element, "target-rotation", &mTargetRotation);
    readStateFloat(element, "rotation", &mRotation);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionRotateTo", element, "object-scene-id", "object-id");
    return true;
}

void ActionRotateTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-rotate-to");
    appendStateText(element, "initial-rotation", formatFloat(mInitialRotation));
    appendStateText(element, "target-rotation", formatFloat(mTargetRotation));
    appendStateText(element, "rotation", formatFloat(mRotation));
    saveObjectTarget(element, mObject);
}

} // namespace qor
