/*
 * Routes events to receivers, first to those listening for the event's type and then to those
 * listening for an equal event. Both kinds of set are sorted by receiver creation order, which
 * makes lookups binary searches and lets delivery walk the include and exclude sets alongside.
 * While a type is being dispatched, additions and removals for it go into one shared queue, which
 * the outermost dispatch applies before it returns. Once a callback reports an event handled, the
 * remaining listeners get at most a notice instead of the callback.
 */
#include "EventRouter.h"

#include "Assert.h"

#include <algorithm>

namespace qor {
namespace {

EventRouter::ListenerSet::iterator lowerBound(EventRouter::ListenerSet& set, std::uint64_t order)
{
    // Finds the first listener whose order is not below the given one: among orders 2, 5 and 9, a
    // search for 6 gives 9.
    return std::lower_bound(set.begin(), set.end(), order,
                            [](const EventRouter::Listener& l, std::uint64_t o) { return l.order < o; });
}

} // namespace

EventRouter::TypeEntry::~TypeEntry()
{
    // The keys are clones made by addListener, and this map owns them as raw pointers.
    for (auto& bucket : valueListeners)
        delete bucket.first;
}

void EventRouter::DeferredEntry::onAcquire()
{
    // A reused entry must start blank, as eraseListener fills in no callback.
    listeners = nullptr;
    receiver = nullptr;
    order = 0;
    callback = nullptr;
    operation = None;
}

EventRouter::~EventRouter()
{
    // A watcher may stop watching from inside its notice.
    std::vector<EventReceiver*> watchers;
    watchers.swap(mDestroyWatchers);
    for (EventReceiver* watcher : watchers)
        watcher->onRouterDestroyed(this);
}

void EventRouter::addDestroyWatcher(EventReceiver* receiver)
{
    if (receiver != nullptr && std::find(mDestroyWatchers.begin(), mDestroyWatchers.end(), receiver) == mDestroyWatchers.end())
        mDestroyWatchers.push_back(receiver);
}

void EventRouter::removeDestroyWatcher(EventReceiver* receiver)
{
    mDestroyWatchers.erase(std::remove(mDestroyWatchers.begin(), mDestroyWatchers.end(), receiver),
                           mDestroyWatchers.end());
}

// ---- listener sets ---------------------------------------------------------

bool EventRouter::contains(const ListenerSet& set, const EventReceiver* receiver)
{
    // The cast only serves lowerBound's signature; nothing is written through it. The receiver
    // must not be null, since its order is read.
    auto it = lowerBound(const_cast<ListenerSet&>(set), receiver->getReceiverOrder());
    return it != set.end() && it->receiver == receiver;
}

void EventRouter::insertNow(ListenerSet& set, EventReceiver* receiver, std::uint64_t order, EventCallback callback)
{
    // Adding a receiver again changes nothing, even with another callback; to swap the callback,
    // remove the receiver first.
    auto it = lowerBound(set, order);
    if (it != set.end() && it->receiver == receiver)
        return; // the first callback stays
    set.insert(it, Listener{receiver, order, callback, false});
}

void EventRouter::eraseNow(ListenerSet& set, const EventReceiver* receiver, std::uint64_t order)
{
    auto it = lowerBound(set, order);
    if (it != set.end() && it->receiver == receiver)
        set.erase(it);
}

void EventRouter::insertListener(TypeEntry& entry, ListenerSet& set, EventReceiver* receiver, EventCallback callback)
{
    // Inserting now could move the elements deliver() is walking. The queue keeps a pointer to the
    // set itself, so a set has to stay at its address until applyDeferred has run. Until then
    // hasListener does not report the newcomer.
    if (entry.dispatchDepth > 0) {
        DeferredEntry* deferred = mDeferredPool.acquire();
        deferred->listeners = &set;
        deferred->receiver = receiver;
        deferred->order = receiver->getReceiverOrder();
        deferred->callback = callback;
        deferred->operation = DeferredEntry::Add;
        mDeferred.push_back(deferred);
        return;
    }
    insertNow(set, receiver, receiver->getReceiverOrder(), callback);
}

void EventRouter::eraseListener(TypeEntry& entry, ListenerSet& set, EventReceiver* receiver)
{
    // Deferred for the same reason as an insertion; the receiver stays in the set, and may still
    // be offered the event, until the queue is applied.
    if (entry.dispatchDepth > 0) {
        DeferredEntry* deferred = mDeferredPool.acquire();
        deferred->listeners = &set;
        deferred->receiver = receiver;
        deferred->order = receiver->getReceiverOrder();
        deferred->operation = DeferredEntry::Remove;
        mDeferred.push_back(deferred);
        return;
    }
    eraseNow(set, receiver, receiver->getReceiverOrder());
}

EventRouter::TypeEntry& EventRouter::getTypeEntry(TypeId type)
{
    // operator[] leaves a null pointer for a new type, which is filled here. Entries live on the
    // heap, so a reference to one stays valid when callbacks add further types.
    std::unique_ptr<TypeEntry>& entry = mTypes[type];
    if (!entry)
        entry = std::make_unique<TypeEntry>();
    return *entry;
}

const EventRouter::TypeEntry* EventRouter::findTypeEntry(TypeId type) const
{
    auto it = mTypes.find(type);
    return it == mTypes.end() ? nullptr : it->second.get();
}

const EventRouter::ListenerSet* EventRouter::findBucket(const TypeEntry& entry, const Event& event)
{
    // The keys are clones, so a match is one of content and not of address.
    auto it = entry.valueListeners.find(&event);
    return it == entry.valueListeners.end() ? nullptr : &it->second;
}

// ---- adding and removing ---------------------------------------------------

void EventRouter::addListener(TypeId type, EventReceiver* receiver, EventCallback callback)
{
    TypeEntry& entry = getTypeEntry(type);
    insertListener(entry, entry.listeners, receiver, callback);
}

void EventRouter::addListener(const Event* filter, EventReceiver* receiver, EventCallback callback)
{
    QOR_ASSERT_VOID(filter != nullptr);
    addListener(*filter, receiver, callback);
}

void EventRouter::addListener(const Event& filter, EventReceiver* receiver, EventCallback callback)
{
    TypeEntry& entry = getTypeEntry(filter.getType());
    auto it = entry.valueListeners.find(&filter);
    if (it == entry.valueListeners.end()) {
        // The key is a clone, because the caller's filter may not outlive the bucket. The
        // unique_ptr owns it until emplace has succeeded and gives it up only then, so an
        // exception cannot leak it.
        std::unique_ptr<Event> key(filter.clone());
        it = entry.valueListeners.emplace(key.get(), ListenerSet()).first;
        key.release();
    }
    insertListener(entry, it->second, receiver, callback);
}

void EventRouter::removeListener(TypeId type, EventReceiver* receiver)
{
    auto it = mTypes.find(type);
    if (it == mTypes.end())
        return;
    eraseListener(*it->second, it->second->listeners, receiver);
}

void EventRouter::removeListener(const Event* filter, EventReceiver* receiver)
{
    QOR_ASSERT_VOID(filter != nullptr);
    removeListener(*filter, receiver);
}

void EventRouter::removeListener(const Event& filter, EventReceiver* receiver)
{
    auto type = mTypes.find(filter.getType());
    if (type == mTypes.end())
        return;
    TypeEntry& entry = *type->second;
    auto bucket = entry.valueListeners.find(&filter);
    if (bucket == entry.valueListeners.end())
        return;
    // The bucket stays even when its last listener goes, so the queries below test for an empty
    // set and not just for a missing bucket.
    eraseListener(entry, bucket->second, receiver);
}

// ---- queries ---------------------------------------------------------------

bool EventRouter::hasListener(TypeId type, EventReceiver* receiver) const
{
    const TypeEntry* entry = findTypeEntry(type);
    return entry != nullptr && contains(entry->listeners, receiver);
}

bool EventRouter::hasListener(const Event* event, EventReceiver* receiver) const
{
    QOR_ASSERT_RETURN(event != nullptr, false);
    return hasListener(*event, receiver);
}

bool EventRouter::hasListener(const Event& event, EventReceiver* receiver) const
{
    const TypeEntry* entry = findTypeEntry(event.getType());
    if (entry == nullptr)
        return false;
    const ListenerSet* bucket = findBucket(*entry, event);
    return bucket != nullptr && contains(*bucket, receiver);
}

bool EventRouter::hasListener(const Event& event, EventReceiver* receiver, bool generic, bool value) const
{
    return (generic && hasListener(event.getType(), receiver)) || (value && hasListener(event, receiver));
}

bool EventRouter::hasListeners(TypeId type) const
{
    const TypeEntry* entry = findTypeEntry(type);
    return entry != nullptr && !entry->listeners.empty();
}

bool EventRouter::hasListeners(const Event* event, bool anyValue) const
{
    QOR_ASSERT_RETURN(event != nullptr, false);
    return hasListeners(*event, anyValue);
}

bool EventRouter::hasListeners(const Event& event, bool anyValue) const
{
    // With anyValue the event only supplies its type; listeners for any value of that type count.
    if (anyValue)
        return hasValueListeners(event.getType());
    const TypeEntry* entry = findTypeEntry(event.getType());
    if (entry == nullptr)
        return false;
    const ListenerSet* bucket = findBucket(*entry, event);
    return bucket != nullptr && !bucket->empty();
}

bool EventRouter::hasValueListeners(TypeId type) const
{
    const TypeEntry* entry = findTypeEntry(type);
    if (entry == nullptr)
        return false;
    for (const auto& bucket : entry->valueListeners)
        if (!bucket.second.empty())
            return true;
    return false;
}

bool EventRouter::hasAnyListeners(const Event& event, bool generic, bool value, bool anyValue) const
{
    return (generic && hasListeners(event.getType())) || (value && hasListeners(event, anyValue));
}

bool EventRouter::hasAnyListeners(TypeId type, bool generic, bool value) const
{
    return (generic && hasListeners(type)) || (value && hasValueListeners(type));
}

// ---- dispatching -----------------------------------------------------------

void EventRouter::offer(Listener& listener, const Event& event, bool& handled)
{
    EventReceiver* receiver = listener.receiver;
    if (!receiver->isReceiving())
        return;
    if (handled) {
        // A listener hears of handled events once, until an unhandled event reaches it and clears
        // the flag: of handled, handled, unhandled, handled it is told about the first and the
        // last. The flag is set even if the receiver does not want notices.
        if (!listener.notified) {
            if (receiver->hearsHandled())
                receiver->onEventHandledElsewhere(event);
            listener.notified = true;
        }
        return;
    }
    listener.notified = false;
    handled = listener.callback(receiver, &event);
}

void EventRouter::deliver(ListenerSet& set, const Event& event, const ReceiverSet* include,
                          const ReceiverSet* exclude, bool& handled)
{
    // The listeners cannot change under this loop (changes to a type being
    // dispatched are deferred), but a callback may change the include or
    // exclude set: their positions are found again after every offer. All
    // three are in creation order, so they are walked side by side.
    constexpr std::uint64_t kEnd = ~std::uint64_t(0);
    ReceiverSet::const_iterator in, out;
    std::uint64_t inOrder = kEnd, outOrder = kEnd;
    auto orderAt = [](const ReceiverSet* receivers, ReceiverSet::const_iterator it) {
        return it == receivers->end() ? kEnd : (*it)->getReceiverOrder();
    };
    if (include != nullptr)
        inOrder = orderAt(include, in = include->begin());
    if (exclude != nullptr)
        outOrder = orderAt(exclude, out = exclude->begin());

    // With listener orders 1, 3, 5, 7 and include orders 3, 7, listener 1 is skipped, 3 is
    // offered, 5 is skipped and 7 is offered. Once the include set is used up, the walk ends at
    // the next listener.
    for (Listener& listener : set) {
        if (include != nullptr) {
            while (inOrder < listener.order)
                inOrder = orderAt(include, ++in);
            if (inOrder == kEnd)
                return;
            if (inOrder != listener.order)
                continue;
        }
        // A used-up exclude set leaves outOrder at kEnd, which matches no receiver's order, so the
        // remaining listeners are offered the event.
        if (exclude != nullptr) {
            while (outOrder < listener.order)
                outOrder = orderAt(exclude, ++out);
            if (outOrder == listener.order)
                continue;
        }
        offer(listener, event, handled);
        // upper_bound looks for the first entry after this receiver, so it works even if the
        // callback took the receiver out of the set.
        if (include != nullptr)
            inOrder = orderAt(include, in = include->upper_bound(listener.receiver));
        if (exclude != nullptr)
            outOrder = orderAt(exclude, out = exclude->upper_bound(listener.receiver));
    }
}

bool EventRouter::dispatch(const Event* event, const ReceiverSet* include, const ReceiverSet* exclude,
                           bool notifyOnly)
{
    QOR_ASSERT_RETURN(event != nullptr, false);
    return dispatch(*event, include, exclude, notifyOnly);
}

bool EventRouter::dispatch(const Event& event, const ReceiverSet* include, const ReceiverSet* exclude,
                           bool notifyOnly)
{
    // An empty include set means nobody, while a null one means no restriction.
    if (include != nullptr && include->empty())
        return false;

    // Only the call that finds mIdle set may apply the queue, since a nested dispatch runs inside
    // the deliver() loop of an outer one.
    const bool outermost = mIdle;
    mIdle = false;

    auto type = mTypes.find(event.getType());
    if (type == mTypes.end()) {
        // The early exit has to restore mIdle, or later dispatches would count as nested and the
        // queue would no longer be applied.
        if (outermost)
            mIdle = true;
        return false;
    }
    TypeEntry& entry = *type->second;
    ++entry.dispatchDepth;

    // notifyOnly starts out as handled, so no callback runs, receivers are only notified, and the
    // call returns true from here on.
    bool handled = notifyOnly;
    deliver(entry.listeners, event, include, exclude, handled);
    auto bucket = entry.valueListeners.find(&event);
    if (bucket != entry.valueListeners.end())
        deliver(bucket->second, event, include, exclude, handled);

    if (outermost) {
        applyDeferred();
        mIdle = true;
    }
    --entry.dispatchDepth;
    return handled;
}

void EventRouter::applyDeferred()
{
    // Applied directly: the outermost type's depth is still raised here, but
    // nothing walks its sets any more.
    for (DeferredEntry* deferred : mDeferred) {
        if (deferred->operation == DeferredEntry::Add)
            insertNow(*deferred->listeners, deferred->receiver, deferred->order, deferred->callback);
        else if (deferred->operation == DeferredEntry::Remove)
            eraseNow(*deferred->listeners, deferred->receiver, deferred->order);
        mDeferredPool.release(deferred);
    }
    mDeferred.clear();
}

} // namespace qor
