#pragma once

#include "GameEffectEntry.h"

#include <span>

// Items changing hands between a scene and the inventory: tagged pieces
// merged into a reward on its placeholder, a tagged reward or an item flown
// from the scene into its slot, an item flown out of its slot to a point,
// and tagged inventory items brought one by one to their places in a frame.
// The flights into the inventory end with "ActionFinishPickEffect" and tell
// the inventory they are coming, so the item lands once even when the game
// is saved on the way.
namespace RewardEffects {

constexpr const char* kFlightScene = "scene_msg_boxes";
constexpr const char* kTrail = "items";
constexpr const char* kRewardSuffix = "_rewardImageMap";
constexpr const char* kMergeSuffix = "_mergeImageMap";
constexpr const char* kCombineBackground = "_msg_combine_back";
constexpr const char* kFromPositionPrefix = "EffectItemFromPositionToInventory_";
constexpr const char* kToPositionPrefix = "EffectInventoryItemToPositionPrefix_";
// The flying reward's id is this prefix and the reward item's id.
constexpr const char* kRewardPrefix = "EffectBringTaggedRewardToInventory_";

std::span<const GameEffectEntry> effects();

} // namespace RewardEffects
