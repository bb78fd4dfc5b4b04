/*
 * Releases the item held in the current inventory, passing false where GameActionGrabItem passes
 * true to send an item back, and finishes at once.
 */
#include "GameActionCursorReleaseItem.h"

#include "LogManager.h"
#include "PAInventory.h"

namespace qor::pa {

void GameActionCursorReleaseItem::execute()
{
    QOR_LOG_INFO("Executing Action CursorReleaseItem");
    QOR_LOG_COMPONENT("CursorReleaseItem");
    mRunning = false;
    mFinished = false;
    if (PAInventory* inventory = currentInventory())
        inventory->releaseHeldItem(false);
    finish();
}

} // namespace qor::pa
