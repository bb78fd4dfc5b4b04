#pragma once

#include "GameAction.h"

namespace qor::pa {

// "loadGame": asks the adventure manager for a load (from the current
// profile, or from memory) at the end of this frame; with blockQueue it
// holds its queue until the frame after. The load replaces every queue but
// logic layer 1's, so only a blocking one there lives to finish.
class GameActionLoadGame : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "loadGame"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void update(float dt) override;
    void trigger() override { triggerClone(*this); }

    bool mFromMemory = false;
    bool mBlockQueue = false;
};

} // namespace qor::pa
