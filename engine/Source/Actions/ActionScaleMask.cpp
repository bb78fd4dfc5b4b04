/*
 * Scales a mask, bound through a scene or an object, to a target scale for each axis. begin takes
 * the mask's current scale and the difference to the target, and apply sets both axes from that
 * start plus the eased difference.
 */
#include "ActionScaleMask.h"

#include "ActionStateXml.h"
#include "Mask.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionScaleMask::clearValues()
{
    mInitialScale = mTargetScale = mScale = Vector2();
}

void ActionScaleMask::setup(Scene* scene, float x, float y, float duration, std::uint32_t interpolation,
                            const Vector2* points, std::uint32_t count)
{
    bind(scene, duration, interpolation, points, count);
    mTargetScale = Vector2(x, y);
}

void ActionScaleMask::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                            const Vector2* points, std::uint32_t count)
{
    bind(object, duration, interpolation, points, count);
    mTargetScale = Vector2(x, y);
}

void ActionScaleMask::begin(const Mask* mask)
{
    if (mask != nullptr)
        mInitialScale = mask->getScale();
    // A mask at (1, 1) with target (3, 2) gets a change of (2, 1); with no mask mInitialScale
    // keeps its earlier value.
    mScale = mTargetScale - mInitialScale;
}

void ActionScaleMask::apply(Mask& mask)
{
    mask.setScaleX(mInitialScale.x + ease(mScale.x));
    mask.setScaleY(mInitialScale.y + ease(mScale.y));
}

void ActionScaleMask::loadValues(const TiXmlElement* element)
{
    readStateFloatPair(element, "initial-scale", &mInitialScale.x, &mInitialScale.y);
    readStateFloatPair(element, "target-scale", &mTargetScale.x, &mTargetScale.y);
    // The change is read back too, so apply can go on after a load without a fresh begin.
    readStateFloatPair(element, "scale", &mScale.x, &mScale.y);
}

void ActionScaleMask::saveValues(TiXmlElement* element) const
{
    appendStateText(element, "initial-scale", formatVector2(mInitialScale.x, mInitialScale.y));
    appendStateText(element, "target-scale", formatVector2(mTargetScale.x, mTargetScale.y));
    appendStateText(element, "scale", formatVector2(mScale.x, mScale.y));
}

} // namespace qor
