// Scenes, cameras, viewports and the scene manager against a recording
// platform: loading and saving, bad data, deferred deletion, the logic-layer
// gate, input routing from the platform to the objects, picking, the tint
// stack and prefetching.

#include "Camera.h"
#include "EventFactory.h"
#include "InputManager.h"
#include "KeyPressEvent.h"
#include "LogicLayerManager.h"
#include "Mask.h"
#include "PrefetchGate.h"
#include "MouseButtonPressEvent.h"
#include "MouseLeaveEvent.h"
#include "MouseMoveEvent.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SceneTestFiles.h"
#include "ScenePlatform.h"
#include "SoundManager.h"
#include "ThreadManager.h"
#include "Viewport.h"
#include "XmlElements.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace qor;
using Kind = PlatformInputEvent::Kind;

namespace {

std::map<std::string, int> gDeaths; // object id -> times destroyed
std::vector<std::string> gDeathOrder;
std::vector<std::string> gLog;      // what probes saw, in order

// A graphic object that counts updates and deaths and logs its input.
class Probe : public GraphicObject {
public:
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onPress;
    Texture* picture = nullptr; // what a prefetch decodes
    int updates = 0;

    ~Probe() override
    {
        ++gDeaths[getIdString()];
        gDeathOrder.push_back(getIdString());
    }
    void update(float seconds) override
    {
        ++updates;
        GraphicObject::update(seconds);
        if (onUpdate)
            onUpdate(*this);
    }
    void save(TiXmlElement* element) override
    {
        GraphicObject::save(element);
        xmlSetName(element, "probe");
    }
    void prefetchResources() override
    {
        gLog.push_back(getIdString() + " prefetch");
        GraphicObject::prefetchResources();
    }
    void acquireResources() override { gLog.push_back(getIdString() + " acquire"); }
    void releaseResources() override { gLog.push_back(getIdString() + " release"); }
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override
    {
        if (picture != nullptr)
            textures.push_back(picture);
    }
    // Listens on its own router for presses (which subscribes it on its
    // scene's router) and for leaves.
    void listen()
    {
        addListener(MouseButtonPressEvent::sTypeId, this, &Probe::pressed);
        addListener(MouseLeaveEvent::sTypeId, this, &Probe::left);
    }
    static bool pressed(EventReceiver* r, const Event* e)
    {
        auto* self = static_cast<Probe*>(r);
        const auto* press = static_cast<const MouseButtonPressEvent*>(e);
        char text[64];
        std::snprintf(text, sizeof text, "%s press %.0f %.0f", self->getId(), press->mPosition.x, press->mPosition.y);
        gLog.push_back(text);
        if (self->onPress)
            self->onPress(*self);
        return false;
    }
    static bool left(EventReceiver* r, const Event*)
    {
        gLog.push_back(std::string(static_cast<Probe*>(r)->getId()) + " leave");
        return false;
    }
};

Probe* makeProbe(const char* id, float x, float y, float size, bool opaque = false)
{
    auto* probe = new Probe();
    probe->setId(id);
    probe->setPosition(x, y);
    probe->setHotspot(0, 0);
    probe->setSize(size, size);
    probe->setTransparentPick(!opaque);
    return probe;
}

std::unique_ptr<TiXmlDocument> parse(const std::string& xml)
{
    auto doc = std::make_unique<TiXmlDocument>();
    doc->Parse(xml.c_str());
    return doc;
}

class ScenesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gDeaths.clear();
        gDeathOrder.clear();
        gLog.clear();
        manager = SceneManager::instance();
        SceneObjectFactory::instance()->registerCreator("probe", []() -> BasicObject* { return new Probe(); });
    }
    void TearDown() override
    {
        manager->deleteAllScenes();
        platform.queue.clear();
    }

    Scene* create(const std::string& xml, std::uint32_t layer = 0, std::uint32_t logicLayer = 0)
    {
        auto doc = parse(xml);
        return manager->createScene(doc->RootElement(), layer, logicLayer);
    }

    ScenePlatform platform;
    SceneManager* manager = nullptr;
};

TEST_F(ScenesTest, SceneElementLoadsFlagsObjectsAndSavesBackTheSame)
{
    Scene* bare = create("<scene><objects><probe><id>a</id><layer>3</layer></probe>"
                         "<probe><id>b</id><layer>1</layer></probe><probe><id>c</id><layer>3</layer></probe>"
                         "</objects></scene>");
    ASSERT_NE(bare, nullptr);
    // Missing flags read as off, unlike object definitions.
    EXPECT_FALSE(bare->isEnabled());
    EXPECT_FALSE(bare->isVisible());
    ASSERT_EQ(bare->getLayers().size(), 2u);
    EXPECT_EQ(bare->getLayers()[0]->mNumber, 3u); // farthest first
    ASSERT_EQ(bare->getLayers()[0]->mObjects.size(), 2u);
    EXPECT_STREQ(bare->getLayers()[0]->mObjects[1]->getId(), "c"); // later draws on top

    TiXmlElement saved("");
    bare->save(&saved);
    EXPECT_EQ(saved.FirstChildElement("enabled"), nullptr);
    EXPECT_EQ(saved.FirstChildElement("visible"), nullptr);
    Scene* copy = manager->createScene(&saved, 1);
    ASSERT_NE(copy, nullptr);
    TiXmlElement again("");
    copy->save(&again);
    TiXmlPrinter a, b;
    saved.Accept(&a);
    again.Accept(&b);
    EXPECT_STREQ(a.CStr(), b.CStr());
    EXPECT_STREQ(copy->getLayers()[0]->mObjects[1]->getId(), "c");

    Scene* flagged = create("<scene><enabled>1</enabled><modal>true</modal><logic-layer>7</logic-layer>"
                            "<picking-constraint>FIRST</picking-constraint><blend-color>0x80FF0000</blend-color>"
                            "</scene>");
    EXPECT_TRUE(flagged->isEnabled());
    EXPECT_TRUE(flagged->isModal());
    EXPECT_FALSE(flagged->isSuspended());
    EXPECT_EQ(flagged->getLogicLayer(), 7u);
    EXPECT_EQ(flagged->getPickingConstraint(), Scene::PICK_FIRST);
    EXPECT_EQ(flagged->getColor(), 0x80FF0000u);
}

TEST_F(ScenesTest, BadDataIsLoggedAndSkipped)
{
    const int before = countLogLines("unknown element name: gizmo");
    Scene* scene = create("<scene><objects><gizmo/><sprite><sprite-id>nothing</sprite-id></sprite><sprite/>"
                          "<probe><id>kept</id></probe></objects><picking-constraint>SOME</picking-constraint>"
                          "<viewports><layer><index>0</index><viewport><camera-id>absent</camera-id></viewport>"
                          "</layer></viewports><wobble/></scene>");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(countLogLines("unknown element name: gizmo"), before + 1);
    ASSERT_EQ(scene->getObjects().size(), 1u);
    EXPECT_STREQ(scene->getObjects()[0]->getId(), "kept");
    EXPECT_EQ(scene->getPickingConstraint(), -1);
    ASSERT_EQ(scene->getViewports().getObjects().size(), 1u);
    EXPECT_EQ(scene->getViewports().getObjects()[0]->getCamera(), nullptr);
    float x = 100, y = 100;
    scene->screenToScene(&x, &y); // no camera: screen units stand
    EXPECT_EQ(x, 100.0f);

    EXPECT_EQ(create("<cutscene/>"), nullptr);
    EXPECT_EQ(create("<SCENE/>") != nullptr, true); // the name is compared without case

    SceneTestFiles files;
    ResourceManager::instance()->loadResourceList(
        files.resourcesXml({{"broken", "broken.xml"}, {"cut", "cut.xml"}, {"good", "good.xml"}}).c_str());
    files.writeText("broken.xml", "<scene><objects>");
    files.writeText("cut.xml", "<cutscene/>");
    files.writeText("good.xml", "<scene><enabled>1</enabled></scene>");
    EXPECT_EQ(manager->loadScene("broken", 0), nullptr);
    EXPECT_EQ(manager->loadScene("cut", 0), nullptr);
    EXPECT_EQ(manager->loadScene("missing", 0), nullptr);
    Scene* good = manager->loadScene("good", 4, 9);
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->isEnabled());
    EXPECT_EQ(good->getSceneLayer(), 4u);
    EXPECT_EQ(good->getLogicLayer(), 9u);
    ResourceManager::instance()->clear();
}

TEST_F(ScenesTest, CamerasWithoutViewportsNeverLeaveTheDefaultViewportOnADeletedCamera)
{
    Scene* zoomed = create("<scene><cameras><camera><id>near</id><scale>2 2</scale></camera></cameras></scene>");
    Viewport* viewport = zoomed->getViewport("default viewport");
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->getCamera(), zoomed->getCamera("near"));
    EXPECT_EQ(zoomed->getCamera("default camera"), nullptr);
    float x = 100, y = 100;
    zoomed->screenToScene(&x, &y);
    EXPECT_EQ(x, 50.0f);
    zoomed->render(); // would draw through the deleted camera

    Scene* named = create("<scene><cameras><camera><id>other</id></camera><camera><id>default camera</id>"
                          "<position>10 20</position></camera></cameras></scene>");
    EXPECT_EQ(named->getViewport("default viewport")->getCamera(), named->getCamera("default camera"));
}

TEST_F(ScenesTest, CameraAndViewportConversions)
{
    struct Case {
        Vector2 position, hotspot;
        float zoom, rotation;
        Vector2 screen, scene;
    };
    const Case cases[] = {
        {{512, 384}, {0.5f, 0.5f}, 1, 0, {512, 384}, {512, 384}}, // centred camera: identity
        {{0, 0}, {0, 0}, 2, 0, {100, 100}, {50, 50}},             // top-left quarter enlarged
        {{512, 384}, {0.5f, 0.5f}, 2, 0, {0, 0}, {256, 192}},
        {{100, 0}, {0, 0}, 1, 0, {0, 0}, {100, 0}},
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.setPosition(c.position);
        camera.setHotspot(c.hotspot);
        camera.setZoom(c.zoom);
        Viewport viewport;
        viewport.setCamera(&camera);
        Vector2 scene, screen;
        viewport.screenToCamera(&scene, c.screen.x, c.screen.y);
        EXPECT_EQ(scene, c.scene);
        viewport.cameraToScreen(&screen, scene.x, scene.y);
        EXPECT_EQ(screen, c.screen);
    }
    Camera turned;
    turned.setPosition(300, 200);
    turned.setHotspot(0.5f, 0.5f);
    turned.setZoom(1.5f);
    turned.setRotation(0.3f);
    Viewport viewport;
    viewport.setCamera(&turned);
    Vector2 scene, back;
    viewport.screenToCamera(&scene, 123, 456);
    viewport.cameraToScreen(&back, scene.x, scene.y);
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);

    // Applying: clip to the viewport; the view only with a usable camera.
    viewport.setPosition(10.7f, 20.2f);
    viewport.setSize(300.9f, 200);
    std::fill(platform.transform, platform.transform + 7, 9.0f);
    turned.setEnabled(false);
    viewport.apply();
    EXPECT_EQ(std::vector<int>(platform.clip, platform.clip + 4), (std::vector<int>{10, 20, 300, 200}));
    EXPECT_EQ(platform.transform[0], 9.0f);
    turned.setEnabled(true);
    viewport.apply();
    const Vector2 origin = turned.viewOrigin(1024, 768);
    EXPECT_EQ(std::vector<float>(platform.transform, platform.transform + 7),
              (std::vector<float>{origin.x, origin.y, -origin.x, -origin.y, 0.3f, 1.5f, 1.5f}));
}

TEST_F(ScenesTest, RemovedObjectsAreDeletedOnceAfterTheUpdate)
{
    Scene* scene = create("<scene><enabled>1</enabled></scene>");
    Probe* self = makeProbe("self", 0, 0, 10);
    Probe* twice = makeProbe("twice", 0, 0, 10);
    Probe* other = makeProbe("other", 0, 0, 10);
    scene->add(self, 1);
    scene->add(twice, 2);
    scene->add(other, 2);
    self->onUpdate = [&](Probe& p) {
        scene->removeObjectLater(&p);
        EXPECT_EQ(gDeaths["self"], 0); // alive until the update ends
        scene->removeObjectLater(twice);
        scene->removeObjectByIdLater("twice"); // no longer held: nothing more
        scene->removeObjectLater(twice);
    };
    manager->update(0.016f);
    EXPECT_EQ(gDeaths["self"], 1);
    EXPECT_EQ(gDeaths["twice"], 1);
    EXPECT_EQ(other->updates, 1);

    // Suspended: nothing updates and nothing queued is deleted until resumed.
    scene->removeObjectLater(other);
    scene->setSuspended(true);
    manager->update(0.016f);
    EXPECT_EQ(gDeaths["other"], 0);
    scene->setSuspended(false);
    manager->update(0.016f);
    EXPECT_EQ(gDeaths["other"], 1);

    // Still queued when the scene goes: each deleted once, a re-added one too.
    Probe* queued = makeProbe("queued", 0, 0, 10);
    Probe* revived = makeProbe("revived", 0, 0, 10);
    scene->add(queued, 0);
    scene->add(revived, 0);
    scene->removeObjectLater(queued);
    scene->removeObjectLater(revived);
    scene->add(revived, 3);
    manager->removeScene(scene);
    manager->removeScene(scene); // queued twice: deleted once
    manager->update(0.016f);
    EXPECT_EQ(gDeaths["queued"], 1);
    EXPECT_EQ(gDeaths["revived"], 1);
}

// Objects go in the order the scene lists them, whatever their addresses, so
// destructors with side effects run the same way every run.
TEST_F(ScenesTest, ADeletedSceneDeletesItsObjectsInListOrder)
{
    Scene* scene = create("<scene><enabled>1</enabled></scene>");
    std::vector<Probe*> probes;
    for (const char* id : {"p0", "p1", "p2", "p3", "p4"})
        probes.push_back(makeProbe(id, 0, 0, 10));
    // Listed from the highest address down: address order is the opposite.
    std::sort(probes.begin(), probes.end(), std::greater<Probe*>());
    std::vector<std::string> listed;
    for (Probe* probe : probes) {
        scene->add(probe, 1);
        listed.push_back(probe->getIdString());
    }
    manager->removeScene(scene);
    manager->update(0.016f);
    EXPECT_EQ(gDeathOrder, listed);
}

TEST_F(ScenesTest, ObjectRemovedInItsOwnEventLivesUntilTheUpdateAndHearsNoMore)
{
    Scene* scene = create("<scene><enabled>1</enabled></scene>");
    Probe* button = makeProbe("button", 0, 0, 50);
    scene->add(button, 0);
    button->listen();
    button->onPress = [&](Probe& p) { scene->removeObjectLater(&p); };
    platform.push(Kind::ButtonDown, PlatformInputEvent::Left, 10, 10);
    platform.push(Kind::ButtonDown, PlatformInputEvent::Left, 10, 10);
    InputManager::instance()->update(0.016f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"button press 10 10"}));
    EXPECT_EQ(gDeaths["button"], 0);
    manager->update(0.016f);
    EXPECT_EQ(gDeaths["button"], 1);
}

TEST_F(ScenesTest, ClickTravelsFromThePlatformThroughScenesLayersAndCameras)
{
    const char* xml = "<scene><enabled>1</enabled><visible>1</visible></scene>";
    Scene* nearScene = create(xml, 0);
    Scene* midScene = create(xml, 1);
    Scene* farScene = create(xml, 2);
    farScene->getCamera("default camera")->setZoom(2); // screen (100, 100) is scene (50, 50)
    Probe* glass = makeProbe("glass", 0, 0, 200);            // transparent: sees it, handles nothing
    Probe* door = makeProbe("door", 0, 0, 200, true);        // opaque: handles it
    Probe* wall = makeProbe("wall", 40, 40, 20, true);       // under the door
    Probe* lamp = makeProbe("lamp", 40, 40, 20, true);       // same scene, farther layer
    nearScene->add(glass, 0);
    midScene->add(door, 0);
    farScene->add(wall, 1);
    farScene->add(lamp, 2);
    for (Probe* p : {glass, door, wall, lamp})
        p->listen();

    InputManager* input = InputManager::instance();
    // With the middle scene deaf, the far scene's nearer object takes the
    // hover; its farther one is only told the move was handled elsewhere.
    midScene->setReceiving(false);
    platform.push(Kind::MouseMove, 0, 100, 100);
    input->update(0.016f);
    EXPECT_TRUE(wall->isHovered());
    EXPECT_FALSE(lamp->isHovered());
    midScene->setReceiving(true);

    gLog.clear();
    platform.push(Kind::ButtonDown, PlatformInputEvent::Left, 100, 100);
    input->update(0.016f);
    // Nearest scene first; the door handles it; the far scene only hears
    // that it was handled elsewhere, so the wall loses its hover.
    EXPECT_EQ(gLog, (std::vector<std::string>{"glass press 100 100", "door press 100 100", "wall leave"}));
    EXPECT_FALSE(wall->isHovered());

    // A modal scene with nobody listening swallows the click.
    midScene->setReceiving(false);
    nearScene->removeObjectLater(glass);
    nearScene->setModal(true);
    gLog.clear();
    platform.push(Kind::ButtonDown, PlatformInputEvent::Left, 100, 100);
    input->update(0.016f);
    EXPECT_TRUE(gLog.empty());
    nearScene->setModal(false);
    gLog.clear();
    platform.push(Kind::ButtonDown, PlatformInputEvent::Left, 100, 100);
    input->update(0.016f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"wall press 50 50"})); // through the zoomed camera

    // Keys reach the scene's other listeners as they came, unconverted.
    struct KeyListener : EventReceiver {
        int key = 0, character = 0;
    } keys;
    farScene->addListener(KeyPressEvent::sTypeId, &keys, [](EventReceiver* r, const Event* e) {
        auto* k = static_cast<const KeyPressEvent*>(e);
        static_cast<KeyListener*>(r)->key = k->mKey;
        static_cast<KeyListener*>(r)->character = k->mCharacter;
        return false;
    });
    platform.push(Kind::KeyDown, 65, 0, 0, 0, 'a');
    input->update(0.016f);
    EXPECT_EQ(keys.key, 65);
    EXPECT_EQ(keys.character, 'a');
    farScene->removeListener(KeyPressEvent::sTypeId, &keys);
}

TEST_F(ScenesTest, NearerObjectLayerHidesTheEventFromFartherOnes)
{
    Scene* scene = create("<scene><enabled>1</enabled></scene>");
    Probe* top = makeProbe("top", 0, 0, 20);
    Probe* bottom = makeProbe("bottom", 0, 0, 20);
    scene->add(top, 1);
    scene->add(bottom, 2);
    top->listen();
    bottom->listen();
    MouseButtonPressEvent press;
    press.mPosition = Vector2(5, 5);
    // Both transparent (the default): both see it, nobody handled it.
    EXPECT_FALSE(scene->onMouseButtonPress(press));
    EXPECT_EQ(gLog, (std::vector<std::string>{"top press 5 5", "bottom press 5 5"}));
    gLog.clear();
    top->setTransparentPick(false);
    EXPECT_TRUE(scene->onMouseButtonPress(press));
    EXPECT_EQ(gLog, (std::vector<std::string>{"top press 5 5", "bottom leave"}));
}

TEST_F(ScenesTest, PickingFollowsTheConstraints)
{
    Scene* scene = create("<scene/>");
    scene->getCamera("default camera")->setZoom(2);
    Viewport* viewport = scene->getViewport("default viewport");
    viewport->setSize(400, 300);
    Probe* a = makeProbe("a", 0, 0, 100);
    Probe* b = makeProbe("b", 0, 0, 100);
    Probe* c = makeProbe("c", 0, 0, 100);
    Probe* away = makeProbe("away", 300, 300, 10);
    scene->add(a, 2);
    scene->add(b, 1);
    scene->add(c, 1);
    scene->add(away, 1);
    b->setVisible(false);
    auto ids = [](const std::unique_ptr<Scene::ObjectList>& list) {
        std::vector<std::string> out;
        for (GraphicObject* o : *list)
            out.push_back(o->getId());
        return out;
    };
    // Nearest layer first, top-most (last added) first; (120, 120) is (60, 60).
    EXPECT_EQ(ids(scene->pickObjects(viewport, 120, 120, 0, false)), (std::vector<std::string>{"c", "b", "a"}));
    scene->setPickingVisibilityConstraint(Scene::PICK_INVISIBLE);
    EXPECT_EQ(ids(scene->pickObjects(viewport, 120, 120, 0, false)), (std::vector<std::string>{"b"}));
    scene->setPickingVisibilityConstraint(Scene::PICK_VISIBLE);
    scene->setPickingConstraint(Scene::PICK_FIRST);
    EXPECT_EQ(ids(scene->pickObjects(viewport, 120, 120, 0, false)), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(scene->pickObjects(viewport, 390, 290, 0, false)->empty()); // nothing there
    EXPECT_EQ(scene->pickObjects(viewport, 500, 100, 0, false), nullptr);  // outside the viewport
    scene->setPickingConstraint(Scene::PICK_NONE);
    EXPECT_EQ(scene->pickObjects(viewport, 120, 120, 0, false), nullptr);
}

TEST_F(ScenesTest, DisabledLogicLayerFreezesTheSceneAndPausesSoundsOnce)
{
    LogicLayerManager* layers = LogicLayerManager::instance();
    Scene* scene = create("<scene><enabled>1</enabled></scene>", 0, 7);
    Probe* probe = makeProbe("p", 0, 0, 1);
    scene->add(probe, 0);
    layers->setLayerEnabled(7, false);
    manager->update(0.016f);
    manager->update(0.016f);
    EXPECT_EQ(probe->updates, 0);
    EXPECT_TRUE(scene->areSoundsPaused());
    layers->setLayerEnabled(7, true);
    manager->update(0.016f);
    EXPECT_EQ(probe->updates, 1);
    EXPECT_FALSE(scene->areSoundsPaused());
}

TEST_F(ScenesTest, TintStackMultipliesAndMaskStackEndsCleanly)
{
    manager->pushTint(0x80FF0000u);
    manager->pushTint(0xFF00FF00u);
    EXPECT_EQ(manager->getTint(), 0x80000000u);
    manager->popTint();
    EXPECT_EQ(manager->getTint(), 0x80FF0000u);
    manager->pushTint(0xFFFFFFFFu);
    EXPECT_EQ(manager->getTint(), 0x80FF0000u);
    manager->popTint();
    manager->popTint();
    manager->popTint(); // empty: stays white
    EXPECT_EQ(manager->getTint(), 0xFFFFFFFFu);

    platform.stencilCalls.clear();
    manager->endMask(); // nothing active: only switches the test off
    EXPECT_EQ(platform.stencilCalls, (std::vector<std::string>{"off"}));
    Mask outer, inner;
    inner.setInverted(true);
    manager->beginMask(&outer);
    manager->beginMask(&inner);
    EXPECT_EQ(manager->getMaskDepth(), 2);
    manager->endMask();
    EXPECT_EQ(manager->getMaskDepth(), 1);
    manager->endMask();
    EXPECT_EQ(manager->getActiveMaskCount(), 0u);
    EXPECT_EQ(platform.stencilCalls.back(), "off");
}

// A texture with nothing to decode, which its owner may free at any time.
// The resource operations for all scenes reach every scene the manager
// holds, in every layer, once; those by id reach the scene of that id, and
// an id of no scene reaches none.
TEST_F(ScenesTest, ResourcesArePrefetchedAcquiredAndReleasedForAllScenesOrOne)
{
    Scene* near = create("<scene/>", 1);
    Scene* far = create("<scene/>", 5);
    near->setId("near"); // as the loaders name their scenes
    far->setId("far");
    near->add(makeProbe("a", 0, 0, 10), 0);
    far->add(makeProbe("b", 0, 0, 10), 0);
    far->add(makeProbe("c", 0, 0, 10), 3);
    struct Case {
        const char* what;
        void (*operation)(SceneManager*);
        std::vector<std::string> reached;
    };
    const Case cases[] = {
        {"prefetch all", [](SceneManager* m) { m->prefetchAll(); }, {"a prefetch", "b prefetch", "c prefetch"}},
        {"acquire all", [](SceneManager* m) { m->acquireAll(); }, {"a acquire", "b acquire", "c acquire"}},
        {"release all", [](SceneManager* m) { m->releaseAll(); }, {"a release", "b release", "c release"}},
        {"prefetch one", [](SceneManager* m) { m->prefetchScene("far"); }, {"b prefetch", "c prefetch"}},
        {"acquire one", [](SceneManager* m) { m->acquireScene("near"); }, {"a acquire"}},
        {"release one", [](SceneManager* m) { m->releaseScene("far"); }, {"b release", "c release"}},
        {"no such scene", [](SceneManager* m) {
             m->prefetchScene("nowhere");
             m->acquireScene("nowhere");
             m->releaseScene("nowhere");
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLog.clear();
        c.operation(manager);
        std::vector<std::string> reached = gLog;
        std::sort(reached.begin(), reached.end());
        EXPECT_EQ(reached, c.reached);
    }
}

class MemoryPicture : public Texture {
public:
    TextureHandle createHandle() override { return 0; }
    void prefetch() override { ADD_FAILURE() << "a texture with nothing to decode was prefetched"; }
};

// The worker decodes the textures gathered when it starts, each once, and
// never sees an object: objects added, removed and deleted meanwhile change
// nothing for it.
TEST_F(ScenesTest, PrefetchThreadDecodesTheTexturesGatheredAtItsStartAndNoObject)
{
    Scene* scene = create("<scene><enabled>1</enabled></scene>");
    PrefetchGate gate;
    PrefetchGate lateGate;
    GateTexture held(gate);
    GateTexture late(lateGate);
    MemoryPicture memory;
    Probe* slow = makeProbe("slow", 0, 0, 1);
    Probe* twin = makeProbe("twin", 0, 0, 1);
    Probe* video = makeProbe("video", 0, 0, 1);
    slow->picture = &held;
    twin->picture = &held;
    video->picture = &memory;
    for (Probe* probe : {slow, twin, video})
        scene->add(probe, 0);
    EXPECT_EQ(scene->collectPrefetchTextures(), std::vector<Texture*>{&held});

    gate.close();
    ASSERT_GE(scene->startPrefetchThread(), 0);
    gate.waitUntilHolding();
    Probe* added = makeProbe("added", 0, 0, 1);
    added->picture = &late;
    scene->add(added, 0);
    for (Probe* probe : {slow, twin, video})
        scene->removeObjectLater(probe);
    manager->update(0.016f);
    EXPECT_TRUE(scene->isPrefetching());
    for (const char* id : {"slow", "twin", "video"})
        EXPECT_EQ(gDeaths[id], 1) << id << " kept for the worker";
    gate.open();
    while (scene->isPrefetching())
        std::this_thread::yield();
    EXPECT_EQ(gate.passed(), 1);
    EXPECT_EQ(lateGate.passed(), 0) << "gathered after the start";
}

// What a thread of this process is blocked in: the number of the system
// call, or -1 while it runs.
long blockedIn(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string first;
    file >> first;
    return first.empty() || first == "running" ? -1 : std::stol(first);
}

// A scene deleted while its prefetch worker decodes waits for the worker's
// end in one blocked wait, not in timed sleeps: while the worker is held,
// the deleting thread is only ever seen waiting on a futex.
TEST_F(ScenesTest, ADeletedSceneWaitsForItsPrefetchThreadBlocked)
{
    Scene* scene = create("<scene><enabled>1</enabled></scene>");
    PrefetchGate gate;
    GateTexture held(gate);
    Probe* slow = makeProbe("slow", 0, 0, 1);
    slow->picture = &held;
    scene->add(slow, 0);
    gate.close();
    ASSERT_GE(scene->startPrefetchThread(), 0);
    gate.waitUntilHolding();
    manager->remove(scene);

    std::atomic<pid_t> deleterId{0};
    std::atomic<bool> deleted{false};
    std::thread deleter([&] {
        deleterId = static_cast<pid_t>(syscall(SYS_gettid));
        delete scene;
        deleted = true;
    });
    while (deleterId == 0)
        std::this_thread::yield();
    // Each look is a fresh one; the worker stays held throughout.
    std::vector<long> calls;
    while (calls.size() < 40) {
        const long call = blockedIn(deleterId);
        if (call >= 0)
            calls.push_back(call);
        std::this_thread::yield();
    }
    EXPECT_FALSE(deleted);
    gate.open();
    deleter.join();
    EXPECT_TRUE(deleted);
    for (long call : calls)
        EXPECT_EQ(call, SYS_futex) << "the deleting thread was seen in system call " << call
                                   << (call == SYS_clock_nanosleep || call == SYS_nanosleep ? " (a sleep)" : "");
}

class SceneEnvironment : public ::testing::Environment {
public:
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 0); }
    // The sound thread a paused scene started must end before the statics go.
    void TearDown() override { SoundManager::destroyInstance(); }
};
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new SceneEnvironment);

} // namespace
