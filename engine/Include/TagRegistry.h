#pragma once

#include "TagEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qor::pa {

// Named groups of items. A listener registered on a tag is attached to every
// item in it, now and whenever an item joins later, and taken off an item
// that leaves. Tags are made on first use and never removed. Main thread.
class TagRegistry {
public:
    using ItemMap = std::map<PAItem*, bool>;

    // Null for the empty name.
    TagEntry* getOrCreateEntry(const std::string& name);
    // The tag's items, or null when no such tag exists (never creates one).
    const ItemMap* findTagEntry(const std::string& name) const;
    // The tag's items in the order they joined it, or null like findTagEntry.
    const std::vector<PAItem*>* findTagItemsInJoinOrder(const std::string& name) const;
    void addItem(const std::string& name, PAItem* item);
    void removeItem(const std::string& name, PAItem* item);
    void removeItemFromAllTags(PAItem* item);
    void addListener(const std::string& name, EventReceiver* receiver, const Event* templateEvent, bool valueKeyed);
    // The names of every tag holding the item, in ascending byte order.
    void getTagsOfItem(const PAItem* item, std::vector<std::string>& names) const;
    // Every tag's name, in ascending byte order.
    void getTagNames(std::vector<std::string>& names) const;
    bool hasItem(const std::string& name, PAItem* item);

private:
    static void attach(PAItem* item, EventReceiver* receiver, const TagEntry::ListenerRecord& record);
    static void detach(PAItem* item, EventReceiver* receiver, const TagEntry::ListenerRecord& record);

    std::map<std::string, std::unique_ptr<TagEntry>, std::less<>> mTags;
};

} // namespace qor::pa
