#pragma once

#include <cstdint>

// The frame loop's millisecond clock. The platform uses the system clock; a
// test hands it a fake one so that the loop's step rules run without waiting.
class PlatformClock {
public:
    virtual ~PlatformClock() = default;
    virtual std::uint64_t milliseconds() = 0;
    virtual void sleep(std::uint32_t ms) = 0;
};
