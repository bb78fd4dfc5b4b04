#pragma once

class TiXmlElement;

namespace qor {
class EventRouter;
class GraphicObject;
class Sprite;
} // namespace qor

// Small pieces shared by the second group of widgets (sliders, input boxes,
// progress bars).
namespace qor::gui::widget {

// A new sprite from the sprite definition registry; null (logged with the
// widget's kind) for a missing or unknown name.
Sprite* createSprite(const char* name, const char* widget);

// True when the element names a registered sprite definition in `child`;
// otherwise logs why the element is skipped.
bool hasKnownSprite(const TiXmlElement* element, const char* child, const char* widget);

// Subscribes all four pointer events on the input router, whether or not
// anyone listens on the widget: the widget's own look follows the pointer.
void subscribePointer(GraphicObject* object, EventRouter* router);
void unsubscribePointer(GraphicObject* object, EventRouter* router);

// A division that gives `fallback` when the divisor is 0 (or not a number),
// so no NaN or infinity reaches a sprite.
float safeDivide(float numerator, float denominator, float fallback);

} // namespace qor::gui::widget
