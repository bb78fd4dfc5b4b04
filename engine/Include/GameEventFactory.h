#pragma once

#include "Factory.h"
#include "GameEventReceiver.h"

namespace qor::pa {

// Makes game-event receivers by element name from per-class pools; every
// receiver name of the game definition is registered, in a fixed order.
class GameEventFactory final : public Factory<GameEventReceiver> {
public:
    static GameEventFactory* instance();
    // Deletes every pooled receiver.
    static void destroyInstance();

private:
    GameEventFactory();
    ~GameEventFactory() = default;
};

} // namespace qor::pa
