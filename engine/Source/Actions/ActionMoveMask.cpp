#include "ActionMoveMask.h"

#include "ActionStateXml.h"
#include "Mask.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionMoveMask::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mTarget.clear();
    mInitialPosition = mLastPosition = mTranslation = Vector2();
}

void ActionMoveMask::setValues(float x, float y) { mTranslation = Vector2(x, y); }

void ActionMoveMask::setup(Scene* scene, float x, float y, float duration, std::uint32_t interpolation,
                           const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindScene(scene);
    setValues(x, y);
}

void ActionMoveMask::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                           const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindObject(object);
    setValues(x, y);
}

void ActionMoveMask::start()
{
    InterpolatableAction::start();
    if (Mask* mask = mTarget.getMask())
        mInitialPosition = mLastPosition = mask->getPosition();
}

float ActionMoveMask::update(float dt, bool force)
{
    Mask* mask = mTarget.getMask();
    if (mask == nullptr) {
        warnMissing("ActionMoveMask", "mask");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    const Vector2 p(mInitialPosition.x + ease(mTranslation.x), mInitialPosition.y + ease(mTranslation.y));
    mask->move(p - mLastPosition);
    mLastPosition = p;
    return used;
}

bool ActionMoveMask::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    readStateFloatPair(element, "initial-position", &mInitialPosition.x, &mInitialPosition.y);
    readStateFloatPair(element, "last-position", &mLastPosition.x, &mLastPosition.y);
    readStateFloatPair(element, "translation", &mTranslation.x, &mTranslation.y);
    if (!mTarget.load(element))
        warnNotFound("ActionMoveMask", element, mTarget.isSceneMode() ? nullptr : "object-scene-id",
                     mTarget.isSceneMode() ? "scene-id" : "object-id");
    return true;
}

void ActionMoveMask::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue("action-move-mask");
    appendStateText(element, "initial-position", formatVector2(mInitialPosition.x, mInitialPosition.y));
    appendStateText(element, "last-position", formatVector2(mLastPosition.x, mLastPosition.y));
    appendStateText(element, "translation", formatVector2(mTranslation.x, mTranslation.y));
    mTarget.save(element);
}

} // namespace qor
