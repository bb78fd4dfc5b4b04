#pragma once

#include "GameAction.h"

#include <cstdint>

namespace qor::pa {

// "hintManager": enables (1) or disables (other values) hints; -1 leaves
// them as they are.
class GameActionHintManager : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "hintManager"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::int32_t mEnabled = 0;
};

} // namespace qor::pa
