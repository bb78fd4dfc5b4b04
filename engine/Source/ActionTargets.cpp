#include "ActionTargets.h"

#include "ActionStateXml.h"
#include "GraphicObject.h"
#include "Scene.h"
#include "SceneManager.h"

namespace qor {

void saveObjectTarget(TiXmlElement* element, const GraphicObject* object, const char* sceneKey, const char* idKey)
{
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

} // namespace qor
