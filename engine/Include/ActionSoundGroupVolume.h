#pragma once

#include "InterpolatableAction.h"

namespace qor {

// Fades every instance of a sound group from a start volume given by the
// builder (a group has none to read) to a final one.
class ActionSoundGroupVolume : public InterpolatableAction {
    QOR_ACTION(ActionSoundGroupVolume)
public:
    ActionSoundGroupVolume() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(std::uint32_t soundGroup, float startVolume, float finalVolume, float duration,
                       std::uint32_t interpolation, const Vector2* points, std::uint32_t count);

private:
    std::uint32_t mSoundGroup = 0;
    float mStartVolume = 0.0f;
    float mFinalVolume = 0.0f;
    float mInitialVolume = 0.0f;
    float mOffsetVolume = 0.0f;
};

} // namespace qor
