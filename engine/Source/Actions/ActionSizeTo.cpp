#include "ActionSizeTo.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionSizeTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitialSize = mTargetSize = mSize = Vector2();
}

void ActionSizeTo::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                         const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mTargetSize = Vector2(x, y);
}

void ActionSizeTo::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialSize = mObject->getSize();
    mSize = mTargetSize - mInitialSize;
}

float ActionSizeTo::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing("ActionSizeTo", "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    const float ex = ease(mSize.x);
    const float ey = ease(mSize.y);
    // An axis that does not change is left to whoever else sets it.
    if (ex != 0.0f)
        mObject->setWidth(mInitialSize.x + ex);
    if (ey != 0.0f)
        mObject->setHeight(mInitialSize.y + ey);
    return used;
}

const char* ActionSizeTo::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionSizeTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-size", &mInitialSize.x, &mInitialSize.y);
    readStateFloatPair(element, "target-size", &mTargetSize.x, &mTargetSize.y);
    readStateFloatPair(element, "size", &mSize.x, &mSize.y);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionSizeTo", element, "object-scene-id", "object-id");
    return true;
}

void ActionSizeTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-size-to");
    appendStateText(element, "initial-size", formatVector2(mInitialSize.x, mInitialSize.y));
    appendStateText(element, "target-size", formatVector2(mTargetSize.x, mTargetSize.y));
    appendStateText(element, "size", formatVector2(mSize.x, mSize.y));
    saveObjectTarget(element, mObject);
}

} // namespace qor
