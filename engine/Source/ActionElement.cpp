#include "ActionElement.h"

#include "ActionScheduler.h"

#include <utility>

namespace qor {

ActionElement::ActionElement(ActionScheduler* scheduler, bool weakReference, bool inPlace)
    : mScheduler(scheduler)
    , mWeakReference(weakReference)
    , mInPlace(inPlace)
{
}

ActionElement::~ActionElement()
{
    release();
}

void ActionElement::release()
{
    if (mInPlace && mScheduler != nullptr)
        mScheduler->~ActionScheduler();
    else
        delete mScheduler;
    mScheduler = nullptr;
}

ActionElement::ActionElement(ActionElement&& other) noexcept
    : mScheduler(std::exchange(other.mScheduler, nullptr))
    , mWeakReference(other.mWeakReference)
    , mInPlace(other.mInPlace)
{
}

ActionElement& ActionElement::operator=(ActionElement&& other) noexcept
{
    if (this != &other) {
        release();
        mScheduler = std::exchange(other.mScheduler, nullptr);
        mWeakReference = other.mWeakReference;
        mInPlace = other.mInPlace;
    }
    return *this;
}

} // namespace qor
