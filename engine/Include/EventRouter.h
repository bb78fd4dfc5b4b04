#pragma once

#include "Event.h"
#include "EventReceiver.h"
#include "ObjectPool.h"
#include "PoolableObject.h"
#include "TypeId.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qor {

// Delivers events to listeners: per type id, generic listeners plus value
// listeners filed under a filter event's value. Listeners run in receiver
// creation order, generic before value; the first callback that returns true
// turns the rest of the dispatch into handled-elsewhere notices. Listener
// changes made while a type is being dispatched wait until the outermost
// dispatch on this router returns. Takes no lock: one thread at a time.
class EventRouter {
public:
    // In creation order, like the listener sets, so a restricted dispatch
    // walks both side by side instead of searching one for every listener.
    using ReceiverSet = std::set<EventReceiver*, ReceiverCreationOrder>;

    struct Listener {
        EventReceiver* receiver = nullptr;
        std::uint64_t order = 0; // the receiver's creation order, kept at hand
        EventCallback callback = nullptr;
        // Already given the handled-elsewhere treatment since its callback last ran.
        bool notified = false;
    };
    // At most one listener per receiver, in ascending receiver order.
    using ListenerSet = std::vector<Listener>;

    struct FilterLess {
        bool operator()(const Event* a, const Event* b) const { return a->lessThan(*b); }
    };

    struct TypeEntry {
        TypeEntry() = default;
        TypeEntry(const TypeEntry&) = delete;
        TypeEntry& operator=(const TypeEntry&) = delete;
        ~TypeEntry();

        ListenerSet listeners;
        // Keyed by the router's own copy of the first filter of each value, so
        // a caller recycling its filter event can never corrupt the map.
        std::map<const Event*, ListenerSet, FilterLess> valueListeners;
        int dispatchDepth = 0;
    };

    struct DeferredEntry final : public PoolableObject {
        enum Operation { None = -1, Add = 0, Remove = 1 };
        ListenerSet* listeners = nullptr;
        EventReceiver* receiver = nullptr;
        // Taken when deferred: the receiver may be freed before the change
        // is applied, and its address is then only compared.
        std::uint64_t order = 0;
        EventCallback callback = nullptr;
        int operation = None;
        void onAcquire() override;
    };

    EventRouter() = default;
    EventRouter(const EventRouter&) = delete;
    EventRouter& operator=(const EventRouter&) = delete;
    virtual ~EventRouter();

    virtual void addListener(TypeId type, EventReceiver* receiver, EventCallback callback);
    virtual void addListener(const Event* filter, EventReceiver* receiver, EventCallback callback);
    virtual void addListener(const Event& filter, EventReceiver* receiver, EventCallback callback);
    virtual void removeListener(TypeId type, EventReceiver* receiver);
    virtual void removeListener(const Event* filter, EventReceiver* receiver);
    virtual void removeListener(const Event& filter, EventReceiver* receiver);

    virtual bool hasListener(TypeId type, EventReceiver* receiver) const;
    virtual bool hasListener(const Event* event, EventReceiver* receiver) const;
    virtual bool hasListener(const Event& event, EventReceiver* receiver) const;
    virtual bool hasListener(const Event& event, EventReceiver* receiver, bool generic, bool value) const;
    virtual bool hasListeners(TypeId type) const;
    virtual bool hasListeners(const Event* event, bool anyValue) const;
    virtual bool hasListeners(const Event& event, bool anyValue) const;
    virtual bool hasValueListeners(TypeId type) const;
    virtual bool hasAnyListeners(const Event& event, bool generic, bool value, bool anyValue) const;
    virtual bool hasAnyListeners(TypeId type, bool generic, bool value) const;

    // Returns true when a callback handled the event or `notifyOnly` was set;
    // false without any listener for the type or with an empty include set.
    virtual bool dispatch(const Event* event, const ReceiverSet* include = nullptr,
                          const ReceiverSet* exclude = nullptr, bool notifyOnly = false);
    virtual bool dispatch(const Event& event, const ReceiverSet* include = nullptr,
                          const ReceiverSet* exclude = nullptr, bool notifyOnly = false);

    // Opt-in notice for receivers that hold on to a router they do not own
    // (a slider's step buttons): told by onRouterDestroyed when it goes.
    void addDestroyWatcher(EventReceiver* receiver);
    void removeDestroyWatcher(EventReceiver* receiver);

protected:
    TypeEntry& getTypeEntry(TypeId type);
    const TypeEntry* findTypeEntry(TypeId type) const;
    void insertListener(TypeEntry& entry, ListenerSet& set, EventReceiver* receiver, EventCallback callback);
    void eraseListener(TypeEntry& entry, ListenerSet& set, EventReceiver* receiver);

private:
    static const ListenerSet* findBucket(const TypeEntry& entry, const Event& event);
    static void insertNow(ListenerSet& set, EventReceiver* receiver, std::uint64_t order, EventCallback callback);
    static void eraseNow(ListenerSet& set, const EventReceiver* receiver, std::uint64_t order);
    static bool contains(const ListenerSet& set, const EventReceiver* receiver);
    static void deliver(ListenerSet& set, const Event& event, const ReceiverSet* include,
                        const ReceiverSet* exclude, bool& handled);
    static void offer(Listener& listener, const Event& event, bool& handled);
    void applyDeferred();

    bool mIdle = true;
    std::vector<DeferredEntry*> mDeferred;
    ObjectPool<DeferredEntry> mDeferredPool;
    std::map<TypeId, std::unique_ptr<TypeEntry>> mTypes;
    std::vector<EventReceiver*> mDestroyWatchers;
};

} // namespace qor
