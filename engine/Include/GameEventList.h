#pragma once

#include <vector>

class TiXmlElement;

namespace qor::pa {

class GameAction;
class GameEventReceiver;

// The conditions and commands a step or a rule owns: its "gameActions"
// prototypes and its "gameEvents" receivers, with what both kinds of owner
// do with them. Unknown kinds are logged and skipped.
struct GameEventList {
    std::vector<GameAction*> actions;
    std::vector<GameEventReceiver*> events;

    // Reads both lists of a definition element; receivers are activated
    // (subscribed, not receiving).
    void load(TiXmlElement* element);
    // Returns every action and receiver to its pool.
    void release();
    // Each action queues a clone, in order.
    void triggerActions() const;
    void setReceiving(bool receiving) const;
    // All events triggered (true when there are none) or any (false when
    // there are none).
    bool conditionHolds(bool andLogic) const;
    bool anyTriggered() const;
};

} // namespace qor::pa
