/*
 * Turns action targets into saved ids and finds them again on load. A graphic object is stored as
 * its scene's id plus its own, while scenes and items need one id each. The lookups give null when
 * a needed id is absent, which callers must expect. The small target structs offer these steps in
 * a common form for each kind of target.
 */
#include "ActionTargets.h"

#include "ActionItem.h"
#include "ActionStateXml.h"
#include "GUI/BaseProgressBar.h"
#include "GraphicObject.h"
#include "ParticleEmitter.h"
#include "Scene.h"
#include "SceneManager.h"

namespace qor {

void saveObjectTarget(TiXmlElement* element, const GraphicObject* object, const char* sceneKey, const char* idKey)
{
    // An object outside any scene writes nothing, since its id can only be looked up within a
    // scene.
    if (object == nullptr || object->getScene() == nullptr)
        return;
    appendStateText(element, sceneKey, object->getScene()->getId());
    appendStateText(element, idKey, object->getId());
}

void saveSceneTarget(TiXmlElement* element, const Scene* scene, const char* key)
{
    if (scene != nullptr)
        appendStateText(element, key, scene->getId());
}

Scene* findSceneTarget(const TiXmlElement* element, const char* key)
{
    const char* id = readStateText(element, key);
    SceneManager* scenes = SceneManager::instance();
    if (id == nullptr || scenes == nullptr)
        return nullptr;
    return scenes->findById(id);
}

GraphicObject* findObjectTarget(const TiXmlElement* element, const char* sceneKey, const char* idKey)
{
    Scene* scene = findSceneTarget(element, sceneKey);
    const char* id = readStateText(element, idKey);
    if (scene == nullptr || id == nullptr)
        return nullptr;
    return scene->findObject(id);
}

template <class T>
const char* ObjectTarget<T>::id(const T* target)
{
    return target->getId();
}

// Converts to the GraphicObject base first, so addresses taken through different classes compare
// equal even where a base lies at an offset.
template <class T>
const void* ObjectTarget<T>::address(const T* target)
{
    return static_cast<const GraphicObject*>(target);
}

template <class T>
void ObjectTarget<T>::save(TiXmlElement* element, const T* target)
{
    saveObjectTarget(element, target);
}

template <class T>
T* ObjectTarget<T>::find(const TiXmlElement* element)
{
    return targetAs<T>(findObjectTarget(element));
}

// The template bodies live in this source file, so a further target class needs its own line here
// or its users fail to link.
template struct ObjectTarget<GraphicObject>;
template struct ObjectTarget<ParticleEmitter>;
template struct ObjectTarget<gui::BaseProgressBar>;

const char* SceneTarget::id(const Scene* target) { return target->getId(); }

const char* ItemTarget::id(const ActionItem* target) { return target->getId(); }

// Gives the start of the complete object, whichever base the pointer came through, and null for
// null.
const void* ItemTarget::address(const ActionItem* target) { return dynamic_cast<const void*>(target); }

void ItemTarget::save(TiXmlElement* element, const ActionItem* target)
{
    if (target != nullptr)
        appendStateText(element, kIdKey, target->getId());
}

ActionItem* ItemTarget::find(const TiXmlElement* element) { return findActionItem(readStateText(element, kIdKey)); }

// Writes the item's id under the scene key as well as the id key; find() reads only the id key.
void ItemAsObjectTarget::save(TiXmlElement* element, const ActionItem* target)
{
    if (target != nullptr) {
        appendStateText(element, ObjectTarget<GraphicObject>::kSceneKey, target->getId());
        appendStateText(element, kIdKey, target->getId());
    }
}

ActionItem* ItemAsObjectTarget::find(const TiXmlElement* element)
{
    return findActionItem(readStateText(element, kIdKey));
}

} // namespace qor
