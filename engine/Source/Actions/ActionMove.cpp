/*
 * Moves an object by a given translation over time. start() records its position, and each
 * update() works out the planned point on the way and moves the object by the difference from the
 * last planned point. Because only differences are applied, other actions can move the same object
 * meanwhile without being undone.
 */
#include "ActionMove.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionMove::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mObject = nullptr;
    mInitialPosition = mLastPosition = mTranslation = Vector2();
}

void ActionMove::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mObject = object;
    mTranslation = Vector2(x, y);
}

void ActionMove::start()
{
    InterpolatableAction::start();
    // Both start equal, so the first difference is measured from the object's own position.
    if (mObject != nullptr)
        mInitialPosition = mLastPosition = mObject->getPosition();
}

float ActionMove::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing("ActionMove", "object");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    const Vector2 p(mInitialPosition.x + ease(mTranslation.x), mInitialPosition.y + ease(mTranslation.y));
    // Start 100 and translation 50: at an eased 0.4 the point is 120 and the object moves 20, at
    // 0.6 it is 130 and moves 10. If something else adds 5 on the way, the object ends at 155, not
    // 150.
    mObject->move(p - mLastPosition);
    mLastPosition = p;
    return used;
}

const char* ActionMove::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionMove::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-position", &mInitialPosition.x, &mInitialPosition.y);
    // Needed for the first move after a load: left at zero, the difference would be the whole
    // planned position and the object would jump.
    readStateFloatPair(element, "last-position", &mLastPosition.x, &mLastPosition.y);
    readStateFloatPair(element, "translation", &mTranslation.x, &mTranslation.y);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionMove", element, "object-scene-id", "object-id");
    return true;
}

void ActionMove::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-move");
    appendStateText(element, "initial-position", formatVector2(mInitialPosition.x, mInitialPosition.y));
    appendStateText(element, "last-position", formatVector2(mLastPosition.x, mLastPosition.y));
    appendStateText(element, "translation", formatVector2(mTranslation.x, mTranslation.y));
    saveObjectTarget(element, mObject);
}

} // namespace qor
