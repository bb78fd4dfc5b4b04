#pragma once

#include "GameAction.h"
#include "ItemPropertyFields.h"

#include <cstdint>
#include <limits>
#include <string>

namespace qor::pa {

// "setItemProperty": sets the given properties of its target items; a
// property not given (-1, the largest float, empty) stays as it is.
class GameActionSetItemProperty : public GameAction {
public:
    static constexpr float kNotGiven = std::numeric_limits<float>::max();

    void reset() override;
    const char* getName() const override { return "setItemProperty"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    ItemTargets mTargets;
    ItemPropertyFields mProps; // unset: -1, or kNotGiven for the floats
    std::int32_t mLocationId = -1;
    bool mPriorityGiven = false;
    std::uint32_t mPriority = 0;
    std::string mCursorId;
    std::string mSceneTooltipTextId;
    std::int32_t mBlockPick = -1;

private:
    void apply(PAItem* item) const;
};

} // namespace qor::pa
