#include "GameAction.h"

#include "GameActionManager.h"
#include "GameActionPool.h"
#include "LogManager.h"
#include "PAManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::pa {

void GameAction::reset()
{
    mRunning = false;
    mFinished = false;
    mLogicLayer = 2;
    mInheritItemId.clear();
}

std::uint32_t readLogicLayer(const TiXmlElement* element)
{
    unsigned layer = 2;
    if (const char* text = element != nullptr ? xmlChildText(element, "logicLayer") : nullptr)
        if (std::sscanf(text, "%u", &layer) != 1)
            layer = 2;
    return layer;
}

void GameAction::loadCommon(TiXmlElement* element)
{
    mLogicLayer = readLogicLayer(element);
    mRunning = false;
    mFinished = false;
    if (element == nullptr)
        return;
    if (const char* text = xmlChildText(element, "running"))
        parseBool(text, &mRunning);
    if (const char* text = xmlChildText(element, "finished"))
        parseBool(text, &mFinished);
    if (const char* text = xmlChildText(element, "inheritItemId"))
        mInheritItemId = text;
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
        GameActionPool::instance()->release(clone->getName(), clone);
        return;
    }
    queues->append(clone);
}

} // namespace qor::pa
