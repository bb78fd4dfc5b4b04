#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "callback": calls a named callback with the parameters text; how the
// definition reaches the game's own code.
class GameActionCallback : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "callback"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mCallbackId;
    std::string mParameters;
};

} // namespace qor::pa
