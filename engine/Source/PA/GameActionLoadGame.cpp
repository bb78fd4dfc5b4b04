/*
 * Asks the manager to load a saved game, with a flag for loading from memory, and does none of the
 * loading itself. With blockQueue set, the action stays running and update finishes it once the
 * manager's request is gone; otherwise it finishes right after asking.
 */
#include "GameActionLoadGame.h"

#include "LogManager.h"
#include "PAManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionLoadGame::reset()
{
    GameAction::reset();
    mFromMemory = false;
    mBlockQueue = false;
}

void GameActionLoadGame::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("blockQueue", &mBlockQueue);
    reader.read("fromMemory", &mFromMemory);
}

void GameActionLoadGame::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "blockQueue", formatInt(mBlockQueue ? 1 : 0));
    xmlAddChildText(element, "fromMemory", formatInt(mFromMemory ? 1 : 0));
}

void GameActionLoadGame::execute()
{
    QOR_LOG_COMPONENT("LOadGame");
    QOR_LOG_INFO("Executing Action loadGame");
    mRunning = false;
    mFinished = false;
    if (PAManager* manager = PAManager::peekInstance())
        manager->requestGameLoad(mFromMemory);
    // Without blocking, the actions queued behind this one can run before the load has taken
    // place.
    if (mBlockQueue)
        mRunning = true;
    else
        finish();
}

void GameActionLoadGame::update(float)
{
    // The manager clears its request at the end of the frame it loaded in,
    // whether a saved game was found or not.
    PAManager* manager = PAManager::peekInstance();
    // With no manager there is no request left to wait for, so the action finishes rather than
    // block the queue for good.
    if (manager == nullptr || !manager->isLoadRequested())
        finish();
}

} // namespace qor::pa
