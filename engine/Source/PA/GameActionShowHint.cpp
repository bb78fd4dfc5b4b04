/*
 * Passes the stored hint id to the hint manager supplied by the caller.
 */
#include "GameActionShowHint.h"

#include "PAHintManager.h"

namespace qor::pa {

void GameActionShowHint::apply(PAHintManager& manager)
{
    manager.showHintById(mHintId);
}

} // namespace qor::pa
