#pragma once

#include "GameAction.h"

#include <cstdint>

namespace qor::pa {

// "shiftInventory": moves the inventory's window of visible slots.
class GameActionShiftInventory : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "shiftInventory"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::int32_t mShiftNrSlots = 0;
};

} // namespace qor::pa
