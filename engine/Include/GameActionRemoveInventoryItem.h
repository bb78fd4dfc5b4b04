#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "removeInventoryItem": takes an item's entry out of the inventory.
class GameActionRemoveInventoryItem : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "removeInventoryItem"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mItemId;
};

} // namespace qor::pa
