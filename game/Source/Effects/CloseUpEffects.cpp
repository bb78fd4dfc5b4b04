/*
 * Builds the graphs that open a close-up scene by growing it from the pointer and close it by
 * shrinking it into a point. Each builder checks its arguments, creates the EffectBuilder and then
 * lets prepare() find the scene and centre its camera on the point. Starting values are set
 * directly on the objects while building; the nodes then animate from them and put the camera's
 * centre and the blocker back. Opening stores its point in the user data of an item, and the plain
 * hide reads it from there to shrink into the same place. Both hides share one graph and differ in
 * their point, timing and sound.
 */
#include "CloseUpEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionManager.h"
#include "ActionScaleTo.h"
#include "ActionSceneAlphaTo.h"
#include "ActionWait.h"
#include "Camera.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Platform.h"
#include "Scene.h"
#include "SoundManager.h"
#include "Vector2.h"
#include "WordListReader.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace CloseUpEffects {
namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using Arguments = EffectRegistry::Arguments;
using Id = std::uint32_t;

// The category of another effect, which showing and plainly hiding a close-up bring to an end
// before they build their own graph.
constexpr const char* kShowMeWhereToUse = "EffectShowMeWhereToUse";
// The camera scale at which a close-up starts to grow and to which it shrinks.
constexpr float kSmall = 0.1f;

// What every close-up animation works on, found before any node is built.
struct CloseUp {
    std::string id;
    // These three are set once prepare() has returned true; the two objects below them have to be
    // tested before each use.
    qor::pa::PAScene* scene = nullptr;
    qor::Scene* engine = nullptr;
    qor::Camera* camera = nullptr;
    GraphicObject* blocker = nullptr;     // "_black_fade"; may be missing
    GraphicObject* closeButton = nullptr; // "_hudclose_<id>"; may be missing
};

void logError(const char* owner, const std::string& what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what);
}

// Entry `index` of the argument list as text; null (logged) when the list is
// shorter or the entry null.
const char* textAt(const char* owner, Arguments* arguments, std::size_t index, const char* check)
{
    // The type asked for has to match what the caller stored at that index: the builders below
    // read text at 0, 1 and 3 and a bool at 2.
    EffectArguments args(owner, arguments, "");
    return args.at<const char>(index, check);
}

qor::Vector2 logicalScreen()
{
    qor::Vector2 size;
    PlatformHolder holder;
    if (Platform* platform = acquirePlatform(&holder)) {
        size = qor::Vector2(static_cast<float>(platform->intState(Platform::kLogicalWidth)),
                            static_cast<float>(platform->intState(Platform::kLogicalHeight)));
        // The size has been copied out by now, so the reference taken by acquirePlatform can be
        // given back. Without a platform the size stays 0, 0, which prepare() allows for.
        platform->releaseReference();
    }
    return size;
}

// The replayed pointer while input is replayed, else the platform's.
qor::Vector2 pointer()
{
    // Stays at 0, 0, the top left corner, when there is no input manager.
    qor::Vector2 at;
    if (qor::InputManager* input = qor::InputManager::instance())
        input->getMousePosition(&at.x, &at.y);
    return at;
}

// Steps 1 to 4 shared by the three effects: the scene, its camera set to
// zoom about `point`, the click blocker on but unseen. False (logged) when
// the scene, its engine scene or its camera is missing.
bool prepare(const char* owner, const char* sceneId, qor::Vector2 point, CloseUp* closeUp)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    // Kept before the lookups because the error messages below name the scene by it.
    closeUp->id = sceneId;
    closeUp->scene = scenes != nullptr ? scenes->getScene(closeUp->id) : nullptr;
    // Null as well when there is no scene manager or no such scene, so the one test below covers
    // all three cases.
    closeUp->engine = closeUp->scene != nullptr ? closeUp->scene->getEngineScene() : nullptr;
    if (closeUp->engine == nullptr) {
        logError(owner,
                 "no close-up scene \"" + closeUp->id + "\" with an engine scene (scene != NULL); nothing built");
        return false;
    }
    closeUp->camera = closeUp->engine->getCamera("default camera");
    if (closeUp->camera == nullptr) {
        logError(owner, "the scene \"" + closeUp->id + "\" has no \"default camera\" (camera != NULL); nothing built");
        return false;
    }
    const qor::Vector2 screen = logicalScreen();
    // The hotspot is a fraction of the screen while the position is the point itself: x = 250 on a
    // screen 1000 wide gives a hotspot of 0.25. An unknown screen size gives 0 instead of a
    // division by zero.
    closeUp->camera->setHotspot(screen.x > 0.0f ? point.x / screen.x : 0.0f,
                                screen.y > 0.0f ? point.y / screen.y : 0.0f);
    closeUp->camera->setPosition(point.x, point.y);
    closeUp->blocker = EffectObjects::sceneObject(owner, kClickBlocker, true);
    const std::string button = std::string(kCloseButtonPrefix) + closeUp->id;
    closeUp->closeButton = EffectObjects::sceneObject(owner, button.c_str(), true);
    if (closeUp->blocker != nullptr) {
        // Switched on here and not by a node, so it holds from before the first step. The graph
        // has to switch it off again, and both the show and the hides chain a callback for that
        // behind their scaling.
        closeUp->blocker->setEnabled(true);
        closeUp->blocker->setVisible(false);
    }
    return true;
}

// The text form the scene callback is given: the scene's id, a space, then the values.
std::string sceneText(const std::string& id, const char* values)
{
    return id + " " + values;
}

// The scene's id followed by two zeros, as in "id 0.000000 0.000000". The same text resets the
// camera's position and its hotspot, each through its own callback.
std::string cameraText(const std::string& id)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %f %f", 0.0, 0.0);
    return id + buffer;
}

// The close button's fade; without the button a wait of the same length
// keeps the timeline.
Id closeButtonFade(EffectBuilder& b, GraphicObject* button, float alpha, float seconds)
{
    if (button == nullptr)
        return b.addNode<qor::ActionWait>(seconds);
    return b.addNode<qor::ActionAlphaTo>(button, alpha, seconds, qor::LINEAR, nullptr, 0u);
}

void playSound(const char* sound)
{
    // A null name means a silent effect, as in the hide for a magnet.
    if (sound != nullptr)
        if (qor::SoundManager* sounds = qor::SoundManager::instance())
            sounds->playSoundByName(sound, 0);
}

// Finishing comes first, while the category is still there to be finished. The hide for a magnet
// does not call this and leaves the category as it is.
void endShowMeWhereToUse()
{
    qor::ActionManager* manager = qor::ActionManager::instance();
    manager->finishCategory(kShowMeWhereToUse);
    manager->removeCategory(kShowMeWhereToUse);
}

// Arguments: the scene to hide, the scene to show (the close-up), the modal flag.
ActionGraph* buildShowCloseUp(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectShowCloseUp";
    const char* sceneId = textAt(kOwner, arguments, 1, "values.size() >= 3");
    EffectArguments args(kOwner, arguments, "");
    const bool* modal = args.at<bool>(2, "values.size() >= 3");
    if (sceneId == nullptr || modal == nullptr)
        return nullptr;

    // From here on running effects are touched; the arguments are checked above so that a bad call
    // leaves them alone.
    endShowMeWhereToUse();
    // An earlier play under the run name ends first, so its end state (the
    // camera at 1, the blocker off) does not overwrite the new start.
    EffectBuilder b(runName, CategoryPolicy::Finish);
    // Read once and used twice, as the centre of the growth and as the point stored for the hide,
    // so both happen around the same place.
    const qor::Vector2 point = pointer();
    CloseUp c;
    if (!prepare(kOwner, sceneId, point, &c))
        return nullptr;
    if (qor::pa::PAItem* item = EffectObjects::item(kOwner, kPointItem)) {
        char text[96];
        // Two words with a space between them, the form in which buildHideCloseUp reads them back.
        // If the item is missing nothing is stored.
        std::snprintf(text, sizeof text, "%f %f", static_cast<double>(point.x), static_cast<double>(point.y));
        item->setUserData(text);
    }
    // The start state is set directly so that it is in place before the graph's first step: the
    // camera small, the button and the scene transparent. Left to a node, the scene could show at
    // full size first.
    c.camera->setScale(kSmall, kSmall);
    if (c.closeButton != nullptr)
        c.closeButton->setAlpha(0.0f);
    c.scene->setVisible(true);
    c.engine->setModal(*modal);
    c.engine->setAlpha(0.0f);

    const std::string camera = cameraText(c.id);
    const Id escapeOff = b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "1");
    const Id grow = b.addNode<qor::ActionScaleTo>(c.camera, 1.0f, 1.0f, 0.4f, qor::EASEIN, nullptr, 0u);
    b.chain(EffectBuilder::kRoot, escapeOff);
    b.chain(escapeOff, grow);
    // The centre goes back to 0, 0 only after the growth; changing it earlier would shift the
    // point the scene grows from.
    b.chain(grow, b.addNode<qor::ActionCallback>("ActionSetCameraPosition", camera.c_str()));
    b.chain(grow, b.addNode<qor::ActionCallback>("ActionSetCameraHotspot", camera.c_str()));
    if (c.blocker != nullptr)
        b.chain(grow, b.addNode<qor::ActionCallback>("ActionSetItemEnabled",
                                                     (std::string(c.blocker->getId()) + " 0").c_str()));
    // The button appears once the scene has its full size. Escape requests are let through after
    // it, so they stay ignored for 0.4 + 0.2 = 0.6 seconds.
    const Id button = closeButtonFade(b, c.closeButton, 1.0f, 0.2f);
    b.chain(grow, button);
    b.chain(button, b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "0"));
    // Chained to the root, so the scene fades in beside the growth and is opaque after 0.12 of its
    // 0.4 seconds.
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionSceneAlphaTo>(c.engine, 1.0f, 0.12f, qor::EASEIN, nullptr, 0u));
    b.chain(button, b.addNode<qor::ActionCallback>("ActionSetPASceneProperties", sceneText(c.id, "-1 1").c_str()));
    // Played while building, not by a node. It comes after the last early return, so a close-up
    // that cannot open makes no sound.
    playSound("GP_Open_CloseUp");
    return b.release();
}

// When the scene fades during a hide. The button's fade of 0.2 seconds and the shrink of 0.4 after
// it are the same for both hides.
struct HideTiming {
    bool waitAfterButton; // else from the root
    float wait;
    float fade;
};

// The shrink shared by both hides; `next` is the scene shown afterwards
// (empty: none).
ActionGraph* buildHide(EffectBuilder& b, CloseUp& c, const std::string& next,
                       const HideTiming& timing, const char* sound)
{
    // Full alpha is set first so that the fades start from a known value, even if the close-up had
    // not finished appearing. The camera's scale is left alone: the shrink starts from whatever it
    // is.
    if (c.closeButton != nullptr)
        c.closeButton->setAlpha(1.0f);
    c.engine->setAlpha(1.0f);

    const std::string camera = cameraText(c.id);
    const Id escapeOff = b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "1");
    const Id shrink = b.addNode<qor::ActionScaleTo>(c.camera, kSmall, kSmall, 0.4f, qor::LINEAR, nullptr, 0u);
    const Id position = b.addNode<qor::ActionCallback>("ActionSetCameraPosition", camera.c_str());
    const Id hotspot = b.addNode<qor::ActionCallback>("ActionSetCameraHotspot", camera.c_str());
    // The root stands for "no node" here and in `show` below; the loop over the end steps skips
    // it.
    Id blocker = EffectBuilder::kRoot;
    if (c.blocker != nullptr)
        blocker = b.addNode<qor::ActionCallback>("ActionSetItemEnabled",
                                                 (std::string(c.blocker->getId()) + " 0").c_str());
    const Id button = closeButtonFade(b, c.closeButton, 0.0f, 0.2f);
    const Id escapeOn = b.addNode<qor::ActionCallback>("ActionSetIgnoreEscapeRequest", "0");
    const Id fade = b.addNode<qor::ActionSceneAlphaTo>(c.engine, 0.0f, timing.fade, qor::LINEAR, nullptr, 0u);
    const Id hide = b.addNode<qor::ActionCallback>("ActionSetPASceneProperties", sceneText(c.id, "0 0").c_str());
    const Id wait = b.addNode<qor::ActionWait>(timing.wait);
    Id show = EffectBuilder::kRoot;
    if (!next.empty())
        show = b.addNode<qor::ActionCallback>("ActionSetPASceneProperties", sceneText(next, "1 1").c_str());

    // The nodes above were only created; these chains alone decide when each one runs.
    b.chain(EffectBuilder::kRoot, escapeOff);
    b.chain(escapeOff, button);
    b.chain(button, shrink);
    b.chain(timing.waitAfterButton ? button : EffectBuilder::kRoot, wait);
    b.chain(wait, fade);
    // The end steps hang on the shrink, not on the fade, so the scene is hidden and the next one
    // shown only when the camera has finished moving. They are not chained to each other, so none
    // may depend on another having run.
    for (Id end : {position, hotspot, blocker, escapeOn, hide, show})
        if (end != EffectBuilder::kRoot)
            b.chain(shrink, end);
    playSound(sound);
    return b.release();
}

// Arguments: the scene to hide (the close-up), the scene to show after it.
ActionGraph* buildHideCloseUp(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHideCloseUp";
    const char* sceneId = textAt(kOwner, arguments, 0, "values.size() >= 2");
    // Has to be given but may be empty, in which case buildHide shows no scene afterwards.
    const char* next = textAt(kOwner, arguments, 1, "values.size() >= 2");
    if (sceneId == nullptr || next == nullptr)
        return nullptr;

    endShowMeWhereToUse();
    // Created before prepare() for the same reason as in the show: ending an earlier play
    // afterwards would undo the camera and blocker settings made there.
    EffectBuilder b(runName, CategoryPolicy::Finish);
    qor::Vector2 point;
    if (qor::pa::PAItem* item = EffectObjects::item(kOwner, kPointItem)) {
        // A missing word leaves its coordinate at 0: the top left corner.
        qor::WordListReader words(kOwner, item->getUserDataString().c_str(), "the opening point \"x y\"");
        if (words.size() > 0 && !item->getUserDataString().empty())
            words.read(0, &point.x);
        // Words after the second are ignored, whereas the hide for a magnet insists on exactly
        // two.
        if (words.size() > 1)
            words.read(1, &point.y);
    }
    CloseUp c;
    if (!prepare(kOwner, sceneId, point, &c))
        return nullptr;
    // The wait starts after the button's fade, so the scene's fade ends at 0.2 + 0.32 + 0.08 = 0.6
    // seconds, together with the shrink at 0.2 + 0.4.
    return buildHide(b, c, next, {true, 0.32f, 0.08f}, "GP_Close_CloseUp");
}

// Arguments: the close-up, the scene to show after it, the modal flag, the
// point "x y" to shrink into.
ActionGraph* buildHideCloseUpForMagnet(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectHideCloseUpForMagnet";
    const char* sceneId = textAt(kOwner, arguments, 0, "values.size() >= 4");
    const char* next = textAt(kOwner, arguments, 1, "values.size() >= 4");
    const char* parameters = textAt(kOwner, arguments, 3, "values.size() >= 4");
    if (sceneId == nullptr || next == nullptr || parameters == nullptr)
        return nullptr;
    // The point is checked before the builder exists, so a bad one does not end an earlier play
    // under the run name.
    qor::WordListReader words(kOwner, parameters, "a point \"x y\"");
    qor::Vector2 point;
    // One read starting at word 0 fills both coordinates.
    if (!words.exactly(2) || !words.read(0, &point))
        return nullptr;
    EffectBuilder b(runName, CategoryPolicy::Finish);
    CloseUp c;
    if (!prepare(kOwner, sceneId, point, &c))
        return nullptr;
    // The wait starts at the root, so the scene has faded at 0.35 + 0.05 = 0.4 seconds, half-way
    // through the shrink that runs from 0.2 to 0.6.
    return buildHide(b, c, next, {false, 0.35f, 0.05f}, nullptr);
}

} // namespace

std::span<const GameEffectEntry> effects()
{
    // Static, since the caller gets a view of the table and not a copy.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectShowCloseUp", &buildShowCloseUp, EffectShape::SceneLink},
        {"EffectHideCloseUp", &buildHideCloseUp, EffectShape::SceneLink},
        {"EffectHideCloseUpForMagnet", &buildHideCloseUpForMagnet, EffectShape::SceneLink},
    };
    return kAll;
}

} // namespace CloseUpEffects
