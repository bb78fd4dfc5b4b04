#pragma once

#include "GameEffectEntry.h"

#include <span>

// The tutorial's message box: the camera zooms towards what a hint is about
// while a click blocker holds the player back, a picture and a text appear;
// two hides put it away, one of them for a click on the box.
namespace TutorialEffects {

// Focus objects beside which a held inventory item may stay on the cursor.
bool keepsHeldItem(const char* focusId);

std::span<const GameEffectEntry> effects();

} // namespace TutorialEffects
