#pragma once

#include "GameEffectEntry.h"

#include <span>

// The journal's page turns: the old page vanishes, the next available page
// fades in and the arrows are refreshed; pages not yet written are skipped
// in the direction of the turn. One effect per journal (standard and the
// extended edition's).
namespace JournalEffects {

std::span<const GameEffectEntry> effects();

} // namespace JournalEffects
