#pragma once

#include "GameEventReceiver.h"

#include <cstdint>
#include <string>

namespace qor::pa {

class ItemMouseReleaseEvent;

// "itemMouseRelease": fires when its button is released over the item (or
// an item of its tag) in the wanted state and the condition passes.
class GameEventItemMouseRelease : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventItemMouseRelease)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mItemId;
    std::string mTag;
    std::int32_t mMouseButton = 0;
    std::int32_t mState = 0;
    ItemMouseReleaseEvent* mKey = nullptr;
};

} // namespace qor::pa
