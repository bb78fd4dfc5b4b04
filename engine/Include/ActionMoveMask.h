#pragma once

#include "ActionMaskAction.h"

namespace qor {

// Moves a mask by a translation in steps (by differences, so other moves of the mask are kept). Works on a scene's mask or on one
// object's; without a mask it ends without effect.
class ActionMoveMask : public ActionMaskAction {
    QOR_ACTION(ActionMoveMask)
public:
    ActionMoveMask() : ActionMaskAction("ActionMoveMask", "action-move-mask") {}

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
    Vector2 mInitialPosition;
    Vector2 mLastPosition;
    Vector2 mTranslation;
};

} // namespace qor
