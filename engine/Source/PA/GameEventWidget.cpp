/*
 * Runs game actions when a GUI widget sends the event type given in mKind. The widget is found by
 * id in the scene tree, and mSource points to it while the subscription lasts. That pointer is
 * dropped on reset or when the widget is destroyed, and it is looked up afresh after a game load.
 */
#include "GameEventWidget.h"

#include "GameActionManager.h"
#include "LogManager.h"
#include "PAManager.h"
#include "SceneManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameEventWidget::reset()
{
    GameEventReceiver::reset();
    mWidgetId.clear();
    unsubscribe();
}

void GameEventWidget::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    XmlFieldReader(element).read(mKind.idElement, &mWidgetId);
}

void GameEventWidget::activate(PAItem*)
{
    setReceiving(false);
    subscribe();
}

void GameEventWidget::subscribe()
{
    // Leaves the previous widget first, so that a repeated call does not register twice.
    unsubscribe();
    SceneManager* scenes = SceneManager::instance();
    GraphicObject* object = scenes != nullptr ? scenes->findObjectRecursive(mWidgetId.c_str()) : nullptr;
    // The type id must be equal, so a widget of a derived type with its own id is refused.
    if (object == nullptr || object->getTypeId() != mKind.widgetType) {
        QOR_LOG_WARN("Game event's widget not found; it never fires, " << mKind.idElement << ": " << mWidgetId);
        return;
    }
    mSource = object;
    mSource->addListener(mKind.eventType, this, &GameEventReceiver::eventCallback);
    mSource->addDestroyWatcher(this);
}

void GameEventWidget::unsubscribe()
{
    if (mSource == nullptr)
        return;
    mSource->removeListener(mKind.eventType, this);
    mSource->removeDestroyWatcher(this);
    mSource = nullptr;
}

void GameEventWidget::onRouterDestroyed(EventRouter* router)
{
    // The router is going away, so the pointer is just forgotten; a later unsubscribe must not
    // touch it.
    if (router == mSource)
        mSource = nullptr;
}

void GameEventWidget::onGameLoaded()
{
    // The receiving flag is put back after the new subscription, so a receiver that was switched
    // off stays off.
    const bool receiving = isReceiving();
    subscribe();
    setReceiving(receiving);
}

bool GameEventWidget::handle(const Event* event)
{
    if (event == nullptr || event->getType() != mKind.eventType)
        return false;
    // A blocking action of the same layer is in progress: ignored.
    PAManager* manager = PAManager::peekInstance();
    GameActionManager* queues = manager != nullptr ? manager->getGameActionManager() : nullptr;
    // Returning here leaves mTriggered as the previous event set it.
    if (queues != nullptr && queues->isLayerBusy(mLogicLayer))
        return false;
    mTriggered = passesCondition(nullptr);
    if (!mTriggered)
        return false;
    logReceived(mKind.name);
    QOR_LOG_COMPONENT(mKind.name);
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG(mKind.idElement << ": " << mWidgetId);
    }
    runActions();
    return false;
}

} // namespace qor::pa
