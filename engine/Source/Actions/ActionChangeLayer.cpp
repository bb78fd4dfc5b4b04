/*
 * Moves an object to another layer of the container that holds it, within a single update that
 * uses no time. setup() or loadState() supplies the object and the layer, and update() finishes
 * the node whether or not anything was moved.
 */
#include "ActionChangeLayer.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionChangeLayer::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mValue = 0;
}

bool ActionChangeLayer::refersTo(const void* target) const
{
    // The null check keeps a node without an object from matching a null target.
    return mObject != nullptr && target == mObject;
}

void ActionChangeLayer::setup(GraphicObject* object, std::uint32_t layer)
{
    mObject = object;
    mValue = layer;
    setInitialized();
}

float ActionChangeLayer::update(float, bool)
{
    // Only a missing object is warned about; an object that is in no container is quietly left as
    // it is.
    if (mObject == nullptr)
        warnMissing("ActionChangeLayer", "object");
    else if (LayeredContainer<GraphicObject>* parent = mObject->getParent())
        parent->moveToLayer(mObject, mValue);
    finish(true);
    return 0.0f;
}

const char* ActionChangeLayer::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionChangeLayer::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateUInt(element, "layer", &mValue);
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionChangeLayer", element, "object-scene-id", "object-id");
    return true;
}

void ActionChangeLayer::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-change-layer");
    appendStateText(element, "layer", formatUInt(mValue));
    saveObjectTarget(element, mObject);
}

} // namespace qor
