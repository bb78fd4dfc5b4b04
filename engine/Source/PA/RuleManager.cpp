#include "RuleManager.h"

#include "StepManager.h"

namespace qor::pa {

void RuleManager::load(TiXmlElement* root)
{
    readUniqueIds(root, "rule", "Rule", mIds);
}

} // namespace qor::pa
