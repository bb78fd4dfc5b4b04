/*
 * Removes a scene from the scene manager at once and frees it after the action pass. apply() gives
 * up the node's pointer and passes the scene to deleteScene(), which queues freeScene(); start()
 * or an early forced update() sets this off.
 */
#include "ActionDeleteScene.h"

#include "ActionManager.h"
#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Scene.h"
#include "SceneManager.h"

#include <tinyxml.h>

namespace qor {
namespace {

void freeScene(void* argument)
{
    auto* scene = static_cast<Scene*>(argument);
    ActionTargetWatch::stopEffectsReferringTo(scene);
    // Effects may act on the scene's objects without naming the scene. The list is read from the
    // scene, so this has to come before the delete.
    for (GraphicObject* object : scene->getObjects())
        ActionTargetWatch::stopEffectsReferringTo(object);
    delete scene;
}

} // namespace

void ActionDeleteScene::deleteScene(Scene* scene)
{
    if (scene == nullptr)
        return;
    SceneManager* scenes = SceneManager::instance();
    // A scene the manager does not hold is not removed from it, but is still freed.
    if (scenes != nullptr && scenes->LayeredContainer<Scene>::contains(scene))
        scenes->remove(scene);
    ActionManager::instance()->runAfterPass(&freeScene, scene);
}

void ActionDeleteScene::reset()
{
    ActionNode::reset();
    rearmWarning();
    mScene = nullptr;
}

void ActionDeleteScene::setup(Scene* scene)
{
    mScene = scene;
    setInitialized();
}

void ActionDeleteScene::apply()
{
    // Cleared before the delete is queued, so this node no longer refers to the scene when it is
    // freed. A null scene passes through without a warning.
    Scene* scene = mScene;
    mScene = nullptr;
    deleteScene(scene);
    finish(true);
}

void ActionDeleteScene::start()
{
    ActionNode::start();
    apply();
}

float ActionDeleteScene::update(float, bool force)
{
    if (force && !isDone())
        apply();
    return 0.0f;
}

bool ActionDeleteScene::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    mScene = findSceneTarget(element);
    if (mScene == nullptr)
        warnNotFound("ActionDeleteScene", element, nullptr, "scene-id");
    return true;
}

void ActionDeleteScene::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-delete-scene");
    saveSceneTarget(element, mScene);
}

} // namespace qor
