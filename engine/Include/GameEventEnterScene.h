#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

// "enterScene": fires when its scene (or, without an id, any scene
// known at activation) is shown; a scene of another "type" counts as
// happened but runs no actions.
class GameEventEnterScene : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventEnterScene)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mSceneId;
    std::string mType;
};

} // namespace qor::pa
