#pragma once

#include "ActionMaskAction.h"

namespace qor {

// Scales a mask to a target scale, per axis. Works on a scene's mask or on one
// object's; without a mask it ends without effect.
class ActionScaleMask : public ActionMaskAction {
    QOR_ACTION(ActionScaleMask)
public:
    ActionScaleMask() : ActionMaskAction("ActionScaleMask", "action-scale-mask") {}

    virtual void setup(Scene* scene, float x, float y, float duration, std::uint32_t interpolation, const Vector2* points,
                       std::uint32_t count);
    virtual void setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);

protected:
    void clearValues() override;
    void begin(const Mask* mask) override;
    void apply(Mask& mask) override;
    void loadValues(const TiXmlElement* element) override;
    void saveValues(TiXmlElement* element) const override;

private:
    Vector2 mInitialScale;
    Vector2 mTargetScale;
    Vector2 mScale;
};

} // namespace qor
