#include "ActionEnable.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionEnable::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mValue = false;
}

bool ActionEnable::refersTo(const void* target) const
{
    return mObject != nullptr && target == mObject;
}

void ActionEnable::setup(GraphicObject* object, bool enabled)
{
    mObject = object;
    mValue = enabled;
    setInitialized();
}

float ActionEnable::update(float, bool)
{
    if (mObject == nullptr)
        warnMissing("ActionEnable", "object");
    else
        mObject->setEnabled(mValue);
    finish(true);
    return 0.0f;
}

const char* ActionEnable::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionEnable::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateBool(element, "enabled", &mValue);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionEnable", element, "object-scene-id", "object-id");
    return true;
}

void ActionEnable::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-enable");
    appendStateText(element, "enabled", formatInt(mValue ? 1 : 0));
    saveObjectTarget(element, mObject);
}

} // namespace qor
