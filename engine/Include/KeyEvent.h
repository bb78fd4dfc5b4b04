#pragma once

#include "Event.h"

#include <cstdint>

namespace qor {

class KeyEvent : public Event {
public:
    QOR_EVENT(KeyEvent)
    std::int32_t mKey = 0;       // the platform's virtual-key code
    std::int32_t mCharacter = 0; // the character the key produced, 0 for none

    void reset() override
    {
        Event::reset();
        mKey = 0;
        mCharacter = 0;
    }
    bool lessThan(const Event& other) const override
    {
        const KeyEvent& o = static_cast<const KeyEvent&>(other);
        return mKey < o.mKey || (mKey == o.mKey && mCharacter < o.mCharacter);
    }
};

} // namespace qor
