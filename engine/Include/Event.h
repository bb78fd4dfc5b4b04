#pragma once

#include "ObjectPool.h"
#include "PoolableObject.h"
#include "TypeId.h"

namespace qor {

// A pooled, typed notice, dispatched once through an EventRouter and then
// given back to its pool. Created by type id through the EventFactory.
class Event : public PoolableObject {
    QOR_TYPE_ID(Event)
public:
    // Whoever fires the event, or null. Routers never read it.
    void* mSender = nullptr;

    void onAcquire() override { reset(); }
    virtual ~Event() = default;
    virtual TypeId getType() const { return sTypeId; }
    virtual void reset() { mSender = nullptr; }
    // Orders this event before `other`, an event of the same class, by payload
    // only. Must be a strict weak ordering: routers file value listeners by it.
    virtual bool lessThan(const Event& other) const = 0;
    // A heap copy with the same class and payload, owned by the caller.
    virtual Event* clone() const = 0;
};

// How Factory<Event> asks an object for its class.
inline TypeId factoryTypeIdOf(const Event* event) { return event->getType(); }

} // namespace qor

// The type id, static pool, getType and clone of one concrete event class.
#define QOR_EVENT(Name)                                                   \
    QOR_TYPE_ID(Name)                                                     \
    QOR_STATIC_POOL(Name, ::qor::Event)                                   \
    TypeId getType() const override { return sTypeId; }                   \
    ::qor::Event* clone() const override { return new Name(*this); }
