// The scene transitions on the adventure fixture, stepped at a fixed 50 ms:
// the hall hands over to the cellar by each of the four effects. The zoom
// and the scroll start their prefetch worker; the tests wait for that
// thread to end (its id is in the graph's wait node), never for a time.
// Each scene's first object is a gate that can hold the worker before it
// has decoded anything, and image decodes are recorded with their thread.

#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "ActionWaitForThread.h"
#include "AdventureGame.h"
#include "Camera.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EngineCallbacks.h"
#include "GlThreadCheckingPlatform.h"
#include "ItemStateCallbacks.h"
#include "LogManager.h"
#include "Mask.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PrefetchGate.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "PyroLibraryWriter.h"
#include "ResourceTexture.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectCallbacks.h"
#include "SceneObjectFactory.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"
#include "TransitionEffects.h"
#include "VideoFixtures.h"
#include "VideoObject.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

constexpr float kStep = 0.05f;

std::vector<unsigned char> emitterLibrary()
{
    pyrotest::LayerSpec layer;
    layer.name = "sparks";
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, 20.0f}};
    layer.curves[1] = {{0.0f, 1.0f}};
    layer.curves[5] = {{0.0f, 8.0f}};
    layer.shapeId = 31;
    pyrotest::LibrarySpec spec;
    spec.textures.push_back({1, "dot", {pyrotest::png(4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu))}});
    spec.emitters.push_back({"sparks", {layer}});
    const std::vector<std::uint8_t> bytes = pyrotest::write(spec);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Closed, it holds the worker at each scene's first object, before it has
// decoded anything.
PrefetchGate gGate;
GateTexture gGateTexture(gGate);

class GateObject : public GraphicObject {
public:
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override
    {
        textures.push_back(&gGateTexture);
    }
};

// Image decodes and the threads that did them.
struct Decode {
    const ResourceTexture* texture;
    std::thread::id thread;
};
std::mutex gDecodesMutex;
std::vector<Decode> gDecodes;
void recordDecode(const ResourceTexture* texture)
{
    std::lock_guard<std::mutex> guard(gDecodesMutex);
    gDecodes.push_back({texture, std::this_thread::get_id()});
}
std::vector<Decode> takeDecodes()
{
    std::lock_guard<std::mutex> guard(gDecodesMutex);
    return std::exchange(gDecodes, {});
}

// A sprite of its own image for a scene of the fixture.
std::string pictureObject(const std::string& id)
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_" + id + "</sprite-id><position>0 0</position><size>64 64"
           "</size><hotspot>0 0</hotspot></sprite>";
}

std::vector<std::string> gCalls;
void recordEndPicks(const char* parameter)
{
    gCalls.push_back(std::string("ActionEndPickEffects:") + (parameter != nullptr ? parameter : ""));
}
void recordSavingSwitch(const char* parameter)
{
    gCalls.push_back(std::string("ActionSuspendPASavingManagerThread:") + (parameter != nullptr ? parameter : ""));
}

class TransitionEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        gCalls.clear();
        // A third scene, built at start-up like the hall: its images are not
        // decoded before it is first shown.
        files.text["CFG_game_scenes"] = "<sceneResources>"
                                        "<scene-resource><id>PAS_hall</id><preInit>1</preInit></scene-resource>"
                                        "<scene-resource><id>PAS_cellar</id></scene-resource>"
                                        "<scene-resource><id>PAS_vault</id><preInit>1</preInit></scene-resource>"
                                        "</sceneResources>";
        files.text["PAS_vault"] = adventureScene("vault", 15, "SCN_vault", "");
        files.text["SCN_vault"] = "<scene><objects>" + std::string(kGate) + pictureObject("crate") +
                                  "</objects></scene>";
        files.text["SCN_cellar"].insert(std::string("<scene><objects>").size(), kGate);
        std::string textures = "<textures><texture><id>dummy_placeholderImageMap</id><resource-id>IMG_grid"
                               "</resource-id></texture>";
        std::string sprites = "<sprites>";
        for (const char* picture : {"wall", "crate"}) {
            const std::string name = picture;
            files.files.writePng(name + ".png", 8, 8, std::vector<std::uint32_t>(64, 0xFF804020u));
            files.missing.emplace_back("IMG_" + name, name + ".png");
            textures += "<texture><id>TEX_" + name + "</id><resource-id>IMG_" + name + "</resource-id></texture>";
            sprites += "<sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>";
        }
        const std::vector<char> clip = videotest::encodeClip(videotest::solidClip(4, {{81, 90, 240}}));
        files.files.writeBytes("film.ogv", std::vector<unsigned char>(clip.begin(), clip.end()));
        files.missing.emplace_back("VID_film", "film.ogv");
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            "<item><id>lamp</id><visible>1</visible><enabled>1</enabled></item>"
            "<item><id>_black_fade</id><visible>0</visible><enabled>0</enabled></item>"
            "<item><id>_particleTransitionTest</id><visible>1</visible><enabled>1</enabled></item>");
        files.text["SCN_hall"] = "<scene><objects>" + std::string(kGate) + boxObject("lamp", 100, 100) +
                                 "<graphic-object><id>_black_fade</id><size>1024 768</size><hotspot>0 0</hotspot>"
                                 "</graphic-object>" +
                                 pictureObject("wall") + "</objects></scene>";
        files.files.writeBytes("sparks.pyro", emitterLibrary());
        files.missing.emplace_back("sparks", "sparks.pyro");
        manager = startAdventure(files, [&] {
            SceneObjectFactory::instance()->registerCreator("prefetch-gate",
                                                            []() -> BasicObject* { return new GateObject(); });
            qor::loadTextureDefinitions(files.files.writeText("more_textures.xml", textures + "</textures>").c_str());
            SpriteDefinitionManager::instance()->load(
                files.files.writeText("more_sprites.xml", sprites + "</sprites>").c_str());
            ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("sparks"));
        });
        scenes = manager->getSceneManager();
        hall = scenes->getScene("hall");
        cellar = scenes->getScene("cellar");
        vault = scenes->getScene("vault");
        ASSERT_NE(hall, nullptr);
        ASSERT_NE(cellar, nullptr);
        ASSERT_NE(vault, nullptr);
        // The emitter stands where the data puts it, below the screen.
        emitter = ParticleEmitterFactory::instance()->createEmitter("sparks");
        ASSERT_NE(emitter, nullptr);
        emitter->setId(TransitionEffects::kEmitter);
        emitter->setPosition(512.0f, 768.0f);
        hall->getEngineScene()->add(emitter, 0);
        scenes->findItem(TransitionEffects::kEmitter, false)->setGraphicObject(emitter);
        for (auto [scene, shown] : {std::pair{hall, true}, std::pair{cellar, false}}) {
            scene->setVisible(shown);
            scene->setEnabled(shown);
        }
        registerEngineCallbacks();
        CallbackManager* callbacks = CallbackManager::instance();
        for (auto list : {SceneObjectCallbacks::callbacks(), ItemStateCallbacks::callbacks(),
                          TransitionEffects::callbacks()})
            for (const GameCallbackEntry& entry : list)
                callbacks->registerCallback(entry.name, entry.callback);
        callbacks->registerCallback("ActionEndPickEffects", &recordEndPicks);
        callbacks->registerCallback("ActionSuspendPASavingManagerThread", &recordSavingSwitch);
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        ResourceTexture::setDecodeObserver(nullptr);
        gGate.open();
        ActionManager::instance()->clear();
        ThreadManager::instance()->reapFinished();
        stopAdventure();
        ParticleEmitterFactory::destroyInstance();
        EffectRegistry::destroyInstance();
    }

    static ActionGraph* build(const char* name, std::vector<void*> arguments)
    {
        for (const GameEffectEntry& entry : TransitionEffects::effects())
            if (std::string(entry.name) == name)
                return entry.builder(name, &arguments);
        ADD_FAILURE() << name;
        return nullptr;
    }
    // The four entries the scene-link action hands over.
    ActionGraph* build(const char* name, const char* hide, const char* show, const char* parameter = "")
    {
        return build(name, {const_cast<char*>(hide), const_cast<char*>(show), &modal, const_cast<char*>(parameter)});
    }
    static void schedule(ActionGraph* graph, const char* runName)
    {
        ASSERT_NE(graph, nullptr);
        ActionManager::instance()->schedule(graph, runName, 2, true);
    }
    static void runFor(float seconds)
    {
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i)
            ActionManager::instance()->update(kStep);
    }
    // Blocks until the worker of the graph's wait node has returned.
    static void waitForPrefetch(const ActionGraph* graph, std::uint32_t waitNode)
    {
        const auto* wait = dynamic_cast<const ActionWaitForThread*>(graph->findNode(waitNode));
        ASSERT_NE(wait, nullptr);
        while (ThreadManager::instance()->isRunning(wait->getThreadId()))
            std::this_thread::yield();
    }
    static bool logged(const std::string& text)
    {
        for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    static bool playing(const char* runName) { return ActionManager::instance()->hasCategory(runName); }
    GraphicObject* overlay() { return scenes->findItem(TransitionEffects::kBlackFade, false)->peekGraphicObject(); }
    static bool shown(PAScene* scene) { return scene->getEngineScene()->isVisible(); }
    static ResourceTexture* texture(const char* id) { return dynamic_cast<ResourceTexture*>(findTexture(id)); }
    static void draw() { SceneManager::instance()->render(); }

    static constexpr const char* kGate = "<prefetch-gate><id>gate</id></prefetch-gate>";
    static bool takesInput(PAScene* scene) { return scene->getEngineScene()->isEnabled(); }

    GlThreadCheckingPlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
    PAScene* hall = nullptr;
    PAScene* cellar = nullptr;
    PAScene* vault = nullptr;
    ParticleEmitter* emitter = nullptr;
    bool modal = false;
};

// The overlay is black at D; only then do the scenes switch, the pick
// effects end and the save writer runs again; it clears by 2 D and goes.
TEST_F(TransitionEffectsTest, FadeThroughBlackSwitchesScenesBehindTheFullyBlackOverlay)
{
    ActionGraph* graph = build("EffectSceneFadeBlack", "hall", "cellar", "1");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 9u); // the root and eight nodes
    schedule(graph, "EffectSceneFadeBlack");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isVisible());
    EXPECT_TRUE(overlay()->isEnabled());
    EXPECT_FLOAT_EQ(overlay()->getAlpha(), 0.0f);

    runFor(0.5f);
    EXPECT_NEAR(overlay()->getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE(shown(hall));
    EXPECT_FALSE(shown(cellar));
    EXPECT_TRUE(gCalls.empty());

    runFor(0.5f);
    EXPECT_NEAR(overlay()->getAlpha(), 1.0f, 0.01f);
    EXPECT_FALSE(shown(hall));
    EXPECT_FALSE(takesInput(hall));
    EXPECT_TRUE(shown(cellar));
    EXPECT_TRUE(takesInput(cellar));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"ActionEndPickEffects:", "ActionSuspendPASavingManagerThread:0"}));

    runFor(0.5f);
    EXPECT_NEAR(overlay()->getAlpha(), 0.5f, 0.01f);
    runFor(0.5f);
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_FALSE(overlay()->isEnabled());
    EXPECT_FALSE(playing("EffectSceneFadeBlack"));
}

// Which nodes exist follows the entries; a bad list builds nothing.
TEST_F(TransitionEffectsTest, FadeThroughBlackNodesFollowTheEntries)
{
    struct Case {
        const char* hide;
        const char* show;
        const char* parameter;
        std::size_t nodes; // 0: no graph
        const char* log;
    };
    const Case cases[] = {
        {"hall", "cellar", "0.5", 9, nullptr},
        {"", "cellar", "0.5", 8, nullptr},
        {"", "", "0.5", 7, nullptr},
        {"nowhere", "cellar", "0.5", 8, "sceneHide != NULL"},
        {"hall", "nowhere", "0.5", 8, "sceneShow != NULL"},
        {"hall", "cellar", "", 0, "EffectSceneFadeBlack needs"},
        {"hall", "cellar", "1 2", 0, "EffectSceneFadeBlack needs"},
        {"hall", "cellar", "soon", 0, "EffectSceneFadeBlack needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hide) + "|" + c.show + "|" + c.parameter);
        LogManager::instance()->getBufferAppender()->clear();
        ActionGraph* graph = build("EffectSceneFadeBlack", c.hide, c.show, c.parameter);
        EXPECT_EQ(graph != nullptr ? graph->getNodeCount() : 0u, c.nodes);
        if (c.log != nullptr) {
            EXPECT_TRUE(logged(c.log));
        }
        delete graph;
    }
    // A short list.
    EXPECT_EQ(build("EffectSceneFadeBlack", {const_cast<char*>("hall"), const_cast<char*>("cellar")}), nullptr);
    EXPECT_TRUE(logged("EffectSceneFadeBlack: needs the scene to hide"));
}

// With no time the switch and the overlay's going happen in one update.
TEST_F(TransitionEffectsTest, FadeThroughBlackOfNoTimeSwitchesInOneUpdate)
{
    schedule(build("EffectSceneFadeBlack", "hall", "cellar", "0"), "EffectSceneFadeBlack");
    ActionManager::instance()->update(kStep);
    EXPECT_TRUE(shown(cellar));
    EXPECT_FALSE(shown(hall));
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_FALSE(playing("EffectSceneFadeBlack"));
}

// Half-way both scenes show at half alpha and neither takes input; at the
// end the old one is hidden with its alpha restored and the new one takes
// input. A new scene already on screen fades on from where it is.
TEST_F(TransitionEffectsTest, CrossFadeShowsBothScenesHalfWayAndHandsInputOverAtTheEnd)
{
    schedule(build("EffectSceneCrossFade", "hall", "cellar"), "EffectSceneCrossFade");
    EXPECT_FALSE(takesInput(hall));
    EXPECT_FALSE(takesInput(cellar));
    EXPECT_TRUE(shown(cellar));
    runFor(0.25f);
    EXPECT_NEAR(hall->getEngineScene()->getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR(cellar->getEngineScene()->getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE(shown(hall));
    EXPECT_FALSE(takesInput(cellar));
    runFor(0.25f);
    ActionManager::instance()->update(kStep);
    EXPECT_FALSE(shown(hall));
    EXPECT_FALSE(takesInput(hall));
    EXPECT_FLOAT_EQ(hall->getEngineScene()->getAlpha(), 1.0f);
    EXPECT_TRUE(takesInput(cellar));
    EXPECT_FLOAT_EQ(cellar->getEngineScene()->getAlpha(), 1.0f);
    EXPECT_FALSE(playing("EffectSceneCrossFade"));

    // Back again while the hall is still visible at 0.6: no jump to 0.
    hall->setVisible(true);
    hall->getEngineScene()->setAlpha(0.6f);
    schedule(build("EffectSceneCrossFade", "cellar", "hall"), "EffectSceneCrossFade");
    EXPECT_FLOAT_EQ(hall->getEngineScene()->getAlpha(), 0.6f);
    runFor(0.25f);
    EXPECT_NEAR(hall->getEngineScene()->getAlpha(), 0.8f, 0.01f);
}

// The zoom moves nothing until its worker ends; then the camera zooms about
// (512, 384) with its shake while the old scene fades from 1.3 s; at 2.5 s
// the camera is reset, the scenes have swapped layers and the new one takes
// input.
TEST_F(TransitionEffectsTest, ZoomWaitsForItsPrefetchThenZoomsFadesAndSwapsLayers)
{
    Camera* camera = hall->getEngineScene()->getCamera(TransitionEffects::kCamera);
    ASSERT_NE(camera, nullptr);
    ActionGraph* graph = build("EffectZoomTransition", "hall", "cellar");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 18u);
    EXPECT_FALSE(graph->isDeletingFinishedNodes());
    EXPECT_EQ(hall->getLayer(), TransitionEffects::kHideLayer);
    EXPECT_EQ(cellar->getLayer(), TransitionEffects::kShowLayer);
    EXPECT_TRUE(shown(cellar));
    EXPECT_FALSE(takesInput(hall));
    EXPECT_FALSE(takesInput(cellar));
    EXPECT_NEAR(camera->getHotspot().x, 0.5f, 1e-4f);
    EXPECT_NEAR(camera->getHotspot().y, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->getPosition().x, 512.0f);
    schedule(graph, "EffectZoomTransition");
    waitForPrefetch(graph, 7);
    ActionManager::instance()->update(0.0f); // the wait ends: the timeline starts here

    runFor(1.25f);
    EXPECT_GT(camera->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(hall->getEngineScene()->getAlpha(), 1.0f);
    runFor(0.65f); // 1.9 s: half-way through the fade
    EXPECT_NEAR(hall->getEngineScene()->getAlpha(), 0.5f, 0.05f);
    EXPECT_TRUE(shown(hall));
    runFor(0.6f);
    ActionManager::instance()->update(kStep);
    EXPECT_FALSE(playing("EffectZoomTransition"));
    EXPECT_FALSE(shown(hall));
    EXPECT_FLOAT_EQ(hall->getEngineScene()->getAlpha(), 1.0f);
    EXPECT_TRUE(takesInput(cellar));
    EXPECT_EQ(hall->getLayer(), 5);
    EXPECT_EQ(cellar->getLayer(), 10);
    EXPECT_FLOAT_EQ(camera->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->getPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(camera->getHotspot().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(camera->getScale().y, 1.0f);
}

// The mask over the old scene and the emitter rise a screen height in
// 1.5 s; then the new scene is in layer 98 taking input, the old one in 99,
// hidden, unmasked, and the emitter is back at (512, 768), not emitting.
TEST_F(TransitionEffectsTest, ScrollWipesTheOldSceneAwayUpwardsWithTheEmitter)
{
    ActionGraph* graph = build("EffectScrollTransition", "hall", "cellar");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 12u);
    Mask* mask = hall->getEngineScene()->getMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_FLOAT_EQ(mask->getPosition().y, 384.0f);
    EXPECT_FLOAT_EQ(mask->getSize().x, 1024.0f);
    EXPECT_FALSE(takesInput(hall));
    EXPECT_FALSE(takesInput(cellar));
    EXPECT_TRUE(shown(cellar));
    schedule(graph, "EffectScrollTransition");
    waitForPrefetch(graph, 4);
    ActionManager::instance()->update(0.0f);

    EXPECT_TRUE(emitter->isEmitting());
    runFor(0.75f);
    EXPECT_NEAR(mask->getPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(emitter->getPosition().y, 384.0f, 0.5f);
    EXPECT_TRUE(shown(hall));
    EXPECT_FALSE(takesInput(cellar));
    runFor(0.75f);
    ActionManager::instance()->update(kStep);
    EXPECT_FALSE(playing("EffectScrollTransition"));
    EXPECT_EQ(hall->getEngineScene()->getMask(), nullptr);
    EXPECT_EQ(cellar->getLayer(), TransitionEffects::kHideLayer);
    EXPECT_EQ(hall->getLayer(), TransitionEffects::kShowLayer);
    EXPECT_TRUE(takesInput(cellar));
    EXPECT_FALSE(shown(hall));
    EXPECT_FALSE(takesInput(hall));
    EXPECT_FALSE(emitter->isEmitting());
    EXPECT_FLOAT_EQ(emitter->getPosition().x, 512.0f);
    EXPECT_FLOAT_EQ(emitter->getPosition().y, 768.0f);
}

// The zoom and the scroll decode the images of the scene to show on their
// worker only, on a first visit and on a return (a scene left lets its
// decoded images go): a frame drawn while the worker has not reached them
// does not draw that scene, and once drawn it only uploads them.
TEST_F(TransitionEffectsTest, ZoomAndScrollDecodeTheNewScenesImagesOnlyOnTheirWorker)
{
    // The cellar on screen; the hall and the vault never drawn yet.
    hall->setVisible(false);
    hall->setEnabled(false);
    cellar->setVisible(true);
    cellar->setEnabled(true);
    draw();
    ASSERT_NE(texture("TEX_grid")->getHandle(), 0u);
    ResourceTexture::setDecodeObserver(&recordDecode);
    const std::thread::id mainThread = std::this_thread::get_id();
    const std::map<const ResourceTexture*, std::string> sceneImages = {
        {texture("TEX_wall"), "TEX_wall"}, {texture("TEX_crate"), "TEX_crate"}, {texture("TEX_grid"), "TEX_grid"}};

    struct Visit {
        const char* effect;
        std::uint32_t waitNode;
        PAScene* from;
        PAScene* to;
        const char* image; // the scene to show's
        const char* left;  // the scene to hide's
    };
    const Visit visits[] = {
        {"EffectZoomTransition", 7, cellar, hall, "TEX_wall", "TEX_grid"},   // first visit
        {"EffectScrollTransition", 4, hall, vault, "TEX_crate", "TEX_wall"}, // first visit
        {"EffectZoomTransition", 7, vault, cellar, "TEX_grid", "TEX_crate"}, // return
        {"EffectScrollTransition", 4, cellar, hall, "TEX_wall", "TEX_grid"}, // return
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(std::string(v.effect) + " " + v.from->getId() + " -> " + v.to->getId());
        takeDecodes();
        gGate.close();
        ActionGraph* graph = build(v.effect, v.from->getId().c_str(), v.to->getId().c_str());
        schedule(graph, v.effect);
        gGate.waitUntilHolding();
        draw(); // the worker has decoded nothing yet
        gGate.open();
        waitForPrefetch(graph, v.waitNode);
        while (playing(v.effect)) {
            ActionManager::instance()->update(kStep);
            draw();
        }
        draw();
        EXPECT_TRUE(shown(v.to));
        EXPECT_FALSE(shown(v.from));

        int onWorker = 0;
        for (const Decode& decode : takeDecodes()) {
            const auto image = sceneImages.find(decode.texture);
            if (image == sceneImages.end())
                continue;
            EXPECT_NE(decode.thread, mainThread) << image->second << " decoded on the main thread";
            onWorker += image->second == v.image && decode.thread != mainThread ? 1 : 0;
        }
        EXPECT_EQ(onWorker, 1) << v.image;
        EXPECT_NE(texture(v.image)->getHandle(), 0u) << v.image;
        EXPECT_FALSE(texture(v.image)->hasDecodedPixels()) << v.image;
        // The scene left holds nothing: the next visit decodes again.
        EXPECT_EQ(texture(v.left)->getHandle(), 0u) << v.left;
        EXPECT_FALSE(texture(v.left)->hasDecodedPixels()) << v.left;
    }
    EXPECT_EQ(platform.callsOffThread.load(), 0);
}

// The worker of a zoom is held before it has decoded anything while the
// main thread frees an object of the scene to show, swaps a button's
// picture, sets a frame's background and plays a video there: let go, the
// worker decodes the images it was handed and touches none of those objects.
TEST_F(TransitionEffectsTest, ObjectsOfTheSceneToShowChangeAndGoWhileItsWorkerIsHeld)
{
    VideoObject::registerSceneObjectType();
    gui::Button::registerSceneObjectType();
    gui::Frame::registerSceneObjectType();
    Scene* engine = cellar->getEngineScene();
    for (const char* xml :
         {"<sprite><id>poster</id><sprite-id>SPR_crate</sprite-id><position>0 0</position></sprite>",
          "<button><id>knob</id><sprite-id>SPR_crate</sprite-id><position>700 500</position><size>32 32</size>"
          "</button>",
          "<frame><id>panel</id><position>50 400</position><size>200 100</size>"
          "<background-sprite>SPR_crate</background-sprite></frame>",
          "<video-object><id>film</id><video-resource-id>VID_film</video-resource-id><position>500 300</position>"
          "<size>64 48</size></video-object>"}) {
        TiXmlDocument document;
        document.Parse(xml);
        GraphicObject* object = createObjectFromElement(document.RootElement());
        ASSERT_NE(object, nullptr) << xml;
        engine->add(object, 0);
    }
    auto* knob = dynamic_cast<gui::Button*>(engine->findObject("knob"));
    auto* panel = dynamic_cast<gui::Frame*>(engine->findObject("panel"));
    auto* film = dynamic_cast<VideoObject*>(engine->findObject("film"));
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(film, nullptr);
    ResourceTexture::setDecodeObserver(&recordDecode);
    const int passed = gGate.passed();

    gGate.close();
    ActionGraph* graph = build("EffectZoomTransition", "hall", "cellar");
    schedule(graph, "EffectZoomTransition");
    gGate.waitUntilHolding();
    CallbackManager* callbacks = CallbackManager::instance();
    callbacks->callCallback((std::string(engine->getId()) + " poster").c_str(), "ActionRemoveObjectFromScene");
    ActionManager::instance()->update(kStep); // a pass ends: the poster is freed
    EXPECT_EQ(engine->findObject("poster"), nullptr);
    callbacks->callCallback("knob SPR_wall", "ActionSwapButtonTexture");
    panel->setBackgroundSprite("SPR_wall");
    film->play();
    EXPECT_EQ(film->getState(), VideoObject::STATE_PLAYING);
    EXPECT_NE(findTexture(film->getTextureName()), nullptr);
    gGate.open();
    waitForPrefetch(graph, 7);
    while (playing("EffectZoomTransition")) {
        ActionManager::instance()->update(kStep);
        draw();
    }
    draw();

    EXPECT_EQ(gGate.passed(), passed + 1);
    EXPECT_TRUE(shown(cellar));
    EXPECT_TRUE(takesInput(cellar));
    // The pictures the objects had when the worker started were decoded there.
    int crateOnWorker = 0;
    for (const Decode& decode : takeDecodes())
        crateOnWorker += decode.texture == texture("TEX_crate") && decode.thread != std::this_thread::get_id();
    EXPECT_EQ(crateOnWorker, 1);
    EXPECT_NE(texture("TEX_wall")->getHandle(), 0u) << "the new pictures are drawn";
    EXPECT_EQ(platform.callsOffThread.load(), 0);
}

// A zoom or scroll without both scenes builds an empty graph and changes
// nothing on screen.
TEST_F(TransitionEffectsTest, ZoomAndScrollWithoutBothScenesChangeNothing)
{
    const std::pair<const char*, const char*> lists[] = {{"", "cellar"}, {"hall", ""}, {"hall", "nowhere"},
                                                         {"nowhere", "cellar"}};
    for (const char* name : {"EffectZoomTransition", "EffectScrollTransition"})
        for (auto [hide, show] : lists) {
            SCOPED_TRACE(std::string(name) + " " + hide + "|" + show);
            ActionGraph* graph = build(name, hide, show);
            ASSERT_NE(graph, nullptr);
            EXPECT_EQ(graph->getNodeCount(), 1u); // the root only
            delete graph;
            EXPECT_TRUE(takesInput(hall));
            EXPECT_EQ(hall->getLayer(), 10);
            EXPECT_FALSE(shown(cellar));
            EXPECT_EQ(hall->getEngineScene()->getMask(), nullptr);
        }
    EXPECT_TRUE(logged("(sceneHide != NULL) && (sceneShow != NULL)"));
}

// The two callbacks read their words; a bad list or an unknown scene is
// logged and changes nothing.
TEST_F(TransitionEffectsTest, SceneLayerAndMaskCallbacksReadTheirWords)
{
    CallbackManager* callbacks = CallbackManager::instance();
    callbacks->callCallback("cellar 42", "ActionSetSceneLayer");
    EXPECT_EQ(cellar->getLayer(), 42);
    for (const char* bad : {"cellar", "cellar x", "nowhere 3", "", "cellar 1 2"}) {
        SCOPED_TRACE(bad);
        LogManager::instance()->getBufferAppender()->clear();
        callbacks->callCallback(bad, "ActionSetSceneLayer");
        EXPECT_EQ(cellar->getLayer(), 42);
        EXPECT_TRUE(logged("ActionSetSceneLayer"));
    }
    hall->getEngineScene()->setMask(TransitionEffects::kWipeMask);
    callbacks->callCallback("nowhere", "ActionResetSceneMask");
    EXPECT_TRUE(logged("ActionResetSceneMask"));
    EXPECT_NE(hall->getEngineScene()->getMask(), nullptr);
    callbacks->callCallback("hall", "ActionResetSceneMask");
    EXPECT_EQ(hall->getEngineScene()->getMask(), nullptr);
    callbacks->callCallback(nullptr, "ActionResetSceneMask");
}

} // namespace
