#include "ActionRotate.h"

#include "GraphicObject.h"

#include <tinyxml.h>

namespace qor {

void ActionRotate::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialRotation = mObject->getRotation();
    mRotation = mTargetRotation;
}

void ActionRotate::saveState(TiXmlElement* element) const
{
    ActionRotateTo::saveState(element);
    element->SetValue("action-rotate");
}

} // namespace qor
