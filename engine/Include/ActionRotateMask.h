#pragma once

#include "ActionMaskTarget.h"
#include "ActionTargetWatch.h"
#include "InterpolatableAction.h"

namespace qor {

// Turns a mask to a rotation (radians). Works on a scene's mask or on one
// object's; without a mask it ends without effect.
class ActionRotateMask : public InterpolatableAction, public ActionTargetWatch {
    QOR_ACTION(ActionRotateMask)
public:
    ActionRotateMask() = default;

    void reset() override;
    void start() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override { return mTarget.targetId(); }
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(Scene* scene, float rotation, float duration, std::uint32_t interpolation, const Vector2* points,
                       std::uint32_t count);
    virtual void setup(GraphicObject* object, float rotation, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);
    bool refersTo(const void* target) const override { return mTarget.refersTo(target); }

private:
    void setValues(float rotation);

    ActionMaskTarget mTarget;
    float mInitialRotation = 0.0f;
    float mTargetRotation = 0.0f;
    float mRotation = 0.0f;
};

} // namespace qor
