#pragma once

#include "ActionObjectSceneChange.h"

namespace qor {

// Takes an object out of a scene when it starts; the object stays alive,
// owned again by whoever had it removed.
class ActionRemoveObjectFromScene : public ActionObjectSceneChange {
    QOR_ACTION(ActionRemoveObjectFromScene)
public:
    ActionRemoveObjectFromScene()
        : ActionObjectSceneChange("ActionRemoveObjectFromScene", "action-remove-object-from-scene")
    {
    }

protected:
    void change(GraphicObject& object, Scene& scene) override;
};

} // namespace qor
