#pragma once

#include "GameEffectEntry.h"

#include <span>

// Hints told in words: the black box fades in at its place on the HUD with
// the message, its wave strips slide and the sound wave plays until it
// fades out, and the run ends. "Show me where to use" adds two hint
// particles, one to the item's slot and one to the place it is for. One
// message shows at a time. Main thread.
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

// Once a frame: a box whose scene has gone (left, the menus, another
// player's game), or whose "Where?" item was used up, leaves at once. It
// looks only when scenes or items have changed since it last looked.
void update();
// The box leaves at once, whatever showed it.
void dismiss();
// Their runs belong to the moment: a save never holds them, a load never
// brings them back.
void keepRunsOutOfSaves();

} // namespace BlackBoxEffects
