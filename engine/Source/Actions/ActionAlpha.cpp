/*
 * Supplies TweenAction with the traits of a relative alpha change.
 */
#include "ActionAlpha.h"

#include "GraphicObject.h"

#include <algorithm>

namespace qor {
namespace {

// The limit reaches down to -1 so that a change can also fade out, while the setter keeps the
// object's alpha within 0 to 1.
constexpr ActionAlpha::Traits kTraits = {
    .name = ActionAlpha::sTypeName,
    .element = "action-alpha",
    .what = "object",
    .reportsTarget = true,
    .relative = true,
    .fields = {"initial-alpha", "target-alpha", "alpha"},
    .get = [](const GraphicObject& object) { return object.getAlpha(); },
    .set = [](GraphicObject& object, float value) { object.setAlpha(std::clamp(value, 0.0f, 1.0f)); },
    .limit = [](float value) { return std::clamp(value, -1.0f, 1.0f); },
};

} // namespace

ActionAlpha::ActionAlpha() : TweenAction(kTraits) {}

} // namespace qor
