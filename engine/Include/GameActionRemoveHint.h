#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "removeHint": removes a hint record (remembering the id when there is none).
class GameActionRemoveHint : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "removeHint"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mHintId;
};

} // namespace qor::pa
