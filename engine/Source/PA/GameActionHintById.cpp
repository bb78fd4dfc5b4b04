/*
 * Carries one hint id through XML and applies it to the current hint manager. execute fixes the
 * order of logging, state reset, applying and finishing, while getLogName and apply supply what
 * differs between actions of this kind.
 */
#include "GameActionHintById.h"

#include "LogManager.h"
#include "PAHintManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionHintById::reset()
{
    GameAction::reset();
    mHintId.clear();
}

void GameActionHintById::load(TiXmlElement* element)
{
    loadCommon(element);
    XmlFieldReader(element).read("hintId", &mHintId);
}

void GameActionHintById::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element != nullptr)
        xmlAddChildText(element, "hintId", mHintId.c_str());
}

void GameActionHintById::execute()
{
    QOR_LOG_INFO("Executing Action " << getLogName());
    QOR_LOG_COMPONENT(getLogName());
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("hintId: " << mHintId);
    }
    mRunning = false;
    mFinished = false;
    // Without a current hint manager apply is not called, and the action still finishes.
    if (PAHintManager* manager = PAHintManager::current())
        apply(*manager);
    finish();
}

} // namespace qor::pa
