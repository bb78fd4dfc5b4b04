#pragma once

#include <algorithm>
#include <map>
#include <vector>

namespace qor {
class Event;
class EventReceiver;
}

namespace qor::pa {

class PAItem;

// One tag: the listeners registered on it and the items in it.
struct TagEntry {
    struct ListenerRecord {
        const Event* templateEvent = nullptr; // not owned
        bool valueKeyed = false;
    };
    // By address: the order is only for uniqueness, never for delivery.
    std::map<EventReceiver*, ListenerRecord> listeners;
    std::map<PAItem*, bool> items;
    // The same items in the order they joined: effects that visit a tag one
    // item after another must not depend on addresses.
    std::vector<PAItem*> joined;

    bool join(PAItem* item)
    {
        if (!items.emplace(item, true).second)
            return false;
        joined.push_back(item);
        return true;
    }
    bool leave(PAItem* item)
    {
        if (items.erase(item) == 0)
            return false;
        joined.erase(std::find(joined.begin(), joined.end(), item));
        return true;
    }
};

} // namespace qor::pa
