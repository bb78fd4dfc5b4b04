#pragma once

#include "GameCallbackEntry.h"

#include <span>

// The game data's hold on saving: allowing it, asking the journal writer for
// a pass or suspending passes, settling the item flights before a pass,
// whether quitting saves, hard mode, free values in the player's profile and
// wiping the current saved game. Main thread.
class SavingCallbacks {
public:
    // The switch of the application that decides whether quitting saves;
    // the game hands its own, tests one of theirs.
    using SaveBeforeQuittingSetter = void (*)(bool);

    static std::span<const GameCallbackEntry> callbacks();
    static void setQuitSwitch(SaveBeforeQuittingSetter quitSwitch);
    // Tells the player, once a run, that the game could not be saved: the
    // HUD's message box (a click closes it) on the queue of logic layer 1,
    // which no load clears and no save keeps. True when it was queued now.
    static bool tellSaveFailure();
    static constexpr const char* kSaveFailureText = "TXT_msg_save_failed";

    // The run names of the flights into the inventory, finished in this
    // order before a journal pass stores the running effects.
    static constexpr const char* kPickEffectRuns[] = {
        "EffectReleaseItemToInventory", "EffectPickItemPickItem", "EffectRewardToInventory",
        "EffectItemFromPositionToInventory", "EffectBringTaggedRewardToInventory"};
    // What "ActionEndPickEffects" does: the flights still in the air end,
    // their items in their slots; a landed flight's tail (its icon fading,
    // its trail dying out) plays on, as it is no part of a save.
    static void endFlightsInTheAir();
};
