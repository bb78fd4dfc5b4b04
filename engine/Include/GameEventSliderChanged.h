#pragma once

#include "GameEventWidget.h"

namespace qor::pa {

// "sliderChanged": fires when its slider moves, unless its logic layer is busy.
class GameEventSliderChanged : public GameEventWidget {
public:
    QOR_GAME_EVENT(GameEventSliderChanged)

    GameEventSliderChanged();
};

} // namespace qor::pa
