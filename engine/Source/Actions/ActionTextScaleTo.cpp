#include "ActionTextScaleTo.h"

#include "ActionTargets.h"
#include "Text.h"

namespace qor {

void ActionTextScaleTo::setup(Text* text, float x, float y, float duration, std::uint32_t interpolation,
                              const Vector2* points, std::uint32_t count)
{
    bind(text, x, y, duration, interpolation, points, count);
}

// Only a Text is ever bound or found again.
Vector2 ActionTextScaleTo::read(const GraphicObject& object) const
{
    return static_cast<const Text&>(object).getTextScale();
}

void ActionTextScaleTo::apply(GraphicObject& object)
{
    Text& text = static_cast<Text&>(object);
    // Only the axes that change are written, so a text scale set elsewhere
    // on a still axis is kept.
    if (mChange.x != 0.0f)
        text.setTextScaleX(mInitial.x + ease(mChange.x));
    if (mChange.y != 0.0f)
        text.setTextScaleY(mInitial.y + ease(mChange.y));
}

GraphicObject* ActionTextScaleTo::findTarget(const TiXmlElement* element) const
{
    return targetAs<Text>(findObjectTarget(element));
}

} // namespace qor
