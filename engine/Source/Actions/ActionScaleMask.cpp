#include "ActionScaleMask.h"

#include "ActionStateXml.h"
#include "Mask.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionScaleMask::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mTarget.clear();
    mInitialScale = mTargetScale = mScale = Vector2();
}

void ActionScaleMask::setValues(float x, float y) { mTargetScale = Vector2(x, y); }

void ActionScaleMask::setup(Scene* scene, float x, float y, float duration, std::uint32_t interpolation,
                            const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindScene(scene);
    setValues(x, y);
}

void ActionScaleMask::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                            const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindObject(object);
    setValues(x, y);
}

void ActionScaleMask::start()
{
    InterpolatableAction::start();
    if (Mask* mask = mTarget.getMask())
        mInitialScale = mask->getScale();
    mScale = mTargetScale - mInitialScale;
}

float ActionScaleMask::update(float dt, bool force)
{
    Mask* mask = mTarget.getMask();
    if (mask == nullptr) {
        warnMissing("ActionScaleMask", "mask");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    mask->setScaleX(mInitialScale.x + ease(mScale.x));
    mask->setScaleY(mInitialScale.y + ease(mScale.y));
    return used;
}

bool ActionScaleMask::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-scale", &mInitialScale.x, &mInitialScale.y);
    readStateFloatPair(element, "target-scale", &mTargetScale.x, &mTargetScale.y);
    readStateFloatPair(element, "scale", &mScale.x, &mScale.y);
    if (!mTarget.load(element))
        warnNotFound("ActionScaleMask", element, mTarget.isSceneMode() ? nullptr : "object-scene-id",
                     mTarget.isSceneMode() ? "scene-id" : "object-id");
    return true;
}

void ActionScaleMask::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-scale-mask");
    appendStateText(element, "initial-scale", formatVector2(mInitialScale.x, mInitialScale.y));
    appendStateText(element, "target-scale", formatVector2(mTargetScale.x, mTargetScale.y));
    appendStateText(element, "scale", formatVector2(mScale.x, mScale.y));
    mTarget.save(element);
}

} // namespace qor
