#include "EngineCallbacks.h"

#include "CallbackManager.h"
#include "LogManager.h"
#include "LogicLayerManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "StringHelpers.h"
#include "WordListReader.h"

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

// 1 sets, -1 leaves, anything else clears.
template <class Set>
void apply(int value, Set set)
{
    if (value != -1)
        set(value == 1);
}

void setPASceneProperties(const char* parameter)
{
    WordListReader list("ActionSetPASceneProperties", parameter, "a scene id and two or three numbers");
    std::int32_t visible = -1, enabled = -1, modal = -1;
    if (!list.atLeast(3) || !list.read(1, &visible) || !list.read(2, &enabled) ||
        (list.size() > 3 && !list.read(3, &modal)))
        return;
    PASceneManager* scenes = sceneManager();
    if (scenes == nullptr)
        return;
    const std::string& id = list.getWords()[0];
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
    if (!scenes->hasScene(id)) {
        QOR_LOG_ERROR("ActionSetPASceneProperties names no adventure scene, scene: \"" << id << "\"");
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
    // An empty or unreadable word hides them, as it always did.
    const std::vector<std::string> list = words(parameter);
    std::int32_t value = 0;
    const bool show = !list.empty() && parseInt(list[0].c_str(), &value) && value == 1;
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
    WordListReader list("ActionSetLogicLayerState", parameter, "a layer id and a state");
    std::uint32_t layer = 0;
    std::int32_t state = 0;
    if (!list.atLeast(2) || !list.read(0, &layer) || !list.read(1, &state))
        return;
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
    WordListReader list("ActionHighlightSceneRelatedObjects", parameter, "two flags and an optional list id");
    HighlightRequest request;
    if (!list.atLeast(2))
        return std::nullopt;
    list.read(0, &request.slots);
    list.read(1, &request.objectives);
    if (list.size() == 3)
        list.read(2, &request.listId);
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
