#pragma once

#include "GameAction.h"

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
    std::int32_t mEnabled = 0;
    std::int32_t mVisible = 0;
    std::int32_t mLocked = 0;
    std::int32_t mParticleEnabled = 0; // read, saved and logged only
    std::int32_t mParticleVisible = 0; // read, saved and logged only
    std::int32_t mFrame = 0;
    std::int32_t mLayer = 0;
    float mRotation = 0.0f; // radians
    std::int32_t mState = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    std::int32_t mPickable = 0;
    float mAlpha = 0.0f;
    std::int32_t mEmit = 0;

private:
    void apply(PAItem* item) const;
};

} // namespace qor::pa
