/*
 * Takes an object out of its container at once, but frees it only after the action pass. start()
 * does the work through apply() and deleteObject(), while update() acts only when the node is
 * forced to its end before it has started.
 */
#include "ActionDeleteObject.h"

#include "ActionManager.h"
#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"

#include <tinyxml.h>

namespace qor {
namespace {

void freeObject(void* argument)
{
    auto* object = static_cast<GraphicObject*>(argument);
    // Effects still pointing at the object must be stopped while it exists, or they would go on
    // with a dangling pointer.
    ActionTargetWatch::stopEffectsReferringTo(object);
    delete object;
}

} // namespace

void ActionDeleteObject::deleteObject(GraphicObject* object)
{
    if (object == nullptr)
        return;
    // Detached first, so that the container does not hold the object while it waits to be freed.
    if (LayeredContainer<GraphicObject>* parent = object->getParent())
        parent->remove(object);
    ActionManager::instance()->runAfterPass(&freeObject, object);
}

void ActionDeleteObject::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
}

void ActionDeleteObject::setup(GraphicObject* object)
{
    mObject = object;
    setInitialized();
}

// Finishes the node even with nothing to delete; only a normal start warns about that, not a
// forced end.
void ActionDeleteObject::apply(bool warn)
{
    if (mObject == nullptr) {
        if (warn)
            warnMessage("ActionDeleteObject: Object was NULL on start!");
    } else {
        GraphicObject* object = mObject;
        mObject = nullptr; // this node no longer holds it
        deleteObject(object);
    }
    finish(true);
}

void ActionDeleteObject::start()
{
    ActionNode::start();
    apply(true);
}

float ActionDeleteObject::update(float, bool force)
{
    if (force && !isDone())
        apply(false);
    return 0.0f;
}

const char* ActionDeleteObject::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionDeleteObject::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionDeleteObject", element, "object-scene-id", "object-id");
    return true;
}

void ActionDeleteObject::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-delete-object");
    saveObjectTarget(element, mObject);
}

} // namespace qor
