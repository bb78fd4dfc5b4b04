#include "ActionScaleTo.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionScaleTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitialScale = mTargetScale = mScale = Vector2();
}

void ActionScaleTo::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                          const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mTargetScale = Vector2(x, y);
}

void ActionScaleTo::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialScale = mObject->getScale();
    mScale = mTargetScale - mInitialScale;
}

float ActionScaleTo::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing("ActionScaleTo", "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mObject->setScaleX(mInitialScale.x + ease(mScale.x));
    mObject->setScaleY(mInitialScale.y + ease(mScale.y));
    return used;
}

const char* ActionScaleTo::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionScaleTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-scale", &mInitialScale.x, &mInitialScale.y);
    readStateFloatPair(element, "target-scale", &mTargetScale.x, &mTargetScale.y);
    readStateFloatPair(element, "scale", &mScale.x, &mScale.y);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionScaleTo", element, "object-scene-id", "object-id");
    return true;
}

void ActionScaleTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-scale-to");
    appendStateText(element, "initial-scale", formatVector2(mInitialScale.x, mInitialScale.y));
    appendStateText(element, "target-scale", formatVector2(mTargetScale.x, mTargetScale.y));
    appendStateText(element, "scale", formatVector2(mScale.x, mScale.y));
    saveObjectTarget(element, mObject);
}

} // namespace qor
