/*
 * Tweens a scene's alpha through TweenAction. The setter clamps what reaches the scene to 0 to 1,
 * so an eased value that overshoots to 1.2 is set as 1; limit applies the same range.
 */
#include "ActionSceneAlphaTo.h"

#include "Scene.h"

#include <algorithm>

namespace qor {
namespace {

constexpr ActionSceneAlphaTo::Traits kTraits = {
    .name = ActionSceneAlphaTo::sTypeName,
    .element = "action-scene-alpha-to",
    .what = "scene",
    .reportsTarget = false,
    .relative = false,
    .fields = {"initial-alpha", "target-alpha", "alpha"},
    .get = [](const Scene& scene) { return scene.getAlpha(); },
    .set = [](Scene& scene, float value) { scene.setAlpha(std::clamp(value, 0.0f, 1.0f)); },
    .limit = [](float value) { return std::clamp(value, 0.0f, 1.0f); },
};

} // namespace

ActionSceneAlphaTo::ActionSceneAlphaTo() : TweenAction(kTraits) {}

} // namespace qor
