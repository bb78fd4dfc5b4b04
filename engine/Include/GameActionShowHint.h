#pragma once

#include "GameActionHintById.h"

namespace qor::pa {

// "showHint": plays one hint record's effects at once, whatever the
// recharge state.
class GameActionShowHint : public GameActionHintById {
public:
    const char* getName() const override { return "showHint"; }
    void trigger() override { triggerClone(*this); }

protected:
    const char* getLogName() const override { return "ShowHint"; }
    void apply(PAHintManager& manager) override;
};

} // namespace qor::pa
