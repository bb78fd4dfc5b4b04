/*
 * Runs game actions when a scene becomes visible or hidden, as mValue selects. After load has read
 * the scene id, activate listens on that scene directly, so the scene must already exist; there is
 * no tag route. A matching event must also pass the condition, and mTriggered keeps the outcome
 * for later queries.
 */
#include "GameEventSceneVisible.h"

#include "LogManager.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "StringHelpers.h"
#include "VisiblePropertyChangedEvent.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameEventSceneVisible::reset()
{
    GameEventReceiver::reset();
    mSceneId.clear();
    mValue = false;
}

void GameEventSceneVisible::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    const XmlFieldReader reader(element);
    reader.read("sceneId", &mSceneId);
    reader.read("value", &mValue);
}

void GameEventSceneVisible::activate(PAItem*)
{
    setReceiving(false);
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    PAScene* scene = scenes != nullptr ? scenes->getScene(mSceneId) : nullptr;
    if (scene == nullptr) {
        QOR_LOG_WARN("Game event's scene not found; it never fires, scene: " << mSceneId);
        return;
    }
    scene->addListener(VisiblePropertyChangedEvent::sTypeId, this, &GameEventReceiver::eventCallback);
}

bool GameEventSceneVisible::handle(const Event* event)
{
    if (event == nullptr || event->getType() != VisiblePropertyChangedEvent::sTypeId)
        return false;
    // Only 1 counts as visible. With mValue false, an event value of 0 gives false == false and
    // triggers, while 1 does not.
    mTriggered = (static_cast<const IntEvent*>(event)->mValue == 1) == mValue;
    // The condition is evaluated only after the value has matched, and it can only withdraw the
    // trigger.
    if (mTriggered)
        mTriggered = passesCondition(nullptr);
    if (!mTriggered)
        return false;
    logReceived("SceneVisible");
    QOR_LOG_COMPONENT("SceneVisible");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("sceneId: " << mSceneId);
        QOR_LOG_DEBUG("visible: " << (mValue ? 1 : 0));
    }
    runActions();
    return false;
}

} // namespace qor::pa
