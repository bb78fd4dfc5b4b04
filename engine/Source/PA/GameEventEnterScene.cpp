/*
 * Reacts to scenes being entered, either one named scene or any scene when no id is set. activate
 * puts listeners on the scenes, and handle offers the source scene's id to the condition before
 * checking the type filter and running the actions.
 */
#include "GameEventEnterScene.h"

#include "EnterSceneEvent.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

namespace {

// Gives null when either manager is missing, which activate takes as nothing to subscribe to.
PASceneManager* sceneManager()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getSceneManager() : nullptr;
}

} // namespace

void GameEventEnterScene::reset()
{
    GameEventReceiver::reset();
    mSceneId.clear();
    mType.clear();
}

void GameEventEnterScene::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    const XmlFieldReader reader(element);
    reader.read("sceneId", &mSceneId);
    reader.read("type", &mType);
}

void GameEventEnterScene::activate(PAItem*)
{
    setReceiving(false);
    PASceneManager* scenes = sceneManager();
    if (scenes == nullptr)
        return;
    if (mSceneId.empty()) {
        // Listeners go on the scenes the manager holds at this moment; a scene added later gets
        // none from this call.
        scenes->forEachScene([this](PAScene& scene) {
            scene.addListener(EnterSceneEvent::sTypeId, this, &GameEventReceiver::eventCallback);
        });
        return;
    }
    if (PAScene* scene = scenes->getScene(mSceneId))
        scene->addListener(EnterSceneEvent::sTypeId, this, &GameEventReceiver::eventCallback);
    else
        QOR_LOG_WARN("Game event's scene not found; it never fires, scene: " << mSceneId);
}

bool GameEventEnterScene::handle(const Event* event)
{
    if (event == nullptr || event->getType() != EnterSceneEvent::sTypeId)
        return false;
    const PAScene* shown = sourceScene(event);
    ExpressionEvaluator::Variables& variables = scratchVariables();
    // Clearing drops values left by an earlier evaluation, so the condition sees sentScene alone.
    // It is an empty string when the source scene is unknown.
    variables.clear();
    variables["sentScene"] = shown != nullptr ? shown->getId() : std::string();
    mTriggered = passesCondition(&variables);
    if (!mTriggered)
        return false;
    logReceived("EnterScene");
    QOR_LOG_COMPONENT("EnterScene");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("sceneId: " << mSceneId);
    }
    // An empty type lets every scene through. With type "menu" and an entered scene of type
    // "puzzle", the return below leaves mTriggered at the true that passesCondition gave.
    if (!mType.empty()) {
        // Another type counts as happened for steps and rules, without actions.
        if (shown == nullptr || shown->getType() != mType)
            return false;
    }
    mTriggered = true;
    runActions();
    return false;
}

} // namespace qor::pa
