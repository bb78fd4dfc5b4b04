#include "GameEventSliderChanged.h"

#include "GUI/SliderEvent.h"
#include "GUI/SliderBar.h"
#include "GameActionManager.h"
#include "LogManager.h"
#include "PAManager.h"
#include "SceneManager.h"
#include "XmlElements.h"

#include <tinyxml.h>

namespace qor::pa {

void GameEventSliderChanged::reset()
{
    GameEventReceiver::reset();
    mSliderId.clear();
    unsubscribe();
}

void GameEventSliderChanged::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (const char* text = xmlChildText(element, "sliderId"))
        mSliderId = text;
}

void GameEventSliderChanged::activate(PAItem*)
{
    setReceiving(false);
    subscribe();
}

void GameEventSliderChanged::subscribe()
{
    unsubscribe();
    SceneManager* scenes = SceneManager::instance();
    GraphicObject* object = scenes != nullptr ? scenes->findObjectRecursive(mSliderId.c_str()) : nullptr;
    if (object == nullptr || object->getTypeId() != gui::SliderBar::sTypeId) {
        QOR_LOG_WARN("Game event's widget not found; it never fires, sliderId: " << mSliderId);
        return;
    }
    mSource = object;
    mSource->addListener(gui::SliderEvent::sTypeId, this, &GameEventReceiver::eventCallback);
    mSource->addDestroyWatcher(this);
}

void GameEventSliderChanged::unsubscribe()
{
    if (mSource == nullptr)
        return;
    mSource->removeListener(gui::SliderEvent::sTypeId, this);
    mSource->removeDestroyWatcher(this);
    mSource = nullptr;
}

void GameEventSliderChanged::onRouterDestroyed(EventRouter* router)
{
    if (router == mSource)
        mSource = nullptr;
}

void GameEventSliderChanged::onGameLoaded()
{
    const bool receiving = isReceiving();
    subscribe();
    setReceiving(receiving);
}

bool GameEventSliderChanged::handle(const Event* event)
{
    if (event == nullptr || event->getType() != gui::SliderEvent::sTypeId)
        return false;
    // A blocking action of the same layer is in progress: ignored.
    PAManager* manager = PAManager::peekInstance();
    GameActionManager* queues = manager != nullptr ? manager->getGameActionManager() : nullptr;
    if (queues != nullptr && queues->isLayerBusy(mLogicLayer))
        return false;
    mTriggered = passesCondition(nullptr);
    if (!mTriggered)
        return false;
    logReceived("SliderChanged");
    QOR_LOG_COMPONENT("SliderChanged");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("sliderId: " << mSliderId);
    }
    runActions();
    return false;
}

} // namespace qor::pa
