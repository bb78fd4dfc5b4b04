#pragma once

#include "ActionObjectSceneChange.h"

namespace qor {

// Puts an object into layer 0 of a scene when it starts. The object leaves
// the container that held it first: it is moved, never held twice.
class ActionAddObjectToScene : public ActionObjectSceneChange {
    QOR_ACTION(ActionAddObjectToScene)
public:
    ActionAddObjectToScene() : ActionObjectSceneChange("ActionAddObjectToScene", "action-add-object-to-scene") {}

protected:
    void change(GraphicObject& object, Scene& scene) override;
};

} // namespace qor
