/*
 * Shows or hides an object: the constructor hands FlagAction a table whose setter passes the flag
 * on to setVisible().
 */
#include "ActionVisible.h"

#include "GraphicObject.h"

namespace qor {
namespace {

constexpr ActionVisible::Traits kTraits = {
    .name = ActionVisible::sTypeName,
    .element = "action-visible",
    .field = "visible",
    .what = "object",
    .reportsTarget = true,
    .set = [](GraphicObject& object, bool value) { object.setVisible(value); },
};

} // namespace

ActionVisible::ActionVisible() : FlagAction(kTraits) {}

} // namespace qor
