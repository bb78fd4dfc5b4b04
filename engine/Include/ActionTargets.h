#pragma once

class TiXmlElement;

namespace qor {

class GraphicObject;
class Scene;

// How the library's actions save and find again the objects and scenes they
// act on ("object-scene-id"/"object-id", "scene-id"), and how a missing
// target is reported.

// Writes the object's scene id and id under the two names, only when the
// object is held and persistent in a scene: an id without its scene could
// never be found again.
void saveObjectTarget(TiXmlElement* element, const GraphicObject* object, const char* sceneKey = "object-scene-id",
                      const char* idKey = "object-id");
void saveSceneTarget(TiXmlElement* element, const Scene* scene, const char* key = "scene-id");

// The scene with the saved id among the scene manager's scenes; null when the
// child is missing or names none.
Scene* findSceneTarget(const TiXmlElement* element, const char* key = "scene-id");
// The object with the saved id in the scene with the saved scene id; null
// when either is missing or names nothing.
GraphicObject* findObjectTarget(const TiXmlElement* element, const char* sceneKey = "object-scene-id",
                                const char* idKey = "object-id");

// The runtime class test of restored targets.
template <class T>
T* targetAs(GraphicObject* object)
{
    return dynamic_cast<T*>(object);
}

} // namespace qor
