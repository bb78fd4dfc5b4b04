#include "ActionWaitRandom.h"

#include "ActionStateXml.h"
#include "Random.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionWaitRandom::reset()
{
    ActionNode::reset();
    mMinDuration = 0.0f;
    mMaxDuration = 0.0f;
    mDuration = 0.0f;
    mStarted = false;
}

void ActionWaitRandom::setup(float minimum, float maximum)
{
    mMinDuration = minimum;
    mMaxDuration = maximum;
    setInitialized();
}

void ActionWaitRandom::start()
{
    ActionNode::start();
    mStarted = true;
    mDuration = Random::instance()->rangeFloat(mMinDuration, mMaxDuration);
}

float ActionWaitRandom::update(float dt, bool force)
{
    return advanceTimed(dt, mDuration, force);
}

bool ActionWaitRandom::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateFloat(element, "duration", &mDuration);
    readStateFloat(element, "max-duration", &mMaxDuration);
    readStateFloat(element, "min-duration", &mMinDuration);
    return true;
}

void ActionWaitRandom::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue(mStarted ? "action-wait" : "action-wait-random");
    appendStateText(element, "duration", formatFloat(mDuration));
    appendStateText(element, "min-duration", formatFloat(mMinDuration));
    appendStateText(element, "max-duration", formatFloat(mMaxDuration));
}

} // namespace qor
