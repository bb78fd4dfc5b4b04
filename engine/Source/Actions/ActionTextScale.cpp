#include "ActionTextScale.h"

#include "Text.h"

#include <tinyxml.h>

namespace qor {

void ActionTextScale::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialScale = mObject->getTextScale();
    mScale = mTargetScale;
}

void ActionTextScale::saveState(TiXmlElement* element) const
{
    ActionTextScaleTo::saveState(element);
    element->SetValue("action-text-scale");
}

} // namespace qor
