#pragma once

#include "ActionObjectPair.h"

namespace qor {

// Sizes an object to a width and height; an axis whose eased change is 0 is not written.
class ActionSizeTo : public ActionObjectPair {
    QOR_ACTION(ActionSizeTo)
public:
    ActionSizeTo() : ActionObjectPair({"ActionSizeTo", "action-size-to", "initial-size", "target-size", "size"}) {}

    virtual void setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);

protected:
    Vector2 read(const GraphicObject& object) const override;
    void apply(GraphicObject& object) override;
};

} // namespace qor
