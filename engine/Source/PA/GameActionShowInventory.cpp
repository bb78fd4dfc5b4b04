/*
 * Carries a show flag between XML and memory. When executed, it logs the flag and calls finish in
 * the same call, so it takes no time of its own.
 */
#include "GameActionShowInventory.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

void GameActionShowInventory::reset()
{
    GameAction::reset();
    mShow = false;
}

void GameActionShowInventory::load(TiXmlElement* element)
{
    loadCommon(element);
    XmlFieldReader(element).read("show", &mShow);
}

void GameActionShowInventory::save(TiXmlElement* element)
{
    GameAction::save(element);
    // The flag is stored as a number: true becomes the text 1, false becomes 0.
    xmlAddChildText(element, "show", formatInt(mShow ? 1 : 0));
}

void GameActionShowInventory::execute()
{
    QOR_LOG_INFO("Executing Action ShowInventory");
    QOR_LOG_COMPONENT("ShowInventory");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("show: " << (mShow ? 1 : 0));
    }
    mRunning = false;
    mFinished = false;
    finish();
}

} // namespace qor::pa
