#include "GameEventButtonClicked.h"

#include "GUI/ButtonClickEvent.h"
#include "GUI/Button.h"
#include "GameActionManager.h"
#include "LogManager.h"
#include "PAManager.h"
#include "SceneManager.h"
#include "XmlElements.h"

#include <tinyxml.h>

namespace qor::pa {

void GameEventButtonClicked::reset()
{
    GameEventReceiver::reset();
    mButtonId.clear();
    unsubscribe();
}

void GameEventButtonClicked::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (const char* text = xmlChildText(element, "buttonId"))
        mButtonId = text;
}

void GameEventButtonClicked::activate(PAItem*)
{
    setReceiving(false);
    subscribe();
}

void GameEventButtonClicked::subscribe()
{
    unsubscribe();
    SceneManager* scenes = SceneManager::instance();
    GraphicObject* object = scenes != nullptr ? scenes->findObjectRecursive(mButtonId.c_str()) : nullptr;
    if (object == nullptr || object->getTypeId() != gui::Button::sTypeId) {
        QOR_LOG_WARN("Game event's widget not found; it never fires, buttonId: " << mButtonId);
        return;
    }
    mSource = object;
    mSource->addListener(gui::ButtonClickEvent::sTypeId, this, &GameEventReceiver::eventCallback);
    mSource->addDestroyWatcher(this);
}

void GameEventButtonClicked::unsubscribe()
{
    if (mSource == nullptr)
        return;
    mSource->removeListener(gui::ButtonClickEvent::sTypeId, this);
    mSource->removeDestroyWatcher(this);
    mSource = nullptr;
}

void GameEventButtonClicked::onRouterDestroyed(EventRouter* router)
{
    if (router == mSource)
        mSource = nullptr;
}

void GameEventButtonClicked::onGameLoaded()
{
    const bool receiving = isReceiving();
    subscribe();
    setReceiving(receiving);
}

bool GameEventButtonClicked::handle(const Event* event)
{
    if (event == nullptr || event->getType() != gui::ButtonClickEvent::sTypeId)
        return false;
    // A blocking action of the same layer is in progress: ignored.
    PAManager* manager = PAManager::peekInstance();
    GameActionManager* queues = manager != nullptr ? manager->getGameActionManager() : nullptr;
    if (queues != nullptr && queues->isLayerBusy(mLogicLayer))
        return false;
    mTriggered = passesCondition(nullptr);
    if (!mTriggered)
        return false;
    logReceived("ButtonClicked");
    QOR_LOG_COMPONENT("ButtonClicked");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("buttonId: " << mButtonId);
    }
    runActions();
    return false;
}

} // namespace qor::pa
