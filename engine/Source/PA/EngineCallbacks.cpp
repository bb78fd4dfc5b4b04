#include "EngineCallbacks.h"

#include "CallbackManager.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "StringHelpers.h"

#include <cstdio>
#include <vector>

namespace qor::pa {
namespace {

PASceneManager* sceneManager()
{
    PAManager* manager = PAManager::peekInstance();
    return manager != nullptr ? manager->getSceneManager() : nullptr;
}

std::vector<std::string> words(const char* parameter)
{
    return splitString(parameter != nullptr ? parameter : "", ' ');
}

bool firstWordIsOne(const char* parameter)
{
    const std::vector<std::string> list = words(parameter);
    return !list.empty() && list[0] == "1";
}

bool readInt(const std::string& word, int* value)
{
    return std::sscanf(word.c_str(), "%d", value) == 1;
}

// 1 sets, -1 leaves, anything else clears.
template <class Set>
void apply(int value, Set set)
{
    if (value != -1)
        set(value == 1);
}

void setPASceneProperties(const char* parameter)
{
    QOR_LOG_COMPONENT("EngineCallbacks");
    const std::vector<std::string> list = words(parameter);
    int visible = -1, enabled = -1, modal = -1;
    if (list.size() < 3 || !readInt(list[1], &visible) || !readInt(list[2], &enabled) ||
        (list.size() > 3 && !readInt(list[3], &modal))) {
        QOR_LOG_ERROR("ActionSetPASceneProperties needs a scene id and two or three numbers, parameter: "
                      << (parameter != nullptr ? parameter : ""));
        return;
    }
    PASceneManager* scenes = sceneManager();
    if (scenes == nullptr)
        return;
    const std::string& id = list[0];
    if (id == "-1") {
        scenes->forEachScene([&](PAScene& scene) {
            apply(visible, [&](bool on) { scene.setVisible(on); });
            apply(enabled, [&](bool on) { scene.setEnabled(on); });
            // A scene the loader has not built yet has no engine scene to mark.
            if (Scene* engine = scene.peekEngineScene())
                apply(modal, [&](bool on) { engine->setModal(on); });
        });
        return;
    }
    apply(visible, [&](bool on) { scenes->setSceneVisible(id, on); });
    apply(enabled, [&](bool on) { scenes->setSceneEnabled(id, on); });
    apply(modal, [&](bool on) { scenes->setSceneModal(id, on); });
}

void linkToInitialScene(const char* parameter)
{
    const PAProfile* profile = PAProfileManager::instance()->getCurrentProfile();
    if (profile == nullptr || profile->hasSavedGame())
        return;
    const std::vector<std::string> list = words(parameter);
    setPASceneProperties(((list.empty() ? std::string() : list[0]) + " 1 1").c_str());
}

void showHint(const char*)
{
    if (PAHintManager* hints = PAHintManager::current())
        hints->showHint(false);
}

void showPadlock(const char* parameter)
{
    const std::vector<std::string> list = words(parameter);
    int value = 0;
    const bool show = !list.empty() && readInt(list[0], &value) && value == 1;
    if (PASceneManager* scenes = sceneManager())
        scenes->updatePadlocks(show);
}

void setEnableSaveState(const char* parameter)
{
    if (PAManager* manager = PAManager::peekInstance())
        manager->setSaveStateEnabled(firstWordIsOne(parameter));
}

void setEnablePASavingManager(const char* parameter)
{
    PAManager* manager = PAManager::peekInstance();
    if (PASavingManager* saving = manager != nullptr ? manager->getSavingManager() : nullptr)
        saving->setSavingEnabled(firstWordIsOne(parameter));
}

void suspendPASavingManager(const char* parameter)
{
    PAManager* manager = PAManager::peekInstance();
    if (PASavingManager* saving = manager != nullptr ? manager->getSavingManager() : nullptr)
        saving->setUpToDate(firstWordIsOne(parameter));
}

void setLogicLayerState(const char* parameter)
{
    QOR_LOG_COMPONENT("EngineCallbacks");
    const std::vector<std::string> list = words(parameter);
    unsigned layer = 0;
    int state = 0;
    if (list.size() < 2 || std::sscanf(list[0].c_str(), "%u", &layer) != 1 || !readInt(list[1], &state)) {
        QOR_LOG_ERROR("ActionSetLogicLayerState needs a layer id and a state, parameter: "
                      << (parameter != nullptr ? parameter : ""));
        return;
    }
    LogicLayerManager* layers = LogicLayerManager::instance();
    if (layers == nullptr)
        return;
    if (LogicLayerManager::LogicLayerData* record = layers->addLayer(layer))
        record->setEnabled(state == 1);
}

void highlightSceneRelatedObjects(const char* parameter)
{
    const std::optional<HighlightRequest> request = parseHighlightRequest(parameter);
    PAInventory* inventory = currentInventory();
    if (!request || inventory == nullptr)
        return;
    inventory->highlightSceneRelatedItems(request->slots, request->objectives,
                                          request->listId.empty() ? nullptr : request->listId.c_str());
}

void displayIOSKeyboard(const char*) {}

// Game data must not change the player's desktop: the request is only noted.
void setDesktopBackground(const char* parameter)
{
    QOR_LOG_COMPONENT("EngineCallbacks");
    QOR_LOG_INFO("The desktop wallpaper is left alone on this system, texture: "
                 << (parameter != nullptr ? parameter : ""));
}

} // namespace

std::optional<HighlightRequest> parseHighlightRequest(const char* parameter)
{
    QOR_LOG_COMPONENT("EngineCallbacks");
    const std::vector<std::string> list = words(parameter);
    HighlightRequest request;
    if (list.size() < 2) {
        QOR_LOG_ERROR("ActionHighlightSceneRelatedObjects needs two flags, parameter: "
                      << (parameter != nullptr ? parameter : ""));
        return std::nullopt;
    }
    parseBool(list[0].c_str(), &request.slots);
    parseBool(list[1].c_str(), &request.objectives);
    if (list.size() == 3)
        request.listId = list[2];
    return request;
}

void registerEngineCallbacks()
{
    CallbackManager* callbacks = CallbackManager::instance();
    if (callbacks == nullptr)
        return;
    callbacks->registerCallback("ActionLinkToInitialScene", &linkToInitialScene);
    callbacks->registerCallback("ActionSetPASceneProperties", &setPASceneProperties);
    callbacks->registerCallback("ActionShowHint", &showHint);
    callbacks->registerCallback("ActionShowPadlock", &showPadlock);
    callbacks->registerCallback("ActionSetEnableSaveState", &setEnableSaveState);
    callbacks->registerCallback("ActionSetEnablePASavingManager", &setEnablePASavingManager);
    callbacks->registerCallback("ActionSuspendPASavingManager", &suspendPASavingManager);
    callbacks->registerCallback("ActionSetLogicLayerState", &setLogicLayerState);
    callbacks->registerCallback("ActionHighlightSceneRelatedObjects", &highlightSceneRelatedObjects);
    callbacks->registerCallback("ActionDisplayIOSKeyboard", &displayIOSKeyboard);
    callbacks->registerCallback("ActionSetDesktopBackground", &setDesktopBackground);
}

} // namespace qor::pa
