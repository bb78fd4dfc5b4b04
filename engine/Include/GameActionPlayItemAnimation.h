#pragma once

#include "GameAction.h"

#include <string>

namespace qor::pa {

// "playItemAnimation": plays a named animation of each target item's sprite
// (empty: the current one, from its start), or stops it. Items shown by
// something other than a sprite are skipped.
class GameActionPlayItemAnimation : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "playItemAnimation"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    ItemTargets mTargets;
    std::string mAnimationId;
    bool mStopAnimation = false;
};

} // namespace qor::pa
