#pragma once

#include "TweenAction.h"

namespace qor {

namespace gui {
class BaseProgressBar;
}

// Moves a progress bar's value to a final value (not clamped: the bar takes
// it as given). Reports no target id.
class ActionProgressValue : public TweenAction<ObjectTarget<gui::BaseProgressBar>> {
    QOR_ACTION(ActionProgressValue)
public:
    ActionProgressValue();
};

} // namespace qor
