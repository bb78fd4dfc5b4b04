/*
 * Sets a scene's visible flag through FlagAction, which gets the setter and names from a static
 * table. The target is not reported.
 */
#include "ActionSceneVisible.h"

#include "Scene.h"

namespace qor {
namespace {

constexpr ActionSceneVisible::Traits kTraits = {
    .name = ActionSceneVisible::sTypeName,
    .element = "action-scene-visible",
    .field = "visible",
    .what = "scene",
    .reportsTarget = false,
    .set = [](Scene& scene, bool value) { scene.setVisible(value); },
};

} // namespace

ActionSceneVisible::ActionSceneVisible() : FlagAction(kTraits) {}

} // namespace qor
