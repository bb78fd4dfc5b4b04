#pragma once

#include "GameActionItemEffect.h"

#include <string>

namespace qor::pa {

// "playEffect": starts a named effect on each target item (run name: the
// effect name and the item's id); blocking, it holds its queue until the
// run of its single target has ended.
class GameActionPlayEffect : public GameActionItemEffect {
public:
    void reset() override;
    const char* getName() const override { return "playEffect"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void update(float dt) override;
    void trigger() override { triggerClone(*this); }

    std::string mTargetItemId; // the run a blocking action waits for; not saved, it follows from the target
    std::string mParameters;
    bool mBlockActionQueue = false;
};

} // namespace qor::pa
