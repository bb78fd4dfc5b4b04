#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "showHint": plays one hint record's effects at once, whatever the
// recharge state.
class GameActionShowHint : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "showHint"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mHintId;
};

} // namespace qor::pa
