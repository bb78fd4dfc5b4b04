/*
 * Moves an object into a scene, first detaching it from its current parent container.
 */
#include "ActionAddObjectToScene.h"

#include "Scene.h"

namespace qor {

void ActionAddObjectToScene::change(GraphicObject& object, Scene& scene)
{
    if (LayeredContainer<GraphicObject>* parent = object.getParent())
        parent->remove(&object);
    scene.add(&object, 0);
}

} // namespace qor
