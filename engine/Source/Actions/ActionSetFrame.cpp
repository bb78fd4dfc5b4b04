/*
 * Sets a sprite's frame after a delay. update lets advanceTimed count the delay and sets the frame
 * in the call where the action becomes done; the time used is returned in either case. The sprite
 * is borrowed and may be missing, which gives a warning at the end of the delay.
 */
#include "ActionSetFrame.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "Sprite.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionSetFrame::reset()
{
    ActionNode::reset();
    rearmWarning();
    mSprite = nullptr;
    mDelay = 0.0f;
    mFrame = 0;
}

bool ActionSetFrame::refersTo(const void* target) const
{
    // The null test keeps an unset sprite from matching a null target, and the cast compares the
    // GraphicObject address.
    return mSprite != nullptr && target == static_cast<const GraphicObject*>(mSprite);
}

void ActionSetFrame::setup(Sprite* sprite, std::int32_t frame, float delay)
{
    mSprite = sprite;
    mFrame = frame;
    mDelay = delay;
    setInitialized();
}

float ActionSetFrame::update(float dt, bool force)
{
    const float used = advanceTimed(dt, mDelay, force);
    if (!isDone())
        return used;
    if (mSprite == nullptr)
        warnMissing("ActionSetFrame", "sprite");
    else
        mSprite->setFrame(mFrame);
    return used;
}

bool ActionSetFrame::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateFloat(element, "delay", &mDelay);
    readStateInt(element, "frame", &mFrame);
    mSprite = targetAs<Sprite>(findObjectTarget(element));
    // The load still succeeds without a sprite, so the delay is kept.
    if (mSprite == nullptr)
        warnNotFound("ActionSetFrame", element, "object-scene-id", "object-id");
    return true;
}

void ActionSetFrame::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-set-frame");
    appendStateText(element, "delay", formatFloat(mDelay));
    appendStateText(element, "frame", formatInt(mFrame));
    saveObjectTarget(element, mSprite);
}

} // namespace qor
