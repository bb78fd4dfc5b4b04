#include "ActionEnablePAItem.h"

#include "ActionStateXml.h"
#include "PAItem.h"
#include "StringHelpers.h"

#include <tinyxml.h>

namespace qor::pa {

void ActionEnablePAItem::reset()
{
    ActionNode::reset();
    rearmWarning();
    mObject = nullptr;
    mValue = false;
}

bool ActionEnablePAItem::refersTo(const void* target) const
{
    return mObject != nullptr && target == mObject;
}

void ActionEnablePAItem::setup(PAItem* item, bool enabled)
{
    mObject = item;
    mValue = enabled;
    setInitialized();
}

float ActionEnablePAItem::update(float, bool)
{
    if (mObject == nullptr)
        warnMissing("ActionEnablePAItem", "item");
    else
        mObject->setEnabled(mValue);
    finish(true);
    return 0.0f;
}

const char* ActionEnablePAItem::getTargetId() const { return mObject != nullptr ? mObject->getId() : ""; }

bool ActionEnablePAItem::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateBool(element, "enabled", &mValue);
    mObject = findPAItem(readStateText(element, "pa-object-id"));
    if (mObject == nullptr)
        warnNotFound("ActionEnablePAItem", element, nullptr, "pa-object-id");
    return true;
}

void ActionEnablePAItem::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-enable-pa-item");
    appendStateText(element, "enabled", formatInt(mValue ? 1 : 0));
    if (mObject != nullptr)
        appendStateText(element, "pa-object-id", mObject->getId());
}

} // namespace qor::pa
