/*
 * Changes a chosen set of properties on each item its targets resolve to, then finishes in the
 * same call. Each field has a state that means "not given", which reset puts in place and apply
 * skips. An action that names only alpha therefore leaves the item's other properties alone.
 */
#include "GameActionSetItemProperty.h"

#include "LogManager.h"
#include "PAItem.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <vector>

namespace qor::pa {

void GameActionSetItemProperty::reset()
{
    GameAction::reset();
    mTargets.reset();
    // Two markers are needed: -1 serves the flags and indexes, while rotation, alpha and
    // coordinates use kNotGiven because -1 can be a real value there.
    mProps.reset(-1, kNotGiven);
    mLocationId = mBlockPick = -1;
    // The priority has its own flag because 0 is a value that can be set, so it cannot also mean
    // "not given".
    mPriorityGiven = false;
    mPriority = 0;
    mCursorId.clear();
    mSceneTooltipTextId.clear();
}

void GameActionSetItemProperty::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    mTargets.load(element);
    mProps.load(element);
    const XmlFieldReader reader(element);
    reader.read("locationId", &mLocationId);
    reader.read("cursorId", &mCursorId);
    reader.read("sceneTooltipTextId", &mSceneTooltipTextId);
    reader.read("blockPick", &mBlockPick);
    // A priority with text is given, 0 when the text is no number.
    const XmlFieldReader::Result priority = reader.read("priority", &mPriority);
    // A priority of "5" is stored as 5 and "high" as 0, both marked as given. Any other result
    // leaves the flag as it was.
    if (priority == XmlFieldReader::Result::Unreadable)
        mPriority = 0;
    if (priority == XmlFieldReader::Result::Read || priority == XmlFieldReader::Result::Unreadable)
        mPriorityGiven = true;
}

void GameActionSetItemProperty::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    mTargets.save(element);
    // The location id is written through mProps by pointer, although load reads it in this class.
    mProps.save(element, kNotGiven, &mLocationId);
    xmlAddChildText(element, "cursorId", mCursorId.c_str());
    xmlAddChildText(element, "sceneTooltipTextId", mSceneTooltipTextId.c_str());
    xmlAddChildText(element, "blockPick", formatInt(mBlockPick));
    // Only a given priority is written: a restored action must not set the
    // item's hint priority it never meant to set.
    if (mPriorityGiven)
        xmlAddChildText(element, "priority", formatUInt(mPriority));
}

void GameActionSetItemProperty::execute()
{
    mRunning = false;
    mFinished = false;
    QOR_LOG_INFO("Executing Action SetItemProperty");
    QOR_LOG_COMPONENT("SetItemProperty");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("itemId: " << mTargets.itemId);
        mProps.logParameters();
        QOR_LOG_DEBUG("priority: " << mPriority);
    }
    std::vector<PAItem*> items;
    mTargets.find(mInheritItemId, items);
    for (PAItem* item : items)
        apply(item);
    finish();
}

// Every change goes through the item's setters, which mark it, fire its
// property event where it has one, and keep what an unbound item cannot
// hand to its object yet.
void GameActionSetItemProperty::apply(PAItem* item) const
{
    const ItemPropertyFields& p = mProps;
    // The flags have three states: -1 leaves the item alone, 1 turns the property on, and any
    // other number, such as 0 or 2, turns it off.
    if (p.visible != -1)
        item->setVisible(p.visible == 1);
    if (p.enabled != -1)
        item->setEnabled(p.enabled == 1);
    if (p.locked != -1)
        item->setLocked(p.locked == 1);
    // Since -1 means "not given", this action cannot set a frame of -1; the same holds for layer,
    // location and state.
    if (p.frame != -1)
        item->setFrame(p.frame);
    if (p.layer != -1)
        item->setLayer(p.layer);
    if (p.rotation != kNotGiven)
        item->setRotation(p.rotation);
    // Two given coordinates go to the item in one call. With x 100 and no y, only setX(100) runs
    // and y stays as it is.
    if (p.x != kNotGiven && p.y != kNotGiven)
        item->setPosition(p.x, p.y);
    else if (p.x != kNotGiven)
        item->setX(p.x);
    else if (p.y != kNotGiven)
        item->setY(p.y);
    if (p.pickable != -1)
        item->setPickable(p.pickable == 1);
    if (p.alpha != kNotGiven)
        item->setAlpha(p.alpha);
    if (mLocationId != -1)
        item->setLocationId(mLocationId);
    if (p.state != -1)
        item->setState(p.state);
    if (p.emit != -1)
        item->setEmitting(p.emit == 1);
    // An empty id means "not given", so the action can replace a cursor id but not clear it; the
    // tooltip text id works alike.
    if (!mCursorId.empty())
        item->setCursorId(mCursorId.c_str());
    if (!mSceneTooltipTextId.empty())
        item->setSceneTooltipTextId(mSceneTooltipTextId.c_str());
    // Tested against 0 rather than 1: a blockPick of 2 blocks picking, whereas a pickable of 2
    // turns pickable off.
    if (mBlockPick != -1)
        item->setBlockPick(mBlockPick != 0);
    if (mPriorityGiven)
        item->setPriority(mPriority);
}

} // namespace qor::pa
