#pragma once

// The scenes of the inventory bar ("SCN_inventory") and of the held item
// ("SCN_hold_item") in the sample game.
class InventoryScenes {
public:
    static constexpr const char* kInventoryScene = "SCN_inventory";
    static constexpr const char* kHoldItemScene = "SCN_hold_item";
    // The bar's arrows, which scroll it a slot back or on.
    static constexpr const char* kScrollLeft = "inventory_scroll_left";
    static constexpr const char* kScrollRight = "inventory_scroll_right";

    // Loads both scenes before the adventure layer looks for them; the bar
    // stays hidden until `showBar`, and hides again with the adventure. The
    // bar's arrows keep a held item from here on.
    static void load();
    static void showBar(bool shown);
    // Once per frame: the held item's scene shows only while an item is
    // held, and each arrow of the bar only while there is more of the bar
    // to see on its side, or, while the bar slides, as long as it showed.
    static void update();
};
