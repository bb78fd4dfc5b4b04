#include "PAStep.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::pa {

PAStep::~PAStep() { mLists.release(); }

bool PAStep::load(TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    const char* id = xmlChildText(element, "id");
    if (id == nullptr || std::sscanf(id, "%d", &mId) != 1) {
        QOR_LOG_ERROR("Step without an id, skipped");
        return false;
    }
    if (!parseBool(xmlChildText(element, "andLogic"), &mAndLogic)) {
        QOR_LOG_ERROR("Step without andLogic, skipped, id: " << mId);
        return false;
    }
    mLists.load(element);
    return true;
}

void PAStep::start()
{
    mLists.triggerActions();
    mLists.setReceiving(true);
}

void PAStep::finish() { mLists.setReceiving(false); }

bool PAStep::isComplete() const { return mLists.conditionHolds(mAndLogic); }

} // namespace qor::pa
