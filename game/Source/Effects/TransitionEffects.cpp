/*
 * Switches from one adventure scene to another by a fade through black, a cross fade, a zoom or a
 * masked scroll. Each builder reads scene ids from its argument list, prepares scenes, overlay,
 * camera or mask at once, and returns a graph that plays the rest. Changes due later are callback
 * nodes carrying a name and a text of words, such as a scene id and a layer. Zoom and scroll share
 * the checks, the stacking and the image prefetch, and their graphs wait for the prefetch thread
 * before anything moves.
 */
#include "TransitionEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionEnable.h"
#include "ActionManager.h"
#include "ActionMove.h"
#include "ActionMoveMask.h"
#include "ActionParticleEmitting.h"
#include "ActionScaleTo.h"
#include "ActionSceneAlphaTo.h"
#include "ActionVisible.h"
#include "ActionWait.h"
#include "ActionWaitForThread.h"
#include "Camera.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "Mask.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "Platform.h"
#include "Scene.h"
#include "ScenePrefetch.h"
#include "WordListReader.h"

#include <cstdio>
#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::pa::PAScene;

constexpr const char* kSceneProperties = "ActionSetPASceneProperties";
// This name and the next are used both by the nodes built below and by the callback table at the
// end, so one constant keeps the two in step.
constexpr const char* kSetSceneLayer = "ActionSetSceneLayer";
constexpr const char* kResetSceneMask = "ActionResetSceneMask";
constexpr const char* kShowMeWhereToUse = "EffectShowMeWhereToUse";

void logError(const char* owner, const std::string& what)
{
    QOR_LOG_COMPONENT("Effects");
    QOR_LOG_ERROR(owner << ": " << what);
}

// Entry `index` of the transition's list as text; an absent entry or a null
// reads as the empty text.
std::string entryText(const EffectRegistry::Arguments* arguments, std::size_t index)
{
    if (arguments == nullptr || arguments->size() <= index || (*arguments)[index] == nullptr)
        return std::string();
    return static_cast<const char*>((*arguments)[index]);
}

// Gives null for an empty id or when there is no scene manager, without logging; requireScene adds
// the log entry.
PAScene* findScene(const std::string& id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    return scenes != nullptr && !id.empty() ? scenes->getScene(id) : nullptr;
}

// The adventure scene named by `id`; a miss is logged with `check`.
PAScene* requireScene(const char* owner, const std::string& id, const char* check)
{
    PAScene* scene = findScene(id);
    if (scene == nullptr)
        logError(owner, std::string(check) + " failed, scene: \"" + id + "\"");
    return scene;
}

// The pattern must take exactly two floating-point values. Only the numbers go through the fixed
// buffer, so the id may have any length: " %f %f" with 512 and 768 yields the id followed by "
// 512.000000 768.000000".
std::string format(const char* pattern, const std::string& id, float x, float y)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, x, y);
    return id + buffer;
}

// Builds the two words that setSceneLayer reads back, for example "cellar 5".
std::string withLayer(const std::string& id, int layer)
{
    return id + " " + std::to_string(layer);
}

std::uint32_t callback(EffectBuilder& b, const char* name, const std::string& parameters)
{
    return b.addNode<qor::ActionCallback>(name, parameters.c_str());
}

// The overlay darkens over D; behind it, once black, the scenes switch; then
// it clears over D. The save writer gets its switch back and a journal pass
// follows the switch.
ActionGraph* buildSceneFadeBlack(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectSceneFadeBlack";
    // Happens before the arguments are checked, so these effects are ended even when the fade
    // itself is then refused.
    if (qor::ActionManager* actions = qor::ActionManager::instance()) {
        actions->finishCategory(kShowMeWhereToUse);
        actions->removeCategory(kShowMeWhereToUse);
    }
    // The size check also covers the direct read of element 2 below, which does not go through
    // entryText.
    if (arguments == nullptr || arguments->size() < 4) {
        logError(kOwner, "needs the scene to hide, the scene to show, the modal flag and the fade time, "
                         "nothing is played");
        return nullptr;
    }
    qor::WordListReader words(kOwner, entryText(arguments, 3).c_str(), "the fade time in seconds");
    float seconds = 0.0f;
    // An absent, null or unreadable fade time stops here, before the overlay or any scene has been
    // touched.
    if (!words.exactly(1) || !words.read(0, &seconds))
        return nullptr;
    if (seconds < 0.0f) {
        logError(kOwner, "a negative fade time counts as 0");
        seconds = 0.0f;
    }
    const std::string hideId = entryText(arguments, 0);
    const std::string showId = entryText(arguments, 1);
    const auto* modal = static_cast<const bool*>((*arguments)[2]);
    GraphicObject* overlay = EffectObjects::itemGraphic(kOwner, TransitionEffects::kBlackFade);
    if (overlay != nullptr) {
        // Alpha goes to 0 before the overlay is enabled and shown, so it cannot appear with the
        // opacity a previous use left behind.
        overlay->setAlpha(0.0f);
        overlay->setEnabled(true);
        overlay->setVisible(true);
    }

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t endPicks = callback(b, "ActionEndPickEffects", "");
    b.chain(endPicks, callback(b, "ActionSuspendPASavingManagerThread", "0"));
    // Without the overlay the switch still happens at D, unseen.
    std::uint32_t dark = overlay != nullptr ? b.addNode<qor::ActionAlphaTo>(overlay, 1.0f, seconds, qor::LINEAR,
                                                                            nullptr, 0u)
                                            : b.addNode<qor::ActionWait>(seconds);
    b.chain(EffectBuilder::kRoot, dark);
    // Everything hung on this node waits for full black. The clearing takes the same time again,
    // so a fade time of 1.5 makes 3 seconds in all.
    b.chain(dark, endPicks);
    if (overlay != nullptr) {
        const std::uint32_t clear = b.addNode<qor::ActionAlphaTo>(overlay, 0.0f, seconds, qor::LINEAR, nullptr, 0u);
        b.chain(dark, clear);
        // The overlay is switched off only after it has cleared, so an invisible layer is not left
        // enabled over the new scene.
        b.chain(clear, b.addNode<qor::ActionEnable>(overlay, false));
        b.chain(clear, b.addNode<qor::ActionVisible>(overlay, false));
    }
    // An empty id skips this half silently, while an id that names no scene is logged; either way
    // the rest of the transition still plays.
    if (!hideId.empty() && requireScene(kOwner, hideId, "sceneHide != NULL") != nullptr)
        b.chain(dark, callback(b, kSceneProperties, hideId + " 0 0"));
    if (!showId.empty() && requireScene(kOwner, showId, "sceneShow != NULL") != nullptr) {
        // A null modal flag counts as 0. For a scene "cellar" with the flag set, the words are
        // "cellar 1 1 1".
        const int modalFlag = modal != nullptr && *modal ? 1 : 0;
        b.chain(dark, callback(b, kSceneProperties, showId + " 1 1 " + std::to_string(modalFlag)));
    }
    return b.release();
}

// The old scene fades out while the new one fades in, both disabled until
// their end callbacks.
ActionGraph* buildSceneCrossFade(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectSceneCrossFade";
    const std::string hideId = entryText(arguments, 0);
    const std::string showId = entryText(arguments, 1);
    EffectBuilder b(runName, CategoryPolicy::None);
    // The two halves are independent: if either scene is absent, the other one still fades.
    if (PAScene* hide = hideId.empty() ? nullptr : requireScene(kOwner, hideId, "sceneHide != NULL")) {
        hide->setEnabled(false);
        if (qor::Scene* engine = hide->getEngineScene()) {
            const std::uint32_t out = b.addNode<qor::ActionSceneAlphaTo>(engine, 0.0f, 0.5f, qor::LINEAR, nullptr, 0u);
            b.chain(EffectBuilder::kRoot, out);
            // A fade of zero length puts the engine scene back to full alpha, so the next show
            // does not start from a transparent scene. It is chained after the hiding callback,
            // because restoring earlier would flash the old scene up again.
            const std::uint32_t restore =
                b.addNode<qor::ActionSceneAlphaTo>(engine, 1.0f, 0.0f, qor::LINEAR, nullptr, 0u);
            const std::uint32_t hidden = callback(b, kSceneProperties, hideId + " 0 0");
            b.chain(out, hidden);
            b.chain(hidden, restore);
        } else {
            logError(kOwner, "the scene to hide has no engine scene, it is hidden at once: \"" + hideId + "\"");
            b.chain(EffectBuilder::kRoot, callback(b, kSceneProperties, hideId + " 0 0"));
        }
    }
    if (PAScene* show = showId.empty() ? nullptr : requireScene(kOwner, showId, "sceneShow != NULL")) {
        show->setEnabled(false);
        qor::Scene* engine = show->getEngineScene();
        // Stays at the root when there is no engine scene to fade, so the callback that shows the
        // scene then runs at the start instead of after 0.5 seconds.
        std::uint32_t in = EffectBuilder::kRoot;
        if (engine != nullptr) {
            // A scene already on screen fades from where it is.
            if (!engine->isVisible()) {
                show->setVisible(true);
                // A scene that was hidden starts transparent, so that the fade to 1 begins from
                // nothing instead of from its stored alpha.
                engine->setAlpha(0.0f);
            }
            in = b.addNode<qor::ActionSceneAlphaTo>(engine, 1.0f, 0.5f, qor::LINEAR, nullptr, 0u);
            b.chain(EffectBuilder::kRoot, in);
        } else {
            logError(kOwner, "the scene to show has no engine scene: \"" + showId + "\"");
        }
        b.chain(in, callback(b, kSceneProperties, showId + " 1 1"));
    }
    return b.release();
}

// Either both pointers are null, or both are set and both scenes have an engine scene. Callers
// rely on this: they test only the first pointer and use the engine scenes unchecked.
struct Pair {
    PAScene* hide = nullptr;
    PAScene* show = nullptr;
};

// Both scenes of a zoom or scroll; none when an entry is missing or names
// no scene (the graph then stays empty and nothing changes on screen).
Pair transitionScenes(const char* owner, const EffectRegistry::Arguments* arguments)
{
    const std::string hideId = entryText(arguments, 0);
    const std::string showId = entryText(arguments, 1);
    if (hideId.empty() || showId.empty()) {
        logError(owner, "needs a scene to hide and a scene to show, nothing is played");
        return {};
    }
    Pair pair{findScene(hideId), findScene(showId)};
    if (pair.hide == nullptr || pair.show == nullptr || pair.hide->getEngineScene() == nullptr ||
        pair.show->getEngineScene() == nullptr) {
        logError(owner, "(sceneHide != NULL) && (sceneShow != NULL) failed, scenes: \"" + hideId + "\", \"" + showId +
                            "\", nothing is played");
        return {};
    }
    return pair;
}

// The old scene over the new one, neither taking input.
void stackForTransition(const Pair& scenes)
{
    // Overwrites both layers at once, so a caller that wants to keep the earlier values must read
    // them before calling this.
    scenes.hide->setEnabled(false);
    scenes.hide->setLayer(TransitionEffects::kHideLayer);
    scenes.show->setEnabled(false);
    scenes.show->setVisible(true);
    scenes.show->setLayer(TransitionEffects::kShowLayer);
}

// The worker that loads the new scene's images, over a copy of its object
// list; the scene is not drawn before it ends. -1 (logged) when it could not
// start, and the wait then ends at once.
int startPrefetch(const char* owner, PAScene* show)
{
    const int thread = startScenePrefetch(show);
    if (thread < 0)
        logError(owner, "the prefetch thread did not start, the new scene loads its images as it draws");
    return thread;
}

// The camera zooms into the old scene with a shake while it fades; then the
// scenes swap layers and the new one takes input.
ActionGraph* buildZoomTransition(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectZoomTransition";
    EffectBuilder b(runName, CategoryPolicy::None);
    const Pair scenes = transitionScenes(kOwner, arguments);
    // Returns the empty graph rather than null. No scene, camera or layer has been changed at this
    // point.
    if (scenes.hide == nullptr)
        return b.release();
    qor::Scene* hideEngine = scenes.hide->getEngineScene();
    const std::string hideId = scenes.hide->getId();
    const std::string showId = scenes.show->getId();

    qor::Camera* camera = hideEngine->getCamera(TransitionEffects::kCamera);
    if (camera == nullptr) {
        logError(kOwner, "camera != NULL failed, the old scene fades without a zoom: \"" + hideId + "\"");
    } else if (Platform* platform = getPlatform()) {
        const int width = platform->intState(Platform::kLogicalWidth);
        const int height = platform->intState(Platform::kLogicalHeight);
        // The hotspot is a fraction of the logical screen: at 1024 by 768 it is 512 / 1024 = 0.5
        // and 384 / 768 = 0.5, the middle. The test prevents a division by zero.
        if (width > 0 && height > 0)
            camera->setHotspot(512.0f / static_cast<float>(width), 384.0f / static_cast<float>(height));
        camera->setPosition(512.0f, 384.0f);
    }
    // Each scene goes back to the layer the other one had.
    const std::string hideLayer = withLayer(hideId, scenes.show->getLayer());
    // Both layer texts must be built before stackForTransition replaces the layers. If the old
    // scene is on 3 and the new one on 5, the old one ends on 5 and the new one on 3.
    const std::string showLayer = withLayer(showId, scenes.hide->getLayer());
    stackForTransition(scenes);
    const int thread = startPrefetch(kOwner, scenes.show);

    const std::string cameraOrigin = format(" %f %f", hideId, 0.0f, 0.0f);
    const std::uint32_t layerHide = callback(b, kSetSceneLayer, hideLayer);
    const std::uint32_t layerShow = callback(b, kSetSceneLayer, showLayer);
    // Without a camera this id and the three reset ids are 0 and stand for no node. They may be
    // chained only under the camera test further down.
    const std::uint32_t zoom =
        camera != nullptr ? b.addNode<qor::ActionScaleTo>(camera, 1.3f, 1.3f, 2.5f, qor::LINEAR, nullptr, 0u) : 0;
    const std::uint32_t resetPosition = camera != nullptr ? callback(b, "ActionSetCameraPosition", cameraOrigin) : 0;
    const std::uint32_t resetHotspot = camera != nullptr ? callback(b, "ActionSetCameraHotspot", cameraOrigin) : 0;
    const std::uint32_t resetScale =
        camera != nullptr ? callback(b, "ActionSetCameraSc", format(" %f %f", hideId, 1.0f, 1.0f)) : 0;
    // The graph's clock effectively starts here: the hold, the zoom and the shake all hang on this
    // node, so none of them runs while the images are still loading.
    const std::uint32_t loaded = b.addNode<qor::ActionWaitForThread>(thread, -1.0f);
    const std::uint32_t fade =
        b.addNode<qor::ActionSceneAlphaTo>(hideEngine, 0.0f, 1.2f, qor::LINEAR, nullptr, 0u);
    const std::uint32_t restore =
        b.addNode<qor::ActionSceneAlphaTo>(hideEngine, 1.0f, 0.0f, qor::LINEAR, nullptr, 0u);
    const std::uint32_t hidden = callback(b, kSceneProperties, hideId + " 0 0");
    const std::uint32_t enabled = callback(b, kSceneProperties, showId + " -1 1");
    const std::uint32_t hold = b.addNode<qor::ActionWait>(1.3f);
    b.chain(EffectBuilder::kRoot, loaded);
    b.chain(loaded, hold);
    // The hold of 1.3 and the fade of 1.2 add up to 2.5, the length of the zoom, so the old scene
    // is gone just as the zoom ends.
    b.chain(hold, fade);
    b.chain(fade, hidden);
    b.chain(fade, enabled);
    // Full alpha returns only after the old scene has been hidden, otherwise it would reappear
    // over the new one.
    b.chain(hidden, restore);
    b.chain(hidden, layerShow);
    b.chain(enabled, layerHide);
    if (camera != nullptr) {
        b.chain(loaded, zoom);
        // The camera belongs to the old scene, so its position, hotspot and scale are reset once
        // that scene is hidden and the jump cannot be seen.
        b.chain(hidden, resetPosition);
        b.chain(hidden, resetHotspot);
        b.chain(hidden, resetScale);
        // The shake: down, then up and down twice, for 2.25 s.
        struct Shake {
            float dy;
            float seconds;
            std::uint32_t easing;
        };
        constexpr Shake kShake[] = {{7.0f, 0.25f, qor::EASEOUT},
                                    {-15.0f, 0.5f, qor::EASEIN},
                                    {15.0f, 0.5f, qor::EASEOUT},
                                    {-15.0f, 0.5f, qor::EASEOUT},
                                    {15.0f, 0.5f, qor::EASEOUT}};
        // Each move is chained to the one before it, so the steps play in table order. Their
        // offsets add up to 7, not 0, and the position callback after the fade clears that
        // remainder.
        std::uint32_t after = loaded;
        for (const Shake& step : kShake) {
            const std::uint32_t move =
                b.addNode<qor::ActionMove>(camera, 0.0f, step.dy, step.seconds, step.easing, nullptr, 0u);
            b.chain(after, move);
            after = move;
        }
    }
    b.graph()->setDeleteFinishedNodes(false);
    return b.release();
}

// A mask over the old scene rises by a screen height with the emitter along
// its lower edge, wiping the old scene away; then the new one takes input.
ActionGraph* buildScrollTransition(const char* runName, EffectRegistry::Arguments* arguments)
{
    constexpr const char* kOwner = "EffectScrollTransition";
    EffectBuilder b(runName, CategoryPolicy::None);
    const Pair scenes = transitionScenes(kOwner, arguments);
    // As in the zoom, a failed scene check yields an empty graph before anything is changed.
    if (scenes.hide == nullptr)
        return b.release();
    qor::Scene* hideEngine = scenes.hide->getEngineScene();
    const std::string hideId = scenes.hide->getId();
    const std::string showId = scenes.show->getId();
    GraphicObject* particles = EffectObjects::itemGraphic(kOwner, TransitionEffects::kEmitter);
    // The cast decides how much the item does: an emitter is switched on and off around the wipe,
    // another kind of graphic only rises, and with no item the wipe plays alone.
    auto* emitter = dynamic_cast<qor::ParticleEmitter*>(particles);
    if (particles != nullptr && emitter == nullptr)
        logError(kOwner, std::string(TransitionEffects::kEmitter) + " is no particle emitter, it only moves");

    stackForTransition(scenes);
    // Here the final layers come from the two constants, swapped against what stackForTransition
    // has just set, and not from the layers the scenes had before.
    const std::string hideLayer = withLayer(hideId, TransitionEffects::kShowLayer);
    const std::string showLayer = withLayer(showId, TransitionEffects::kHideLayer);
    // The mask is set first and then fetched from the scene, since the size, position and scale
    // below apply to the scene's own mask. A null result leads to the plain wait further down.
    hideEngine->setMask(TransitionEffects::kWipeMask);
    qor::Mask* mask = hideEngine->getMask();
    if (mask != nullptr) {
        mask->setSize(1024.0f, 768.0f);
        // Half of 1024 by 768, so the mask begins squarely over the screen. Setting it on each run
        // matters because the wipe moves it away from here.
        mask->setPosition(512.0f, 384.0f);
        mask->setScale(1.0f, 1.0f);
    }
    const int thread = startPrefetch(kOwner, scenes.show);

    const std::uint32_t layerHide = callback(b, kSetSceneLayer, hideLayer);
    const std::uint32_t layerShow = callback(b, kSetSceneLayer, showLayer);
    const std::uint32_t unmask = callback(b, kResetSceneMask, hideId);
    const std::uint32_t loaded = b.addNode<qor::ActionWaitForThread>(thread, -1.0f);
    // Without a mask the old scene goes at the end of the same 1.5 s.
    const std::uint32_t wipe =
        mask != nullptr ? b.addNode<qor::ActionMoveMask>(hideEngine, 0.0f, -768.0f, 1.5f, qor::LINEAR, nullptr, 0u)
                        : b.addNode<qor::ActionWait>(1.5f);
    // The node from which both the wipe and the rise begin: the end of the loading, or the
    // switching on of the emitter when there is one.
    std::uint32_t start = loaded;
    if (particles != nullptr) {
        // Distance, time and easing match the mask's move, 768 in 1.5 seconds or 512 a second,
        // which keeps the particles on the mask's edge. Change both together.
        const std::uint32_t rise =
            b.addNode<qor::ActionMove>(particles, 0.0f, -768.0f, 1.5f, qor::LINEAR, nullptr, 0u);
        if (emitter != nullptr) {
            start = b.addNode<qor::ActionParticleEmitting>(emitter, true);
            b.chain(loaded, start);
            b.chain(wipe, b.addNode<qor::ActionParticleEmitting>(emitter, false));
        }
        b.chain(start, rise);
        // The rise is relative to where the item stands, so it is put back to 512, 768 after the
        // wipe; without this the next scroll would start a screen height too high.
        b.chain(wipe, callback(b, "ActionSetPosition", format(" %f %f", particles->getIdString(), 512.0f, 768.0f)));
    }
    b.chain(start, wipe);
    b.chain(EffectBuilder::kRoot, loaded);
    b.chain(wipe, layerHide);
    b.chain(wipe, layerShow);
    // The mask comes off only after the wipe, as the old scene would otherwise be drawn whole
    // again in the middle of it.
    b.chain(wipe, unmask);
    b.chain(wipe, callback(b, kSceneProperties, showId + " -1 1"));
    b.chain(wipe, callback(b, kSceneProperties, hideId + " 0 0"));
    return b.release();
}

// ---- callbacks ----------------------------------------------------------------------------

void setSceneLayer(const char* parameter)
{
    qor::WordListReader words(kSetSceneLayer, parameter != nullptr ? parameter : "", "a scene id and a layer");
    std::string id;
    std::int32_t layer = 0;
    // Both words must be present and readable before the scene is looked up, so a malformed text
    // changes no layer.
    if (!words.exactly(2) || !words.read(0, &id) || !words.read(1, &layer))
        return;
    if (PAScene* scene = requireScene(kSetSceneLayer, id, "the scene"))
        scene->setLayer(layer);
}

void resetSceneMask(const char* parameter)
{
    // The whole text is taken as the id. A null becomes the empty id, which finds no scene and is
    // logged by requireScene.
    const std::string id = parameter != nullptr ? parameter : "";
    PAScene* scene = requireScene(kResetSceneMask, id, "the scene");
    if (scene == nullptr)
        return;
    // Undoes the setMask call of the scroll transition. A scene without an engine scene has no
    // mask to remove and is passed over without a log entry.
    if (qor::Scene* engine = scene->getEngineScene())
        engine->setMask(nullptr);
}

} // namespace

std::span<const GameEffectEntry> TransitionEffects::effects()
{
    // The table is static because the returned span only points at it and must stay valid after
    // the call.
    static constexpr GameEffectEntry kAll[] = {
        {"EffectSceneFadeBlack", &buildSceneFadeBlack},
        {"EffectSceneCrossFade", &buildSceneCrossFade},
        {"EffectScrollTransition", &buildScrollTransition},
        {"EffectZoomTransition", &buildZoomTransition},
    };
    return kAll;
}

std::span<const GameCallbackEntry> TransitionEffects::callbacks()
{
    // Static for the same reason as the effects table. The names have to equal those given to the
    // callback nodes, hence the shared constants.
    static constexpr GameCallbackEntry kAll[] = {
        {kSetSceneLayer, &setSceneLayer},
        {kResetSceneMask, &resetSceneMask},
    };
    return kAll;
}
