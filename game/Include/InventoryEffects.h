#pragma once

#include "GameEffectEntry.h"

#include <span>

// The inventory's effects, callbacks and scenes in the sample game: the
// pick flight ("EffectPickItem", which ends with "ActionFinishPickEffect"),
// the board's shift ("EffectInventoryShift"), the slot highlight
// ("EffectInventoryItemHighlighted"), and the scenes of the inventory bar
// ("SCN_inventory") and of the held item ("SCN_hold_item").
class InventoryEffects {
public:
    static constexpr const char* kInventoryScene = "SCN_inventory";
    static constexpr const char* kHoldItemScene = "SCN_hold_item";

    static std::span<const GameEffectEntry> effects();
    // Loads both scenes before the adventure layer looks for them; the bar
    // stays hidden until `showBar`, and hides again with the adventure.
    static void loadScenes();
    static void showBar(bool shown);
    // Once per frame: the held item's scene shows only while an item is
    // held.
    static void update();
};
