#pragma once

#include "Event.h"
#include "Factory.h"

namespace qor {

// The single factory of events, by type id or by class name.
class EventFactory final : public Factory<Event> {
public:
    using FamilyRegistrar = void (*)(EventFactory& factory);

    static EventFactory* instance();
    static void destroyInstance();

    // Lets a later subsystem add its event classes: the registrar runs now if
    // the factory exists and again each time it is created.
    static void addFamily(FamilyRegistrar registrar);

    // Shorthands for the usual create, fill, dispatch, release.
    template <class E>
    E* create()
    {
        return static_cast<E*>(Factory<Event>::create(E::sTypeId));
    }
    using Factory<Event>::create;

private:
    EventFactory();
    ~EventFactory() = default;
};

} // namespace qor
