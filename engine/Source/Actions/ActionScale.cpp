/*
 * Saves as ActionScaleTo does, then renames the element to its own type.
 */
#include "ActionScale.h"

#include <tinyxml.h>

namespace qor {

void ActionScale::saveState(TiXmlElement* element) const
{
    ActionScaleTo::saveState(element);
    element->SetValue("action-scale");
}

} // namespace qor
