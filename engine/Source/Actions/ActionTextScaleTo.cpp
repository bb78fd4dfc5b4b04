#include "ActionTextScaleTo.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Text.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionTextScaleTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitialScale = mTargetScale = mScale = Vector2();
}

void ActionTextScaleTo::setup(Text* text, float x, float y, float duration, std::uint32_t interpolation,
                          const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = text;
    mTargetScale = Vector2(x, y);
}

void ActionTextScaleTo::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialScale = mObject->getTextScale();
    mScale = mTargetScale - mInitialScale;
}

float ActionTextScaleTo::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing("ActionTextScaleTo", "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    // Only the axes that change are written, so a text scale set elsewhere
    // on a still axis is kept.
    if (mScale.x != 0.0f)
        mObject->setTextScaleX(mInitialScale.x + ease(mScale.x));
    if (mScale.y != 0.0f)
        mObject->setTextScaleY(mInitialScale.y + ease(mScale.y));
    return used;
}

const char* ActionTextScaleTo::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionTextScaleTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-scale", &mInitialScale.x, &mInitialScale.y);
    readStateFloatPair(element, "target-scale", &mTargetScale.x, &mTargetScale.y);
    readStateFloatPair(element, "scale", &mScale.x, &mScale.y);
    mObject = targetAs<Text>(findObjectTarget(element));
    if (mObject == nullptr)
        warnNotFound("ActionTextScaleTo", element, "object-scene-id", "object-id");
    return true;
}

void ActionTextScaleTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-text-scale-to");
    appendStateText(element, "initial-scale", formatVector2(mInitialScale.x, mInitialScale.y));
    appendStateText(element, "target-scale", formatVector2(mTargetScale.x, mTargetScale.y));
    appendStateText(element, "scale", formatVector2(mScale.x, mScale.y));
    saveObjectTarget(element, mObject);
}

} // namespace qor
