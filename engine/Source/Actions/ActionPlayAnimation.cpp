/*
 * Switches a sprite to an animation and plays it once a delay has run out. update counts the delay
 * through advanceTimed and touches the sprite only when that leaves the action done, so a missing
 * sprite is noticed at the end of the delay and not before. The sprite is borrowed.
 */
#include "ActionPlayAnimation.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Sprite.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionPlayAnimation::reset()
{
    ActionNode::reset();
    rearmWarning();
    mSprite = nullptr;
    mDelay = 0.0f;
    mAnimationId.clear();
}

bool ActionPlayAnimation::refersTo(const void* target) const
{
    // The cast matters because target is untyped: a Sprite pointer and its GraphicObject base need
    // not hold the same address.
    return mSprite != nullptr && target == static_cast<const GraphicObject*>(mSprite);
}

void ActionPlayAnimation::setup(Sprite* sprite, const char* animationId, float delay)
{
    mSprite = sprite;
    mAnimationId.assign(animationId != nullptr ? animationId : "");
    mDelay = delay;
    setInitialized();
}

float ActionPlayAnimation::update(float dt, bool force)
{
    const float used = advanceTimed(dt, mDelay, force);
    if (!isDone())
        return used;
    if (mSprite == nullptr) {
        warnMissing("ActionPlayAnimation", "sprite");
    } else {
        // The animation is chosen before play, so play acts on the new one.
        mSprite->setAnimation(mAnimationId.c_str());
        mSprite->play();
    }
    return used;
}

bool ActionPlayAnimation::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateFloat(element, "delay", &mDelay);
    readStateString(element, "animation-id", &mAnimationId);
    mSprite = targetAs<Sprite>(findObjectTarget(element));
    if (mSprite == nullptr)
        warnNotFound("ActionPlayAnimation", element, "object-scene-id", "object-id");
    return true;
}

void ActionPlayAnimation::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-play-animation");
    appendStateText(element, "delay", formatFloat(mDelay));
    appendStateText(element, "animation-id", mAnimationId.c_str());
    saveObjectTarget(element, mSprite);
}

} // namespace qor
