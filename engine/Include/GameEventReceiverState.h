#pragma once

#include <cstdint>

namespace qor::pa {

// What a game-event receiver's saveState writes, taken on the main thread
// and written anywhere (an item's saved state carries its receivers').
struct GameEventReceiverState {
    std::int32_t id = 0;
    bool triggered = false;
    bool receiving = false;
};

} // namespace qor::pa
