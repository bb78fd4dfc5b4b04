#pragma once

#include "CallbackManager.h"

#include <cstddef>
#include <span>
#include <string_view>

#include "GameCallbackEntry.h"

// The game data's hold on the application itself: the platform's paused
// state, how Escape, the close request and focus loss are treated, the
// loading screen while the background loader works, web pages in the
// user's browser, binding and enabling adventure scenes, the one message
// about a missing sound device, and a callback that does nothing. Main
// thread.
class ApplicationCallbacks {
public:
    static std::span<const GameCallbackEntry> callbacks();

    // The application's switches the callbacks set; the game hands its own
    // (the Game's setters and the application manager's loading mode),
    // tests theirs. Unset ones are skipped.
    struct Switches {
        void (*setCanLoseFocus)(bool) = nullptr;
        void (*setIgnoreEscapeRequest)(bool) = nullptr;
        void (*setIgnoreEscape)(bool) = nullptr;
        void (*setLoadingMode)(bool) = nullptr;
    };
    static void setSwitches(const Switches& switches);

    // Opens a web address in the user's browser; true when it went. The
    // game's is SDL_OpenURL; tests put their own in its place. Returns the
    // previous one; null restores the game's.
    using AddressOpener = bool (*)(const char* address);
    static AddressOpener setAddressOpener(AddressOpener opener);

    // Whether an address may be handed to the browser: "http://" or
    // "https://" (any case), a host, and nothing but printable ASCII without
    // blanks or the characters that never stand bare in an address.
    static bool isWebAddressAccepted(std::string_view address);

    // What the loading bar shows for `loaded` of `scenes` scenes: their
    // share, at most 1; `shown` stays while there are no scenes.
    static float loadingBarValue(float shown, int loaded, std::size_t scenes);

    // The setting that holds the maker's page of further games.
    static constexpr const char* kMakersPageGroup = "Game";
    static constexpr const char* kMakersPageKey = "MoreGamesAddress";
};
