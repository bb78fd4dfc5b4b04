#pragma once

#include "FlagAction.h"

namespace qor::pa {

// Enables or disables an adventure item through its own setter (which also
// switches its object and events, marks it for saving and fires its event).
class ActionEnablePAItem : public FlagAction<ItemTarget> {
    QOR_ACTION(ActionEnablePAItem)
public:
    ActionEnablePAItem();
};

} // namespace qor::pa
