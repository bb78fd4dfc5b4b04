#pragma once

#include "GameAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qor::pa {

// "soundPlay": creates one instance (by sound id, else from a sound set),
// puts it into its groups, plays it and lets it go when done.
class GameActionSoundPlay : public GameAction {
public:
    void reset() override;
    const char* getName() const override { return "soundPlay"; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    void execute() override;
    void trigger() override { triggerClone(*this); }

    std::string mSoundId;
    std::string mSoundSetId;
    std::vector<std::uint32_t> mGroups;
    std::int32_t mSoundSetIndex = -1;
};

} // namespace qor::pa
