/*
 * Runs a timed change on the mask of a scene or of an object, leaving the change itself to derived
 * classes. start() lets begin() record the first values, update() advances the time and then calls
 * apply(), and reset, load and save each have a hook for the derived values.
 */
#include "ActionMaskAction.h"

#include <tinyxml.h>

namespace qor {

void ActionMaskAction::reset()
{
    InterpolatableAction::reset();
    rearmWarning();
    mTarget.clear();
    clearValues();
}

void ActionMaskAction::bind(Scene* scene, float duration, std::uint32_t interpolation, const Vector2* points,
                            std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindScene(scene);
}

void ActionMaskAction::bind(GraphicObject* object, float duration, std::uint32_t interpolation,
                            const Vector2* points, std::uint32_t count)
{
    setInterpolation(duration, interpolation, points, count);
    mTarget.bindObject(object);
}

void ActionMaskAction::start()
{
    InterpolatableAction::start();
    // The mask may be null here, so begin() takes a pointer; apply() gets a reference, as update()
    // has checked it.
    begin(mTarget.getMask());
}

float ActionMaskAction::update(float dt, bool force)
{
    // Looked up on every update, so no mask pointer is kept that could go stale in between.
    Mask* mask = mTarget.getMask();
    if (mask == nullptr) {
        warnMissing(mName, "mask");
        finish(true);
        return 0.0f;
    }
    const float used = InterpolatableAction::update(dt, force);
    apply(*mask);
    mTarget.markOwnerChanged();
    return used;
}

bool ActionMaskAction::loadState(const TiXmlElement* element)
{
    if (!InterpolatableAction::loadState(element))
        return false;
    loadValues(element);
    // A scene is found by one id, an object by its scene's id and its own, so the warning names
    // different fields.
    if (!mTarget.load(element))
        warnNotFound(mName, element, mTarget.isSceneMode() ? nullptr : "object-scene-id",
                     mTarget.isSceneMode() ? "scene-id" : "object-id");
    return true;
}

void ActionMaskAction::saveState(TiXmlElement* element) const
{
    InterpolatableAction::saveState(element);
    element->SetValue(mElement);
    saveValues(element);
    mTarget.save(element);
}

} // namespace qor
