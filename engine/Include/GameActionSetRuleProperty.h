#pragma once

#include "GameAction.h"

#include <cstdint>
#include <string>

namespace qor::pa {

// "setRuleProperty": switches a rule on or off ("enabled" 1 / other, -1
// leaves it) and with "reset" re-arms its events by clearing them.
class GameActionSetRuleProperty : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "setRuleProperty"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mRuleId;
    std::int32_t mEnabled = -1;
    std::int32_t mReset = 0;
};

} // namespace qor::pa
