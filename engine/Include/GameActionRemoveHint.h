#pragma once

#include "GameActionHintById.h"

namespace qor::pa {

// "removeHint": removes a hint record (remembering the id when there is none).
class GameActionRemoveHint : public GameActionHintById {
public:
    const char* getName() const override { return "removeHint"; }
    void trigger() override { triggerClone(*this); }

protected:
    const char* getLogName() const override { return "RemoveHint"; }
    void apply(PAHintManager& manager) override;
};

} // namespace qor::pa
