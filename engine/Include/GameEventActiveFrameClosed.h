#pragma once

#include "GameEventReceiver.h"

namespace qor::pa {

// "activeFrameClosed": fires whenever the adventure dialog frame closes.
class GameEventActiveFrameClosed : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventActiveFrameClosed)

    bool handle(const Event* event) override;
    void activate(PAItem* owner) override;
};

} // namespace qor::pa
