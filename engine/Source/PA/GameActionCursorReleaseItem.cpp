#include "GameActionCursorReleaseItem.h"

#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"

namespace qor::pa {

void GameActionCursorReleaseItem::execute()
{
    QOR_LOG_INFO("Executing Action CursorReleaseItem");
    QOR_LOG_COMPONENT("CursorReleaseItem");
    mRunning = false;
    mFinished = false;
    if (PAInventory* inventory = currentInventory())
        if (const PAItem* held = inventory->getHeldItem())
            inventory->releaseHeldItem(mInheritItemId.empty() || held->getIdString() != mInheritItemId);
    finish();
}

} // namespace qor::pa
