#pragma once

class TiXmlElement;

namespace qor {

class ActionItem;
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

// The kinds of target of the action families (FlagAction, TweenAction): how
// one is named, compared, saved and found again, and the keys a warning
// names when it is not found. Defined in ActionTargets.cpp for the classes
// the families use.

// An object of class T in a scene, under "object-scene-id" and "object-id".
template <class T>
struct ObjectTarget {
    using Type = T;
    static constexpr const char* kSceneKey = "object-scene-id";
    static constexpr const char* kIdKey = "object-id";
    static const char* id(const T* target);
    // As ActionTargetWatch compares it: the object's address.
    static const void* address(const T* target);
    static void save(TiXmlElement* element, const T* target);
    static T* find(const TiXmlElement* element);
};

// A scene, under "scene-id".
struct SceneTarget {
    using Type = Scene;
    static constexpr const char* kSceneKey = nullptr;
    static constexpr const char* kIdKey = "scene-id";
    static const char* id(const Scene* target);
    static const void* address(const Scene* target) { return target; }
    static void save(TiXmlElement* element, const Scene* target) { saveSceneTarget(element, target); }
    static Scene* find(const TiXmlElement* element) { return findSceneTarget(element); }
};

// An adventure item by its id under "pa-object-id".
struct ItemTarget {
    using Type = ActionItem;
    static constexpr const char* kSceneKey = nullptr;
    static constexpr const char* kIdKey = "pa-object-id";
    static const char* id(const ActionItem* target);
    // The item's own address, whichever of its classes holds it.
    static const void* address(const ActionItem* target);
    static void save(TiXmlElement* element, const ActionItem* target);
    static ActionItem* find(const TiXmlElement* element);
};

// An adventure item saved under the object keys, its id in both; found again
// by "object-id".
struct ItemAsObjectTarget : ItemTarget {
    static constexpr const char* kIdKey = "object-id";
    static void save(TiXmlElement* element, const ActionItem* target);
    static ActionItem* find(const TiXmlElement* element);
};

} // namespace qor
