#include "ActionElement.h"

#include "ActionScheduler.h"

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

} // namespace qor
