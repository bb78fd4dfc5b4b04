#include "ActionPARotateTo.h"

#include "ActionStateXml.h"
#include "PAItem.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor::pa {

void ActionPARotateTo::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mItem = nullptr;
    mInitialRotation = mTargetRotation = mRotation = 0.0f;
}

void ActionPARotateTo::setup(PAItem* item, float angle, float duration, std::uint32_t interpolation,
                             const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mItem = item;
    mTargetRotation = angle;
}

void ActionPARotateTo::start()
{
    InterpolatableAction::start();
    if (mItem != nullptr)
        mInitialRotation = mItem->getRotation();
    mRotation = mTargetRotation - mInitialRotation;
}

float ActionPARotateTo::update(float dt, bool force)
{
    if (mItem == nullptr) {
        warnMissing("ActionPARotateTo", "item");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mItem->setRotation(mInitialRotation + ease(mRotation));
    return used;
}

const char* ActionPARotateTo::getTargetId() const { return mItem != nullptr ? mItem->getId() : ""; }

bool ActionPARotateTo::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloat(element, "initial-rotation", &mInitialRotation);
    readStateFloat(element, "target-rotation", &mTargetRotation);
    readStateFloat(element, "rotation", &mRotation);
    mItem = findPAItem(readStateText(element, "object-id"));
    if (mItem == nullptr)
        warnNotFound("ActionPARotateTo", element, nullptr, "object-id");
    return true;
}

void ActionPARotateTo::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-pa-rotate-to");
    appendStateText(element, "initial-rotation", formatFloat(mInitialRotation));
    appendStateText(element, "target-rotation", formatFloat(mTargetRotation));
    appendStateText(element, "rotation", formatFloat(mRotation));
    if (mItem != nullptr) {
        appendStateText(element, "object-scene-id", mItem->getId());
        appendStateText(element, "object-id", mItem->getId());
    }
}

} // namespace qor::pa
