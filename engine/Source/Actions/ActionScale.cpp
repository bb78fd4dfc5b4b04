#include "ActionScale.h"

#include "GraphicObject.h"

#include <tinyxml.h>

namespace qor {

void ActionScale::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialScale = mObject->getScale();
    mScale = mTargetScale;
}

void ActionScale::saveState(TiXmlElement* element) const
{
    ActionScaleTo::saveState(element);
    element->SetValue("action-scale");
}

} // namespace qor
