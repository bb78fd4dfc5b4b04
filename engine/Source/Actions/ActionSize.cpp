/*
 * Saves as ActionSizeTo does, then gives the element its own name.
 */
#include "ActionSize.h"

#include <tinyxml.h>

namespace qor {

void ActionSize::saveState(TiXmlElement* element) const
{
    ActionSizeTo::saveState(element);
    element->SetValue("action-size");
}

} // namespace qor
