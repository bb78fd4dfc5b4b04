#pragma once

#include "CursorLeaveEvent.h"
#include "GameEventItemHover.h"

namespace qor::pa {

// "itemMouseLeave": fires when the pointer leaves its item (or an item of its tag).
class GameEventItemMouseLeave final : public GameEventItemHover<CursorLeaveEvent> {
public:
    QOR_GAME_EVENT(GameEventItemMouseLeave)

protected:
    void logHover() const override
    {
        logReceived("ItemMouseLeave");
        QOR_LOG_COMPONENT("ItemMouseLeave");
        {
            QOR_LOG_COMPONENT("EventParameters");
            QOR_LOG_DEBUG("itemId: " << mItemId);
        }
    }
};

} // namespace qor::pa
