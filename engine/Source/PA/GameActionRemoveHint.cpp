/*
 * Removes the hint with the stored id through the given manager.
 */
#include "GameActionRemoveHint.h"

#include "PAHintManager.h"

namespace qor::pa {

void GameActionRemoveHint::apply(PAHintManager& manager)
{
    manager.removeHint(mHintId);
}

} // namespace qor::pa
