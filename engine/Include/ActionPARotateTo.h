#pragma once

#include "TweenAction.h"

namespace qor::pa {

// Turns an adventure item to an angle through the item's own setter (which
// turns its object, marks it for saving and fires its rotation event).
class ActionPARotateTo : public TweenAction<ItemAsObjectTarget> {
    QOR_ACTION(ActionPARotateTo)
public:
    ActionPARotateTo();
};

} // namespace qor::pa
