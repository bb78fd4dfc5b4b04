/*
 * Puts a string into a text object once, in start. apply does the work and finishes the action
 * even when the text object is missing, and a forced update runs apply only if the action is not
 * yet done. Saved state holds the string, the literal flag and the target, so a loaded action can
 * still be applied.
 */
#include "ActionSetText.h"

#include "ActionStateXml.h"
#include "ActionTargets.h"
#include "StringHelpers.h"
#include "Text.h"

#include <tinyxml.h>

namespace qor {

void ActionSetText::reset()
{
    ActionNode::reset();
    rearmWarning();
    mText = nullptr;
    mValue.clear();
    mLiteral = true;
}

bool ActionSetText::refersTo(const void* target) const
{
    // target is untyped, so the comparison has to be made at the GraphicObject address; the null
    // test stops an unset text from matching null.
    return mText != nullptr && target == static_cast<const GraphicObject*>(mText);
}

void ActionSetText::setup(Text* text, const char* value, bool literal)
{
    mText = text;
    mValue.assign(value != nullptr ? value : "");
    mLiteral = literal;
    setInitialized();
}

void ActionSetText::apply()
{
    if (mText == nullptr)
        warnMissing("ActionSetText", "text object");
    else
        mText->setTextSource(mValue.c_str(), mLiteral);
    finish(true);
}

void ActionSetText::start()
{
    ActionNode::start();
    // The base start comes first because apply ends the action.
    apply();
}

float ActionSetText::update(float, bool force)
{
    if (force && !isDone())
        apply();
    return 0.0f;
}

const char* ActionSetText::getTargetId() const { return mText != nullptr ? mText->getId() : ""; }

bool ActionSetText::loadState(const TiXmlElement* element)
{
    if (!ActionNode::loadState(element))
        return false;
    readStateString(element, "text", &mValue);
    readStateBool(element, "literal", &mLiteral);
    mText = targetAs<Text>(findObjectTarget(element));
    if (mText == nullptr)
        warnNotFound("ActionSetText", element, "object-scene-id", "object-id");
    return true;
}

void ActionSetText::saveState(TiXmlElement* element) const
{
    ActionNode::saveState(element);
    element->SetValue("action-set-text");
    appendStateText(element, "text", mValue.c_str());
    appendStateText(element, "literal", formatInt(mLiteral ? 1 : 0));
    saveObjectTarget(element, mText);
}

} // namespace qor
