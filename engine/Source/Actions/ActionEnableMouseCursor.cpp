/*
 * Turns sprite cursors on or off in a single update that uses no time. The wanted state comes from
 * setup() or from the saved "enabled" field.
 */
#include "ActionEnableMouseCursor.h"

#include "ActionStateXml.h"
#include "CursorManager.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor {

void ActionEnableMouseCursor::reset()
{
    ActionNode::reset();
    mEnabled = false;
}

void ActionEnableMouseCursor::setup(bool enabled)
{
    mEnabled = enabled;
    setInitialized();
}

float ActionEnableMouseCursor::update(float, bool)
{
    // With no cursor manager nothing is switched, but the node still finishes, so whatever waits
    // for it is not held up.
    if (CursorManager* cursors = CursorManager::instance()) {
        if (mEnabled)
            cursors->enableSpriteCursors();
        else
            cursors->disableSpriteCursors();
    }
    finish(true);
    return 0.0f;
}

bool ActionEnableMouseCursor::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateBool(element, "enabled", &mEnabled);
    return true;
}

void ActionEnableMouseCursor::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-enable-mouse-cursor");
    // Written as 1 or 0, under the name loadState() reads.
    appendStateText(element, "enabled", formatInt(mEnabled ? 1 : 0));
}

} // namespace qor
