#pragma once

#include "GameEventItemMouseClick.h"

namespace qor::pa {

// "itemLockedMouseClick": the click event keyed to clicks on locked items.
class GameEventItemLockedMouseClick : public GameEventItemMouseClick {
public:
    QOR_GAME_EVENT(GameEventItemLockedMouseClick)

    void reset() override;
};

} // namespace qor::pa
