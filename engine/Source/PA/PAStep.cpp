/*
 * Loads one step from XML and hands its run over to mLists: start() triggers the actions and then
 * turns receiving on, isComplete() tests the conditions under andLogic, and finish() turns
 * receiving off.
 */
#include "PAStep.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

PAStep::~PAStep() { mLists.release(); }

bool PAStep::load(TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    const XmlFieldReader reader(element);
    if (reader.read("id", &mId) != XmlFieldReader::Result::Read) {
        QOR_LOG_ERROR("Step without an id, skipped");
        return false;
    }
    if (reader.read("andLogic", &mAndLogic) != XmlFieldReader::Result::Read) {
        QOR_LOG_ERROR("Step without andLogic, skipped, id: " << mId);
        return false;
    }
    // Reached only when both id and andLogic were read, so a rejected step has loaded no lists.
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
