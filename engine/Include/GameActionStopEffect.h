#pragma once

#include "GameAction.h"
#include "ItemTargets.h"

#include <string>

namespace qor::pa {

// "stopEffect": removes (or first runs to its end, with "finish") the run
// of an effect on each target item.
class GameActionStopEffect : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "stopEffect"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void update(float) override { finish(); }
    void trigger() override { triggerClone(*this); }

    ItemTargets mTargets;
    std::string mEffectId;
    bool mFinish = false;
};

} // namespace qor::pa
