#pragma once

#include <string>
#include <vector>

class TiXmlElement;

namespace qor::pa {

// The game's rules. Until rules join only their ids are read (a repeated id
// is logged and skipped); evaluating does nothing.
class RuleManager {
public:
    // May be called again with the extended edition's document.
    void load(TiXmlElement* root);
    void evaluate() {}
    void setExtendedEdition(bool extended) { mExtendedEdition = extended; }
    const std::vector<std::string>& getRuleIds() const { return mIds; }

private:
    std::vector<std::string> mIds;
    bool mExtendedEdition = false;
};

} // namespace qor::pa
