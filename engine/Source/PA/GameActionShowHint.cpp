#include "GameActionShowHint.h"

#include "LogManager.h"
#include "PAHintManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::pa {

void GameActionShowHint::reset()
{
    GameAction::reset();
    mHintId.clear();
}

void GameActionShowHint::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element != nullptr)
        if (const char* text = xmlChildText(element, "hintId"))
            mHintId = text;
}

void GameActionShowHint::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element != nullptr)
        xmlAddChildText(element, "hintId", mHintId.c_str());
}

void GameActionShowHint::execute()
{
    QOR_LOG_INFO("Executing Action ShowHint");
    QOR_LOG_COMPONENT("ShowHint");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("hintId: " << mHintId);
    }
    mRunning = false;
    mFinished = false;
    if (PAHintManager* manager = PAHintManager::current())
        manager->showHintById(mHintId);
    finish();
}

} // namespace qor::pa
