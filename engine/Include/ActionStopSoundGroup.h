#pragma once

#include "ActionNode.h"

#include <cstdint>

namespace qor {

// Stops every instance of a sound group in its update.
class ActionStopSoundGroup : public ActionNode {
    QOR_ACTION(ActionStopSoundGroup)
public:
    ActionStopSoundGroup() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(std::uint32_t soundGroup);

private:
    std::uint32_t mSoundGroup = 0;
};

} // namespace qor
