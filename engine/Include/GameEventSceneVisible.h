#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

// "sceneVisible": fires when its scene is shown ("value" 1) or hidden (0).
class GameEventSceneVisible : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventSceneVisible)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mSceneId;
    bool mValue = false;
};

} // namespace qor::pa
