#pragma once

#include "GameAction.h"

#include <cstdint>
#include <string>

namespace qor::pa {

// "addInventoryItem": puts an item (or a piece of a group) into the
// inventory, in a slot when "visible" is 1, optionally with an objective.
class GameActionAddInventoryItem : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "addInventoryItem"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mItemId;
    std::string mObjectiveListId;
    std::string mObjectiveTextId;
    std::string mObjectiveSpriteId;
    bool mRandomObjectivePosition = false;
    std::int32_t mVisible = 0;
};

} // namespace qor::pa
