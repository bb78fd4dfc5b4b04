#include "ActionSizeTo.h"

#include "GraphicObject.h"

namespace qor {

void ActionSizeTo::setup(GraphicObject* object, float x, float y, float duration, std::uint32_t interpolation,
                         const Vector2* points, std::uint32_t count)
{
    bind(object, x, y, duration, interpolation, points, count);
}

Vector2 ActionSizeTo::read(const GraphicObject& object) const { return object.getSize(); }

void ActionSizeTo::apply(GraphicObject& object)
{
    const float ex = ease(mChange.x);
    const float ey = ease(mChange.y);
    // An axis that does not change is left to whoever else sets it.
    if (ex != 0.0f)
        object.setWidth(mInitial.x + ex);
    if (ey != 0.0f)
        object.setHeight(mInitial.y + ey);
}

} // namespace qor
