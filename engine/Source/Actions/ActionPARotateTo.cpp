/*
 * Tweens an ActionItem's rotation by handing TweenAction a static table of names and accessors.
 * The target is marked as not relative, and no limit is set on the values.
 */
#include "ActionPARotateTo.h"

#include "ActionItem.h"

namespace qor::pa {
namespace {

constexpr ActionPARotateTo::Traits kTraits = {
    .name = ActionPARotateTo::sTypeName,
    .element = "action-pa-rotate-to",
    .what = "item",
    .reportsTarget = true,
    .relative = false,
    .fields = {"initial-rotation", "target-rotation", "rotation"},
    .get = [](const ActionItem& item) { return item.getRotation(); },
    .set = [](ActionItem& item, float value) { item.setRotation(value); },
    .limit = nullptr,
};

} // namespace

ActionPARotateTo::ActionPARotateTo() : TweenAction(kTraits) {}

} // namespace qor::pa
