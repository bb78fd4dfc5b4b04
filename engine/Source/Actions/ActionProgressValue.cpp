#include "ActionProgressValue.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GUI/BaseProgressBar.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionProgressValue::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mBar = nullptr;
    mFinalValue = mInitialValue = mOffsetValue = 0.0f;
}

bool ActionProgressValue::refersTo(const void* target) const
{
    return mBar != nullptr && target == static_cast<const GraphicObject*>(mBar);
}

void ActionProgressValue::setup(gui::BaseProgressBar* bar, float value, float duration, std::uint32_t interpolation,
                                const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mBar = bar;
    mFinalValue = value;
}

void ActionProgressValue::start()
{
    InterpolatableAction::start();
    if (mBar != nullptr)
        mInitialValue = mBar->getValue();
    mOffsetValue = mFinalValue - mInitialValue;
}

float ActionProgressValue::update(float dt, bool force)
{
    if (mBar == nullptr) {
        warnMissing("ActionProgressValue", "progress bar");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mBar->setValue(mInitialValue + ease(mOffsetValue));
    return used;
}

bool ActionProgressValue::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloat(element, "initial-progress", &mInitialValue);
    readStateFloat(element, "final-progress", &mFinalValue);
    readStateFloat(element, "offset-progress", &mOffsetValue);
    mBar = targetAs<gui::BaseProgressBar>(findObjectTarget(element));
    if (mBar == nullptr)
        warnNotFound("ActionProgressValue", element, "object-scene-id", "object-id");
    return true;
}

void ActionProgressValue::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-progress-value");
    appendStateText(element, "initial-progress", formatFloat(mInitialValue));
    appendStateText(element, "final-progress", formatFloat(mFinalValue));
    appendStateText(element, "offset-progress", formatFloat(mOffsetValue));
    saveObjectTarget(element, mBar);
}

} // namespace qor
