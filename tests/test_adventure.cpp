// The adventure layer against a recording platform: the game definition and
// its background loader, items and their setters, events and saved form,
// tags, scenes, hostile definitions, and loading the bundled sample while
// the main thread keeps updating, drawing and taking input.

#include "AdventureFixture.h"
#include "AdventureSource.h"
#include "ClickEvent.h"
#include "CursorEnterEvent.h"
#include "EnabledPropertyChangedEvent.h"
#include "EnterSceneEvent.h"
#include "EventFactory.h"
#include "FontManager.h"
#include "FramePropertyChangedEvent.h"
#include "GameEventReceiver.h"
#include "GameActionPool.h"
#include "GameAction.h"
#include "GlThreadCheckingPlatform.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "GUI/InputBox.h"
#include "GUI/LinearProgressBar.h"
#include "GUI/SliderBar.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "InstallFixture.h"
#include "LayerPropertyChangedEvent.h"
#include "MouseEnterEvent.h"
#include "LockedPropertyChangedEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "PlaybackRecordManager.h"
#include "PositionChangedEvent.h"
#include "ResourceTexture.h"
#include "RotationChangedEvent.h"
#include "RuleManager.h"
#include "Scene.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "StatePropertyChangedEvent.h"
#include "TagRegistry.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"
#include "Text.h"
#include "VideoObject.h"
#include "VisiblePropertyChangedEvent.h"
#include "XmlElements.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Hears events on a router and keeps what it heard, and who fired it, in
// order.
struct Heard : GameEventReceiver {
    std::vector<std::string> lines;
    std::vector<std::string> sources;
    bool handle(const Event* event) override
    {
        const AdventureSource* source = AdventureSource::of(event);
        if (source != nullptr && source->getItem() != nullptr)
            sources.push_back("item " + source->getItem()->getIdString());
        else if (source != nullptr && source->getScene() != nullptr)
            sources.push_back("scene " + source->getScene()->getId());
        else
            sources.push_back("none");
        std::string line = std::to_string(event->getType());
        if (const auto* i = dynamic_cast<const IntEvent*>(event))
            line = "int " + std::to_string(i->mValue);
        else if (const auto* p = dynamic_cast<const PositionChangedEvent*>(event))
            line = "position " + std::to_string(static_cast<int>(p->mX)) + " " + std::to_string(static_cast<int>(p->mY));
        else if (const auto* r = dynamic_cast<const RotationChangedEvent*>(event))
            line = "rotation " + std::to_string(r->mAngle);
        else if (dynamic_cast<const EnterSceneEvent*>(event) != nullptr)
            line = "enter";
        else if (const auto* c = dynamic_cast<const ClickEvent*>(event))
            line = "click " + std::to_string(c->mButton);
        lines.push_back(line);
        return false;
    }
    void listen(EventRouter& router, TypeId type) { router.addListener(type, this, &GameEventReceiver::eventCallback); }
};

class AdventureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneObjectFactory::instance()->registerCreator("graphic-object",
                                                        []() -> BasicObject* { return new GraphicObject(); });
    }
    void TearDown() override
    {
        // The adventure layer goes first, as in the program's teardown.
        PAManager::destroyInstance();
        SceneManager::instance()->deleteAllScenes(); // waits for the scenes' prefetch threads
        ThreadManager::instance()->reapFinished();  // as the frame loop does
        AdventureFiles::clear();
    }

    PAManager* start()
    {
        files.write();
        PAManager* manager = PAManager::instance();
        manager->init();
        manager->createGameScene();
        return manager;
    }
    // Lets the loader go and pumps the main thread's share until all is in.
    // The loader has ended before the pumping starts, so the number of
    // updates needed is fixed.
    static void loadAll(PAManager* manager)
    {
        PASceneManager* scenes = manager->getSceneManager();
        scenes->setLoaderPaused(false);
        scenes->waitForLoaderThread();
        for (int i = 0; i < 100 && !scenes->isAllLoaded(); ++i)
            manager->update(0.016f);
    }

    // Fails the test on a GL-side call off the main thread: the loader
    // builds scenes, but never touches the platform's GL side.
    GlThreadCheckingPlatform platform;
    AdventureFiles files;
};

TEST_F(AdventureTest, PreInitScenesLoadAtOnceAndTheReleasedLoaderBuildsTheRest)
{
    PAManager* manager = start();
    PASceneManager* scenes = manager->getSceneManager();
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(scenes->getSceneCount(), 3u); // the extended edition's document adds the attic
    EXPECT_EQ(scenes->getPreInitScenes(), std::vector<std::string>{"hall"});

    // The pre-init scene exists, hidden, disabled and deaf, its items bound.
    Scene* hall = scenes->getScene("hall")->peekEngineScene();
    ASSERT_NE(hall, nullptr);
    EXPECT_FALSE(hall->isVisible());
    EXPECT_FALSE(hall->isEnabled());
    EXPECT_FALSE(hall->isReceiving());
    PAItem* lamp = scenes->findItem("lamp", false);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->peekGraphicObject(), nullptr);
    EXPECT_EQ(PAItem::fromObject(lamp->peekGraphicObject()), lamp);

    // Paused: frames pass, nothing else is built.
    for (int i = 0; i < 5; ++i)
        manager->update(0.016f);
    EXPECT_EQ(scenes->getScene("cellar")->peekEngineScene(), nullptr);
    EXPECT_FALSE(scenes->isAllLoaded());
    EXPECT_EQ(scenes->getLoadedCount(), 0);

    loadAll(manager);
    EXPECT_TRUE(scenes->isAllLoaded());
    EXPECT_EQ(scenes->getLoadedCount(), 2);
    ASSERT_NE(scenes->getScene("cellar")->peekEngineScene(), nullptr);
    PAItem* clock = scenes->findItem("clock", false);
    ASSERT_NE(clock, nullptr);
    EXPECT_NE(clock->getSprite(), nullptr); // bound to the sprite of its id
    EXPECT_NE(scenes->findItem("owl", false)->peekGraphicObject(), nullptr);
    EXPECT_EQ(scenes->findItem("nothing", false), nullptr);
    EXPECT_EQ(scenes->findItem("keyring", true), nullptr); // disabled
    EXPECT_EQ(scenes->findItem("keyring", false)->getGroupNr(), 2); // key and coin

    // Only enabled scenes answer; nearest first; the lamp blocks nothing of
    // other scenes.
    EXPECT_TRUE(manager->findItemsAt(110, 110).empty());
    scenes->setSceneEnabled("hall", true);
    scenes->setSceneEnabled("cellar", true);
    std::vector<PAItem*>& first = manager->findItemsAt(110, 110);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->getIdString(), "coin"); // cellar (layer 5) is nearer than the hall (10)
    EXPECT_EQ(first[1]->getIdString(), "lamp");
    std::vector<PAItem*>& second = manager->findItemsAt(510, 110);
    EXPECT_EQ(&first, &second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->getIdString(), "key");
    // A modal scene hides farther scenes at a point inside its viewport.
    scenes->setSceneModal("cellar", true);
    ASSERT_EQ(manager->findItemsAt(110, 110).size(), 1u);
    EXPECT_TRUE(manager->findItemsAt(510, 110).empty());
}

TEST_F(AdventureTest, StoppingAPausedLoaderReturnsWithoutLoading)
{
    PAManager* manager = start();
    PASceneManager* scenes = manager->getSceneManager();
    scenes->stopLoading();
    EXPECT_TRUE(scenes->isLoaderFinished());
    EXPECT_FALSE(scenes->isAllLoaded());
    manager->update(0.016f);
    EXPECT_EQ(scenes->getScene("cellar")->peekEngineScene(), nullptr);
    PAManager::destroyInstance(); // stops again: nothing left to wait for

    // A scene manager whose loader never started stops at once.
    PASceneManager idle;
    idle.stopLoading();
    EXPECT_FALSE(idle.isAllLoaded());
}

TEST_F(AdventureTest, EverySetterMarksTheItemAndFiresItsEventWithThePayload)
{
    PAManager* manager = start();
    loadAll(manager);
    PASceneManager* scenes = manager->getSceneManager();
    PAItem* lamp = scenes->findItem("lamp", false);
    PAItem* clock = scenes->findItem("clock", false);
    manager->setSaveStateEnabled(true);
    PASavingManager* saving = PASavingManager::instance();

    struct Case {
        const char* name;
        PAItem* item;
        TypeId type;
        std::function<void()> change;
        std::string heard;
    };
    const std::vector<Case> cases = {
        {"locked", lamp, LockedPropertyChangedEvent::sTypeId, [&] { lamp->setLocked(true); }, "int 1"},
        {"visible", lamp, VisiblePropertyChangedEvent::sTypeId, [&] { lamp->setVisible(false); }, "int 0"},
        {"enabled", lamp, EnabledPropertyChangedEvent::sTypeId, [&] { lamp->setEnabled(false); }, "int 0"},
        {"state", lamp, StatePropertyChangedEvent::sTypeId, [&] { lamp->setState(-4); }, "int -4"},
        {"layer", lamp, LayerPropertyChangedEvent::sTypeId, [&] { lamp->setLayer(6); }, "int 6"},
        {"position", lamp, PositionChangedEvent::sTypeId, [&] { lamp->setPosition(12, 34); }, "position 12 34"},
        {"x", lamp, PositionChangedEvent::sTypeId, [&] { lamp->setX(50); }, "position 50 34"},
        {"y", lamp, PositionChangedEvent::sTypeId, [&] { lamp->setY(60); }, "position 50 60"},
        {"queued", lamp, PositionChangedEvent::sTypeId, [&] { lamp->setPositionAndQueueSave(1, 2); },
         "position 1 2"},
        {"rotation", lamp, RotationChangedEvent::sTypeId, [&] { lamp->setRotation(0.5f); },
         "rotation " + std::to_string(0.5f)},
        {"frame", clock, FramePropertyChangedEvent::sTypeId, [&] { clock->setFrame(2); }, "int 2"},
        {"frame clamped", clock, FramePropertyChangedEvent::sTypeId, [&] { clock->setFrame(99); }, "int 3"},
        {"advance back", clock, FramePropertyChangedEvent::sTypeId,
         [&] {
             clock->setFrame(0);
             clock->advanceFrame(-1);
         },
         "int 3"},
        {"advance round", clock, FramePropertyChangedEvent::sTypeId,
         [&] {
             clock->setFrame(0);
             clock->advanceFrame(-4);
         },
         "int 0"},
    };
    for (const Case& c : cases) {
        Heard heard;
        heard.listen(*c.item, c.type);
        saving->clearChangedItems();
        c.change();
        ASSERT_FALSE(heard.lines.empty()) << c.name;
        EXPECT_EQ(heard.lines.back(), c.heard) << c.name;
        EXPECT_EQ(heard.sources.back(), "item " + c.item->getIdString()) << c.name;
        EXPECT_EQ(saving->changedItems().count(c.item->getIdString()), 1u) << c.name;
        c.item->removeListener(c.type, &heard);
    }
    EXPECT_EQ(lamp->peekGraphicObject()->getLayer(), 6u);
    EXPECT_FALSE(lamp->peekGraphicObject()->isVisible());
    EXPECT_FLOAT_EQ(lamp->peekGraphicObject()->getRotation(), 0.5f);

    // Setters without an event still mark; with saving off nothing is marked.
    saving->clearChangedItems();
    lamp->setUserData("u");
    EXPECT_EQ(saving->changedItems().count("lamp"), 1u);
    manager->setSaveStateEnabled(false);
    saving->clearChangedItems();
    lamp->setState(1);
    EXPECT_TRUE(saving->changedItems().empty());

    // Location 1 hides the item, 2 leaves its visibility, 0 shows it.
    lamp->setLocationId(1);
    EXPECT_FALSE(lamp->peekGraphicObject()->isVisible());
    lamp->setLocationId(0);
    EXPECT_TRUE(lamp->peekGraphicObject()->isVisible());
    lamp->setLocationId(2);
    EXPECT_TRUE(lamp->peekGraphicObject()->isVisible());
}

TEST_F(AdventureTest, SettersBeforeBindingAreKeptAndReachTheObject)
{
    PAManager* manager = start();
    PAItem* coin = manager->getSceneManager()->findItem("coin", false);
    ASSERT_EQ(coin->peekGraphicObject(), nullptr); // the cellar is not loaded yet
    coin->setPosition(70, 80);
    coin->setVisible(false);
    coin->setRotation(1.0f);
    coin->setLayer(4);
    loadAll(manager);
    GraphicObject* object = coin->peekGraphicObject();
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->getX(), 70.0f);
    EXPECT_FLOAT_EQ(object->getY(), 80.0f);
    EXPECT_FALSE(object->isVisible());
    EXPECT_FLOAT_EQ(object->getRotation(), 1.0f); // not overwritten by the scene file's rotation
    EXPECT_EQ(object->getLayer(), 4u);
}

// setItemProperty changes an item only through its setters: an item not
// bound yet keeps alpha, blockPick and the rest for its object, and every
// change marks the item.
TEST_F(AdventureTest, SetItemPropertyOnAnUnboundItemReachesTheObjectWhenItBinds)
{
    PAManager* manager = start();
    manager->setSaveStateEnabled(true);
    PAItem* coin = manager->getSceneManager()->findItem("coin", false);
    ASSERT_EQ(coin->peekGraphicObject(), nullptr);
    struct Case {
        const char* child;
        std::function<bool()> applied;
    };
    const std::vector<Case> cases = {
        {"<alpha>0</alpha>", [&] { return coin->peekGraphicObject()->getAlpha() == 0.0f; }},
        {"<blockPick>1</blockPick>", [&] { return !coin->peekGraphicObject()->isTransparentPick(); }},
        {"<pickable>0</pickable>", [&] { return !coin->isPickable(); }},
        {"<cursorId>CUR_hand</cursorId>", [&] { return coin->getCursorId() == "CUR_hand"; }},
        {"<emit>1</emit>", [] { return true; }}, // not an emitter: only marked
    };
    PASavingManager* saving = PASavingManager::instance();
    for (const Case& c : cases) {
        saving->clearChangedItems();
        TiXmlDocument document;
        document.Parse(("<setItemProperty><itemId>coin</itemId>" + std::string(c.child) + "</setItemProperty>").c_str());
        GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
        ASSERT_NE(action, nullptr) << c.child;
        action->execute();
        GameActionPool::instance()->release(action->getName(), action);
        EXPECT_EQ(saving->changedItems().count("coin"), 1u) << c.child;
    }
    loadAll(manager);
    ASSERT_NE(coin->peekGraphicObject(), nullptr);
    for (const Case& c : cases)
        EXPECT_TRUE(c.applied()) << c.child;
}

// A value the item loaders cannot read is logged once, naming the element,
// the value and the file, and the field keeps its default; good values of
// the same fields read as before.
TEST_F(AdventureTest, UnreadableItemValuesAreLoggedOnceWithElementAndFile)
{
    files.text["PAS_hall"] = adventureScene(
        "hall", 10, "SCN_hall",
        "<item><id>lamp</id><visible>TRUE</visible><enabled>yes</enabled><state>x3</state>"
        "<iconFilterMode>FUZZY</iconFilterMode><particleEmitterHostspot>0.5</particleEmitterHostspot>"
        "<gameEvents><itemMouseClick><gameActions><setItemProperty><itemId>lamp</itemId><visible>true</visible>"
        "<alpha>half</alpha><state>4</state></setItemProperty></gameActions></itemMouseClick></gameEvents></item>",
        "<showHintClue>maybe</showHintClue>");
    takeLogLines();
    PAManager* manager = start();
    const std::vector<std::string> lines = takeLogLines();
    PAItem* lamp = manager->getSceneManager()->findItem("lamp", false);
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->isVisible());   // "TRUE" is a flag
    EXPECT_FALSE(lamp->isEnabled());  // "yes" is not: the default
    EXPECT_EQ(lamp->getState(), 0);
    EXPECT_EQ(lamp->getIconFilterMode(), -1);
    EXPECT_EQ(lamp->getParticleEmitterHotspot()[0], 0.0f);
    EXPECT_FALSE(manager->getSceneManager()->getScene("hall")->getShowHintClue());
    const struct {
        const char* element;
        const char* value;
    } expected[] = {{"item/enabled", "yes"},      {"item/state", "x3"},
                    {"item/iconFilterMode", "FUZZY"}, {"item/particleEmitterHostspot", "0.5"},
                    {"setItemProperty/visible", "true"}, {"setItemProperty/alpha", "half"},
                    {"scene/showHintClue", "maybe"}};
    for (const auto& e : expected) {
        int found = 0;
        for (const std::string& line : lines)
            if (line.find(std::string("element: ") + e.element + ", value: \"" + e.value + "\"") != std::string::npos) {
                ++found;
                EXPECT_NE(line.find("PAS_hall.xml"), std::string::npos) << line;
            }
        EXPECT_EQ(found, 1) << e.element;
    }
    // The action keeps its unreadable fields unset and its good one.
    Heard heard;
    heard.listen(*lamp, StatePropertyChangedEvent::sTypeId);
    heard.listen(*lamp, VisiblePropertyChangedEvent::sTypeId);
    TiXmlDocument document;
    document.Parse("<setItemProperty><itemId>lamp</itemId><visible>true</visible><alpha>half</alpha>"
                   "<state>4</state></setItemProperty>");
    GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
    ASSERT_NE(action, nullptr);
    action->execute();
    GameActionPool::instance()->release(action->getName(), action);
    EXPECT_EQ(heard.lines, std::vector<std::string>{"int 4"}); // no visibility change
    lamp->removeListener(StatePropertyChangedEvent::sTypeId, &heard);
    lamp->removeListener(VisiblePropertyChangedEvent::sTypeId, &heard);
}

// The saved forms read back through the field reader unchanged and quietly:
// save, load, save gives the same text and no log line.
TEST_F(AdventureTest, ItemSavedFormsSurviveASaveLoadSaveWithoutALogLine)
{
    PAManager* manager = start();
    auto print = [](const TiXmlElement& element) {
        TiXmlPrinter printer;
        element.Accept(&printer);
        return std::string(printer.CStr());
    };
    takeLogLines();
    // The two item property actions, with floats not given (written empty).
    for (const char* xml :
         {"<setItemProperty><itemId>lamp</itemId><visible>1</visible><frame>2</frame><rotation>90</rotation>"
          "<y>12.5</y><alpha>0.5</alpha><locationId>1</locationId><cursorId>c</cursorId><blockPick>0</blockPick>"
          "<priority>4</priority></setItemProperty>",
          "<setItemProperty><itemId>lamp</itemId><state>3</state></setItemProperty>",
          "<incItemProperty><tags>light</tags><layer>-1</layer><x>3</x><alpha>-0.25</alpha><emit>1</emit>"
          "</incItemProperty>"}) {
        TiXmlDocument document;
        document.Parse(xml);
        GameAction* first = GameActionPool::instance()->loadAction(document.RootElement());
        ASSERT_NE(first, nullptr) << xml;
        TiXmlElement saved(first->getName());
        first->save(&saved);
        GameAction* second = GameActionPool::instance()->loadAction(&saved);
        TiXmlElement again(first->getName());
        second->save(&again);
        EXPECT_EQ(print(again), print(saved)) << xml;
        GameActionPool::instance()->release(first->getName(), first);
        GameActionPool::instance()->release(second->getName(), second);
    }
    // An item and its scene.
    PAItem* lamp = manager->getSceneManager()->findItem("lamp", false);
    lamp->setState(6);
    lamp->setRotation(0.5f);
    lamp->setCursorId("CUR_x");
    TiXmlElement item("");
    lamp->saveState(&item);
    lamp->loadStateWithoutEvents(&item);
    TiXmlElement itemAgain("");
    lamp->saveState(&itemAgain);
    EXPECT_EQ(print(itemAgain), print(item));
    PAScene* hall = manager->getSceneManager()->getScene("hall");
    TiXmlElement journal("");
    hall->saveStateWithoutItems(&journal);
    hall->applyState(&journal);
    TiXmlElement journalAgain("");
    hall->saveStateWithoutItems(&journalAgain);
    EXPECT_EQ(print(journalAgain), print(journal));
    EXPECT_EQ(takeLogLines(), std::vector<std::string>{});
}

TEST_F(AdventureTest, TagsAttachListenersEarlyAndLateAndKeepTheirOrder)
{
    PAManager* manager = start();
    TagRegistry* tags = manager->getTagRegistry();
    PASceneManager* scenes = manager->getSceneManager();
    PAItem* lamp = scenes->findItem("lamp", false);
    PAItem* chest = scenes->findItem("chest", false);
    PAItem* coin = scenes->findItem("coin", false);

    // Two blanks between the names: both tags, no empty one.
    std::vector<std::string> names;
    tags->getTagsOfItem(lamp, names);
    EXPECT_EQ(names, (std::vector<std::string>{"light", "shiny"}));
    tags->getTagsOfItem(chest, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Box", "light"})); // upper case sorts first
    // The duplicate "lamp" of the hall was refused before it made its tag.
    EXPECT_EQ(tags->findTagEntry("ghost"), nullptr);
    EXPECT_EQ(tags->findTagEntry("light")->size(), 2u);

    // A listener added late hears the items tagged earlier, and a later
    // member too; a leaving member no longer reaches it.
    Heard heard;
    StatePropertyChangedEvent templateEvent;
    tags->addListener("light", &heard, &templateEvent, false);
    lamp->setState(1);
    chest->setState(2);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"int 1", "int 2"}));
    tags->addItem("light", coin);
    tags->addItem("light", coin); // twice: attached once
    coin->setState(3);
    EXPECT_EQ(heard.lines.size(), 3u);
    tags->removeItem("light", coin);
    coin->setState(4);
    EXPECT_EQ(heard.lines.size(), 3u);

    // A value-keyed listener on a tag hears only its value.
    Heard keyed;
    StatePropertyChangedEvent seven;
    seven.mValue = 7;
    tags->addListener("shiny", &keyed, &seven, true);
    lamp->setState(6);
    lamp->setState(7);
    EXPECT_EQ(keyed.lines, (std::vector<std::string>{"int 7"}));

    tags->addItem("", coin); // the empty name is ignored
    EXPECT_FALSE(tags->hasItem("", coin));
    EXPECT_FALSE(tags->hasItem("asked", coin));
    ASSERT_NE(tags->findTagEntry("asked"), nullptr); // asking made the tag
    EXPECT_TRUE(tags->findTagEntry("asked")->empty());
}

TEST_F(AdventureTest, ClickKeysMatchByLockedInInventoryAndButtonNotByState)
{
    PAManager* manager = start();
    PAItem* lamp = manager->getSceneManager()->findItem("lamp", false);
    Heard left;
    ClickEvent key;
    key.mButton = 0;
    lamp->addListener(key, &left, &GameEventReceiver::eventCallback);
    Heard lockedOnly;
    ClickEvent lockedKey;
    lockedKey.mLocked = true;
    lamp->addListener(lockedKey, &lockedOnly, &GameEventReceiver::eventCallback);

    lamp->setState(5);
    lamp->fireClickEvent(0, false);
    lamp->fireClickEvent(1, false);
    EXPECT_EQ(left.lines, (std::vector<std::string>{"click 0"}));
    EXPECT_TRUE(lockedOnly.lines.empty());
    lamp->setLocked(true);
    lamp->fireClickEvent(0, false);
    EXPECT_EQ(lockedOnly.lines.size(), 1u);

    EXPECT_EQ(left.sources, (std::vector<std::string>{"item lamp"}));

    // A released event comes back from its pool, reset, its source too.
    EventFactory* factory = EventFactory::instance();
    auto* first = factory->create<ClickEvent>();
    first->mButton = 2;
    first->setSource(lamp);
    factory->release(first);
    auto* again = factory->create<ClickEvent>();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->mButton, 0);
    EXPECT_EQ(again->getItem(), nullptr);
    factory->release(again);

    // Equal x compares by y.
    PositionChangedEvent a, b;
    a.mX = b.mX = 1;
    a.mY = 1;
    b.mY = 2;
    EXPECT_TRUE(a.lessThan(b));
    b.mY = 1;
    EXPECT_FALSE(a.lessThan(b));
    EXPECT_FALSE(b.lessThan(a));
}

TEST_F(AdventureTest, PressesOnTheObjectBecomeClicksAndHoverIsForwardedOnlyWhenListenedTo)
{
    PAManager* manager = start();
    PASceneManager* scenes = manager->getSceneManager();
    scenes->setSceneVisible("hall", true);
    scenes->setSceneEnabled("hall", true);
    PAItem* lamp = scenes->findItem("lamp", false);
    Heard heard;
    heard.listen(*lamp, ClickEvent::sTypeId);
    InputManager* input = InputManager::instance();
    platform.push(PlatformInputEvent::ButtonDown, PlatformInputEvent::Right, 110, 110);
    input->update(0.016f);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"click 1"}));
    EXPECT_EQ(heard.sources, (std::vector<std::string>{"item lamp"}));
    lamp->setEnabled(false); // a disabled item ignores presses
    platform.push(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 110, 110);
    input->update(0.016f);
    EXPECT_EQ(heard.lines.size(), 1u);
    lamp->setEnabled(true);

    // Hover reaches the item's router only once someone listens for it.
    GraphicObject* object = lamp->peekGraphicObject();
    EXPECT_FALSE(object->hasListener(MouseEnterEvent::sTypeId, lamp));
    Heard entered;
    entered.listen(*lamp, CursorEnterEvent::sTypeId);
    EXPECT_TRUE(lamp->forwardsMouseEnter());
    EXPECT_TRUE(object->hasListener(MouseEnterEvent::sTypeId, lamp));
    platform.push(PlatformInputEvent::MouseMove, 0, 300, 300);
    input->update(0.016f);
    platform.push(PlatformInputEvent::MouseMove, 0, 120, 120);
    input->update(0.016f);
    EXPECT_EQ(entered.lines.size(), 1u);
    lamp->removeListener(CursorEnterEvent::sTypeId, &entered);
    lamp->removeListener(ClickEvent::sTypeId, &heard);
}

TEST_F(AdventureTest, RequestsLiveOneFrame)
{
    PAManager* manager = start();
    PAInventory* inventory = manager->getInventory();
    manager->requestSave("a.sav");
    manager->requestLoad("");
    inventory->requestHeldItemRelease();
    inventory->setHeldItemUsed(true);
    inventory->keepHeldItem();
    EXPECT_TRUE(manager->hasPendingRequests());
    manager->update(0.016f);
    EXPECT_FALSE(manager->hasPendingRequests());
    EXPECT_FALSE(manager->isSaveRequested());
    EXPECT_FALSE(manager->isLoadRequested());
    EXPECT_FALSE(inventory->hasHeldItemRequests());

    // Without debug commands every key on the game scene does nothing; with
    // them, Ctrl+I toggles the ids.
    InputManager* input = InputManager::instance();
    platform.held.insert(0x11);
    platform.push(PlatformInputEvent::KeyDown, 'I');
    input->update(0.016f);
    EXPECT_FALSE(manager->isShowingDebugIds());
    manager->setDebugCommandsEnabled(true);
    platform.push(PlatformInputEvent::KeyDown, 'I');
    input->update(0.016f);
    EXPECT_TRUE(manager->isShowingDebugIds());
    platform.held.clear();
}

TEST_F(AdventureTest, ItemsSavedFormRoundTrips)
{
    PAManager* manager = start();
    PAItem* lamp = manager->getSceneManager()->findItem("lamp", false);
    lamp->setState(9);
    lamp->setRotation(0.25f);
    lamp->setUserData("note");
    lamp->setLocked(true);

    TiXmlElement saved("");
    lamp->saveState(&saved);
    EXPECT_STREQ(saved.Value(), "item");
    EXPECT_STREQ(saved.FirstChildElement("tags")->GetText(), "light shiny");
    EXPECT_STREQ(saved.FirstChildElement("rotation")->GetText(), "0.250");
    EXPECT_STREQ(saved.FirstChildElement("priority")->GetText(), "7");

    // Changed afterwards, then restored from the saved form.
    TagRegistry* tags = manager->getTagRegistry();
    lamp->setState(1);
    lamp->setUserData("other");
    lamp->setLocked(false);
    tags->addItem("extra", lamp);
    lamp->loadStateWithoutEvents(&saved);
    EXPECT_EQ(lamp->getState(), 9);
    EXPECT_EQ(lamp->getUserDataString(), "note");
    EXPECT_TRUE(lamp->isLocked());
    EXPECT_FALSE(tags->hasItem("extra", lamp));
    TiXmlElement again("");
    lamp->saveState(&again);
    TiXmlPrinter a, b;
    saved.Accept(&a);
    again.Accept(&b);
    EXPECT_STREQ(a.CStr(), b.CStr());

    // An unbound item saves visible 0; an item with only an id loads with
    // the documented defaults.
    PAItem bare;
    TiXmlDocument doc;
    doc.Parse("<item><id>bare</id></item>");
    bare.load(doc.RootElement());
    EXPECT_FALSE(bare.isVisible());
    EXPECT_FALSE(bare.isEnabled());
    EXPECT_FALSE(bare.isShowHint());
    EXPECT_EQ(bare.getPriority(), 100u);
    EXPECT_EQ(bare.getIconFilterMode(), -1);
    TiXmlElement unbound("");
    bare.saveState(&unbound);
    EXPECT_STREQ(unbound.FirstChildElement("visible")->GetText(), "0");
}

TEST_F(AdventureTest, ScenesFireEnterThenVisibilityAndHidingOnlyVisibility)
{
    PAManager* manager = start();
    PAScene* hall = manager->getSceneManager()->getScene("hall");
    Heard heard;
    heard.listen(*hall, EnterSceneEvent::sTypeId);
    heard.listen(*hall, VisiblePropertyChangedEvent::sTypeId);
    hall->setVisible(true);
    hall->setVisible(false);
    hall->setVisible(false);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"enter", "int 1", "int 0", "int 0"}));
    EXPECT_EQ(heard.sources, std::vector<std::string>(4, "scene hall"));
    hall->setEnabled(true);
    EXPECT_TRUE(hall->peekEngineScene()->isReceiving());
    hall->setEnabled(false);
    EXPECT_FALSE(hall->peekEngineScene()->isReceiving());

    // The saved forms: full, journal, unreachable.
    TiXmlElement full("");
    hall->saveState(&full);
    ASSERT_NE(full.FirstChildElement("scene"), nullptr);
    EXPECT_EQ(full.FirstChildElement("items")->FirstChildElement("item") != nullptr, true);
    TiXmlElement journal("");
    hall->saveStateWithoutItems(&journal);
    EXPECT_EQ(journal.FirstChildElement("items"), nullptr);
    EXPECT_STREQ(journal.FirstChildElement("layer")->GetText(), "10");
    hall->setReachable(false);
    TiXmlElement unreachable("");
    hall->saveState(&unreachable);
    EXPECT_STREQ(unreachable.FirstChildElement("reachable")->GetText(), "0");
    EXPECT_EQ(unreachable.FirstChildElement("items"), nullptr);

    // Applying the journal form: reachable again, shown and modal.
    TiXmlDocument doc;
    doc.Parse("<scene><reachable>1</reachable><visible>1</visible><modal>1</modal></scene>");
    hall->applyState(doc.RootElement());
    EXPECT_TRUE(hall->isReachable());
    EXPECT_TRUE(hall->peekEngineScene()->isVisible());
    EXPECT_TRUE(hall->peekEngineScene()->isModal());
}

// The saved forms name the scene by its id ("hall"), not by its engine
// scene's resource ("SCN_hall"): reading them back finds the scene by it.
TEST_F(AdventureTest, SavedScenesAreFoundAgainByTheirIdThroughARestore)
{
    PAManager* manager = start();
    PASceneManager* scenes = manager->getSceneManager();
    PAScene* hall = scenes->getScene("hall");
    hall->setVisible(true);
    hall->setEnabled(true);
    scenes->findItem("lamp", false)->setState(4);
    auto print = [](const TiXmlElement& element) {
        TiXmlPrinter printer;
        element.Accept(&printer);
        return std::string(printer.CStr());
    };

    // Full form: changed afterwards, restored into the scene its id names.
    TiXmlElement full("");
    hall->saveState(&full);
    ASSERT_STREQ(xmlChildText(&full, "id"), "hall");
    hall->setVisible(false);
    scenes->findItem("lamp", false)->setState(1);
    PAScene* found = scenes->getScene(xmlChildText(&full, "id"));
    ASSERT_EQ(found, hall);
    found->loadState(&full);
    hall->bindItems(false); // as the scene manager does after a load
    ASSERT_NE(hall->peekEngineScene(), nullptr);
    EXPECT_TRUE(hall->peekEngineScene()->isVisible());
    EXPECT_EQ(scenes->findItem("lamp", false)->getState(), 4);
    // The engine scene keeps its name, so a second round gives the same text.
    EXPECT_EQ(SceneManager::instance()->findById("SCN_hall"), hall->peekEngineScene());
    TiXmlElement again("");
    hall->saveState(&again);
    EXPECT_EQ(print(again), print(full));

    // Journal form.
    TiXmlElement journal("");
    hall->saveStateWithoutItems(&journal);
    ASSERT_STREQ(xmlChildText(&journal, "id"), "hall");
    hall->setVisible(false);
    scenes->getScene(xmlChildText(&journal, "id"))->applyState(&journal);
    EXPECT_TRUE(hall->peekEngineScene()->isVisible());

    // Unreachable form.
    hall->setReachable(false);
    TiXmlElement unreachable("");
    hall->saveState(&unreachable);
    EXPECT_STREQ(xmlChildText(&unreachable, "id"), "hall");
}

TEST_F(AdventureTest, DebugLabelsFollowTheSwitch)
{
    PAManager* manager = start();
    PAItem* lamp = manager->getSceneManager()->findItem("lamp", false);
    PAItem* chest = manager->getSceneManager()->findItem("chest", false);
    manager->setShowDebugIds(true);
    ASSERT_NE(lamp->getDebugText(), nullptr);
    EXPECT_EQ(lamp->getDebugText()->getScene(), lamp->peekGraphicObject()->getScene());
    EXPECT_EQ(chest->getDebugText(), nullptr); // its definition does not show its id
    lamp->setEnabled(false);
    EXPECT_EQ(lamp->getDebugText(), nullptr);
    lamp->setEnabled(true);
    EXPECT_NE(lamp->getDebugText(), nullptr);
    manager->setShowDebugIds(false);
    EXPECT_EQ(lamp->getDebugText(), nullptr);
}

TEST_F(AdventureTest, HostileDefinitionsLoadWhatIsSoundAndLogTheRest)
{
    files.text["CFG_game_scenes"] =
        "<sceneResources>"
        "<scene-resource><id>PAS_hall</id><preInit>1</preInit></scene-resource>"
        "<scene-resource><id>PAS_unknown</id></scene-resource>"
        "<scene-resource><preInit>1</preInit></scene-resource>"
        "<scene-resource><id>PAS_bad</id></scene-resource>"
        "<scene-resource><id>PAS_noid</id></scene-resource>"
        "<scene-resource><id>PAS_nolayer</id></scene-resource>"
        "<scene-resource><id>PAS_again</id></scene-resource>"
        "<scene-resource><id>PAS_lost</id></scene-resource>"
        "<scene-resource><id>PAS_cellar</id></scene-resource>"
        "</sceneResources>";
    files.text["PAS_bad"] = "<scene><id>bad</id><layer>1</layer><items><item>";
    files.text["PAS_noid"] = "<scene><layer>1</layer></scene>";
    files.text["PAS_nolayer"] = "<scene><id>nolayer</id></scene>";
    files.text["PAS_again"] = adventureScene("hall", 3, "SCN_hall", "<item><id>twin</id><tags>twin</tags></item>");
    files.text["PAS_lost"] = adventureScene("lost", 2, "SCN_lost", "<item><id>ghost</id></item>");
    files.missing.emplace_back("SCN_lost", "not-there.xml");
    files.text["CFG_game_rules"] = "<rules><rule><id>r</id></rule><rule><id>r</id></rule><rule/></rules>";
    files.text.erase("CFG_XQ_game_scenes");
    files.text.erase("CFG_game_steps");
    takeLogLines();

    PAManager* manager = start();
    PASceneManager* scenes = manager->getSceneManager();
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(manager->getStepManager(), nullptr); // a required document is missing
    EXPECT_EQ(manager->getRuleManager()->getRuleCount(), 1u);
    EXPECT_NE(manager->getRuleManager()->findRule("r"), nullptr);
    EXPECT_TRUE(scenes->hasScene("hall"));
    EXPECT_TRUE(scenes->hasScene("cellar"));
    EXPECT_TRUE(scenes->hasScene("lost"));
    EXPECT_EQ(scenes->getSceneCount(), 3u);
    EXPECT_EQ(scenes->findItem("twin", false), nullptr);
    EXPECT_EQ(manager->getTagRegistry()->findTagEntry("twin"), nullptr);
    loadAll(manager);
    EXPECT_TRUE(scenes->isAllLoaded());
    EXPECT_EQ(scenes->getScene("lost")->peekEngineScene(), nullptr);
    EXPECT_NE(scenes->getScene("cellar")->peekEngineScene(), nullptr);
    EXPECT_EQ(scenes->findItem("ghost", false)->peekGraphicObject(), nullptr);

    const std::vector<std::string> lines = takeLogLines();
    for (const char* expected :
         {"Game definition missing, resource: CFG_game_steps", "Resource cannot be read, id: PAS_unknown",
          "Scene resource entry without an id", "Resource is not XML, id: PAS_bad", "Adventure scene without an id",
          "Adventure scene without a layer, skipped, scene: nolayer", "Scene defined twice, the first stays, scene: hall",
          "Item defined twice, the first stays, scene: hall, item: lamp", "Rule defined twice, the first stays, id: r",
          "Rule without an id", "Adventure scene without its engine scene, scene: lost"})
        EXPECT_TRUE(anyLineContains(lines, expected)) << expected;
}

// Items are found through an index of the scenes holding each id: an id held
// by two scenes is answered as a walk of the scenes in id order would, not
// in the order they were listed or by layer.
TEST_F(AdventureTest, AnItemIdHeldByTwoScenesIsFoundInTheFirstSceneById)
{
    files.text["CFG_game_scenes"] = "<sceneResources>"
                                    "<scene-resource><id>PAS_hall</id><preInit>1</preInit></scene-resource>"
                                    "<scene-resource><id>PAS_zzz</id></scene-resource>"
                                    "<scene-resource><id>PAS_aaa</id></scene-resource>"
                                    "</sceneResources>";
    files.text["PAS_zzz"] = adventureScene("zzz", 2, "SCN_zzz", "<item><id>twin</id></item>");
    files.text["PAS_aaa"] = adventureScene("aaa", 9, "SCN_aaa", "<item><id>twin</id></item>");
    files.text.erase("CFG_XQ_game_scenes");

    PASceneManager* scenes = start()->getSceneManager();
    ASSERT_NE(scenes, nullptr);
    PAItem* twin = scenes->findItem("twin", false);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getScene()->getId(), "aaa"); // listed after zzz, on a higher layer
    EXPECT_EQ(scenes->findItem("lamp", false)->getScene()->getId(), "hall");
    EXPECT_EQ(scenes->findItem("nothing", false), nullptr);
    EXPECT_EQ(scenes->findItem(nullptr, false), nullptr);
}

// The bundled sample, loaded while the main thread runs frames: the loader
// thread builds the scenes, their texts with the sample's fonts among them,
// while the main thread draws texts with the same fonts.
TEST_F(AdventureTest, SampleLoadsWhileTheMainThreadUpdatesDrawsAndTakesInput)
{
    ScopedWorkingDirectory root("..");
    // The widget types the program registers: the players' screen's items
    // are buttons, a text box and texts, the options screen's also sliders.
    gui::Button::registerSceneObjectType();
    gui::InputBox::registerSceneObjectType();
    gui::SliderBar::registerSceneObjectType();
    gui::LinearProgressBar::registerSceneObjectType();
    gui::Frame::registerSceneObjectType();
    SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
    // The tower's way down is an item drawn by a video.
    VideoObject::registerSceneObjectType();
    // The HUD's transition sparks are an item drawn by an emitter.
    setParticleEmitterCreator(
        [](TiXmlElement* element) -> GraphicObject* { return ParticleEmitter::createFromElement(element); });
    struct EmitterReset {
        ~EmitterReset()
        {
            setParticleEmitterCreator(nullptr);
            ParticleEmitterFactory::destroyInstance();
        }
    } emitterReset;
    ASSERT_TRUE(ResourceManager::instance()->loadResourceList());
    ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("particles"));
    loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    GlobalOptions::instance()->load();
    ASSERT_GT(FontManager::instance()->load(), 0);
    PAManager* manager = PAManager::instance();
    manager->init();
    manager->createGameScene();
    PASceneManager* scenes = manager->getSceneManager();
    ASSERT_NE(scenes, nullptr);
    ASSERT_GE(scenes->getSceneCount(), 3u);
    for (const auto& [layer, scene] : scenes->getScenesByLayer())
        if (scene->peekEngineScene() != nullptr) {
            scene->setVisible(true);
            scene->setEnabled(true);
        }
    scenes->setLoaderPaused(false);
    SceneManager* engine = SceneManager::instance();
    InputManager* input = InputManager::instance();
    int frames = 0;
    while (!scenes->isAllLoaded() && frames < 100000) {
        platform.push(PlatformInputEvent::MouseMove, 0, static_cast<float>(frames % 1024), 300);
        if (frames % 7 == 0)
            platform.push(PlatformInputEvent::ButtonDown, PlatformInputEvent::Left, 200, 300);
        input->update(0.016f);
        manager->update(0.016f);
        engine->update(0.016f);
        engine->render();
        manager->findItemsAt(200, 300);
        ++frames;
    }
    EXPECT_TRUE(scenes->isAllLoaded());
    EXPECT_EQ(static_cast<std::size_t>(scenes->getLoadedCount()),
              scenes->getSceneCount() - scenes->getPreInitScenes().size());
    std::vector<PAItem*> items;
    scenes->collectAllItems(items);
    ASSERT_GE(items.size(), 12u);
    // Each item holds the object of its id; logic items have none, and the
    // game's own object types (the boards) are not made in this engine test.
    std::size_t bound = 0;
    for (PAItem* item : items) {
        GraphicObject* object = engine->findObjectRecursive(item->getIdString().c_str());
        EXPECT_EQ(item->peekGraphicObject(), object) << item->getIdString();
        bound += object != nullptr ? 1 : 0;
    }
    EXPECT_GE(bound, 12u);
    GlobalOptions::instance()->clear();
    // The texts let go of their fonts before the fonts go.
    PAManager::destroyInstance();
    SceneManager::instance()->deleteAllScenes();
    FontManager::instance()->clear();
}

// While input is recorded (or replayed) loading takes the same frames in
// every run, however fast the loader: each update takes its next scene,
// waiting for it, and once all exist binds one scene's items.
TEST_F(AdventureTest, WhileInputIsRecordedEachUpdateTakesTheLoadersNextScene)
{
    PAManager* manager = start();
    PASceneManager* scenes = manager->getSceneManager();
    ASSERT_NE(scenes, nullptr);
    const int jobs = static_cast<int>(scenes->getSceneCount() - scenes->getPreInitScenes().size());
    ASSERT_GE(jobs, 2);
    PlaybackRecordManager* recorder = PlaybackRecordManager::instance();
    recorder->startRecording(0.0f, "unused.rec");
    scenes->setLoaderPaused(false);
    int updates = 0;
    while (!scenes->isAllLoaded() && updates < 100) {
        manager->update(0.016f);
        ++updates;
    }
    recorder->reset();
    // The last scene is built and the first bound in one update.
    EXPECT_EQ(updates, 2 * jobs - 1);
    EXPECT_EQ(scenes->getLoadedCount(), jobs);
}

// The scenes the background loader brings in have their images decoded off
// the main thread; the first draw only uploads the pixels.
TEST_F(AdventureTest, LoadedScenesComeUpWithTheirImagesDecoded)
{
    PAManager* manager = start();
    loadAll(manager);
    Scene* cellar = manager->getSceneManager()->getScene("cellar")->peekEngineScene();
    ASSERT_NE(cellar, nullptr);
    while (cellar->isPrefetching())
        std::this_thread::yield();
    auto* grid = static_cast<ResourceTexture*>(findTexture("TEX_grid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getHandle(), 0u) << "drawn before the test looked";
    EXPECT_TRUE(grid->hasDecodedPixels());
    EXPECT_EQ(ResourceManager::instance()->referenceCount("IMG_grid"), 0) << "file bytes held beside the pixels";

    cellar->setVisible(true);
    SceneManager::instance()->render();
    EXPECT_FALSE(grid->hasDecodedPixels());
    ASSERT_NE(grid->getHandle(), 0u);
    const auto& record = platform.textures.at(grid->getHandle());
    ASSERT_EQ(record.width, 32);
    EXPECT_EQ(record.pixels[0], 0xFF336699u);
    EXPECT_EQ(record.pixels[31 * record.realWidth + 31], 0xFF336699u);
}

// The background scenes' objects are built on the loader thread, while the
// main thread only links the finished scene.
TEST_F(AdventureTest, TheLoaderBuildsTheBackgroundScenesObjectsOnItsOwnThread)
{
    static std::mutex mutex;
    static std::vector<std::thread::id> builders;
    builders.clear();
    SceneObjectFactory::instance()->registerCreator("probe", []() -> BasicObject* {
        std::lock_guard<std::mutex> guard(mutex);
        builders.push_back(std::this_thread::get_id());
        return new Sprite(8.0f, 8.0f);
    });
    std::string& cellar = files.text["SCN_cellar"];
    cellar.insert(cellar.find("<objects>") + 9, "<probe><id>probe</id><position>600 600</position></probe>");
    PAManager* manager = start();
    loadAll(manager);
    PASceneManager* scenes = manager->getSceneManager();
    ASSERT_TRUE(scenes->isAllLoaded());
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_EQ(builders.size(), 1u);
    EXPECT_NE(builders.front(), std::this_thread::get_id());
    Scene* engine = scenes->getScene("cellar")->peekEngineScene();
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(engine->findById("probe"), nullptr);
    EXPECT_EQ(SceneManager::instance()->findById(engine->getId()), engine) << "not linked";
    EXPECT_NE(scenes->findItem("clock", false)->peekGraphicObject(), nullptr) << "items not bound";
}

} // namespace

// Effects that take a tag's items one after another visit them in the order
// they joined it, which the addresses of the set would not give.
TEST_F(AdventureTest, ATagListsItsItemsInTheOrderTheyJoined)
{
    PAManager* manager = start();
    TagRegistry* tags = manager->getTagRegistry();
    PASceneManager* scenes = manager->getSceneManager();
    PAItem* key = scenes->findItem("key", false);
    PAItem* lamp = scenes->findItem("lamp", false);
    PAItem* chest = scenes->findItem("chest", false);
    EXPECT_EQ(tags->findTagItemsInJoinOrder("row"), nullptr);
    struct Step {
        void (*change)(TagRegistry*, PAItem*, PAItem*, PAItem*);
        std::vector<PAItem*> (*expected)(PAItem*, PAItem*, PAItem*);
    };
    const Step steps[] = {
        {[](TagRegistry* t, PAItem* k, PAItem* l, PAItem* c) {
             for (PAItem* item : {k, l, c, k})
                 t->addItem("row", item);
         },
         [](PAItem* k, PAItem* l, PAItem* c) { return std::vector<PAItem*>{k, l, c}; }},
        {[](TagRegistry* t, PAItem*, PAItem* l, PAItem*) { t->removeItem("row", l); },
         [](PAItem* k, PAItem*, PAItem* c) { return std::vector<PAItem*>{k, c}; }},
        {[](TagRegistry* t, PAItem*, PAItem* l, PAItem*) { t->addItem("row", l); },
         [](PAItem* k, PAItem* l, PAItem* c) { return std::vector<PAItem*>{k, c, l}; }},
        {[](TagRegistry* t, PAItem* k, PAItem*, PAItem*) { t->removeItemFromAllTags(k); },
         [](PAItem*, PAItem* l, PAItem* c) { return std::vector<PAItem*>{c, l}; }},
    };
    for (const Step& step : steps) {
        step.change(tags, key, lamp, chest);
        const std::vector<PAItem*> expected = step.expected(key, lamp, chest);
        const std::vector<PAItem*>* joined = tags->findTagItemsInJoinOrder("row");
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(*joined, expected);
        ASSERT_EQ(tags->findTagEntry("row")->size(), expected.size()) << "the set holds the same items";
        for (PAItem* item : expected)
            EXPECT_EQ(tags->findTagEntry("row")->count(item), 1u);
    }
    // The items the data tagged keep the order of their definitions.
    const std::vector<PAItem*>* light = tags->findTagItemsInJoinOrder("light");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(*light, (std::vector<PAItem*>{lamp, chest}));
}
