/*
 * Moves the graphic object of an ActionItem by a translation over time, going through the item so
 * that the new position is also queued for saving. start() records the object's position, and
 * update() applies the step between the last planned point and the new one.
 */
#include "ActionMoveItem.h"

#include "ActionItem.h"
#include "ActionStateXml.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionMoveItem::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mItem = nullptr;
    mInitialPosition = mLastPosition = mTranslation = Vector2();
}

void ActionMoveItem::setup(ActionItem* item, float x, float y, float duration, std::uint32_t interpolation,
                           const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mItem = item;
    mTranslation = Vector2(x, y);
}

void ActionMoveItem::start()
{
    InterpolatableAction::start();
    // An item may exist without a graphic object, so both are checked before the position is read.
    if (mItem != nullptr && mItem->getGraphicObject() != nullptr)
        mInitialPosition = mLastPosition = mItem->getGraphicObject()->getPosition();
}

float ActionMoveItem::update(float dt, bool force)
{
    // Fetched from the item on every update and not kept, so the node follows the item if its
    // object changes. If either is missing, the move ends, and the warning says which.
    GraphicObject* object = mItem != nullptr ? mItem->getGraphicObject() : nullptr;
    if (object == nullptr) {
        warnMissing("ActionMoveItem", mItem == nullptr ? "item" : "graphic object of its item");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    const Vector2 p(mInitialPosition.x + ease(mTranslation.x), mInitialPosition.y + ease(mTranslation.y));
    // The item takes an absolute position, so the step is added to where the object is now. With
    // the last point at 200, the new one at 210 and the object pushed to 205, it goes to 215 and
    // keeps the push.
    const Vector2 c = object->getPosition() + (p - mLastPosition);
    mItem->setPositionAndQueueSave(c.x, c.y);
    mLastPosition = p;
    return used;
}

bool ActionMoveItem::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-position", &mInitialPosition.x, &mInitialPosition.y);
    // Saved along with the start, so that the first step after a load covers only the new
    // progress.
    readStateFloatPair(element, "last-position", &mLastPosition.x, &mLastPosition.y);
    readStateFloatPair(element, "translation", &mTranslation.x, &mTranslation.y);
    // Items are looked up by their own id alone, which is why the warning below has no scene
    // field.
    mItem = findActionItem(readStateText(element, "item-id"));
    if (mItem == nullptr)
        warnNotFound("ActionMoveItem", element, nullptr, "item-id");
    return true;
}

void ActionMoveItem::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-move-item");
    appendStateText(element, "initial-position", formatVector2(mInitialPosition.x, mInitialPosition.y));
    appendStateText(element, "last-position", formatVector2(mLastPosition.x, mLastPosition.y));
    appendStateText(element, "translation", formatVector2(mTranslation.x, mTranslation.y));
    if (mItem != nullptr)
        appendStateText(element, "item-id", mItem->getId());
}

} // namespace qor
