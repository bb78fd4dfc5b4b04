/*
 * Asks the manager for a game save and can stay running until that request is gone. execute only
 * files the request with its two flags. Without blockQueue it finishes at once; with it, update
 * polls the manager and finishes later.
 */
#include "GameActionSaveGame.h"

#include "LogManager.h"
#include "PAManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionSaveGame::reset()
{
    GameAction::reset();
    mBlockQueue = false;
    mSaveTemplate = false;
    mToMemory = false;
}

void GameActionSaveGame::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("blockQueue", &mBlockQueue);
    reader.read("saveTemplate", &mSaveTemplate);
    reader.read("toMemory", &mToMemory);
}

void GameActionSaveGame::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element == nullptr)
        return;
    xmlAddChildText(element, "blockQueue", formatInt(mBlockQueue ? 1 : 0));
    xmlAddChildText(element, "saveTemplate", formatInt(mSaveTemplate ? 1 : 0));
    xmlAddChildText(element, "toMemory", formatInt(mToMemory ? 1 : 0));
}

void GameActionSaveGame::execute()
{
    QOR_LOG_COMPONENT("SaveGame");
    QOR_LOG_INFO("Executing Action SaveGame");
    mRunning = false;
    mFinished = false;
    // With no manager no request is made; a blocking action then ends at its first update, which
    // treats a missing manager as done.
    if (PAManager* manager = PAManager::peekInstance())
        manager->requestGameSave(mSaveTemplate, mToMemory);
    if (mBlockQueue)
        mRunning = true;
    else
        finish();
}

void GameActionSaveGame::update(float)
{
    // The manager clears its request at the end of the frame it saved in,
    // refused or not; restored from a saved game, there is none.
    PAManager* manager = PAManager::peekInstance();
    // The question is whether a save is pending at all, not whether it is this action's own, so
    // another pending request also keeps the action running.
    if (manager == nullptr || !manager->isSaveRequested())
        finish();
}

} // namespace qor::pa
