#pragma once

namespace qor::pa {

// The game-action queues, one per logic layer. A seam until the game actions
// join: nothing is ever queued, so no layer is busy.
class GameActionManager {
public:
    void update(float) {}
    bool isLayerBusy(unsigned) const { return false; }
};

} // namespace qor::pa
