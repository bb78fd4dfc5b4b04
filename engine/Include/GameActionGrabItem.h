#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "grabItem": takes an item out of its scene as if the player had picked
// it; an item still held goes back to the inventory first.
class GameActionGrabItem : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "grabItem"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mItemId;
};

} // namespace qor::pa
