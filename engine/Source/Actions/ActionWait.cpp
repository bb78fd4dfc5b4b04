/*
 * Lets a fixed time pass: setup() stores the duration, update() hands it to advanceTimed(), and
 * loadState() and saveState() carry it through XML.
 */
#include "ActionWait.h"

#include "ActionStateXml.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionWait::reset()
{
    ActionNode::reset();
    mDuration = 0.0f;
}

void ActionWait::setup(float duration)
{
    mDuration = duration;
    setInitialized();
}

float ActionWait::update(float dt, bool force)
{
    return advanceTimed(dt, mDuration, force);
}

bool ActionWait::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateFloat(element, "duration", &mDuration);
    return true;
}

void ActionWait::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    // Set after the base has saved, so that this element name is the one that stays.
    element->SetValue("action-wait");
    appendStateText(element, "duration", formatFloat(mDuration));
}

} // namespace qor
