/*
 * Makes a one-shot change between an object and a scene, with the change itself left to the
 * derived class. start does the work through apply, which finishes the action whether or not both
 * targets exist, so update has something to do only when forced before that. Both pointers are
 * borrowed.
 */
#include "ActionObjectSceneChange.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "Scene.h"

#include <string>
#include <tinyxml.h>

namespace qor {

void ActionObjectSceneChange::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mScene = nullptr;
}

bool ActionObjectSceneChange::refersTo(const void* target) const
{
    // The null test comes first because an unset mObject or mScene would otherwise match a null
    // target.
    return target != nullptr && (target == mObject || target == mScene);
}

void ActionObjectSceneChange::setup(GraphicObject* object, Scene* scene)
{
    mObject = object;
    mScene = scene;
    setInitialized();
}

void ActionObjectSceneChange::apply()
{
    if (mObject == nullptr)
        warnMessage((std::string(mName) + ": Object was NULL on start!").c_str());
    else if (mScene == nullptr)
        warnMessage((std::string(mName) + ": Scene was NULL on start!").c_str());
    else
        change(*mObject, *mScene);
    finish(true);
}

void ActionObjectSceneChange::start()
{
    ActionNode::start();
    apply();
}

float ActionObjectSceneChange::update(float, bool force)
{
    // isDone keeps a forced update from making the change a second time after start.
    if (force && !isDone())
        apply();
    return 0.0f;
}

const char* ActionObjectSceneChange::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionObjectSceneChange::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    mObject = findObjectTarget(element);
    mScene = findSceneTarget(element);
    // A missing target gives a warning but not a failed load; apply then skips the change.
    if (mObject == nullptr)
        warnNotFound(mName, element, "object-scene-id", "object-id");
    else if (mScene == nullptr)
        warnNotFound(mName, element, nullptr, "scene-id");
    return true;
}

void ActionObjectSceneChange::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue(mElement);
    saveObjectTarget(element, mObject);
    saveSceneTarget(element, mScene);
}

} // namespace qor
