#pragma once

#include "Event.h"

#include <string>

namespace qor {

class StringEvent : public Event {
public:
    QOR_EVENT(StringEvent)
    std::string mValue;

    void reset() override
    {
        Event::reset();
        mValue.clear();
    }
    // Byte-wise with unsigned bytes; a proper prefix comes first.
    bool lessThan(const Event& other) const override
    {
        return mValue.compare(static_cast<const StringEvent&>(other).mValue) < 0;
    }
};

} // namespace qor
