#include "StepManager.h"

#include "LogManager.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <algorithm>

namespace qor::pa {
// The list's first element of that name and every sibling after it, each
// read only when its id is new: a repeated id is reported before anything
// is made from it.
void readUniqueIds(TiXmlElement* root, const char* name, const char* what, std::vector<std::string>& ids)
{
    if (root == nullptr)
        return;
    for (TiXmlElement* e = root->FirstChildElement(name); e != nullptr; e = e->NextSiblingElement()) {
        const char* id = xmlChildText(e, "id");
        if (id == nullptr || *id == '\0') {
            QOR_LOG_ERROR(what << " without an id, skipped");
            continue;
        }
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            QOR_LOG_ERROR(what << " defined twice, the first stays, id: " << id);
            continue;
        }
        ids.emplace_back(id);
    }
}

void StepManager::load(TiXmlElement* root)
{
    readUniqueIds(root, "step", "Step", mIds);
}

} // namespace qor::pa
