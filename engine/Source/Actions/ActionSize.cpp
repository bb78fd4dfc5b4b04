#include "ActionSize.h"

#include "GraphicObject.h"

#include <tinyxml.h>

namespace qor {

void ActionSize::start()
{
    InterpolatableAction::start();
    if (mObject != nullptr)
        mInitialSize = mObject->getSize();
    mSize = mTargetSize;
}

void ActionSize::saveState(TiXmlElement* element) const
{
    ActionSizeTo::saveState(element);
    element->SetValue("action-size");
}

} // namespace qor
