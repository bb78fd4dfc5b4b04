#pragma once

#include "GameEffectEntry.h"

#include <span>

// The letter-button puzzle's check, played by a button's game action with
// [0] the pressed button's graphic object and [1] the puzzle's prefix. The
// puzzle's "<prefix>_logic" item holds the number of the button wanted next:
// a button whose state equals it is accepted (the logic item one more, the
// button at frame 2 and disabled, and for a button "<prefix>_button_A_B"
// with A and B not 0 the items "<prefix>_ring_A" and "<prefix>_line_B" at
// frame 1); any other starts the sequence over (the logic item at 1). A
// button taken whose id is not that, and nothing more, lights nothing and is
// logged. Returns an empty graph; a missing button, item or prefix is logged
// and changes nothing.
namespace LettersEffects {

constexpr const char* kCheck = "EffectLettersMGCheck";

std::span<const GameEffectEntry> effects();

} // namespace LettersEffects
