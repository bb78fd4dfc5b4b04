#include "ActionRemoveObjectFromScene.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Scene.h"

#include <tinyxml.h>

namespace qor {

void ActionRemoveObjectFromScene::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mScene = nullptr;
}

bool ActionRemoveObjectFromScene::refersTo(const void* target) const
{
    return target != nullptr && (target == mObject || target == mScene);
}

void ActionRemoveObjectFromScene::setup(GraphicObject* object, Scene* scene)
{
    mObject = object;
    mScene = scene;
    setInitialized();
}

void ActionRemoveObjectFromScene::apply()
{
    if (mObject == nullptr)
        warnMessage("ActionRemoveObjectFromScene: Object was NULL on start!");
    else if (mScene == nullptr)
        warnMessage("ActionRemoveObjectFromScene: Scene was NULL on start!");
    else if (mScene->LayeredContainer<GraphicObject>::contains(mObject))
        mScene->remove(mObject);
    finish(true);
}

void ActionRemoveObjectFromScene::start()
{
    ActionNode::start();
    apply();
}

float ActionRemoveObjectFromScene::update(float, bool force)
{
    if (force && !isDone())
        apply();
    return 0.0f;
}

const char* ActionRemoveObjectFromScene::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionRemoveObjectFromScene::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    mObject = findObjectTarget(element);
    mScene = findSceneTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionRemoveObjectFromScene", element, "object-scene-id", "object-id");
    else if (mScene == nullptr)
        warnNotFound("ActionRemoveObjectFromScene", element, nullptr, "scene-id");
    return true;
}

void ActionRemoveObjectFromScene::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-remove-object-from-scene");
    saveObjectTarget(element, mObject);
    saveSceneTarget(element, mScene);
}

} // namespace qor
