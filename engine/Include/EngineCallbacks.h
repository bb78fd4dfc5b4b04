#pragma once

#include <optional>
#include <string>

namespace qor::pa {

// Enters the engine's own named callbacks, all serving the adventure layer,
// into the callback manager: "ActionLinkToInitialScene",
// "ActionSetPASceneProperties", "ActionShowHint", "ActionShowPadlock",
// "ActionSetEnableSaveState", "ActionSetEnablePASavingManager",
// "ActionSuspendPASavingManager", "ActionSetLogicLayerState",
// "ActionHighlightSceneRelatedObjects", "ActionDisplayIOSKeyboard" and
// "ActionSetDesktopBackground". A parameter text that a callback cannot
// read is logged and the call ignored.
void registerEngineCallbacks();

// The words of "ActionHighlightSceneRelatedObjects": null (logged) with
// fewer than two words.
struct HighlightRequest {
    bool slots = false;
    bool objectives = false;
    std::string listId; // empty: none
};
std::optional<HighlightRequest> parseHighlightRequest(const char* parameter);

// "ActionSetDesktopBackground" never changes the desktop: it saves the
// texture's image file under a new name in the player's pictures folder
// (`xdg-user-dir PICTURES`, unless that answers nothing or the home folder),
// else in the per-user data folder's "Varnhold/Pictures". The path is logged
// and kept as the callback's result, lastDesktopPicture() (empty when the
// last call saved nothing). Main thread.
const std::string& lastDesktopPicture();
// The folder pictures go to; empty when there is none.
std::string desktopPictureFolder();
// Saves the image; the new file's path, or empty (logged).
std::string saveDesktopPicture(const char* textureId);

} // namespace qor::pa
