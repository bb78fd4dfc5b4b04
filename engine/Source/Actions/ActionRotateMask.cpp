/*
 * Turns a mask, reached through a scene or an object, from its rotation at the start to a target
 * rotation. begin records the start and the change, apply writes the eased value, and loadValues
 * and saveValues carry all three figures so a saved action can go on.
 */
#include "ActionRotateMask.h"

#include "ActionStateXml.h"
#include "Mask.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionRotateMask::clearValues()
{
    mInitialRotation = mTargetRotation = mRotation = 0.0f;
}

void ActionRotateMask::setup(Scene* scene, float rotation, float duration, std::uint32_t interpolation,
                             const Vector2* points, std::uint32_t count)
{
    bind(scene, duration, interpolation, points, count);
    mTargetRotation = rotation;
}

void ActionRotateMask::setup(GraphicObject* object, float rotation, float duration, std::uint32_t interpolation,
                             const Vector2* points, std::uint32_t count)
{
    bind(object, duration, interpolation, points, count);
    mTargetRotation = rotation;
}

void ActionRotateMask::begin(const Mask* mask)
{
    if (mask != nullptr)
        mInitialRotation = mask->getRotation();
    // With the mask at 30 and a target of 90 the change is 60; without a mask the stored initial
    // value is used.
    mRotation = mTargetRotation - mInitialRotation;
}

void ActionRotateMask::apply(Mask& mask)
{
    // Counted from the initial rotation, so a rotation set by others in between is overwritten.
    mask.setRotation(mInitialRotation + ease(mRotation));
}

void ActionRotateMask::loadValues(const TiXmlElement* element)
{
    readStateFloat(element, "initial-rotation", &mInitialRotation);
    readStateFloat(element, "target-rotation", &mTargetRotation);
    readStateFloat(element, "rotation", &mRotation);
}

void ActionRotateMask::saveValues(TiXmlElement* element) const
{
    appendStateText(element, "initial-rotation", formatFloat(mInitialRotation));
    appendStateText(element, "target-rotation", formatFloat(mTargetRotation));
    appendStateText(element, "rotation", formatFloat(mRotation));
}

} // namespace qor
