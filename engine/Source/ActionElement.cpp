/*
 * Packs a scheduler pointer and two flags into one word and ends the scheduler's life as the flags
 * ask, with moves leaving the source empty.
 */
#include "ActionElement.h"

#include "ActionScheduler.h"

#include <utility>

namespace qor {

ActionElement::ActionElement(ActionScheduler* scheduler, bool weakReference, bool inPlace)
    : mBits(reinterpret_cast<std::uintptr_t>(scheduler) | (weakReference ? kWeak : 0) | (inPlace ? kInPlace : 0))
{
    static_assert(alignof(ActionScheduler) > kFlags, "the flags need the scheduler's low bits");
}

ActionElement::~ActionElement()
{
    release();
}

void ActionElement::release()
{
    ActionScheduler* scheduler = getScheduler();
    // The storage of an in-place scheduler is not freed here; only its destructor runs.
    if ((mBits & kInPlace) != 0 && scheduler != nullptr)
        scheduler->~ActionScheduler();
    else
        delete scheduler;
    // Cleared so that a second release finds no scheduler.
    mBits = 0;
}

ActionElement::ActionElement(ActionElement&& other) noexcept
    : mBits(std::exchange(other.mBits, 0))
{
}

ActionElement& ActionElement::operator=(ActionElement&& other) noexcept
{
    if (this != &other) {
        release();
        mBits = std::exchange(other.mBits, 0);
    }
    return *this;
}

} // namespace qor
