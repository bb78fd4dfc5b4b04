#pragma once

#include "CursorEnterEvent.h"
#include "GameEventItemHover.h"

namespace qor::pa {

// "itemMouseEnter": fires when the pointer enters its item (or an item of its tag).
class GameEventItemMouseEnter final : public GameEventItemHover<CursorEnterEvent> {
public:
    QOR_GAME_EVENT(GameEventItemMouseEnter)

protected:
    void logHover() const override
    {
        logReceived("ItemMouseEnter");
        QOR_LOG_COMPONENT("ItemMouseEnter");
        {
            QOR_LOG_COMPONENT("EventParameters");
            QOR_LOG_DEBUG("itemId: " << mItemId);
            QOR_LOG_DEBUG("inInventory: " << (mInInventory ? 1 : 0));
            QOR_LOG_DEBUG("state: " << mState);
        }
    }
};

} // namespace qor::pa
