#pragma once

#include "GameAction.h"

#include <cstdint>
#include <vector>

namespace qor::pa {

// "soundSetGroupProperty": plays, pauses, stops (each when 1) or sets the
// volume (when 0 or more) of whole sound groups.
class GameActionSoundSetGroupProperty : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "soundSetGroupProperty"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::vector<std::uint32_t> mGroups;
    std::int32_t mPlay = -1;
    std::int32_t mPause = -1;
    std::int32_t mStop = -1;
    float mVolume = -1.0f;
};

} // namespace qor::pa
