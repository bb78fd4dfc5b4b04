#include "ActionAddObjectToScene.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Scene.h"

#include <tinyxml.h>

namespace qor {

void ActionAddObjectToScene::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mScene = nullptr;
}

bool ActionAddObjectToScene::refersTo(const void* target) const
{
    return target != nullptr && (target == mObject || target == mScene);
}

void ActionAddObjectToScene::setup(GraphicObject* object, Scene* scene)
{
    mObject = object;
    mScene = scene;
    setInitialized();
}

void ActionAddObjectToScene::apply()
{
    if (mObject == nullptr)
        warnMessage("ActionAddObjectToScene: Object was NULL on start!");
    else if (mScene == nullptr)
        warnMessage("ActionAddObjectToScene: Scene was NULL on start!");
    else {
        if (LayeredContainer<GraphicObject>* parent = mObject->getParent())
            parent->remove(mObject);
        mScene->add(mObject, 0);
    }
    finish(true);
}

void ActionAddObjectToScene::start()
{
    ActionNode::start();
    apply();
}

float ActionAddObjectToScene::update(float, bool force)
{
    if (force && !isDone())
        apply();
    return 0.0f;
}

const char* ActionAddObjectToScene::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionAddObjectToScene::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    mObject = findObjectTarget(element);
    mScene = findSceneTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionAddObjectToScene", element, "object-scene-id", "object-id");
    else if (mScene == nullptr)
        warnNotFound("ActionAddObjectToScene", element, nullptr, "scene-id");
    return true;
}

void ActionAddObjectToScene::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-add-object-to-scene");
    saveObjectTarget(element, mObject);
    saveSceneTarget(element, mScene);
}

} // namespace qor
