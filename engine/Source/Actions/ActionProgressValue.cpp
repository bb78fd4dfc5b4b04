/*
 * Tweens the value of a progress bar through TweenAction, using a static table of names and
 * accessors. It does not report its target and sets no limit of its own on the values.
 */
#include "ActionProgressValue.h"

#include "GUI/BaseProgressBar.h"

namespace qor {
namespace {

constexpr ActionProgressValue::Traits kTraits = {
    .name = ActionProgressValue::sTypeName,
    .element = "action-progress-value",
    .what = "progress bar",
    .reportsTarget = false,
    .relative = false,
    .fields = {"initial-progress", "final-progress", "offset-progress"},
    .get = [](const gui::BaseProgressBar& bar) { return bar.getValue(); },
    .set = [](gui::BaseProgressBar& bar, float value) { bar.setValue(value); },
    .limit = nullptr,
};

} // namespace

ActionProgressValue::ActionProgressValue() : TweenAction(kTraits) {}

} // namespace qor
