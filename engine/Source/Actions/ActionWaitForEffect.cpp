/*
 * Waits until the ActionManager no longer has a category with the stored run name. update() asks
 * by name each time, so no pointer to the effect is held.
 */
#include "ActionWaitForEffect.h"

#include "ActionManager.h"
#include "ActionStateXml.h"

#include <tinyxml.h>

namespace qor {

void ActionWaitForEffect::reset()
{
    ActionNode::reset();
    mRunName.clear();
}

void ActionWaitForEffect::setup(const char* runName)
{
    mRunName.assign(runName != nullptr ? runName : "");
    setInitialized();
}

float ActionWaitForEffect::update(float, bool force)
{
    // A name that was never started, or has already ended, finishes the wait at the first update.
    if (force || !ActionManager::instance()->hasCategory(mRunName.c_str()))
        finish(true);
    return 0.0f;
}

bool ActionWaitForEffect::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateString(element, "effect-instance-id", &mRunName);
    return true;
}

void ActionWaitForEffect::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-wait-for-effect");
    appendStateText(element, "effect-instance-id", mRunName.c_str());
}

} // namespace qor
