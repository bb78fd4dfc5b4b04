#pragma once

#include "CursorMoveEvent.h"
#include "GameEventItemHover.h"

namespace qor::pa {

// "itemMouseOver": fires when the pointer moves over its item (or an item of its tag).
class GameEventItemMouseOver final : public GameEventItemHover<CursorMoveEvent> {
public:
    QOR_GAME_EVENT(GameEventItemMouseOver)

protected:
    void logHover() const override
    {
        logReceived("ItemMouseOver");
        QOR_LOG_COMPONENT("ItemMouseOver");
        {
            QOR_LOG_COMPONENT("EventParameters");
            QOR_LOG_DEBUG("itemId: " << mItemId);
            QOR_LOG_DEBUG("inInventory: " << (mInInventory ? 1 : 0));
        }
    }
};

} // namespace qor::pa
