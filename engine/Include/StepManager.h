#pragma once

#include <string>
#include <vector>

class TiXmlElement;

namespace qor::pa {

// Appends the ids of a definition list (its first element of that name and
// every sibling after it); an element without an id or with a repeated one
// is logged and skipped before anything is made from it.
void readUniqueIds(TiXmlElement* root, const char* name, const char* what, std::vector<std::string>& ids);

// The game's progression steps. Until steps join only their ids are read
// (a repeated id is logged and skipped); there is never a current step.
class StepManager {
public:
    void load(TiXmlElement* root);
    void startFirstStep() {}
    bool isCurrentStepComplete() const { return false; }
    void advance() {}
    const std::vector<std::string>& getStepIds() const { return mIds; }

private:
    std::vector<std::string> mIds;
};

} // namespace qor::pa
