/*
 * Makes the locked variant of the click receiver. The flag is set after the base reset, which
 * clears it.
 */
#include "GameEventItemLockedMouseClick.h"

namespace qor::pa {

void GameEventItemLockedMouseClick::reset()
{
    GameEventItemMouseClick::reset();
    mLockedKey = true;
}

} // namespace qor::pa
