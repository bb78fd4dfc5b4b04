/*
 * Small helpers for widgets: creating sprites by name with an error log, wiring an object to
 * pointer events, and dividing without infinities or NaN. They keep no state of their own.
 */
#include "WidgetHelpers.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "MouseButtonDragEvent.h"
#include "MouseButtonPressEvent.h"
#include "MouseButtonReleaseEvent.h"
#include "MouseMoveEvent.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "XmlElements.h"

#include <cmath>

namespace qor::gui::widget {

// Gives null after logging when the name is null, empty or unknown, so callers must check the
// result. The widget text serves only the log message.
Sprite* createSprite(const char* name, const char* widget)
{
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    Sprite* sprite = name != nullptr && *name != '\0' && sprites != nullptr ? sprites->createSprite(name) : nullptr;
    if (sprite == nullptr)
        QOR_LOG_ERROR(widget << " sprite not created, unknown sprite definition: " << (name != nullptr ? name : "(none)"));
    return sprite;
}

// Looks the definition up without creating a sprite, so a widget can be refused before anything is
// allocated.
bool hasKnownSprite(const TiXmlElement* element, const char* child, const char* widget)
{
    const char* name = xmlChildText(element, child);
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    if (name == nullptr || sprites == nullptr || sprites->find(name) == nullptr) {
        QOR_LOG_ERROR(widget << " skipped: no known \"" << child << "\", sprite: " << (name != nullptr ? name : "(none)"));
        return false;
    }
    return true;
}

void subscribePointer(GraphicObject* object, EventRouter* router)
{
    if (router == nullptr)
        return;
    EventReceiver* receiver = object;
    // Types already listened to are skipped, so calling this twice does not deliver events twice.
    // unsubscribePointer has to name the same four types, or a listener would stay behind on the
    // router.
    for (TypeId type : {MouseMoveEvent::sTypeId, MouseButtonPressEvent::sTypeId, MouseButtonReleaseEvent::sTypeId,
                        MouseButtonDragEvent::sTypeId})
        if (!router->hasListener(type, receiver))
            router->addListener(type, receiver, GraphicObject::pointerListener(type));
    object->setHearsHandled(true);
}

void unsubscribePointer(GraphicObject* object, EventRouter* router)
{
    if (router == nullptr)
        return;
    EventReceiver* receiver = object;
    for (TypeId type : {MouseMoveEvent::sTypeId, MouseButtonPressEvent::sTypeId, MouseButtonReleaseEvent::sTypeId,
                        MouseButtonDragEvent::sTypeId})
        router->removeListener(type, receiver);
}

// Gives the fallback for a zero, infinite or NaN denominator.
float safeDivide(float numerator, float denominator, float fallback)
{
    if (denominator == 0.0f || !std::isfinite(denominator))
        return fallback;
    const float result = numerator / denominator;
    // A finite denominator can still fail: 1e30 divided by 1e-30 overflows a float, and a NaN
    // numerator stays NaN.
    return std::isfinite(result) ? result : fallback;
}

} // namespace qor::gui::widget
