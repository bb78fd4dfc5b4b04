/*
 * Owns the rules in a map keyed by id, builds them from XML, evaluates the enabled ones on update
 * and writes or restores their state. load() has to run before loadState(), because saved state is
 * matched to rules already in the map and creates none.
 */
#include "RuleManager.h"

#include "LogManager.h"
#include "PARule.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

RuleManager::RuleManager() = default;

RuleManager::~RuleManager() = default;

void RuleManager::load(TiXmlElement* root)
{
    if (root == nullptr)
        return;
    for (TiXmlElement* e = root->FirstChildElement("rule"); e != nullptr; e = e->NextSiblingElement()) {
        std::string id;
        if (XmlFieldReader(e).read("id", &id) != XmlFieldReader::Result::Read) {
            QOR_LOG_ERROR("Rule without an id, skipped");
            continue;
        }
        // Checked before loading, so a dropped duplicate takes no receiver ids.
        if (mRules.count(id) != 0) {
            QOR_LOG_ERROR("Rule defined twice, the first stays, id: " << id);
            continue;
        }
        auto rule = std::make_unique<PARule>();
        rule->load(e);
        // The key argument refers to a string inside the heap object, which stays put when the
        // pointer moves.
        mRules.emplace(rule->mId, std::move(rule));
    }
}

void RuleManager::update()
{
    for (auto& [id, rule] : mRules)
        if (rule->mEnabled)
            rule->evaluate();
}

// The map keeps ownership of the returned pointer; null means that no rule has this id.
PARule* RuleManager::findRule(const std::string& id) const
{
    const auto found = mRules.find(id);
    return found != mRules.end() ? found->second.get() : nullptr;
}

void RuleManager::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    element->SetValue("ruleManager");
    TiXmlElement rules("rules");
    for (const auto& [id, rule] : mRules) {
        // With the manager's flag true, a rule whose flag is false is left out, and the other way
        // round.
        if (rule->mExtendedEdition != mExtendedEdition)
            continue;
        TiXmlElement one("rule");
        rule->saveState(&one);
        rules.InsertEndChild(one);
    }
    // TinyXML stores a copy here, so a local element must be filled before it is inserted.
    element->InsertEndChild(rules);
}

void RuleManager::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    TiXmlElement* rules = element->FirstChildElement("rules");
    if (rules == nullptr)
        return;
    for (TiXmlElement* e = rules->FirstChildElement("rule"); e != nullptr; e = e->NextSiblingElement()) {
        std::string id;
        XmlFieldReader(e).read("id", &id);
        // An id left empty is treated like an unknown one: no lookup, a warning, then the next
        // entry.
        PARule* rule = !id.empty() ? findRule(id) : nullptr;
        if (rule == nullptr) {
            QOR_LOG_WARN("Saved rule names no rule, skipped, id: " << id);
            continue;
        }
        rule->loadState(e);
    }
}

} // namespace qor::pa
