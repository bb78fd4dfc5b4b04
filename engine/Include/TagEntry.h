#pragma once

#include <map>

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
};

} // namespace qor::pa
