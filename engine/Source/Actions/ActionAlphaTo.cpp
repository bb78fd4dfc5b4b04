#include "ActionAlphaTo.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace qor {

void ActionAlphaTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitialAlpha = mTargetAlpha = mAlpha = 0.0f;
}

void ActionAlphaTo::setup(GraphicObject* object, float alpha, float duration, std::uint32_t interpolation,
                          const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mTargetAlpha = alpha;
}

void ActionAlphaTo::start()
{
    InterpolatableAction::start();
    mTargetAlpha = std::clamp(mTargetAlpha, 0.0f, 1.0f);
    if (mObject != nullptr)
        mInitialAlpha = mObject->getAlpha();
    mAlpha = mTargetAlpha - mInitialAlpha;
}

float ActionAlphaTo::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing("ActionAlphaTo", "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mObject->setAlpha(std::clamp(mInitialAlpha + ease(mAlpha), 0.0f, 1.0f));
    return used;
}

const char* ActionAlphaTo::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionAlphaTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloat(element, "initial-alpha", &mInitialAlpha);
    readStateFloat(element, "target-alpha", &mTargetAlpha);
    readStateFloat(element, "alpha", &mAlpha);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionAlphaTo", element, "object-scene-id", "object-id");
    return true;
}

void ActionAlphaTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-alpha-to");
    appendStateText(element, "initial-alpha", formatFloat(mInitialAlpha));
    appendStateText(element, "target-alpha", formatFloat(mTargetAlpha));
    appendStateText(element, "alpha", formatFloat(mAlpha));
    saveObjectTarget(element, mObject);
}

} // namespace qor
