/*
 * Switches from one scene to another, either directly or through a transition effect. Without an
 * effect id, execute hides and disables one scene, shows and enables the other, and finishes. With
 * one, the effect receives the scene ids and makes the change; the action then finishes at once
 * or, if it blocks the queue, stays running until update sees that the effect has ended.
 */
#include "GameActionLinkScene.h"

#include "EffectRegistry.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

namespace {

// Gives null when the manager, the scene manager or the scene is missing. The warning is logged
// here, so callers need only skip a null result.
PAScene* findScene(const std::string& id)
{
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr;
    if (scene == nullptr)
        QOR_LOG_WARN("Linked scene not found, skipped, scene: " << id);
    return scene;
}

} // namespace

void GameActionLinkScene::reset()
{
    GameAction::reset();
    mSceneIdShow.clear();
    mSceneIdHide.clear();
    mShowModal = false;
    mEffectId.clear();
    mParameters.clear();
    mBlockActionQueue = false;
}

void GameActionLinkScene::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("sceneIdShow", &mSceneIdShow);
    reader.read("sceneIdHide", &mSceneIdHide);
    reader.read("showModal", &mShowModal);
    reader.read("effectId", &mEffectId);
    reader.read("parameters", &mParameters);
    reader.read("blockActionQueue", &mBlockActionQueue);
}

void GameActionLinkScene::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "sceneIdShow", mSceneIdShow.c_str());
    xmlAddChildText(element, "sceneIdHide", mSceneIdHide.c_str());
    xmlAddChildText(element, "effectId", mEffectId.c_str());
    xmlAddChildText(element, "parameters", mParameters.c_str());
    xmlAddChildText(element, "showModal", formatInt(mShowModal ? 1 : 0));
    xmlAddChildText(element, "blockActionQueue", formatInt(mBlockActionQueue ? 1 : 0));
}

void GameActionLinkScene::execute()
{
    QOR_LOG_INFO("Executing Action LinkScene");
    QOR_LOG_COMPONENT("LinkScene");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("sceneIdShow: " << mSceneIdShow);
        QOR_LOG_DEBUG("sceneIdHide: " << mSceneIdHide);
        QOR_LOG_DEBUG("showModal: " << (mShowModal ? 1 : 0));
    }
    mRunning = false;
    mFinished = false;
    // This branch returns before the direct switch below; running both would change the scenes
    // ahead of the transition.
    if (!mEffectId.empty()) {
        // The transition performs the link itself.
        EffectRegistry::Arguments arguments{const_cast<char*>(mSceneIdHide.c_str()),
                                            const_cast<char*>(mSceneIdShow.c_str()), &mShowModal,
                                            const_cast<char*>(mParameters.c_str())};
        // The effect id serves as both the effect's name and its tag. update asks isEffectPlaying
        // with the same pair, so the two calls must be kept in step.
        EffectRegistry::instance()->playFromData(mEffectId.c_str(), EffectShape::SceneLink, {getName(), mFile.c_str()},
                                                 mEffectId.c_str(), true, &arguments);
        // An action that is running but not finished stays at the front of its layer's queue,
        // which holds back the actions behind it.
        if (mBlockActionQueue)
            mRunning = true;
        else
            finish();
        return;
    }
    // Hiding comes before showing, so if both ids name the same scene it ends up visible and
    // enabled. Either id may be empty to leave out its half.
    if (!mSceneIdHide.empty())
        if (PAScene* scene = findScene(mSceneIdHide)) {
            scene->setVisible(false);
            scene->setEnabled(false);
        }
    if (!mSceneIdShow.empty())
        if (PAScene* scene = findScene(mSceneIdShow)) {
            scene->setVisible(true);
            scene->setEnabled(true);
            // Set in both directions: with showModal false, a scene that was modal before stops
            // being so.
            if (Scene* engine = scene->getEngineScene())
                engine->setModal(mShowModal);
        }
    finish();
}

void GameActionLinkScene::update(float)
{
    // The queue calls update right after execute, even for an action that has just finished. Paths
    // that do not block leave mRunning unset, so they do not finish a second time here.
    if (mRunning && !EffectRegistry::instance()->isEffectPlaying(mEffectId.c_str(), mEffectId.c_str()))
        finish();
}

} // namespace qor::pa
