#pragma once

#include "ActionObjectPair.h"

namespace qor {

// Scales an object to a value: writes start + eased change to each axis.
class ActionScaleTo : public ActionObjectPair {
    QOR_ACTION(ActionScaleTo)
public:
    ActionScaleTo() : ActionObjectPair({"ActionScaleTo", "action-scale-to", "initial-scale", "target-scale", "scale"}) {}

    virtual void setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);

protected:
    Vector2 read(const GraphicObject& object) const override;
    void apply(GraphicObject& object) override;
};

} // namespace qor
