#pragma once

#include <cstdint>

namespace qor {

class ActionScheduler;

// A category's holder of one scheduler. It always owns and deletes the
// scheduler (and so its graph and remaining actions); the weak-reference flag
// is only saved and restored. Held by value in its category's list, so the
// walk reaches the scheduler without a block of the element's own; moving
// hands the scheduler over. A scheduler built in its category's own room
// (`inPlace`) is only destroyed, its memory being the category's. The two
// flags ride in the pointer's low bits: an element is one word, so a
// category, its first element and its in-place scheduler share a cache line.
class ActionElement {
public:
    ActionElement(ActionScheduler* scheduler, bool weakReference, bool inPlace = false);
    ~ActionElement();
    ActionElement(ActionElement&& other) noexcept;
    ActionElement& operator=(ActionElement&& other) noexcept;
    ActionElement(const ActionElement&) = delete;
    ActionElement& operator=(const ActionElement&) = delete;

    ActionScheduler* getScheduler() const { return reinterpret_cast<ActionScheduler*>(mBits & ~kFlags); }
    bool isWeakReference() const { return (mBits & kWeak) != 0; }

private:
    static constexpr std::uintptr_t kWeak = 1;
    static constexpr std::uintptr_t kInPlace = 2;
    static constexpr std::uintptr_t kFlags = kWeak | kInPlace;

    void release();

    std::uintptr_t mBits;
};

} // namespace qor
