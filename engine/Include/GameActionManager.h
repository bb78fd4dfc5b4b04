#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

class TiXmlElement;

namespace qor::pa {

class GameAction;

// One first-in, first-out queue of game actions per logic layer, run once
// per frame: the front action of each enabled layer executes, is updated
// while it waits and is released when it has finished. Layer 1's queue is
// kept apart: never cleared, never saved.
//
// Lock 2027 guards the map and the queues: the save writer walks them on
// its thread, so every change on the main thread (pass, append, creation,
// clear, load) holds it too.
class GameActionManager {
public:
    using Queue = std::deque<GameAction*>;

    GameActionManager() = default;
    ~GameActionManager();
    GameActionManager(const GameActionManager&) = delete;
    GameActionManager& operator=(const GameActionManager&) = delete;

    void update(float dt);
    // The layer's queue, created empty when it has none. Callers that read
    // or change it hold lock 2027.
    Queue& getQueue(std::uint32_t layer);
    // Appends at the back of the layer's queue, under 2027.
    void append(GameAction* action);
    // Whether the layer's front action is running.
    bool isLayerBusy(std::uint32_t layer);
    // Releases every queued action except layer 1's.
    void clear();
    void save(TiXmlElement* element);
    // Rebuilds the queues (layer 1's stays); null empties them.
    void load(TiXmlElement* element);
    std::size_t queuedCount();

private:
    std::map<std::uint32_t, std::unique_ptr<Queue>> mQueues;
};

} // namespace qor::pa
