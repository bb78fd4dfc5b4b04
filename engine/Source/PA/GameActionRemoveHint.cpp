#include "GameActionRemoveHint.h"

#include "LogManager.h"
#include "PAHintManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::pa {

void GameActionRemoveHint::reset()
{
    GameAction::reset();
    mHintId.clear();
}

void GameActionRemoveHint::load(TiXmlElement* element)
{
    loadCommon(element);
    if (element != nullptr)
        if (const char* text = xmlChildText(element, "hintId"))
            mHintId = text;
}

void GameActionRemoveHint::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element != nullptr)
        xmlAddChildText(element, "hintId", mHintId.c_str());
}

void GameActionRemoveHint::execute()
{
    QOR_LOG_INFO("Executing Action RemoveHint");
    QOR_LOG_COMPONENT("RemoveHint");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("hintId: " << mHintId);
    }
    mRunning = false;
    mFinished = false;
    if (PAHintManager* manager = PAHintManager::current())
        manager->removeHint(mHintId);
    finish();
}

} // namespace qor::pa
