#pragma once

#include "ActionNode.h"

#include <cstdint>
#include <string>

namespace qor {

// Waits while a sound plays, at most the maximum wait time; set up with a
// sound name it creates and plays the instance when it starts. Uses no time.
// A thread wait is saved under this name and so comes back as a wait
// without a sound, which ends at its first update.
class ActionWaitForSound : public ActionNode {
    QOR_ACTION(ActionWaitForSound)
public:
    ActionWaitForSound() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(const char* soundId, std::uint32_t soundGroup, float maxWaitTime);
    virtual void setup(std::uint32_t soundInstance, float maxWaitTime);

    std::uint32_t getSoundInstance() const { return mSoundInstance; }
    float getWaitedTime() const { return mWaitedTime; }

private:
    std::string mSoundId;
    std::uint32_t mSoundInstance = 0xFFFFFFFFu;
    std::uint32_t mSoundGroup = 0;
    float mMaxWaitTime = 0.0f;
    float mWaitedTime = 0.0f;
};

} // namespace qor
