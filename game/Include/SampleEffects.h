#pragma once

#include "GameEffectEntry.h"

#include <span>

#include <cstdint>

namespace qor {
class Scene;
}

// The named effects of the sample data, built from the action library, and
// the effects scene that plays them: each orb of "SCN_effects" plays its
// effect when clicked. A menu links to the scene by showing it
// (`showEffectsScene`); until then the game shows it after the loading scene.
class SampleEffects {
public:
    static constexpr const char* kScene = "SCN_effects";
    // The orb moves along a Bezier path of two segments and comes back.
    static constexpr const char* kMovePath = "EffectMovePath";
    // The orb fades nearly out and back in.
    static constexpr const char* kFade = "EffectFade";
    // The orb swells and settles: a pulse of scale.
    static constexpr const char* kScalePulse = "EffectScalePulse";
    // The orb's mask (a vertical window) sweeps across it and back.
    static constexpr const char* kMaskSweep = "EffectMaskSweep";
    // A tone plays and fades out while the orb dims.
    static constexpr const char* kSoundFade = "EffectSoundFade";
    // Hides one scene and shows another after a wait (arguments: the scene
    // to hide, the scene to show; the wait in seconds as a float pointer, or
    // none for 3 s).
    static constexpr const char* kShowScene = "EffectShowScene";

    // Registers the effects above with the effect registry.
    static std::span<const GameEffectEntry> effects();
    // Sets up the effects scene (the engine scene of the gallery's adventure
    // scene), hidden: binds its orbs' clicks to their effects and attaches
    // the gallery; false (logged) for no scene.
    static bool setUpEffectsScene(qor::Scene* scene);
    // Shows the effects scene (and hides `from`, when given) after `delay`
    // seconds, through kShowScene.
    static void showEffectsScene(qor::Scene* from, float delay);
};
