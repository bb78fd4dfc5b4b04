/*
 * Supplies the scale property for ActionObjectPair: read gives the starting scale, and apply sets
 * each axis to the initial value plus its eased change, for example 1 + 0.5 = 1.5.
 */
#include "ActionScaleTo.h"

#include "GraphicObject.h"

namespace qor {

void ActionScaleTo::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                          const Vector2* points, std::uint32_t count)
{
    bind(object, x, y, duration, interpolation, points, count);
}

Vector2 ActionScaleTo::read(const GraphicObject& object) const { return object.getScale(); }

void ActionScaleTo::apply(GraphicObject& object)
{
    object.setScaleX(mInitial.x + ease(mChange.x));
    object.setScaleY(mInitial.y + ease(mChange.y));
}

} // namespace qor
