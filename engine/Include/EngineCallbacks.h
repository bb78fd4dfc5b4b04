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

} // namespace qor::pa
