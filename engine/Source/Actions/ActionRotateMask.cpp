#include "ActionRotateMask.h"

#include "ActionStateXml.h"
#include "Mask.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionRotateMask::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mTarget.clear();
    mInitialRotation = mTargetRotation = mRotation = 0.0f;
}

void ActionRotateMask::setValues(float rotation) { mTargetRotation = rotation; }

void ActionRotateMask::setup(Scene* scene, float rotation, float duration, std::uint32_t interpolation,
                             const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindScene(scene);
    setValues(rotation);
}

void ActionRotateMask::setup(GraphicObject* object, float rotation, float duration, std::uint32_t interpolation,
                             const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindObject(object);
    setValues(rotation);
}

void ActionRotateMask::start()
{
    InterpolatableAction::start();
    if (Mask* mask = mTarget.getMask())
        mInitialRotation = mask->getRotation();
    mRotation = mTargetRotation - mInitialRotation;
}

float ActionRotateMask::update(float dt, bool force)
{
    Mask* mask = mTarget.getMask();
    if (mask == nullptr) {
        warnMissing("ActionRotateMask", "mask");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mask->setRotation(mInitialRotation + ease(mRotation));
    return used;
}

bool ActionRotateMask::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloat(element, "initial-rotation", &mInitialRotation);
    readStateFloat(element, "target-rotation", &mTargetRotation);
    readStateFloat(element, "rotation", &mRotation);
    if (!mTarget.load(element))
        warnNotFound("ActionRotateMask", element, mTarget.isSceneMode() ? nullptr : "object-scene-id",
                     mTarget.isSceneMode() ? "scene-id" : "object-id");
    return true;
}

void ActionRotateMask::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-rotate-mask");
    appendStateText(element, "initial-rotation", formatFloat(mInitialRotation));
    appendStateText(element, "target-rotation", formatFloat(mTargetRotation));
    appendStateText(element, "rotation", formatFloat(mRotation));
    mTarget.save(element);
}

} // namespace qor
