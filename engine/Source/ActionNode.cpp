/*
 * Holds the run state of an action node and its saved form. A reset node counts as done and
 * belongs to no graph; start() makes it pending with its clock at zero, and the default update()
 * ends it at once, using no time.
 */
#include "ActionNode.h"

#include "ActionStateXml.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionNode::reset()
{
    mInitialized = false;
    mDone = true;
    mDeltaLeft = -1.0f;
    mGraph = nullptr;
    mElapsedTime = 0.0f;
}

void ActionNode::start()
{
    mDone = false;
    mElapsedTime = 0.0f;
}

float ActionNode::update(float, bool)
{
    mDone = true;
    return 0.0f;
}

float ActionNode::advanceTimed(float dt, float duration, bool force)
{
    mElapsedTime += dt;
    if (force || mElapsedTime >= duration) {
        // Only the time up to the end is used: at 0.9 of 1.0, a dt of 0.25 overshoots by 0.15, so
        // 0.1 is returned.
        const float used = dt - (mElapsedTime - duration);
        mElapsedTime = duration;
        finish(true);
        return used;
    }
    return dt;
}

bool ActionNode::loadState(const TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    readStateBool(element, "initialized", &mInitialized);
    readStateBool(element, "done", &mDone);
    readStateFloat(element, "elapsed-time", &mElapsedTime);
    readStateFloat(element, "delta-left", &mDeltaLeft);
    return true;
}

void ActionNode::saveState(TiXmlElement* element) const
{
    element->SetValue("action-node");
    appendStateText(element, "initialized", formatInt(mInitialized ? 1 : 0));
    appendStateText(element, "done", formatInt(mDone ? 1 : 0));
    appendStateText(element, "elapsed-time", formatFloat(mElapsedTime));
    appendStateText(element, "delta-left", formatFloat(mDeltaLeft));
}

} // namespace qor
