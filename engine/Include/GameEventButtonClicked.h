#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

// "buttonClicked": fires when its button is clicked, unless its logic layer is
// busy.
class GameEventButtonClicked : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventButtonClicked)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;
    // Subscribes again (the widget may be new) and keeps the receiving
    // switch its owner had: a disabled rule or a future step stays silent.
    void onGameLoaded() override;
    void onRouterDestroyed(EventRouter* router) override;

    std::string mButtonId;

private:
    void subscribe();
    void unsubscribe();

    EventRouter* mSource = nullptr; // the widget; it tells us when it goes
};

} // namespace qor::pa
