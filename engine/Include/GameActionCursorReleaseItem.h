#pragma once

#include "GameAction.h"

namespace qor::pa {

// "cursorReleaseItem": lets go of the held item. It is used up when it is
// the item the action inherits (the data's own item); any other held item
// goes back to the inventory.
class GameActionCursorReleaseItem : public GameAction {
public:
    const char* getName() const override { return "cursorReleaseItem"; }
    void load(TiXmlElement* element) override { loadCommon(element); }
    void execute() override;
    void trigger() override { triggerClone(*this); }
};

} // namespace qor::pa
