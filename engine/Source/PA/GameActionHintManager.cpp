/*
 * Switches the current hint manager on or off from a single number and finishes at once. 1 enables
 * it, -1 leaves it as it is, and other values disable it.
 */
#include "GameActionHintManager.h"

#include "LogManager.h"
#include "PAHintManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void GameActionHintManager::reset()
{
    GameAction::reset();
    mEnabled = 0;
}

void GameActionHintManager::load(TiXmlElement* element)
{
    loadCommon(element);
    // The -1 given here is the value execute leaves alone, unlike the 0 from reset, which execute
    // would treat as disable.
    XmlFieldReader(element).read("enabled", &mEnabled, -1);
}

void GameActionHintManager::save(TiXmlElement* element)
{
    GameAction::save(element);
    if (element != nullptr)
        xmlAddChildText(element, "enabled", formatInt(mEnabled));
}

void GameActionHintManager::execute()
{
    QOR_LOG_INFO("Executing Action HintManager");
    QOR_LOG_COMPONENT("Hint Manager");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("enabled: " << mEnabled);
    }
    mRunning = false;
    mFinished = false;
    if (mEnabled != -1)
        if (PAHintManager* manager = PAHintManager::current())
            manager->setEnabled(mEnabled == 1);
    finish();
}

} // namespace qor::pa
