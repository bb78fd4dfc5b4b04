#pragma once

#include "GameEventReceiver.h"

#include <cstdint>
#include <string>

namespace qor::pa {

class ClickEvent;

// "itemMouseClick": fires on clicks of an unlocked item (or of every item of
// its tags) whose button and in-inventory flag match its key, when the held
// item, the item's state and the condition pass.
class GameEventItemMouseClick : public GameEventReceiver {
public:
    QOR_GAME_EVENT(GameEventItemMouseClick)

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;

    std::string mItemId;
    std::string mTag;
    std::string mHeldItemId;
    std::string mHeldItemTag;
    std::int32_t mMouseButton = 0;
    bool mLockedKey = false; // true for the locked-item click
    bool mInInventory = false;
    bool mKeepHeldItem = false;
    std::int32_t mState = 0;
    ClickEvent* mKey = nullptr;

private:
    bool heldItemPasses(const ClickEvent& click) const;
};

} // namespace qor::pa
