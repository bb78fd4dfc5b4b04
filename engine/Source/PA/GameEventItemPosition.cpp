/*
 * Fires on position changes in one of two modes. With an area item set, handle tests whether the
 * watched items overlap the area; without one, it compares the moved coordinates with the X and Y
 * bounds. activate subscribes to the watched items and, in area mode, to the area as well, so a
 * move on either side repeats the test. A condition, when present, is checked before both modes.
 * Each hit goes through fireFor, which sets the inherited item id and runs the actions.
 */
#include "GameEventItemPosition.h"

#include "Geometry.h"
#include "GameEventItemProperty.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "PositionChangedEvent.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <limits>
#include <vector>

namespace qor::pa {
namespace {

// An empty id or a missing manager gives null, so callers handle an unset id and an unknown item
// in the same way.
PAItem* findItem(const std::string& id)
{
    PAManager* manager = PAManager::peekInstance();
    PASceneManager* scenes = manager != nullptr ? manager->getSceneManager() : nullptr;
    return scenes != nullptr && !id.empty() ? scenes->findItem(id.c_str(), false) : nullptr;
}

// A polygon's points are fractions of the object's size, so its rectangle
// ignores scale and rotation; without one the turned, scaled bounds count.
Rect4 itemRectangle(const GraphicObject& object)
{
    if (!object.hasCollisionPolygon()) {
        Rect bounds;
        object.getBounds(&bounds);
        return {bounds.left, bounds.top, bounds.right, bounds.bottom};
    }
    // The minimums start at the largest float and the maximums at the lowest, so the first point
    // replaces all four. lowest() is needed because min() is the smallest positive float and would
    // be wrong for negative points.
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    for (const Vector2& p : object.getCollisionPolygon()) {
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
    }
    const float width = object.getWidth();
    const float height = object.getHeight();
    // The hotspot is a fraction of the size, so this finds the left edge. With x 100, width 40 and
    // hotspot 0.5 the edge is at 80, and polygon points from 0.25 to 0.75 then span 90 to 110.
    const float originX = object.getX() - object.getHotspotX() * width;
    const float originY = object.getY() - object.getHotspotY() * height;
    return {originX + minX * width, originY + minY * height, originX + maxX * width, originY + maxY * height};
}

} // namespace

void GameEventItemPosition::reset()
{
    GameEventReceiver::reset();
    mItemId.clear();
    mTag.clear();
    mAreaItemId.clear();
    mXRange = mYRange = false;
    mXMinValue = mYMinValue = mXMaxValue = mYMaxValue = 0.0f;
    mNot = false;
    releaseKey(mTemplate);
}

void GameEventItemPosition::load(TiXmlElement* element)
{
    GameEventReceiver::load(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    for (auto [name, field] : {std::pair{"itemId", &mItemId}, std::pair{"tag", &mTag},
                               std::pair{"areaItemId", &mAreaItemId}})
        reader.read(name, field);
    // Cleared here as well as in reset, so loading again does not keep an axis switched on by an
    // earlier element. The bound values themselves keep what they had.
    mXRange = mYRange = false;
    // Both bounds of an axis share one flag, so either of them turns the axis on, and the other
    // keeps its current value. After a reset, XMaxValue 300 alone gives the range 0 to 300.
    const struct {
        const char* name;
        float* value;
        bool* axis;
    } bounds[] = {{"XMinValue", &mXMinValue, &mXRange},
                  {"XMaxValue", &mXMaxValue, &mXRange},
                  {"YMinValue", &mYMinValue, &mYRange},
                  {"YMaxValue", &mYMaxValue, &mYRange}};
    // A bound's element switches its axis on even without a number.
    for (const auto& bound : bounds)
        if (reader.has(bound.name)) {
            *bound.axis = true;
            reader.read(bound.name, bound.value);
        }
    reader.read("not", &mNot);
}

void GameEventItemPosition::activate(PAItem*)
{
    setReceiving(false);
    subscribeTyped(PositionChangedEvent::sTypeId, mItemId, mTag, &makePropertyCarrier<PositionChangedEvent>,
                   mTemplate);
    if (mAreaItemId.empty())
        return;
    // Moving the area re-runs the test too.
    if (PAItem* area = findItem(mAreaItemId))
        area->addListener(PositionChangedEvent::sTypeId, this, &GameEventReceiver::eventCallback);
    else
        QOR_LOG_WARN("Position event's area item not found; it never fires, areaItemId: " << mAreaItemId);
}

bool GameEventItemPosition::handle(const Event* event)
{
    if (event == nullptr || event->getType() != PositionChangedEvent::sTypeId)
        return false;
    // A failed condition ends the call before either mode is tried. The variables are cleared
    // first so that the condition sees sentItem alone.
    if (mCondition != nullptr) {
        ExpressionEvaluator::Variables& variables = scratchVariables();
        variables.clear();
        variables["sentItem"] = sourceItemId(event);
        mTriggered = passesCondition(&variables);
        if (!mTriggered)
            return false;
    }
    // The event's own coordinates are not used in this mode. The mover may be the area itself, so
    // both rectangles are read from the objects instead.
    if (!mAreaItemId.empty()) {
        PAItem* area = findItem(mAreaItemId);
        if (area == nullptr) {
            QOR_LOG_WARN("Position event's area item not found, skipped, areaItemId: " << mAreaItemId);
            return false;
        }
        std::vector<PAItem*> items;
        // The item id takes precedence over the tag. With a tag, each item that carries it is
        // tested and not just the one that moved, so a single move can fire several times.
        if (!mItemId.empty()) {
            if (PAItem* item = findItem(mItemId))
                items.push_back(item);
            else
                QOR_LOG_WARN("Position event's item not found, skipped, item: " << mItemId);
        } else if (!mTag.empty()) {
            PAManager* manager = PAManager::peekInstance();
            TagRegistry* registry = manager != nullptr ? manager->getTagRegistry() : nullptr;
            if (const TagRegistry::ItemMap* tagged = registry != nullptr ? registry->findTagEntry(mTag) : nullptr)
                for (const auto& entry : *tagged)
                    items.push_back(entry.first);
        }
        // This walks a copied list, so actions started by fireFor can add or remove tag entries
        // without upsetting the iteration.
        for (PAItem* item : items) {
            // Comparing the two flags with != inverts the test when mNot is set: an overlap fires
            // without it, and a missing overlap fires with it.
            mTriggered = overlapsArea(area, item) != mNot;
            if (mTriggered)
                fireFor(*item);
        }
        return false;
    }
    const auto* moved = static_cast<const PositionChangedEvent*>(event);
    // An axis without bounds counts as passed, and both ends of a range are included. mNot inverts
    // each axis by itself, so with both axes on, both coordinates must lie outside. With X 0 to
    // 100, Y 0 to 50 and mNot set, the point 150, 20 fails and 150, 80 passes.
    bool xOk = true;
    if (mXRange)
        xOk = (mXMinValue <= moved->mX && moved->mX <= mXMaxValue) != mNot;
    bool yOk = true;
    if (mYRange)
        yOk = (mYMinValue <= moved->mY && moved->mY <= mYMaxValue) != mNot;
    // At least one axis must be switched on; otherwise the two defaults of true would let every
    // move fire.
    mTriggered = (mXRange || mYRange) && xOk && yOk;
    if (!mTriggered)
        return false;
    if (const PAItem* item = sourceItem(event))
        fireFor(*item);
    else
        QOR_LOG_WARN("Position event without its moved item, skipped");
    return false;
}

bool GameEventItemPosition::overlapsArea(PAItem* area, PAItem* item) const
{
    // Both items are marked as changed before the test, whatever its result and even when one has
    // no graphic object.
    PASavingManager::instance()->markItemChanged(area);
    PASavingManager::instance()->markItemChanged(item);
    const GraphicObject* areaObject = area->peekGraphicObject();
    const GraphicObject* itemObject = item->peekGraphicObject();
    if (areaObject == nullptr || itemObject == nullptr)
        return false; // not bound to a scene object: nowhere to overlap
    return rectanglesOverlap(itemRectangle(*areaObject), itemRectangle(*itemObject));
}

void GameEventItemPosition::fireFor(const PAItem& item)
{
    logReceived("ItemPosition");
    QOR_LOG_COMPONENT("ItemPosition");
    {
        QOR_LOG_COMPONENT("EventParameters");
        QOR_LOG_DEBUG("itemId: " << item.getIdString());
        QOR_LOG_DEBUG("areaItemId: " << mAreaItemId);
        QOR_LOG_DEBUG("XMinValue: " << formatFloat(mXMinValue));
        QOR_LOG_DEBUG("XMaxValue: " << formatFloat(mXMaxValue));
        QOR_LOG_DEBUG("YMinValue: " << formatFloat(mYMinValue));
        QOR_LOG_DEBUG("YMaxValue: " << formatFloat(mYMaxValue));
        QOR_LOG_DEBUG("not: " << (mNot ? 1 : 0));
    }
    // Must be set before runActions, so the actions start with the right item. A propagate id
    // replaces the item's own: item "door" with propagate id "room" hands on "room", and without
    // one it hands on "door".
    mInheritedItemId = item.getPropagateId().empty() ? item.getIdString() : item.getPropagateId();
    runActions();
}

} // namespace qor::pa
