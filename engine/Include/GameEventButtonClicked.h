#pragma once

#include "GameEventWidget.h"

namespace qor::pa {

// "buttonClicked": fires when its button is clicked, unless its logic layer is busy.
class GameEventButtonClicked : public GameEventWidget {
public:
    QOR_GAME_EVENT(GameEventButtonClicked)

    GameEventButtonClicked();
};

} // namespace qor::pa
