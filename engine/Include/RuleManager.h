#pragma once

#include <map>
#include <memory>
#include <string>

class TiXmlElement;

namespace qor::pa {

class PARule;

// The game's rules by id (ascending), evaluated once per frame when
// enabled; only the running edition's rules are saved.
class RuleManager {
public:
    RuleManager();
    ~RuleManager();

    // May be called again with the extended edition's document; a rule whose
    // id is already registered is logged and dropped.
    void load(TiXmlElement* root);
    void update();
    PARule* findRule(const std::string& id) const;
    std::size_t getRuleCount() const { return mRules.size(); }
    void setExtendedEdition(bool extended) { mExtendedEdition = extended; }
    bool isExtendedEdition() const { return mExtendedEdition; }

    // "ruleManager" with "rules".
    void saveState(TiXmlElement* element) const;
    // A "ruleManager" section or a journal's "saveGame": its "rules".
    void loadState(TiXmlElement* element);

private:
    std::map<std::string, std::unique_ptr<PARule>> mRules;
    bool mExtendedEdition = false;
};

} // namespace qor::pa
