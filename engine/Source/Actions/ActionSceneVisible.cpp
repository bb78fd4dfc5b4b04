#include "ActionSceneVisible.h"

#include "Scene.h"

namespace qor {
namespace {

constexpr ActionSceneVisible::Spec kSpec = {
    .name = ActionSceneVisible::sTypeName,
    .element = "action-scene-visible",
    .field = "visible",
    .what = "scene",
    .reportsTarget = false,
    .set = [](Scene& scene, bool value) { scene.setVisible(value); },
};

} // namespace

ActionSceneVisible::ActionSceneVisible() : FlagAction(kSpec) {}

} // namespace qor
