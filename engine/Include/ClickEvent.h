#pragma once

#include "AdventureEvent.h"
#include "Event.h"

#include <cstdint>

namespace qor::pa {

// An item was pressed. Keys match by locked flag, in-inventory flag and
// button; the state and the item held on the cursor at the press ride
// along for the listener and take no part.
class ClickEvent : public AdventureEvent<Event> {
public:
    QOR_EVENT(ClickEvent)
    std::int32_t mButton = 0; // 0 left, 1 right, 2 middle
    bool mLocked = false;
    bool mInInventory = false;
    std::int32_t mState = 0;
    PAItem* mHeldItem = nullptr; // none held

    void reset() override
    {
        AdventureEvent<Event>::reset();
        mButton = 0;
        mLocked = false;
        mInInventory = false;
        mState = 0;
        mHeldItem = nullptr;
    }
    // Locked before unlocked, in the inventory before in the scene (true
    // sorts first), then by button.
    bool lessThan(const Event& other) const override
    {
        const auto& o = static_cast<const ClickEvent&>(other);
        if (mLocked != o.mLocked)
            return mLocked;
        if (mInInventory != o.mInInventory)
            return mInInventory;
        return mButton < o.mButton;
    }
};

} // namespace qor::pa
