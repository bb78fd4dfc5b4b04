#pragma once

#include "InterpolatableAction.h"

namespace qor {

// Fades the volume of a whole sound type (SFX 0, MUSIC 1, VO 2); any other
// type changes nothing.
class ActionMasterSoundVolume : public InterpolatableAction {
    QOR_ACTION(ActionMasterSoundVolume)
public:
    ActionMasterSoundVolume() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(std::int32_t soundType, float finalVolume, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);

private:
    bool knownType() const;

    std::int32_t mSoundType = -1;
    float mFinalVolume = 0.0f;
    float mInitialVolume = 0.0f;
    float mOffsetVolume = 0.0f;
};

} // namespace qor
