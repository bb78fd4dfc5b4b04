/*
 * Tweens an object's rotation to a target through TweenAction, which gets a static table of
 * accessors and names. The target is marked as not relative, unlike in ActionRotate.
 */
#include "ActionRotateTo.h"

#include "GraphicObject.h"

namespace qor {
namespace {

constexpr ActionRotateTo::Traits kTraits = {
    .name = ActionRotateTo::sTypeName,
    .element = "action-rotate-to",
    .what = "object",
    .reportsTarget = true,
    .relative = false,
    .fields = {"initial-rotation", "target-rotation", "rotation"},
    .get = [](const GraphicObject& object) { return object.getRotation(); },
    .set = [](GraphicObject& object, float value) { object.setRotation(value); },
    .limit = nullptr,
};

} // namespace

ActionRotateTo::ActionRotateTo() : TweenAction(kTraits) {}

} // namespace qor
