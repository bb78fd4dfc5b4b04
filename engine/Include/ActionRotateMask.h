#pragma once

#include "ActionMaskAction.h"

namespace qor {

// Turns a mask to a rotation (radians). Works on a scene's mask or on one
// object's; without a mask it ends without effect.
class ActionRotateMask : public ActionMaskAction {
    QOR_ACTION(ActionRotateMask)
public:
    ActionRotateMask() : ActionMaskAction("ActionRotateMask", "action-rotate-mask") {}

    virtual void setup(Scene* scene, float rotation, float duration, std::uint32_t interpolation, const Vector2* points,
                       std::uint32_t count);
    virtual void setup(GraphicObject* object, float rotation, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);

protected:
    void clearValues() override;
    void begin(const Mask* mask) override;
    void apply(Mask& mask) override;
    void loadValues(const TiXmlElement* element) override;
    void saveValues(TiXmlElement* element) const override;

private:
    float mInitialRotation = 0.0f;
    float mTargetRotation = 0.0f;
    float mRotation = 0.0f;
};

} // namespace qor
