// Game events and game actions on a small fixture game: a click through the
// scene fires the click receiver, whose condition gates the action it queues;
// the queue pass runs it; busy layers block input; the queues round-trip
// through their saved form; the receivers' numbering refuses foreign saves;
// and input triggers actions while another thread saves the queues.

#include "AdventureGame.h"
#include "ColorPropertiesInterface.h"
#include "EventFactory.h"
#include "ExpressionEvaluator.h"
#include "GameAction.h"
#include "GameActionIncItemProperty.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "GameActionSetItemProperty.h"
#include "GameEventFactory.h"
#include "GameEventItemMouseClick.h"
#include "GameEventManager.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "InstallFixture.h"
#include "LogicLayerManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "PlatformInputEvent.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "ThreadManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <string>
#include <thread>

using namespace qor;
using namespace qor::pa;

namespace {

// The door opens (state 1 to 2) on a left click while it is closed; the
// chest, locked, unlocks on a locked-item click; the lamp's receiver names
// button 7, which keys the left button.
const char* const kHall =
    "<item><id>door</id><visible>1</visible><enabled>1</enabled><state>1</state><gameEvents>"
    "<itemMouseClick><itemId>door</itemId>"
    "<logicExpression>#object[door].state# == 1 &amp;&amp; \"$sentItem$\" == \"door\"</logicExpression>"
    "<gameActions><setItemProperty><state>2</state></setItemProperty></gameActions></itemMouseClick>"
    "</gameEvents></item>"
    "<item><id>chest</id><visible>1</visible><enabled>1</enabled><locked>1</locked><tags>light</tags><gameEvents>"
    "<itemLockedMouseClick><itemId>chest</itemId><gameActions><setItemProperty><itemId>chest</itemId>"
    "<locked>0</locked></setItemProperty></gameActions></itemLockedMouseClick>"
    "<itemMouseClick><itemId>chest</itemId><gameActions><incItemProperty><itemId>chest</itemId><state>1</state>"
    "</incItemProperty></gameActions></itemMouseClick>"
    "</gameEvents></item>"
    "<item><id>lamp</id><visible>1</visible><enabled>1</enabled><tags>light</tags><gameEvents>"
    "<itemMouseClick><itemId>lamp</itemId><mouseButton>7</mouseButton><gameActions><setItemProperty>"
    "<itemId>lamp</itemId><state>3</state></setItemProperty><msgBox/><bogus/></gameActions></itemMouseClick>"
    "<itemState><itemId>lamp</itemId></itemState>"
    "</gameEvents></item>";

class GameEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.text["PAS_hall"] = adventureScene("hall", 10, "SCN_hall", kHall);
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("door", 100, 300) + boxObject("chest", 300, 100) +
                                 boxObject("lamp", 100, 100) + "</objects></scene>";
        manager = startAdventure(files);
        PASceneManager* scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        queues = manager->getGameActionManager();
    }
    void TearDown() override { stopAdventure(); }

    void click(float x, float y, int button = PlatformInputEvent::Left)
    {
        platform.push(PlatformInputEvent::ButtonDown, button, x, y);
        platform.push(PlatformInputEvent::ButtonUp, button, x, y);
        InputManager::instance()->update(0.016f);
    }
    PAItem* item(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    std::size_t queued(std::uint32_t layer) { return queues->getQueue(layer).size(); }

    // A loaded prototype from its definition element.
    static GameAction* prototype(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        TiXmlElement* element = document.RootElement();
        GameAction* action = GameActionPool::instance()->acquire(element->Value());
        if (action != nullptr)
            action->load(element);
        return action;
    }
    static void triggerAndRelease(const std::string& xml)
    {
        GameAction* action = prototype(xml);
        action->trigger();
        GameActionPool::instance()->release(action->getName(), action);
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    GameActionManager* queues = nullptr;
};

TEST_F(GameEventTest, AClickQueuesTheActionWhenTheConditionHoldsAndTheNextPassRunsIt)
{
    PAItem* door = item("door");
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->peekGraphicObject(), nullptr);
    takeLogLines();

    click(110, 310);
    EXPECT_EQ(queued(2), 1u); // queued, not yet run
    EXPECT_EQ(door->getState(), 1);
    std::vector<std::string> lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "INFO - QOR_Logger - Received Event ItemMouseClick, executing Game Actions"));
    EXPECT_TRUE(anyLineContains(lines, "QOR_Logger.ItemMouseClick.EventParameters - itemId: door"));
    EXPECT_TRUE(anyLineContains(lines, "QOR_Logger.ItemMouseClick.EventParameters - mouseButton: -1"));

    manager->update(0.016f);
    EXPECT_EQ(door->getState(), 2);
    EXPECT_EQ(queued(2), 0u);
    EXPECT_FALSE(queues->isLayerBusy(2));
    lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "INFO - QOR_Logger - Executing Action SetItemProperty"));
    EXPECT_TRUE(anyLineContains(lines, "QOR_Logger.SetItemProperty.ActionParameters - itemId: "));

    // The condition no longer holds: nothing fires, nothing is logged.
    click(110, 310);
    EXPECT_EQ(queued(2), 0u);
    EXPECT_FALSE(anyLineContains(takeLogLines(), "Received Event"));
    // A right click does not match the left-button key.
    click(110, 310, PlatformInputEvent::Right);
    EXPECT_EQ(queued(2), 0u);
}

TEST_F(GameEventTest, LockedAndUnlockedClicksReachTheirOwnReceivers)
{
    PAItem* chest = item("chest");
    click(310, 110); // locked: the locked click unlocks it
    manager->update(0.016f);
    EXPECT_FALSE(chest->isLocked());
    EXPECT_EQ(chest->getState(), 0);
    click(310, 110); // unlocked now: the plain click counts up
    manager->update(0.016f);
    EXPECT_FALSE(chest->isLocked());
    EXPECT_EQ(chest->getState(), 1);

    // Button 7 keys the left button; the unbuilt and unknown actions were
    // skipped, the receiver of an unbuilt kind never fires.
    click(110, 110);
    manager->update(0.016f);
    EXPECT_EQ(item("lamp")->getState(), 3);
}

TEST_F(GameEventTest, ABusyLayerBlocksInputAndHoldsTheActionsBehindIt)
{
    auto* waiting = static_cast<GameActionSetItemProperty*>(GameActionPool::instance()->acquire("setItemProperty"));
    waiting->mRunning = true; // a waiting action at the front
    queues->append(waiting);
    EXPECT_TRUE(queues->isLayerBusy(2));
    click(110, 310);
    EXPECT_EQ(queued(2), 1u); // the door heard nothing
    triggerAndRelease("<setItemProperty><itemId>door</itemId><state>9</state></setItemProperty>");
    manager->update(0.016f);
    EXPECT_EQ(item("door")->getState(), 1); // held behind the waiting action
    EXPECT_EQ(queued(2), 2u);

    queues->clear();
    EXPECT_FALSE(queues->isLayerBusy(2));
    click(110, 310);
    EXPECT_EQ(queued(2), 1u);

    // A disabled layer keeps its actions; enabling it runs them.
    LogicLayerManager::instance()->setLayerEnabled(2, false);
    manager->update(0.016f);
    EXPECT_EQ(item("door")->getState(), 1);
    LogicLayerManager::instance()->setLayerEnabled(2, true);
    manager->update(0.016f);
    EXPECT_EQ(item("door")->getState(), 2);
}

TEST_F(GameEventTest, QueuesRunInLayerOrderAndRoundTripThroughTheirSavedForm)
{
    PAItem* door = item("door");
    for (const char* layer : {"7", "0", "2"})
        triggerAndRelease(std::string("<setItemProperty><logicLayer>") + layer +
                          "</logicLayer><itemId>door</itemId><state>" + layer + "0</state></setItemProperty>");
    manager->update(0.016f);
    EXPECT_EQ(door->getState(), 70); // layers 0, 2, 7 in that order
    EXPECT_TRUE(LogicLayerManager::instance()->hasLayer(7));

    door->setPriority(7);
    triggerAndRelease("<setItemProperty><itemId>door</itemId><state>5</state><rotation>90</rotation>"
                      "</setItemProperty>");
    triggerAndRelease("<setItemProperty><itemId>door</itemId><locationId>1</locationId>"
                      "<sceneTooltipTextId>TXT_door</sceneTooltipTextId><priority>0</priority></setItemProperty>");
    triggerAndRelease("<incItemProperty><logicLayer>1</logicLayer><itemId>door</itemId><state>1</state>"
                      "</incItemProperty>");
    TiXmlElement saved("section");
    queues->save(&saved);
    TiXmlPrinter printer;
    saved.Accept(&printer);
    const std::string text = printer.CStr();
    EXPECT_EQ(std::string(saved.Value()), "gameActionManager");
    EXPECT_EQ(text.find("incItemProperty"), std::string::npos) << text; // layer 1 is not saved
    EXPECT_NE(text.find("<rotation>90.000</rotation>"), std::string::npos) << text;
    // Only the action that gives a priority saves one.
    const std::size_t second = text.find("<setItemProperty>", text.find("<setItemProperty>") + 1);
    EXPECT_EQ(text.substr(0, second).find("<priority>"), std::string::npos) << text;
    EXPECT_NE(text.find("<priority>0</priority>", second), std::string::npos) << text;

    triggerAndRelease("<incItemProperty><logicLayer>3</logicLayer><itemId>door</itemId></incItemProperty>");
    triggerAndRelease("<incItemProperty><logicLayer>1</logicLayer><itemId>door</itemId></incItemProperty>");
    TiXmlElement* list = saved.FirstChildElement("gameActions");
    list->InsertEndChild(TiXmlElement("bogus"));
    queues->load(&saved);
    EXPECT_EQ(queued(1), 2u);
    EXPECT_EQ(queued(3), 0u);
    ASSERT_EQ(queued(2), 2u);
    auto* first = static_cast<GameActionSetItemProperty*>(queues->getQueue(2).front());
    auto* restored = static_cast<GameActionSetItemProperty*>(queues->getQueue(2).back());
    EXPECT_FALSE(first->mPriorityGiven);
    EXPECT_FLOAT_EQ(first->mProps.rotation, 1.5707963705062866f);
    EXPECT_TRUE(restored->mPriorityGiven);
    EXPECT_EQ(restored->mLocationId, 1);
    EXPECT_EQ(restored->mSceneTooltipTextId, "TXT_door");

    LogicLayerManager::instance()->setLayerEnabled(1, false);
    manager->update(0.016f);
    EXPECT_EQ(door->getState(), 5);
    EXPECT_EQ(door->getLocationId(), 1);
    EXPECT_EQ(door->getPriority(), 0u); // set by the second, untouched by the first
    EXPECT_EQ(door->getSceneTooltipTextId(), "TXT_door");
    EXPECT_EQ(queued(1), 2u); // disabled, kept

    queues->load(nullptr);
    EXPECT_EQ(queued(1), 2u);
    EXPECT_EQ(queued(2), 0u);
}

TEST_F(GameEventTest, PropertyActionsChangeTheirTargets)
{
    PAItem* lamp = item("lamp");
    PAItem* chest = item("chest");
    GraphicObject* lampObject = lamp->peekGraphicObject();
    const float y = lampObject->getY();
    const struct {
        const char* xml;
        std::function<bool()> holds;
    } cases[] = {
        {"<setItemProperty><itemId>lamp</itemId><visible>2</visible></setItemProperty>",
         [&] { return !lampObject->isVisible(); }},
        {"<setItemProperty><itemId>lamp</itemId><visible>-1</visible></setItemProperty>",
         [&] { return !lampObject->isVisible(); }},
        {"<incItemProperty><itemId>lamp</itemId><visible>1</visible></incItemProperty>",
         [&] { return lampObject->isVisible(); }},
        {"<setItemProperty><itemId>lamp</itemId><x>250</x></setItemProperty>",
         [&] { return lampObject->getX() == 250.0f && lampObject->getY() == y; }},
        {"<incItemProperty><itemId>lamp</itemId><x>10</x><y>5</y></incItemProperty>",
         [&] { return lampObject->getX() == 260.0f && lampObject->getY() == y + 5.0f; }},
        {"<incItemProperty><itemId>lamp</itemId><alpha>-0.25</alpha></incItemProperty>",
         [&] { return (lampObject->getColor() >> 24) == 191u; }},
        {"<setItemProperty><itemId>lamp</itemId><blockPick>0</blockPick></setItemProperty>",
         [&] { return !lamp->isBlockPick(); }},
        {"<setItemProperty><tags>light</tags><state>4</state></setItemProperty>",
         [&] { return lamp->getState() == 4 && chest->getState() == 4; }},
        {"<setItemProperty><itemId>chest</itemId><tags>light</tags><state>6</state></setItemProperty>",
         [&] { return lamp->getState() == 4 && chest->getState() == 6; }},
        {"<incItemProperty><itemId>clock</itemId><frame>-1</frame></incItemProperty>",
         [&] { return item("clock")->getSprite()->getFrame() == 3; }},
        {"<incItemProperty><tags>nothing</tags><state>1</state></incItemProperty>",
         [&] { return lamp->getState() == 4; }},
    };
    for (const auto& c : cases) {
        triggerAndRelease(c.xml);
        manager->update(0.016f);
        EXPECT_TRUE(c.holds()) << c.xml;
    }
}

TEST_F(GameEventTest, ReceiversAreNumberedPerEditionAndForeignSavesAreRefused)
{
    const TiXmlElement empty("gameEventManager");
    GameEventManager events;
    GameEventFactory* factory = GameEventFactory::instance();
    GameEventReceiver* a = factory->createByName("itemMouseClick");
    GameEventReceiver* shared = factory->createByName("itemMouseRelease");
    GameEventReceiver* extended = factory->createByName("itemMouseClick");
    // A scene of both editions that the extended edition's document defines.
    GameEventReceiver* sharedFromExtended = factory->createByName("buttonClicked");
    EXPECT_EQ(events.addReceiver(a), 0);
    events.setLoadingBothEditions(true);
    EXPECT_EQ(events.addReceiver(shared), 0); // the extended id
    events.setLoadingBothEditions(false);
    events.setLoadingExtended(true);
    EXPECT_EQ(events.addReceiver(extended), 1);
    events.setLoadingBothEditions(true);
    EXPECT_EQ(events.addReceiver(sharedFromExtended), 2);
    events.setLoadingBothEditions(false);
    events.setLoadingExtended(false);

    // The standard edition saves and finds the shared receivers by their
    // main ids; the extended one's receiver is not in its numbering.
    EXPECT_EQ(events.savedIdOf(shared), 1);
    EXPECT_EQ(events.getReceiver(1), shared);
    EXPECT_EQ(events.savedIdOf(sharedFromExtended), 2);
    EXPECT_EQ(events.getReceiver(2), sharedFromExtended);
    EXPECT_EQ(events.getReceiver(3), nullptr);
    events.setExtended(true);
    EXPECT_EQ(events.savedIdOf(shared), 0);
    EXPECT_EQ(events.getReceiver(0), shared);
    EXPECT_EQ(events.getReceiver(1), extended);
    EXPECT_EQ(events.savedIdOf(sharedFromExtended), 2);
    EXPECT_EQ(events.getReceiver(2), sharedFromExtended);
    events.setExtended(false);

    TiXmlElement saved("x");
    events.save(&saved);
    EXPECT_EQ(std::string(saved.Value()), "gameEventManager");
    EXPECT_TRUE(events.load(&saved));
    GameEventReceiver* late = factory->createByName("itemMouseClick");
    events.addReceiver(late); // the definition grew
    takeLogLines();
    EXPECT_FALSE(events.load(&saved));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Saved game events were numbered for another game definition"));
    EXPECT_EQ(events.getReceiver(0), nullptr);
    // The section of the saved game's own form, empty, or none at all: the
    // states are taken.
    for (const TiXmlElement* plain : {static_cast<const TiXmlElement*>(nullptr), &empty}) {
        takeLogLines();
        EXPECT_TRUE(events.load(plain));
        EXPECT_FALSE(events.isRestoreRefused());
        EXPECT_EQ(events.getReceiver(0), a);
        EXPECT_FALSE(anyLineContains(takeLogLines(), "numbered for another game definition"));
        EXPECT_FALSE(events.load(&saved));
    }
    TiXmlElement current("x");
    events.save(&current);
    EXPECT_TRUE(events.load(&current));
    EXPECT_EQ(events.getReceiver(0), a);

    for (GameEventReceiver* receiver : {a, shared, extended, sharedFromExtended, late}) {
        receiver->reset();
        factory->release(receiver);
    }
    // From the pool again: empty.
    auto* again = static_cast<GameEventItemMouseClick*>(factory->createByName("itemMouseClick"));
    EXPECT_TRUE(again->getActions().empty());
    EXPECT_EQ(again->getCondition(), nullptr);
    EXPECT_FALSE(again->isTriggered());
    EXPECT_EQ(again->mKey, nullptr);
    factory->release(again);
}

// Clicks trigger actions and the queue pass runs them on the main thread
// while another thread saves the queues under their lock.
TEST_F(GameEventTest, InputTriggersActionsWhileAnotherThreadSavesTheQueues)
{
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread saver([&] {
        while (!stop.load()) {
            TiXmlElement element("gameActionManager");
            queues->save(&element);
            saves.fetch_add(1);
        }
    });
    while (saves.load() == 0) // the saver is under way before input starts
        std::this_thread::yield();
    PAItem* door = item("door");
    for (int i = 0; i < 200; ++i) {
        click(110, 310); // queues on even rounds (closed door)
        triggerAndRelease("<setItemProperty><itemId>door</itemId><state>1</state><logicLayer>4</logicLayer>"
                          "</setItemProperty>");
        manager->update(0.016f);
    }
    const int before = saves.load();
    while (saves.load() < before + 2) // at least one whole save after the last change
        std::this_thread::yield();
    stop = true;
    saver.join();
    EXPECT_EQ(door->getState(), 1);
    EXPECT_EQ(queues->queuedCount(), 0u);
}

} // namespace
