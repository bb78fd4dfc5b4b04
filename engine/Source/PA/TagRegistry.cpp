/*
 * Keeps, for each tag name, the items that carry the tag and the receivers that listen to it, and
 * connects the two sides whichever comes first. An item that joins gets the listeners already
 * recorded for the tag, and a new listener is attached to the items already in it. Leaving a tag
 * undoes the item's side of this. Changes to an item's tags or listeners are reported to the
 * saving manager.
 */
#include "TagRegistry.h"

#include "Event.h"
#include "GameEventReceiver.h"
#include "PAItem.h"
#include "PASavingManager.h"

namespace qor::pa {
namespace {

void markChanged(const PAItem* item)
{
    PASavingManager::instance()->markItemChanged(item);
}

} // namespace

// Gives null for an empty name, which callers must check. Entries are held by pointer, so an
// entry's address stays good while other tags are added.
TagEntry* TagRegistry::getOrCreateEntry(const std::string& name)
{
    if (name.empty())
        return nullptr;
    auto found = mTags.find(name);
    if (found == mTags.end())
        found = mTags.emplace(name, std::make_unique<TagEntry>()).first;
    return found->second.get();
}

// A plain lookup: an unknown name gives null and, unlike getOrCreateEntry, adds no entry.
const TagRegistry::ItemMap* TagRegistry::findTagEntry(const std::string& name) const
{
    const auto found = mTags.find(name);
    return found != mTags.end() ? &found->second->items : nullptr;
}

const std::vector<PAItem*>* TagRegistry::findTagItemsInJoinOrder(const std::string& name) const
{
    const auto found = mTags.find(name);
    return found != mTags.end() ? &found->second->joined : nullptr;
}

// A value-keyed record listens with the template event itself, the other kind only with its type.
// detach must take the same branch, or the listener would not be found under the key it was added
// with.
void TagRegistry::attach(PAItem* item, EventReceiver* receiver, const TagEntry::ListenerRecord& record)
{
    if (record.templateEvent == nullptr)
        return;
    // The item's own overrides switch on the input forwarding it needs.
    if (record.valueKeyed)
        item->addListener(*record.templateEvent, receiver, &GameEventReceiver::eventCallback);
    else
        item->addListener(record.templateEvent->getType(), receiver, &GameEventReceiver::eventCallback);
}

void TagRegistry::detach(PAItem* item, EventReceiver* receiver, const TagEntry::ListenerRecord& record)
{
    if (record.templateEvent == nullptr)
        return;
    if (record.valueKeyed)
        item->removeListener(*record.templateEvent, receiver);
    else
        item->removeListener(record.templateEvent->getType(), receiver);
}

void TagRegistry::addItem(const std::string& name, PAItem* item)
{
    TagEntry* entry = getOrCreateEntry(name);
    // When join refuses the item, no listener is attached and nothing is marked as changed.
    if (entry == nullptr || item == nullptr || !entry->join(item))
        return;
    for (const auto& [receiver, record] : entry->listeners)
        attach(item, receiver, record);
    markChanged(item);
}

void TagRegistry::removeItem(const std::string& name, PAItem* item)
{
    TagEntry* entry = getOrCreateEntry(name);
    if (entry == nullptr || item == nullptr || !entry->leave(item))
        return;
    for (const auto& [receiver, record] : entry->listeners)
        detach(item, receiver, record);
    markChanged(item);
}

// Collects the names first, then leaves each tag through removeItem so that its listeners are
// detached as well.
void TagRegistry::removeItemFromAllTags(PAItem* item)
{
    std::vector<std::string> names;
    getTagsOfItem(item, names);
    for (const std::string& name : names)
        removeItem(name, item);
    markChanged(item);
}

// The record keeps the pointer to the template event, not a copy, and later joins and leaves read
// it again, so the event must outlive the record.
void TagRegistry::addListener(const std::string& name, EventReceiver* receiver, const Event* templateEvent,
                              bool valueKeyed)
{
    TagEntry* entry = getOrCreateEntry(name);
    if (entry == nullptr || receiver == nullptr)
        return;
    entry->listeners.emplace(receiver, TagEntry::ListenerRecord{templateEvent, valueKeyed});
    const TagEntry::ListenerRecord given{templateEvent, valueKeyed};
    for (const auto& [item, present] : entry->items) {
        attach(item, receiver, given);
        markChanged(item);
    }
}

void TagRegistry::getTagsOfItem(const PAItem* item, std::vector<std::string>& names) const
{
    names.clear();
    // The cast only matches the key type of the map; the item is not modified.
    for (const auto& [name, entry] : mTags)
        if (entry->items.count(const_cast<PAItem*>(item)) != 0)
            names.push_back(name);
}

bool TagRegistry::hasItem(const std::string& name, PAItem* item)
{
    TagEntry* entry = getOrCreateEntry(name);
    return entry != nullptr && entry->items.count(item) != 0;
}

// Appends to names, whereas getTagsOfItem clears its vector first.
void TagRegistry::getTagNames(std::vector<std::string>& names) const
{
    for (const auto& entry : mTags)
        names.push_back(entry.first);
}

} // namespace qor::pa
