#pragma once

#include <cstdint>

namespace qor {

class Event;
class EventRouter;

// The identity under which an object listens to routers. Whoever registers a
// receiver removes its listeners from every router before it is destroyed.
class EventReceiver {
public:
    EventReceiver();
    // A copy is a new listener identity, never a second one with the same order.
    EventReceiver(const EventReceiver& other);
    EventReceiver& operator=(const EventReceiver& other);
    virtual ~EventReceiver() = default;

    virtual void setReceiving(bool receiving) { mReceiving = receiving; }
    virtual bool isReceiving() const { return mReceiving; }
    virtual void setHearsHandled(bool hears) { mHearsHandled = hears; }
    virtual bool hearsHandled() const { return mHearsHandled; }
    // Told about an event that another listener handled. Does nothing here.
    virtual void onEventHandledElsewhere(const Event& event);
    // A router this receiver watches is being destroyed (see
    // EventRouter::addDestroyWatcher). Does nothing here.
    virtual void onRouterDestroyed(EventRouter*) {}

    // Creation order: routers deliver in it, so runs are reproducible
    // whatever addresses the allocator hands out.
    std::uint64_t getReceiverOrder() const { return mOrder; }

protected:
    bool mReceiving = true;
    bool mHearsHandled = true;

private:
    std::uint64_t mOrder;
};

// Orders receivers by creation, the order routers deliver in.
struct ReceiverCreationOrder {
    bool operator()(const EventReceiver* a, const EventReceiver* b) const
    {
        return a->getReceiverOrder() < b->getReceiverOrder();
    }
};

// A listener's function: returns true when it handled the event.
using EventCallback = bool (*)(EventReceiver* receiver, const Event* event);

} // namespace qor
