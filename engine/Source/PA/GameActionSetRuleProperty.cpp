/*
 * Switches a rule on or off and can clear the triggered state of its event receivers, then
 * finishes in the same call. The rule is looked up by id in execute, so it has to exist when the
 * action runs, not when it is loaded.
 */
#include "GameActionSetRuleProperty.h"

#include "GameEventReceiver.h"
#include "LogManager.h"
#include "PAManager.h"
#include "PARule.h"
#include "RuleManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionSetRuleProperty::reset()
{
    GameAction::reset();
    mRuleId.clear();
    // -1 leaves the rule's enabled state as it is.
    mEnabled = -1;
    // An absent "reset" must not clear the rule's events.
    mReset = 0;
}

void GameActionSetRuleProperty::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("ruleId", &mRuleId);
    reader.read("enabled", &mEnabled);
    reader.read("reset", &mReset);
}

void GameActionSetRuleProperty::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "ruleId", mRuleId.c_str());
    xmlAddChildText(element, "enabled", formatInt(mEnabled));
    xmlAddChildText(element, "reset", formatInt(mReset));
}

void GameActionSetRuleProperty::execute()
{
    QOR_LOG_INFO("Executing Action SetRuleProperty");
    QOR_LOG_COMPONENT("SetRuleProperty");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("ruleId: " << mRuleId);
        QOR_LOG_DEBUG("enabled: " << mEnabled);
        QOR_LOG_DEBUG("reset: " << mReset);
    }
    mRunning = false;
    mFinished = false;
    PAManager* manager = PAManager::peekInstance();
    RuleManager* rules = manager != nullptr ? manager->getRuleManager() : nullptr;
    // A missing manager, rule manager or rule all come out as null here and share the one warning
    // below.
    PARule* rule = rules != nullptr ? rules->findRule(mRuleId) : nullptr;
    if (rule == nullptr) {
        QOR_LOG_WARN("Rule not found, setRuleProperty skipped, rule: " << mRuleId);
        // The action must finish on this path too, or it would be left neither running nor
        // finished.
        finish();
        return;
    }
    if (mEnabled != -1)
        rule->setEnabled(mEnabled == 1);
    // Any number but 0 resets, so -1 here does clear the events, unlike in enabled, where it means
    // no change.
    if (mReset != 0) {
        for (GameEventReceiver* receiver : rule->mLists.events)
            receiver->clearTriggered();
        // Called once after the loop, even when the rule has no event receivers.
        rule->markChanged();
    }
    finish();
}

} // namespace qor::pa
