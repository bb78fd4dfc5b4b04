/*
 * Takes the object out of the scene if the scene's object container holds it.
 */
#include "ActionRemoveObjectFromScene.h"

#include "Scene.h"

namespace qor {

void ActionRemoveObjectFromScene::change(GraphicObject& object, Scene& scene)
{
    if (scene.LayeredContainer<GraphicObject>::contains(&object))
        scene.remove(&object);
}

} // namespace qor
