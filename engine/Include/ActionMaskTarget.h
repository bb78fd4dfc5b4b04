#pragma once

class TiXmlElement;

namespace qor {

class GraphicObject;
class Mask;
class Scene;

// The target of the mask actions: the mask of a scene ("scene-mode") or of
// one object, taken from its owner when bound and again when loaded.
class ActionMaskTarget {
public:
    void bindScene(Scene* scene);
    void bindObject(GraphicObject* object);
    void clear() { *this = ActionMaskTarget(); }
    // Writes "scene-mode", then "scene-id" or the object's two ids.
    void save(TiXmlElement* element) const;
    // Reads "scene-mode" and finds the owner and its mask again; false when
    // no mask is found.
    bool load(const TiXmlElement* element);
    bool refersTo(const void* target) const;
    // An object's mask is part of its saved definition: a move of it is a
    // change of the object. A scene's mask is not saved with objects.
    void markOwnerChanged() const;
    const char* targetId() const;

    Mask* getMask() const { return mMask; }
    bool isSceneMode() const { return mSceneMode; }

private:
    GraphicObject* mObject = nullptr;
    Scene* mScene = nullptr;
    Mask* mMask = nullptr; // the owner's
    bool mSceneMode = false;
};

} // namespace qor
