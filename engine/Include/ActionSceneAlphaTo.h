#pragma once

#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

class Scene;

// Fades the alpha of a scene's own colour (the tint of the whole scene) to a
// value in 0..1. Reports no target id.
class ActionSceneAlphaTo : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionSceneAlphaTo)
public:
    ActionSceneAlphaTo() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Scene* scene, float alpha, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return target == mScene; }

private:
    Scene* mScene = nullptr;
    float mInitialAlpha = 0.0f;
    float mTargetAlpha = 0.0f;
    float mAlpha = 0.0f;
};

} // namespace qor
