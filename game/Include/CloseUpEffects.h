#pragma once

#include "GameEffectEntry.h"

#include <span>

// Close-ups: an adventure scene opened over the current one as an enlarged
// detail. Its camera grows out of the clicked point and shrinks back into
// it; the point is kept in an item's user data so a saved game closes the
// close-up where it was opened. Played by the scene-link game action with
// its four entries (scene to hide, scene to show, modal flag, parameters).
// Main thread.
namespace CloseUpEffects {

// Enabled but invisible while a close-up animates: it catches the clicks.
constexpr const char* kClickBlocker = "_black_fade";
// The close button of a close-up is this prefix and the scene's id.
constexpr const char* kCloseButtonPrefix = "_hudclose_";
// Its user data holds the point a close-up was opened from, "%f %f".
constexpr const char* kPointItem = "_closeup_position_hide";

std::span<const GameEffectEntry> effects();

} // namespace CloseUpEffects
