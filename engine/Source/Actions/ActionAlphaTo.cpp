/*
 * Supplies TweenAction with the traits of a change to an absolute alpha.
 */
#include "ActionAlphaTo.h"

#include "GraphicObject.h"

#include <algorithm>

namespace qor {
namespace {

// With relative off, the limit is the range of alpha itself, 0 to 1: a target of 1.5 becomes 1,
// and -0.5 becomes 0.
constexpr ActionAlphaTo::Traits kTraits = {
    .name = ActionAlphaTo::sTypeName,
    .element = "action-alpha-to",
    .what = "object",
    .reportsTarget = true,
    .relative = false,
    .fields = {"initial-alpha", "target-alpha", "alpha"},
    .get = [](const GraphicObject& object) { return object.getAlpha(); },
    .set = [](GraphicObject& object, float value) { object.setAlpha(std::clamp(value, 0.0f, 1.0f)); },
    .limit = [](float value) { return std::clamp(value, 0.0f, 1.0f); },
};

} // namespace

ActionAlphaTo::ActionAlphaTo() : TweenAction(kTraits) {}

} // namespace qor
