#pragma once

#include "GameCallbackEntry.h"

#include <span>
#include <string>
#include <vector>

// The profile screen's and the main menu's named callbacks: the list of
// profile buttons, creating, selecting and deleting profiles, the welcome
// line, the little button and tag helpers the screen's data uses, the
// game's set-up of the menus, and the message about profiles and saved
// games set aside at start-up. The data talks to them through items whose
// sprite frames carry small numbers.
class ProfileCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();

    // The welcome line for the current profile ("menu_welcome" with its
    // name), or "menu_no_player" without one.
    static std::string welcomeText();

    // The broken entries as the player reads them: each name with its slot
    // word attached ("B _XQ" shows as "B_XQ"), joined by ", ".
    static std::string brokenNamesText(const std::vector<std::string>& entries);
};
