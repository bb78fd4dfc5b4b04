/*
 * Copies chosen properties from one item to another. A table of flags drives reset, load, save and
 * logging, while copy tests each flag by itself. execute turns the two ids into items, letting the
 * inherited item stand in for one that is left empty, and calls copy when both are found. Some
 * properties need the items' graphic objects, which may be missing even when the items exist.
 */
#include "GameActionCopyItemProperty.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PASavingManager.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {
namespace {

using Flag = bool GameActionCopyItemProperty::*;

// The flags in the order they are read, written and logged.
constexpr std::pair<const char*, Flag> kFlags[] = {
    {"visible", &GameActionCopyItemProperty::mVisible},   {"enabled", &GameActionCopyItemProperty::mEnabled},
    {"locked", &GameActionCopyItemProperty::mLocked},     {"frame", &GameActionCopyItemProperty::mFrame},
    {"rotation", &GameActionCopyItemProperty::mRotation}, {"x", &GameActionCopyItemProperty::mX},
    {"y", &GameActionCopyItemProperty::mY},               {"pickable", &GameActionCopyItemProperty::mPickable},
    {"alpha", &GameActionCopyItemProperty::mAlpha},
};

} // namespace

void GameActionCopyItemProperty::reset()
{
    GameAction::reset();
    mSourceItemId.clear();
    mDestinationItemId.clear();
    // A flag added to the table is reset, loaded, saved and logged without further work, but copy
    // needs a branch of its own for it.
    for (const auto& [name, flag] : kFlags)
        this->*flag = false;
}

void GameActionCopyItemProperty::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("sourceItemId", &mSourceItemId);
    reader.read("destinationItemId", &mDestinationItemId);
    for (const auto& [name, flag] : kFlags)
        reader.read(name, &(this->*flag));
}

void GameActionCopyItemProperty::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "sourceItemId", mSourceItemId.c_str());
    xmlAddChildText(element, "destinationItemId", mDestinationItemId.c_str());
    for (const auto& [name, flag] : kFlags)
        xmlAddChildText(element, name, formatInt(this->*flag ? 1 : 0));
}

void GameActionCopyItemProperty::execute()
{
    QOR_LOG_INFO("Executing Action CopyItemProperty");
    QOR_LOG_COMPONENT("CopyItemProperty");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("sourceItemId: " << mSourceItemId);
        QOR_LOG_DEBUG("destinationItemId: " << mDestinationItemId);
        for (const auto& [name, flag] : kFlags)
            QOR_LOG_DEBUG(name << ": " << (this->*flag ? 1 : 0));
    }
    mRunning = false;
    mFinished = false;
    // Local copies, because the inherited id may replace one of them while the loaded members must
    // stay as they are for save.
    std::string sourceId = mSourceItemId;
    std::string destinationId = mDestinationItemId;
    // The inherited id fills one side at most. With "door" inherited, an empty source and
    // destination "key" copies door to key, and source "key" with an empty destination copies key
    // to door. If both are empty, the source becomes "door", the destination stays empty and
    // nothing is copied.
    if (sourceId.empty())
        sourceId = mInheritItemId;
    else if (destinationId.empty())
        destinationId = mInheritItemId;
    PAItem* source = sourceId.empty() ? nullptr : findPAItem(sourceId.c_str());
    PAItem* destination = destinationId.empty() ? nullptr : findPAItem(destinationId.c_str());
    if (source == nullptr || destination == nullptr)
        QOR_LOG_WARN("copyItemProperty item not found, nothing copied, source: " << sourceId
                                                                                << ", destination: " << destinationId);
    else
        copy(*source, *destination);
    finish();
}

void GameActionCopyItemProperty::copy(PAItem& source, PAItem& destination) const
{
    PASavingManager* saving = PASavingManager::instance();
    GraphicObject* from = source.peekGraphicObject();
    GraphicObject* to = destination.peekGraphicObject();
    // The graphic object's visibility is preferred; the item's own value is used when it has no
    // object.
    if (mVisible)
        destination.setVisible(from != nullptr ? from->isVisible() : source.isVisible());
    if (mEnabled)
        destination.setEnabled(source.isEnabled());
    if (mLocked)
        destination.setLocked(source.isLocked());
    // A source that is not a sprite has no frame to give, so this property alone is skipped and
    // the others are still copied.
    if (mFrame) {
        if (const Sprite* sprite = source.getSprite())
            destination.setFrame(sprite->getFrame());
        else
            QOR_LOG_WARN("copyItemProperty frame of an item that is not a sprite, skipped, item: " << source.getIdString());
    }
    if (mRotation)
        destination.setRotation(source.getRotation());
    if (mX || mY) {
        // Both items are marked before the objects are tested, so they are recorded as changed
        // even when the position itself is skipped.
        saving->markItemChanged(&source);
        saving->markItemChanged(&destination);
        if (from == nullptr || to == nullptr) {
            QOR_LOG_WARN("copyItemProperty position of an item without object, skipped, source: "
                         << source.getIdString() << ", destination: " << destination.getIdString());
        } else {
            // The two objects may use different coordinate spaces, so the position goes through
            // world coordinates. If the conversions were plain shifts of +100 and -30, a source x
            // of 10 would become 110 in the world and 80 for the destination. Both axes are
            // converted even when one is wanted, since a rotated space mixes them.
            const Vector2 world = from->localToWorld(from->getX(), from->getY());
            const Vector2 local = to->worldToLocal(world.x, world.y);
            // With one axis chosen, the destination keeps its present value on the other.
            if (mX && mY)
                destination.setPositionAndQueueSave(local.x, local.y);
            else if (mX)
                destination.setX(local.x);
            else
                destination.setY(local.y);
        }
    }
    if (mPickable)
        destination.setPickable(source.isPickable());
    // As with the position, the items are marked even if a missing object prevents the copy.
    if (mAlpha) {
        saving->markItemChanged(&source);
        saving->markItemChanged(&destination);
        if (from != nullptr && to != nullptr)
            destination.setAlpha(from->getAlpha());
    }
}

} // namespace qor::pa
