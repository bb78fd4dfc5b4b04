#pragma once

#include "GameEffectEntry.h"

#include <span>

// Hints told in words: the black box fades in at its place on the HUD with
// the message, its wave strips slide and the sound wave plays until it
// fades out. "Show me where to use" adds two hint particles, one to the
// held item's slot and one to the place it is for. Main thread.
namespace BlackBoxEffects {

constexpr const char* kBox = "HUD_BLK_BOX";
constexpr const char* kBoxXQ = "HUD_BLK_BOX_XQ";
constexpr const char* kBoxPlace = "hud_blackbox_place";
constexpr const char* kHideBox = "hide_blk_box";
constexpr const char* kUseSentence = "use_thing_on_thing";
constexpr const char* kObjectPlaceholder = "<object>";
constexpr const char* kToSlotId = "hintEffectShowMeWhereToUse_inventory";
constexpr const char* kToPlaceId = "hintEffectShowMeWhereToUse_place";

std::span<const GameEffectEntry> effects();

} // namespace BlackBoxEffects
