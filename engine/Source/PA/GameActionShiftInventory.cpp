/*
 * Moves the current inventory by a configured number of slots as an instant action. The count
 * comes from the XML through load, and execute hands it to the inventory and calls finish before
 * returning.
 */
#include "GameActionShiftInventory.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

namespace qor::pa {

void GameActionShiftInventory::reset()
{
    GameAction::reset();
    mShiftNrSlots = 0;
}

void GameActionShiftInventory::load(TiXmlElement* element)
{
    loadCommon(element);
    XmlFieldReader(element).read("shiftNrSlots", &mShiftNrSlots);
}

void GameActionShiftInventory::save(TiXmlElement* element)
{
    GameAction::save(element);
    xmlAddChildText(element, "shiftNrSlots", formatInt(mShiftNrSlots));
}

void GameActionShiftInventory::execute()
{
    QOR_LOG_INFO("Executing ShiftInventory");
    QOR_LOG_COMPONENT("ShiftInventory");
    {
        QOR_LOG_COMPONENT("ActionParameters");
        QOR_LOG_DEBUG("mShiftNrSlots: " << mShiftNrSlots);
    }
    mRunning = false;
    mFinished = false;
    // Without a current inventory the shift is skipped but finish() is still reached, so the
    // action completes either way.
    if (PAInventory* inventory = currentInventory())
        inventory->shift(mShiftNrSlots, false);
    finish();
}

} // namespace qor::pa
