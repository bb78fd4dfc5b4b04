/*
 * Gives FlagAction the tag, field name and setter with which it switches a graphic object's
 * enabled state.
 */
#include "ActionEnable.h"

#include "GraphicObject.h"

namespace qor {
namespace {

constexpr ActionEnable::Traits kTraits = {
    .name = ActionEnable::sTypeName,
    .element = "action-enable",
    .field = "enabled",
    .what = "object",
    .reportsTarget = true,
    .set = [](GraphicObject& object, bool value) { object.setEnabled(value); },
};

} // namespace

ActionEnable::ActionEnable() : FlagAction(kTraits) {}

} // namespace qor
