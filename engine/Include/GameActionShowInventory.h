#pragma once

#include "GameAction.h"

namespace qor::pa {

// "showInventory": carries a show flag and changes nothing on screen.
class GameActionShowInventory : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "showInventory"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    bool mShow = false;
};

} // namespace qor::pa
