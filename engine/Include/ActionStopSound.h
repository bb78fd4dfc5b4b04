#pragma once

#include "ActionNode.h"

#include <cstdint>

namespace qor {

// Stops a sound instance in its update (the instance stays, stopped).
class ActionStopSound : public ActionNode {
    QOR_ACTION(ActionStopSound)
public:
    ActionStopSound() = default;

    void reset() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(std::uint32_t soundInstance);

private:
    std::uint32_t mSoundInstance = 0xFFFFFFFFu;
};

} // namespace qor
