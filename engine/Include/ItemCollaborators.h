#pragma once

namespace qor::pa {

class GameActionManager;
class PAInventory;

// What an item works with when it is clicked: handed down where the parts
// are built (adventure manager, scene manager, scene, item, padlock), so an
// item never climbs to the adventure manager for them. Null parts are
// absent (a part built on its own, as in tests). Owned by the manager.
struct ItemCollaborators {
    PAInventory* inventory = nullptr;
    // The logic layers' queues: a busy layer keeps input from its items.
    GameActionManager* actionQueues = nullptr;
};

} // namespace qor::pa
