#pragma once

#include "GameAction.h"
#include "ItemPropertyFields.h"

#include <cstdint>

namespace qor::pa {

// "incItemProperty": changes its target items relative to their current
// values, adding offsets to numbers and flipping flags; 0 changes nothing.
class GameActionIncItemProperty : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "incItemProperty"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    ItemTargets mTargets;
    ItemPropertyFields mProps; // 0: no change

private:
    void apply(PAItem* item) const;
};

} // namespace qor::pa
