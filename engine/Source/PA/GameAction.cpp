/*
 * Holds what game actions have in common: their logic layer, the running and finished flags and
 * the inherited item id. Derived actions call reset, loadCommon and save for these fields and add
 * their own. enqueue passes a clone on to the action queues, or back to the pool when there are
 * none.
 */
#include "GameAction.h"

#include "GameActionManager.h"
#include "GameActionPool.h"
#include "LogManager.h"
#include "PAManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameAction::reset()
{
    mRunning = false;
    mFinished = false;
    mLogicLayer = 2;
    mInheritItemId.clear();
    mFile.clear();
}

std::uint32_t readLogicLayer(const TiXmlElement* element)
{
    // Layer 2 is the starting value here as in reset, so the two have to be changed together.
    std::uint32_t layer = 2;
    XmlFieldReader(element).read("logicLayer", &layer);
    return layer;
}

void GameAction::loadCommon(TiXmlElement* element)
{
    mLogicLayer = readLogicLayer(element);
    mRunning = false;
    mFinished = false;
    const XmlFieldReader reader(element);
    mFile = reader.getFile();
    reader.read("running", &mRunning);
    reader.read("finished", &mFinished);
    reader.read("inheritItemId", &mInheritItemId);
}

void GameAction::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    xmlAddChildText(element, "logicLayer", formatUInt(mLogicLayer));
    xmlAddChildText(element, "running", formatInt(mRunning ? 1 : 0));
    xmlAddChildText(element, "finished", formatInt(mFinished ? 1 : 0));
    xmlAddChildText(element, "inheritItemId", mInheritItemId.c_str());
}

void GameAction::enqueue(GameAction* clone)
{
    PAManager* manager = PAManager::peekInstance();
    GameActionManager* queues = manager != nullptr ? manager->getGameActionManager() : nullptr;
    if (queues == nullptr) {
        QOR_LOG_WARN("No game-action queues; action dropped, action: " << clone->getName());
        // The clone must not be kept after this call: it goes back to the pool under its own name,
        // which is why the name is logged first.
        GameActionPool::instance()->release(clone->getName(), clone);
        return;
    }
    queues->append(clone);
}

} // namespace qor::pa
