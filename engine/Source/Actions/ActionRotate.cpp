/*
 * Tweens an object's rotation with the same accessors and saved field names as ActionRotateTo; the
 * difference is that the target is marked relative here, and the saved element has its own name.
 */
#include "ActionRotate.h"

#include "GraphicObject.h"

namespace qor {
namespace {

constexpr ActionRotate::Traits kTraits = {
    .name = ActionRotate::sTypeName,
    .element = "action-rotate",
    .what = "object",
    .reportsTarget = true,
    .relative = true,
    .fields = {"initial-rotation", "target-rotation", "rotation"},
    .get = [](const GraphicObject& object) { return object.getRotation(); },
    .set = [](GraphicObject& object, float value) { object.setRotation(value); },
    .limit = nullptr,
};

} // namespace

ActionRotate::ActionRotate() : TweenAction(kTraits) {}

} // namespace qor
