#include "ActionElement.h"

#include "ActionScheduler.h"

#include <utility>

namespace qor {

ActionElement::ActionElement(ActionScheduler* scheduler, bool weakReference)
    : mScheduler(scheduler)
    , mWeakReference(weakReference)
{
}

ActionElement::~ActionElement()
{
    delete mScheduler;
}

ActionElement::ActionElement(ActionElement&& other) noexcept
    : mScheduler(std::exchange(other.mScheduler, nullptr))
    , mWeakReference(other.mWeakReference)
{
}

ActionElement& ActionElement::operator=(ActionElement&& other) noexcept
{
    if (this != &other) {
        delete mScheduler;
        mScheduler = std::exchange(other.mScheduler, nullptr);
        mWeakReference = other.mWeakReference;
    }
    return *this;
}

} // namespace qor
