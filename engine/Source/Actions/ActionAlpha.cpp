#include "ActionAlpha.h"

#include "GraphicObject.h"

#include <tinyxml.h>

#include <algorithm>

namespace qor {

void ActionAlpha::start()
{
    InterpolatableAction::start();
    mTargetAlpha = std::clamp(mTargetAlpha, -1.0f, 1.0f);
    if (mObject != nullptr)
        mInitialAlpha = mObject->getAlpha();
    mAlpha = mTargetAlpha;
}

void ActionAlpha::saveState(TiXmlElement* element) const
{
    ActionAlphaTo::saveState(element);
    element->SetValue("action-alpha");
}

} // namespace qor
