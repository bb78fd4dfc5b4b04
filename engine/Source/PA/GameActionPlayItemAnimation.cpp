/*
 * Starts or stops the sprite animation of each item its targets resolve to. The target fields,
 * animation id and stop flag come in through load, go back out through save, and are used by
 * execute. The action finishes inside execute, so nothing here waits for the animation to end.
 */
#include "GameActionPlayItemAnimation.h"

#include "LogManager.h"
#include "PAItem.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <vector>

namespace qor::pa {

void GameActionPlayItemAnimation::reset()
{
    GameAction::reset();
    mTargets.reset();
    mAnimationId.clear();
    mStopAnimation = false;
}

void GameActionPlayItemAnimation::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    mTargets.load(element);
    const XmlFieldReader reader(element);
    reader.read("animationId", &mAnimationId);
    reader.read("stopAnimation", &mStopAnimation);
}

void GameActionPlayItemAnimation::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "itemId", mTargets.itemId.c_str());
    xmlAddChildText(element, "animationId", mAnimationId.c_str());
    xmlAddChildText(element, "itemIdMask", mTargets.itemIdMask.c_str());
    xmlAddChildText(element, "tags", mTargets.tags.c_str());
    xmlAddChildText(element, "stopAnimation", formatInt(mStopAnimation ? 1 : 0));
}

void GameActionPlayItemAnimation::execute()
{
    QOR_LOG_INFO("Executing Action PlayItemAnimation");
    QOR_LOG_COMPONENT("PlayItemAnimation");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("itemId: " << mTargets.itemId);
        QOR_LOG_DEBUG("animationId: " << mAnimationId);
        QOR_LOG_DEBUG("stopAnimation: " << (mStopAnimation ? 1 : 0));
    }
    mRunning = false;
    mFinished = false;
    std::vector<PAItem*> items;
    mTargets.find(mInheritItemId, items);
    for (PAItem* item : items) {
        Sprite* sprite = item->getSprite();
        // One target that is no sprite costs only itself: the loop goes on to the remaining items.
        if (sprite == nullptr) {
            QOR_LOG_WARN("playItemAnimation on an item that is not a sprite, skipped, item: " << item->getIdString());
            continue;
        }
        // Stopping wins over the animation id: with stopAnimation 1 and an animationId given, the
        // id is logged but not applied.
        if (mStopAnimation) {
            sprite->stop();
        } else {
            // With an empty id the sprite keeps the animation it has and is just told to play.
            if (!mAnimationId.empty())
                sprite->setAnimation(mAnimationId.c_str());
            sprite->play();
        }
    }
    // Reached with no matching item too, so an empty target list still ends the action.
    finish();
}

} // namespace qor::pa
