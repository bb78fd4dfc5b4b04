/*
 * Moves a mask by a translation over time, as the part of ActionMaskAction that knows about
 * positions. The base class calls begin() at the start and apply() after each advance of the time;
 * target, timing and tag are its concern.
 */
#include "ActionMoveMask.h"

#include "ActionStateXml.h"
#include "Mask.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionMoveMask::clearValues()
{
    mInitialPosition = mLastPosition = mTranslation = Vector2();
}

void ActionMoveMask::setup(Scene* scene, float x, float y, float duration, std::uint32_t interpolation,
                           const Vector2* points, std::uint32_t count)
{
    // Only the translation is set here; the starting position is not known until begin().
    bind(scene, duration, interpolation, points, count);
    mTranslation = Vector2(x, y);
}

void ActionMoveMask::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                           const Vector2* points, std::uint32_t count)
{
    bind(object, duration, interpolation, points, count);
    mTranslation = Vector2(x, y);
}

void ActionMoveMask::begin(const Mask* mask)
{
    // With no mask the positions stay as they were, and the base's update() ends the action before
    // apply() can use them.
    if (mask != nullptr)
        mInitialPosition = mLastPosition = mask->getPosition();
}

void ActionMoveMask::apply(Mask& mask)
{
    const Vector2 p(mInitialPosition.x + ease(mTranslation.x), mInitialPosition.y + ease(mTranslation.y));
    // Moves by the difference only: start 20, translation 10 and an eased 0.5 after 0.3 give 25 -
    // 23 = 2.
    mask.move(p - mLastPosition);
    mLastPosition = p;
}

void ActionMoveMask::loadValues(const TiXmlElement* element)
{
    readStateFloatPair(element, "initial-position", &mInitialPosition.x, &mInitialPosition.y);
    // Without the last point, the first apply() after a load would repeat ground already covered.
    readStateFloatPair(element, "last-position", &mLastPosition.x, &mLastPosition.y);
    readStateFloatPair(element, "translation", &mTranslation.x, &mTranslation.y);
}

void ActionMoveMask::saveValues(TiXmlElement* element) const
{
    appendStateText(element, "initial-position", formatVector2(mInitialPosition.x, mInitialPosition.y));
    appendStateText(element, "last-position", formatVector2(mLastPosition.x, mLastPosition.y));
    appendStateText(element, "translation", formatVector2(mTranslation.x, mTranslation.y));
}

} // namespace qor
