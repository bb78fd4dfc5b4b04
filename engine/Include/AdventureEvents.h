#pragma once

namespace qor {
class EventFactory;
}

namespace qor::pa {

// The event factory's family registrar of the adventure events, in the
// order the factory knows them.
void registerAdventureEvents(EventFactory& factory);

// Joins the family to the event factory (once; again whenever the factory is
// created anew).
void addAdventureEventFamily();

} // namespace qor::pa
