#pragma once

#include "GameAction.h"

namespace qor::pa {

// "saveGame": asks the adventure manager for a save (to the current profile,
// or to memory) at the end of this frame; with blockQueue it holds its queue
// until the frame after the save.
class GameActionSaveGame : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "saveGame"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void update(float dt) override;
    void trigger() override { triggerClone(*this); }

    bool mBlockQueue = false;
    bool mSaveTemplate = false;
    bool mToMemory = false;
};

} // namespace qor::pa
