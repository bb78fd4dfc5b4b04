#include "SceneObjectCallbacks.h"

#include "GraphicObject.h"
#include "LogManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "WordListReader.h"

#include <string>

namespace {

// "scene object": the object leaves the scene's layers and input at the end
// of the pass; one the scene does not hold is ignored.
void removeObjectFromScene(const char* parameter)
{
    constexpr const char* kOwner = "ActionRemoveObjectFromScene";
    qor::WordListReader words(kOwner, parameter != nullptr ? parameter : "", "an engine scene id and an object id");
    std::string sceneId;
    std::string objectId;
    if (!words.exactly(2) || !words.read(0, &sceneId) || !words.read(1, &objectId))
        return;
    qor::SceneManager* scenes = qor::SceneManager::instance();
    qor::Scene* scene = scenes != nullptr ? scenes->findById(sceneId.c_str()) : nullptr;
    if (scene == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << ": scene != NULL failed, scene: \"" << sceneId << "\"");
        return;
    }
    if (scene->LayeredContainer<qor::GraphicObject>::contains(objectId.c_str()))
        scene->removeObjectByIdLater(objectId.c_str());
}

} // namespace

std::span<const GameCallbackEntry> SceneObjectCallbacks::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionRemoveObjectFromScene", &removeObjectFromScene},
    };
    return kAll;
}
