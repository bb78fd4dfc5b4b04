/*
 * Waits for a time drawn at random between two bounds. start() draws it, update() runs it down
 * through advanceTimed(), and saveState() writes a different element once the draw is made.
 */
#include "ActionWaitRandom.h"

#include "ActionStateXml.h"
#include "LogManager.h"
#include "Random.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <utility>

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
    // The bounds are stored as given, so the minimum must not be above the maximum; only
    // loadState() puts them in order.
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
    // The generator needs its lower bound not above the upper one.
    if (mMinDuration > mMaxDuration) {
        QOR_LOG_COMPONENT("ActionManager");
        QOR_LOG_ERROR("ActionWaitRandom: min-duration above max-duration, bounds swapped, min: "
                      << mMinDuration << ", max: " << mMaxDuration);
        // A file with minimum 5 and maximum 2 becomes a wait of 2 to 5.
        std::swap(mMinDuration, mMaxDuration);
    }
    return true;
}

void ActionWaitRandom::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    // Once started it is saved as a plain wait with the drawn duration, so a load keeps that time
    // instead of drawing again.
    element->SetValue(mStarted ? "action-wait" : "action-wait-random");
    appendStateText(element, "duration", formatFloat(mDuration));
    appendStateText(element, "min-duration", formatFloat(mMinDuration));
    appendStateText(element, "max-duration", formatFloat(mMaxDuration));
}

} // namespace qor
