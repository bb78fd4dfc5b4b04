/*
 * Starts an animation on a sprite and holds the sequence until it stops playing. start() sets and
 * plays it, update() polls the sprite, and a missing sprite ends the wait instead of blocking it.
 */
#include "ActionWaitForAnimation.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Sprite.h"

#include <tinyxml.h>

namespace qor {

void ActionWaitForAnimation::reset()
{
    ActionNode::reset();
    rearmWarning();
    mSprite = nullptr;
    mAnimationId.clear();
}

bool ActionWaitForAnimation::refersTo(const void* target) const
{
    // The sprite is cast to its base first, because a void pointer compares bare addresses and a
    // base part can lie at another address. The target must therefore be a GraphicObject address
    // too.
    return mSprite != nullptr && target == static_cast<const GraphicObject*>(mSprite);
}

void ActionWaitForAnimation::setup(Sprite* sprite, const char* animationId)
{
    mSprite = sprite;
    mAnimationId.assign(animationId != nullptr ? animationId : "");
    setInitialized();
}

void ActionWaitForAnimation::start()
{
    ActionNode::start();
    if (mSprite == nullptr) {
        warnMissing("ActionWaitForAnimation", "sprite");
        finish(true);
        return;
    }
    mSprite->setAnimation(mAnimationId.c_str());
    mSprite->play();
}

float ActionWaitForAnimation::update(float, bool force)
{
    if (force || mSprite == nullptr || !mSprite->isPlaying())
        finish(true);
    return 0.0f;
}

bool ActionWaitForAnimation::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateString(element, "animation-id", &mAnimationId);
    mSprite = targetAs<Sprite>(findObjectTarget(element));
    // A sprite that isn't found only warns; the load succeeds and update() ends the wait.
    if (mSprite == nullptr)
        warnNotFound("ActionWaitForAnimation", element, "object-scene-id", "object-id");
    return true;
}

void ActionWaitForAnimation::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-wait-for-animation");
    appendStateText(element, "animation-id", mAnimationId.c_str());
    saveObjectTarget(element, mSprite);
}

} // namespace qor
