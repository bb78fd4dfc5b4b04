#pragma once

#include "GameActionItemEffect.h"

namespace qor::pa {

// "stopEffect": removes (or first runs to its end, with "finish") the run
// of an effect on each target item.
class GameActionStopEffect : public GameActionItemEffect {
public:
    void reset() override;
    const char* getName() const override { return "stopEffect"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void update(float) override { finish(); }
    void trigger() override { triggerClone(*this); }

    bool mFinish = false;
};

} // namespace qor::pa
