#pragma once

#include "GameEffectEntry.h"

#include <span>

// The flights into the inventory and the inventory board's own motion: a
// picked item's icon with its particle trail, a released held item, a
// reward leaving its message box, the board's shift with its swaying slot
// icons, the objective highlight's blinking, and an item's rotation kept for
// its icon. Each flight ends with "ActionFinishPickEffect" and tells the
// inventory it is coming, so the item lands once even when the flight is
// stopped or the game saved on the way.
namespace PickEffects {

constexpr const char* kTrail = "HOTrail";
constexpr const char* kFirefly = "hud_firefly";
constexpr const char* kFireflyLight = "hud_firefly_light";
constexpr const char* kWrongUseItem = "black_box_wrong_use_logic";
constexpr const char* kRewardBox = "MSG_BOX_REWARD_TO_INVENTORY";
constexpr const char* kRewardSprite = "MSG_BOX_REWARD_TO_INVENTORY_SPRITE";
constexpr const char* kRewardGlow = "MSG_BOX_REWARD_INVENTORY_GLOW";

std::span<const GameEffectEntry> effects();

} // namespace PickEffects
