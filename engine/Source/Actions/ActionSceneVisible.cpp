#include "ActionSceneVisible.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Scene.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionSceneVisible::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mValue = false;
}

bool ActionSceneVisible::refersTo(const void* target) const
{
    return mObject != nullptr && target == mObject;
}

void ActionSceneVisible::setup(Scene* scene, bool visible)
{
    mObject = scene;
    mValue = visible;
    setInitialized();
}

float ActionSceneVisible::update(float, bool)
{
    if (mObject == nullptr)
        warnMissing("ActionSceneVisible", "scene");
    else
        mObject->setVisible(mValue);
    finish(true);
    return 0.0f;
}

bool ActionSceneVisible::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateBool(element, "visible", &mValue);
    mObject = findSceneTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionSceneVisible", element, nullptr, "scene-id");
    return true;
}

void ActionSceneVisible::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-scene-visible");
    appendStateText(element, "visible", formatInt(mValue ? 1 : 0));
    saveSceneTarget(element, mObject);
}

} // namespace qor
