/*
 * Saves itself as ActionTextScaleTo does, but under its own element name.
 */
#include "ActionTextScale.h"

#include <tinyxml.h>

namespace qor {

void ActionTextScale::saveState(TiXmlElement* element) const
{
    ActionTextScaleTo::saveState(element);
    element->SetValue("action-text-scale");
}

} // namespace qor
