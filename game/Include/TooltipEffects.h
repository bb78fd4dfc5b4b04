#pragma once

#include "GameEffectEntry.h"

#include <span>

// The tooltip frame the adventure layer's tooltip manager fills and places:
// the show sizes it around its text, fades it in and, over a scene item,
// lets it follow the pointer; an inventory tooltip stands at the item's
// slot. The hide fades it out.
namespace TooltipEffects {

constexpr const char* kShow = "EffectTooltipShow";
constexpr const char* kHide = "EffectTooltipHide";

// Children of the frame.
constexpr const char* kText = "TOOLTIP_TEXT";
constexpr const char* kOffset = "TOOLTIP_OFFSET";
constexpr const char* kDecoration = "TOOLTIP_FRAME_DEC";
// The scene object whose y is the height of inventory tooltips.
constexpr const char* kInventoryPlace = "TOOLTIP_INVENTORY_PROPERTIES";
// Enabled while a scene tooltip follows the pointer.
constexpr const char* kFollowItem = "follow_cursor_tooltip";
// Items of this tag show the text of kPreText instead of their own.
constexpr const char* kPreTag = "pre_tooltip";
constexpr const char* kPreText = "pre_tooltip_text";
constexpr const char* kFont = "font_speaker";

std::span<const GameEffectEntry> effects();

} // namespace TooltipEffects
