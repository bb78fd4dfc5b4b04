#pragma once

#include "InterpolatableAction.h"

namespace qor {

// Fades one sound instance's volume; an instance that is gone when the
// action starts ends it at once.
class ActionSoundVolume : public InterpolatableAction {
    QOR_ACTION(ActionSoundVolume)
public:
    ActionSoundVolume() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(std::uint32_t soundInstance, float finalVolume, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);

private:
    std::uint32_t mSoundInstance = 0xFFFFFFFFu;
    float mFinalVolume = 0.0f;
    float mInitialVolume = 0.0f;
    float mOffsetVolume = 0.0f;
};

} // namespace qor
