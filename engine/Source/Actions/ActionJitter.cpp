/*
 * Shakes an object for a set time by moving it a random step on each update. The steps are
 * relative moves, each drawn between minus and plus the limit of its axis. Both setup() and
 * loadState() make the limits non-negative, which update() relies on when it builds the range.
 */
#include "ActionJitter.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "Random.h"
#include "StringHelpers.h"

#include <tinyxml.h>

#include <cmath>

namespace qor {

void ActionJitter::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mMaxJitter = Vector2();
    mDuration = 0.0f;
}

void ActionJitter::setup(GraphicObject* object, float maxX, float maxY, float duration)
{
    mObject = object;
    // The generator needs its lower bound not above the upper one.
    mMaxJitter = Vector2(std::fabs(maxX), std::fabs(maxY));
    mDuration = duration;
    setInitialized();
}

float ActionJitter::update(float dt, bool force)
{
    if (mObject == nullptr) {
        warnMissing("ActionJitter", "object");
        finish(true);
        return 0.0f;
    }
    Vector2 step;
    // Time advances before the step is chosen, because isDone() below must already tell whether
    // this update is the last.
    const float used = advanceTimed(dt, mDuration, force);
    // The update that ends the shake draws no random values and passes on the step as it was
    // constructed.
    if (!isDone()) {
        // A limit of 3 draws from -3 to 3; a limit of 0 keeps this axis still.
        step.x = Random::instance()->rangeFloat(-mMaxJitter.x, mMaxJitter.x);
        step.y = Random::instance()->rangeFloat(-mMaxJitter.y, mMaxJitter.y);
    }
    mObject->move(step);
    return used;
}

const char* ActionJitter::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionJitter::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateFloat(element, "duration", &mDuration);
    // Saved limits do not go through setup(), so their sign is checked again here: "-4 2" is
    // logged and becomes 4 and 2. Left negative, -4 would give a range from 4 down to -4.
    if (readStateFloatPair(element, "max-jitter", &mMaxJitter.x, &mMaxJitter.y) &&
        (mMaxJitter.x < 0.0f || mMaxJitter.y < 0.0f)) {
        QOR_LOG_COMPONENT("ActionManager");
        QOR_LOG_ERROR("ActionJitter: negative max-jitter taken as its size, value: " << mMaxJitter.x << " "
                                                                                      << mMaxJitter.y);
        mMaxJitter = Vector2(std::fabs(mMaxJitter.x), std::fabs(mMaxJitter.y));
    }
    mObject = findObjectTarget(element);
    if (mObject == nullptr)
        warnNotFound("ActionJitter", element, "object-scene-id", "object-id");
    return true;
}

void ActionJitter::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-jitter");
    appendStateText(element, "duration", formatFloat(mDuration));
    appendStateText(element, "max-jitter", formatVector2(mMaxJitter.x, mMaxJitter.y));
    saveObjectTarget(element, mObject);
}

} // namespace qor
