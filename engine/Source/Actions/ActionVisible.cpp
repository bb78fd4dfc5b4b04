#include "ActionVisible.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionVisible::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mValue = false;
}

bool ActionVisible::refersTo(const void* target) const
{
    return mObject != nullptr && target == mObject;
}

void ActionVisible::setup(GraphicObject* object, bool visible)
{
    mObject = object;
    mValue = visible;
    setInitialized();
}

float ActionVisible::update(float, bool)
{
    if (mObject == nullptr)
        warnMissing("ActionVisible", "object");
    else
        mObject->setVisible(mValue);
    finish(true);
    return 0.0f;
}

const char* ActionVisible::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionVisible::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateBool(element, "visible", &mValue);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionVisible", element, "object-scene-id", "object-id");
    return true;
}

void ActionVisible::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-visible");
    appendStateText(element, "visible", formatInt(mValue ? 1 : 0));
    saveObjectTarget(element, mObject);
}

} // namespace qor
