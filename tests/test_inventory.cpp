// The inventory against a fixture game with an inventory bar: picking,
// slots, groups and their completion receiver, lifting to the cursor and
// turning, releasing, scrolling, the saved state, and the inventory's game
// actions.

#include "AdventureGame.h"
#include "EffectRegistry.h"
#include "EventFactory.h"
#include "GUI/Frame.h"
#include "GameAction.h"
#include "GameActionPool.h"
#include "InstallFixture.h"
#include "MouseButtonPressEvent.h"
#include "MouseMoveEvent.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAObjectiveList.h"
#include "PASavingManager.h"
#include "ObjectiveListManager.h"
#include "CallbackManager.h"
#include "EngineCallbacks.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

int gPickEffects = 0;

// The game's pick effect flies the item and then adds it; here it lands at
// once.
ActionGraph* landAtOnce(const char*, EffectRegistry::Arguments* arguments)
{
    ++gPickEffects;
    auto* object = static_cast<GraphicObject*>((*arguments)[0]);
    if (PAItem* item = PAItem::fromObject(object))
        currentInventory()->addItem(item, true);
    return nullptr;
}

std::vector<void*> gHighlighted;

ActionGraph* noteHighlight(const char*, EffectRegistry::Arguments* arguments)
{
    gHighlighted.push_back((*arguments)[0]);
    return nullptr;
}

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><iconSpriteId>SPR_grid</iconSpriteId>" +
           extra + "</item>";
}

std::string placeholder(int index, int x)
{
    return "<graphic-object><id>ph_inventory_item_" + std::to_string(index) + "</id><position>" + std::to_string(x) +
           " 500</position><size>40 40</size><layer>3</layer></graphic-object>";
}

class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::Frame::registerSceneObjectType();
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        EffectRegistry::instance()->registerEffect("EffectPickItem", &landAtOnce);
        EffectRegistry::instance()->registerEffect("EffectInventoryItemHighlighted", &noteHighlight);
        gPickEffects = 0;
        gHighlighted.clear();
        files.text["CFG_game_scenes"] =
            "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource></sceneResources>";
        files.text["PAS_yard"] = adventureScene(
            "yard", 10, "SCN_yard",
            item("gem", "<pickable>1</pickable><rotatable>1</rotatable>") + item("ring", "<pickable>1</pickable>") +
                item("cup", "<pickable>1</pickable>") + item("bell", "<pickable>1</pickable>") +
                item("lamp", "<pickable>1</pickable>") + item("amulet") +
                item("p1", "<pickable>1</pickable><groupItemId>amulet</groupItemId>") +
                item("p2", "<pickable>1</pickable><groupItemId>amulet</groupItemId>") + item("p3", "<groupItemId>amulet</groupItemId>") +
                item("charm") + item("c1", "<groupItemId>charm</groupItemId>") +
                item("c2", "<groupItemId>charm</groupItemId>") +
                item("boot", "<pickable>1</pickable><dontPickToInventory>1</dontPickToInventory>") +
                // A door the ring opens: the ring is turned in it and gone.
                "<item><id>door</id><visible>1</visible><enabled>1</enabled><gameEvents><itemMouseClick>"
                "<itemId>door</itemId><HeldItemId>ring</HeldItemId><gameActions><cursorReleaseItem/>"
                "<setItemProperty><itemId>door</itemId><state>1</state></setItemProperty></gameActions>"
                "</itemMouseClick></gameEvents></item>" +
                "<item><id>watcher</id><visible>1</visible><enabled>1</enabled><gameEvents>"
                "<inventoryItemComplete><itemId>amulet</itemId><gameActions><incItemProperty><itemId>watcher"
                "</itemId><state>1</state></incItemProperty></gameActions></inventoryItemComplete>"
                "</gameEvents></item>");
        std::string objects;
        int x = 40;
        for (const char* id : {"gem", "ring", "cup", "bell", "lamp", "p1", "p2", "p3", "c1", "c2", "boot", "watcher", "door"}) {
            objects += boxObject(id, x, 100);
            x += 60;
        }
        // The objective list the entries' objectives go to.
        objects += boxObject("col_goals", 100, 40) +
                   "<pa-objective-list><id>goals</id><column-placeholder-list>col_goals</column-placeholder-list>"
                   "<lines-per-column>4</lines-per-column><line-spacing>30</line-spacing>"
                   "<remove-completed-objectives>0</remove-completed-objectives></pa-objective-list>";
        files.text["SCN_yard"] = "<scene><objects>" + objects + "</objects></scene>";
        // The bar: a frame over (200..600, 450..550) holding a board over
        // (200..800) with six placeholder slots 60 apart.
        std::string slots;
        for (int i = 0; i < 6; ++i)
            slots += placeholder(i, 250 + 60 * i);
        files.text["SCN_inv"] =
            "<scene><objects><frame><id>FRM_inv</id><position>400 500</position><size>400 100</size>"
            "<transparent-pick>0</transparent-pick><children><frame><id>BRD_inv</id><position>500 500</position>"
            "<size>600 100</size><transparent-pick>0</transparent-pick><crop-content>0</crop-content><children>" +
            slots +
            "<text><id>ph_inventory_item_text_0</id><text>x</text><position>260 520</position><size>40 20</size>"
            "<layer>0</layer></text></children></frame></children></frame></objects></scene>";
        files.text["SCN_hold"] = "<scene><objects/></scene>";
        manager = startAdventure(files, [] {
            GlobalOptions* options = GlobalOptions::instance();
            for (auto [key, value] : {std::pair{"InventoryFrame", "FRM_inv"}, std::pair{"InventoryBoard", "BRD_inv"},
                                      std::pair{"InventoryTile", "0"}, std::pair{"InventoryVisibleSlots", "3"},
                                      std::pair{"HoldItemSceneId", "SCN_hold"}})
                options->setValue("PuzzleAdventure", key, value);
            for (const char* id : {"SCN_inv", "SCN_hold"})
                SceneManager::instance()->loadScene(id, 1)->setId(id);
        });
        inventory = manager->getInventory();
    }
    void TearDown() override { stopAdventure(); }

    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    void pick(const char* id) { inventory->pickItem(find(id), false, true); }
    int slotOf(const char* id) { return inventory->findEntry(id)->slotIndex; }
    std::size_t boardObjects() { return inventory->mBoard->LayeredContainer<GraphicObject>::getObjects().size(); }
    // A press at a slot, in the board's space, as the board hands it on.
    void pressSlot(int slot, int button)
    {
        auto* event = EventFactory::instance()->create<MouseButtonPressEvent>();
        event->mPosition = inventory->mSlotPositions[static_cast<std::size_t>(slot)];
        event->mButton = button;
        PAInventory::onSlotPressed(inventory, event);
        EventFactory::instance()->release(event);
    }
    void pressScene(Scene* scene, int button)
    {
        auto* event = EventFactory::instance()->create<MouseButtonPressEvent>();
        event->mButton = button;
        scene->dispatch(event);
        EventFactory::instance()->release(event);
    }
    std::string saved()
    {
        TiXmlElement element("x");
        inventory->saveState(&element);
        TiXmlPrinter printer;
        element.Accept(&printer);
        return printer.CStr();
    }
    void load(const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        inventory->loadState(document.RootElement());
        inventory->reinitAfterLoad();
    }
    GameAction* action(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        return GameActionPool::instance()->loadAction(document.RootElement());
    }
    void run(GameAction* prototype, const std::string& inherited = "")
    {
        prototype->mInheritItemId = inherited;
        prototype->execute();
        EXPECT_TRUE(prototype->mFinished);
        GameActionPool::instance()->release(prototype->getName(), prototype);
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PAInventory* inventory = nullptr;
};

TEST_F(InventoryTest, TheViewReadsItsSlotsFromThePlaceholders)
{
    ASSERT_NE(inventory->mBoard, nullptr);
    ASSERT_EQ(inventory->mSlotPositions.size(), 6u);
    // Board space: the board stands at (500, 500).
    EXPECT_EQ(inventory->mSlotPositions[0], Vector2(-250, 0));
    EXPECT_EQ(inventory->mSlotStep, Vector2(60, 0));
    EXPECT_EQ(inventory->mTextOffset, Vector2(10, 20));
    EXPECT_EQ(inventory->mIconLayer, 3);
    EXPECT_FALSE(inventory->mBoard->findChildById("ph_inventory_item_0")->isVisible());
}

TEST_F(InventoryTest, PickedItemsFillTheSlotsInOrderAndARemovalClosesTheGap)
{
    for (const char* id : {"gem", "ring", "cup"})
        pick(id);
    EXPECT_EQ(gPickEffects, 3);
    EXPECT_EQ(find("gem")->getLocationId(), 1);
    EXPECT_EQ(slotOf("gem"), 0);
    EXPECT_EQ(slotOf("ring"), 1);
    EXPECT_EQ(slotOf("cup"), 2);
    EXPECT_EQ(inventory->findEntry("cup")->icon->getPosition(), inventory->mSlotPositions[2]);
    EXPECT_EQ(inventory->findEntry("cup")->icon->getId(), std::string("Inventory_icon_cup"));
    inventory->removeItem(find("ring"));
    EXPECT_EQ(inventory->findEntry("ring"), nullptr);
    EXPECT_EQ(slotOf("cup"), 1);
    EXPECT_EQ(inventory->mVisibleEntryCount, 2);
    // The tooltip's lookup: the icon under a screen point inside the window.
    const Vector2 slot1 = inventory->getItemSlotPosition("cup");
    EXPECT_EQ(slot1, Vector2(310, 500));
    EXPECT_EQ(inventory->findItemAt(slot1.x, slot1.y), find("cup"));
    EXPECT_EQ(inventory->findItemAt(700, 500), nullptr);
    // A slot of the window that the sliding board carries past the bar's
    // frame (200..600) is cropped away: nothing there to show a tooltip for.
    inventory->mBoard->setPosition(inventory->mBoard->getPosition() - Vector2(100.0f, 0.0f));
    EXPECT_EQ(inventory->findItemAt(150, 500), nullptr); // "gem", slot 0
    EXPECT_EQ(inventory->findItemAt(210, 500), find("cup"));
}

// A second plain add used to build objects nothing showed and move the
// counters on.
TEST_F(InventoryTest, ARepeatedPlainAddChangesNothing)
{
    pick("gem");
    const std::size_t objects = boardObjects();
    inventory->addItem(find("gem"), true);
    EXPECT_EQ(boardObjects(), objects);
    EXPECT_EQ(inventory->mVisibleEntryCount, 1);
    EXPECT_EQ(inventory->mNextPosIndex, 1);
    pick("ring");
    EXPECT_EQ(slotOf("ring"), 1);
}

TEST_F(InventoryTest, PiecesCountThenCompleteTheGroupOnce)
{
    takeLogLines();
    inventory->addItem(find("p1"), true);
    InventoryEntry* entry = inventory->findEntry("amulet");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->countText, nullptr);
    EXPECT_EQ(entry->countText->getText(), std::string("1/3"));
    inventory->addItem(find("p2"), true);
    EXPECT_EQ(entry->countText->getText(), std::string("2/3"));
    EXPECT_TRUE(entry->locked);
    // Another group's completion does not reach the amulet's receiver.
    inventory->addItem(find("c1"), false);
    inventory->addItem(find("c2"), false);
    EXPECT_EQ(inventory->findEntry("charm"), nullptr); // an invisible group goes when complete
    EXPECT_FALSE(find("c1")->isEnabled());
    inventory->addItem(find("p3"), true);
    EXPECT_FALSE(entry->locked);
    EXPECT_EQ(entry->groupNr, 0);
    EXPECT_EQ(entry->countText, nullptr);
    for (const char* piece : {"p1", "p2", "p3"})
        EXPECT_FALSE(find(piece)->isEnabled()) << piece;
    manager->update(0.016f);
    EXPECT_EQ(find("watcher")->getState(), 1);
    int received = 0;
    for (const std::string& line : takeLogLines())
        received += line.find("Received Event InventoryItemComplete") != std::string::npos;
    EXPECT_EQ(received, 1);
}

// A group entry may carry an objective: its text follows the counter, the
// group's completion completes it, and completing the objective in its list
// completes the group without completing the objective twice.
TEST_F(InventoryTest, AGroupsObjectiveFollowsItsCounterAndCompletesWithIt)
{
    PAObjectiveList* goals = manager->getObjectiveLists()->getList("goals");
    ASSERT_NE(goals, nullptr);
    inventory->addItem(find("p1"), true, "goals", "TXT_amulet_count");
    const std::string objective = *inventory->findEntry("amulet")->objectiveId;
    ASSERT_FALSE(objective.empty());
    const PAObjectiveList::Objective* record = goals->findObjective(objective.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->mComplete);
    inventory->addItem(find("p2"), true);
    inventory->addItem(find("p3"), true);
    record = goals->findObjective(objective.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->mComplete);

    // The other way: the list completes a charm's objective, the inventory its group.
    inventory->addItem(find("c1"), true, "goals", "TXT_charm_count");
    const std::string charm = *inventory->findEntry("charm")->objectiveId;
    goals->completeObjective(charm.c_str(), true, false);
    EXPECT_FALSE(inventory->findEntry("charm")->locked);
    EXPECT_TRUE(goals->findObjective(charm.c_str())->mComplete);
    manager->update(0.016f);
}

// The highlight callback reaches the inventory; a bad parameter reaches nothing.
TEST_F(InventoryTest, TheHighlightCallbackHighlightsTheShownScenesGroups)
{
    registerEngineCallbacks();
    pick("p1"); // "p2" lies in the yard still
    manager->getSceneManager()->setSceneVisible("yard", true);
    manager->getSceneManager()->setSceneEnabled("yard", true);
    CallbackManager::instance()->callCallback("1 0", "ActionHighlightSceneRelatedObjects");
    ASSERT_EQ(gHighlighted.size(), 1u);
    EXPECT_EQ(gHighlighted[0], inventory->findEntry("amulet"));
    CallbackManager::instance()->callCallback("1", "ActionHighlightSceneRelatedObjects");
    EXPECT_EQ(gHighlighted.size(), 1u);
}

TEST_F(InventoryTest, ASlotPressLiftsAPlainEntryAndTheRightButtonTurnsIt)
{
    pick("gem");
    inventory->addItem(find("p1"), true); // a group entry in slot 1
    pressSlot(1, 0);
    EXPECT_NE(inventory->findEntry("amulet"), nullptr);
    EXPECT_FALSE(inventory->hasHeldItem());
    pressSlot(0, 0);
    EXPECT_EQ(inventory->findEntry("gem"), nullptr);
    ASSERT_EQ(inventory->getHeldItem(), find("gem"));
    EXPECT_EQ(slotOf("amulet"), 0);
    Scene* hold = SceneManager::instance()->findById("SCN_hold");
    ASSERT_NE(inventory->getCursorSprite(), nullptr);
    EXPECT_EQ(inventory->getCursorSprite()->getScene(), hold);
    // While an item is held a slot press only clicks.
    pressSlot(0, 0);
    EXPECT_NE(inventory->findEntry("amulet"), nullptr);

    Scene* bar = SceneManager::instance()->findById("SCN_inv");
    pressScene(bar, 0);
    EXPECT_FLOAT_EQ(find("gem")->getRotation(), 0.0f);
    pressScene(bar, 1);
    pressScene(bar, 1);
    EXPECT_FLOAT_EQ(find("gem")->getRotation(), 2 * 0.785398163f);
    EXPECT_FLOAT_EQ(inventory->getCursorSprite()->getRotation(), 2 * 0.785398163f);
    find("gem")->setRotation(0.5f); // the cursor copy turns with its item
    EXPECT_FLOAT_EQ(inventory->getCursorSprite()->getRotation(), 0.5f);

    inventory->releaseHeldItem(true);
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_EQ(slotOf("gem"), 1);
    EXPECT_TRUE(hold->getObjects().empty());
}

// The held copy shows at once and follows the pointer's moves as the scenes
// hear them, whether the bar takes input or is hidden (a page without it);
// once let go, no move reaches it.
TEST_F(InventoryTest, TheHeldCopyFollowsThePointerWithTheBarShownOrHidden)
{
    Scene* bar = SceneManager::instance()->findById("SCN_inv");
    Scene* hold = SceneManager::instance()->findById("SCN_hold");
    const auto move = [](float x, float y) {
        auto* event = EventFactory::instance()->create<MouseMoveEvent>();
        event->mPosition = Vector2(x, y);
        SceneManager::instance()->onInputEvent(*event);
        EventFactory::instance()->release(event);
    };
    for (const bool barShown : {true, false}) {
        SCOPED_TRACE(barShown);
        bar->setVisible(barShown);
        bar->setEnabled(barShown);
        bar->setReceiving(barShown);
        inventory->pickItem(find("gem"), true, false);
        Sprite* copy = inventory->getCursorSprite();
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isVisible()); // at once, where the pointer stands
        move(321.0f, 234.0f);
        EXPECT_TRUE(copy->isVisible());
        EXPECT_EQ(copy->getPosition(), Vector2(321.0f, 234.0f));
        move(40.0f, 600.0f);
        EXPECT_EQ(copy->getPosition(), Vector2(40.0f, 600.0f));
        inventory->releaseHeldItem(true);
        EXPECT_FALSE(hold->hasListener(MouseMoveEvent::sTypeId, inventory));
        move(100.0f, 100.0f); // nothing left to move
        EXPECT_TRUE(hold->getObjects().empty());
    }
}

// An item lifted from its slot leaves the inventory; put back, it comes in
// again as the newest entry: at the end of the bar, the others closed up.
TEST_F(InventoryTest, AnItemPutBackFromTheCursorTakesTheLastPlace)
{
    for (const char* id : {"gem", "ring", "cup"})
        pick(id);
    struct Case {
        int slot;
        std::vector<std::string> order;
    } cases[] = {{0, {"ring", "cup", "gem"}}, {1, {"ring", "gem", "cup"}}, {2, {"ring", "gem", "cup"}}};
    for (const Case& c : cases) {
        pressSlot(c.slot, 0);
        ASSERT_TRUE(inventory->hasHeldItem()) << c.slot;
        inventory->releaseHeldItem(true);
        for (std::size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(slotOf(c.order[i].c_str()), static_cast<int>(i)) << "lifted from " << c.slot << ": " << c.order[i];
        EXPECT_EQ(inventory->mVisibleEntryCount, 3);
    }
    // The next pick comes after it; the order goes through a save.
    pick("bell");
    EXPECT_EQ(slotOf("bell"), 3);
    load(saved());
    const char* order[] = {"ring", "gem", "cup", "bell"};
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_LT(inventory->findEntry(order[i - 1])->posIndex, inventory->findEntry(order[i])->posIndex) << order[i];
}

TEST_F(InventoryTest, ANonRotatableHeldItemIgnoresTheRightButton)
{
    inventory->pickItem(find("ring"), true, false);
    pressScene(SceneManager::instance()->findById("SCN_inv"), 1);
    EXPECT_FLOAT_EQ(find("ring")->getRotation(), 0.0f);
}

TEST_F(InventoryTest, AnItemThatStaysOutOfTheInventoryGoesBackToItsScene)
{
    pick("boot");
    EXPECT_EQ(inventory->getHeldItem(), find("boot"));
    EXPECT_EQ(gPickEffects, 0);
    inventory->releaseHeldItem(true);
    EXPECT_EQ(find("boot")->getLocationId(), 0);
    EXPECT_TRUE(inventory->getEntries().empty());
}

TEST_F(InventoryTest, TheWindowClampsAndScrollsToAnItem)
{
    for (const char* id : {"gem", "ring", "cup", "bell", "lamp"})
        pick(id);
    struct Case {
        int shift;
        int first;
    } cases[] = {{1, 1}, {5, 2}, {-9, 0}, {2, 2}, {-1, 1}};
    for (const Case& c : cases) {
        inventory->shift(c.shift, false);
        EXPECT_EQ(inventory->mFirstVisibleSlot, c.first) << c.shift;
    }
    inventory->shift(-1, false);
    // "lamp" sits in slot 4 while slots 0 to 2 show: the window moves by 2
    // and the point is where slot 2 is now.
    const Vector2 at = inventory->scrollToItem("lamp");
    EXPECT_EQ(inventory->mFirstVisibleSlot, 2);
    EXPECT_EQ(at, Vector2(370, 500));
    // An item without an entry scrolls to the next free slot.
    inventory->shift(-9, false);
    inventory->scrollToItem("watcher");
    EXPECT_EQ(inventory->mFirstVisibleSlot, 3);
}

// A press reaches the slots through the board's rectangle only. A board the
// data made narrower than its slots, or fewer slots than entries (the row
// goes on past the last), is logged, and every entry still lifts when its
// icon is pressed as the player does: through the scenes, at its slot.
TEST_F(InventoryTest, EveryEntryLiftsWhenTheDataGivesTooNarrowABoardOrTooFewSlots)
{
    struct Case {
        const char* name;
        float boardWidth; // about the board's position, 500
        int placeholders; // of the six
        const char* error;
    } cases[] = {
        {"narrow board", 100.0f, 6, "Inventory slots lie off their board"},
        {"too few slots", 600.0f, 2, "The inventory holds more entries than its board has slots"},
    };
    const char* ids[] = {"gem", "ring", "cup", "bell", "lamp"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* id : ids)
            if (inventory->findEntry(id) != nullptr)
                inventory->removeItem(find(id));
        inventory->mBoard->setSize(c.boardWidth, 100.0f);
        for (int i = c.placeholders; i < 6; ++i)
            if (GraphicObject* extra = inventory->mBoard->findChildById(("ph_inventory_item_" + std::to_string(i)).c_str())) {
                inventory->mBoard->remove(extra);
                delete extra;
            }
        takeLogLines();
        inventory->init();
        for (const char* id : ids)
            pick(id);
        // The fixture has no shift effect: its errors are not the board's.
        std::vector<std::string> errors;
        for (const std::string& line : errorLines(takeLogLines()))
            if (line.find("board") != std::string::npos)
                errors.push_back(line);
        EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        if (!errors.empty()) {
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        }
        for (const char* id : ids) {
            const Vector2 at = inventory->getItemSlotPosition(id);
            auto* press = EventFactory::instance()->create<MouseButtonPressEvent>();
            press->mPosition = at;
            SceneManager::instance()->onInputEvent(*press);
            EventFactory::instance()->release(press);
            EXPECT_EQ(inventory->getHeldItem(), find(id)) << id << " at " << at.x;
            inventory->releaseHeldItem(true); // back to the end of the bar
        }
    }
}

// Only groups with pieces left in a shown scene light up.
TEST_F(InventoryTest, HighlightingPicksGroupsWithPiecesInTheShownScenes)
{
    pick("gem");
    pick("p1"); // "p2" lies in the yard still
    PASceneManager* scenes = manager->getSceneManager();
    scenes->setSceneVisible("yard", false);
    inventory->highlightSceneRelatedItems(true, false, nullptr);
    EXPECT_TRUE(gHighlighted.empty());
    scenes->setSceneVisible("yard", true);
    scenes->setSceneEnabled("yard", true);
    inventory->highlightSceneRelatedItems(true, false, nullptr);
    ASSERT_EQ(gHighlighted.size(), 1u);
    EXPECT_EQ(gHighlighted[0], inventory->findEntry("amulet"));
    inventory->highlightSceneRelatedItems(false, false, nullptr);
    EXPECT_EQ(gHighlighted.size(), 1u);
}

TEST_F(InventoryTest, TheStateRoundTripsAndRepeatedLoadsLeaveNoDuplicates)
{
    pick("gem");
    pick("ring");
    inventory->addItem(find("p1"), true);
    pressSlot(1, 0); // "ring" onto the cursor
    const std::string withHeld = saved();
    EXPECT_NE(withHeld.find("<held>ring</held>"), std::string::npos) << withHeld;
    // Entries in id order, whatever their slots.
    EXPECT_LT(withHeld.find("<id>amulet</id>"), withHeld.find("<id>gem</id>"));
    const std::size_t objects = boardObjects();

    pick("cup"); // not in the save: its icon must go with the load
    for (int i = 0; i < 3; ++i) {
        load(withHeld);
        EXPECT_EQ(saved(), withHeld) << i;
        EXPECT_EQ(boardObjects(), objects) << i;
        EXPECT_EQ(inventory->getHeldItem(), find("ring"));
        EXPECT_EQ(SceneManager::instance()->findById("SCN_hold")->getObjects().size(), 1u) << i;
        ASSERT_NE(inventory->findEntry("amulet")->countText, nullptr);
        EXPECT_EQ(inventory->findEntry("amulet")->countText->getText(), std::string("1/3"));
    }
    EXPECT_EQ(inventory->mVisibleEntryCount, 2);
    EXPECT_EQ(inventory->mNextPosIndex, 3);
}

// A loaded bar is placed, not slid: the window starts at the slot the
// board was restored at (the nearest, for a board saved half-way), within
// what the entries fill, and the board stands exactly there.
TEST_F(InventoryTest, ALoadedBarStandsAtTheSlotItsBoardWasRestoredAt)
{
    for (const char* id : {"gem", "ring", "cup", "bell", "lamp"})
        pick(id);
    const std::string five = saved();
    const Vector2 home = inventory->mBoardHome;
    const Vector2 step = inventory->mSlotStep;
    const struct {
        float restoredAt; // slots from home
        int first;
    } cases[] = {{0.0f, 0}, {2.0f, 2}, {1.4f, 1}, {1.6f, 2}, {5.0f, 2}, {-1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restoredAt);
        inventory->mFirstVisibleSlot = 0;
        inventory->mBoard->setPosition(home - step * c.restoredAt);
        load(five);
        EXPECT_EQ(inventory->mFirstVisibleSlot, c.first);
        EXPECT_EQ(inventory->mBoard->getPosition(), home - step * static_cast<float>(c.first));
    }
    // Fewer entries than the board's place asks for: back to the start.
    inventory->mBoard->setPosition(home - step * 2.0f);
    load("<inventory><items/></inventory>");
    EXPECT_EQ(inventory->mFirstVisibleSlot, 0);
    EXPECT_EQ(inventory->mBoard->getPosition(), home);
}

// Loading used to keep the cursor copy and the pending held item of the
// state it replaced.
TEST_F(InventoryTest, ALoadWithoutAHeldItemLetsGoOfTheOneHeld)
{
    pick("gem");
    const std::string nothingHeld = saved();
    inventory->pickItem(find("ring"), true, false);
    load(nothingHeld);
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_TRUE(SceneManager::instance()->findById("SCN_hold")->getObjects().empty());
    load(nothingHeld);
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_EQ(slotOf("gem"), 0);
}

TEST_F(InventoryTest, DamagedSavedNumbersAreClampedAndUnknownItemsSkipped)
{
    pick("gem");
    takeLogLines();
    load("<inventory><items><item><id>gem</id><visible>1</visible><posIndex>2147483647</posIndex>"
         "<iconObjId>Inventory_icon_gem</iconObjId></item>"
         "<item><id>amulet</id><visible>0</visible><groupNr>-5</groupNr><nr>99999999</nr></item>"
         "<item><id>nobody</id><visible>0</visible></item><item><visible>1</visible></item>"
         // Ids of objects that are not this entry's: the frame, and the gem's
         // icon claimed a second time.
         "<item><id>ring</id><visible>1</visible><iconObjId>FRM_inv</iconObjId></item>"
         "<item><id>cup</id><visible>1</visible><iconObjId>Inventory_icon_gem</iconObjId></item></items>"
         "<held>ghost</held></inventory>");
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Saved inventory number out of range"));
    EXPECT_EQ(inventory->findEntry("gem")->posIndex, 1000000);
    EXPECT_EQ(inventory->findEntry("amulet")->groupNr, 0);
    EXPECT_EQ(inventory->findEntry("nobody"), nullptr);
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_EQ(inventory->getEntries().size(), 4u);
    // Each visible entry got an icon of its own on the board.
    const Sprite* gem = inventory->findEntry("gem")->icon;
    const Sprite* ring = inventory->findEntry("ring")->icon;
    const Sprite* cup = inventory->findEntry("cup")->icon;
    ASSERT_TRUE(gem != nullptr && ring != nullptr && cup != nullptr);
    EXPECT_TRUE(gem != cup && ring != cup);
    EXPECT_EQ(std::string(ring->getId()), "Inventory_icon_ring");
    inventory->removeItem(find("cup"));
    inventory->removeItem(find("ring"));
    EXPECT_NE(SceneManager::instance()->findObjectRecursive("FRM_inv"), nullptr);
    pick("bell"); // the counter goes on from the clamped number
    EXPECT_EQ(inventory->findEntry("bell")->posIndex, 1000001);
    EXPECT_EQ(slotOf("bell"), 1);
}

TEST_F(InventoryTest, APressOnAPickableItemPicksItBeforeItsClick)
{
    auto* event = EventFactory::instance()->create<MouseButtonPressEvent>();
    event->mButton = 1;
    find("gem")->peekGraphicObject()->dispatch(event);
    EXPECT_EQ(find("gem")->getLocationId(), 0); // the right button only clicks
    event->mButton = 0;
    find("gem")->peekGraphicObject()->dispatch(event);
    EventFactory::instance()->release(event);
    EXPECT_EQ(find("gem")->getLocationId(), 1);
    EXPECT_EQ(slotOf("gem"), 0);
}

TEST_F(InventoryTest, TheInventoryActionsAddRemoveShiftAndHold)
{
    run(action("<addInventoryItem><itemId>gem</itemId><visible>1</visible></addInventoryItem>"));
    run(action("<addInventoryItem/>"), "ring"); // the inherited item, invisible
    EXPECT_TRUE(inventory->findEntry("gem")->visible);
    EXPECT_FALSE(inventory->findEntry("ring")->visible);
    run(action("<removeInventoryItem><itemId>ring</itemId></removeInventoryItem>"));
    EXPECT_EQ(inventory->findEntry("ring"), nullptr);
    run(action("<removeInventoryItem><itemId>nobody</itemId></removeInventoryItem>"));
    run(action("<shiftInventory><shiftNrSlots>3</shiftNrSlots></shiftInventory>"));
    EXPECT_EQ(inventory->mFirstVisibleSlot, 0);
    run(action("<showInventory><show>1</show></showInventory>"));

    // grabItem: an unknown item is skipped with a warning.
    takeLogLines();
    run(action("<grabItem><itemId>nobody</itemId></grabItem>"));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Item to grab not found"));
    // A held item that the action does not consume goes back to the
    // inventory instead of being lost.
    inventory->pickItem(find("cup"), true, false);
    run(action("<grabItem><itemId>bell</itemId></grabItem>"));
    EXPECT_NE(inventory->findEntry("cup"), nullptr);
    EXPECT_NE(inventory->findEntry("bell"), nullptr);
    // cursorReleaseItem uses the held item up, whichever item it is about.
    inventory->pickItem(find("lamp"), true, false);
    run(action("<cursorReleaseItem/>"), "watcher");
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_EQ(inventory->findEntry("lamp"), nullptr);
    EXPECT_EQ(find("lamp")->getLocationId(), 1);
    inventory->pickItem(find("ring"), true, false);
    run(action("<cursorReleaseItem/>"), "ring");
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_EQ(inventory->findEntry("ring"), nullptr);
    EXPECT_EQ(find("ring")->getLocationId(), 1);
    run(action("<cursorReleaseItem/>")); // nothing held
}

TEST_F(InventoryTest, TheActionsKeepTheirFieldsThroughASave)
{
    const char* cases[] = {
        "<addInventoryItem><itemId>gem</itemId><objectiveListId>l</objectiveListId><objectiveTextId>t"
        "</objectiveTextId><objectiveSpriteId>s</objectiveSpriteId><randomObjectivePosition>1"
        "</randomObjectivePosition><visible>1</visible></addInventoryItem>",
        "<removeInventoryItem><itemId>gem</itemId></removeInventoryItem>",
        "<shiftInventory><shiftNrSlots>-2</shiftNrSlots></shiftInventory>",
        "<showInventory><show>1</show></showInventory>",
        "<grabItem><itemId>gem</itemId></grabItem>",
        "<cursorReleaseItem/>",
    };
    for (const char* xml : cases) {
        GameAction* first = action(xml);
        ASSERT_NE(first, nullptr) << xml;
        TiXmlElement element(first->getName());
        first->save(&element);
        GameAction* second = GameActionPool::instance()->loadAction(&element);
        TiXmlElement again(first->getName());
        second->save(&again);
        TiXmlPrinter a;
        TiXmlPrinter b;
        element.Accept(&a);
        again.Accept(&b);
        EXPECT_EQ(std::string(a.CStr()), b.CStr()) << xml;
        GameActionPool::instance()->release(first->getName(), first);
        GameActionPool::instance()->release(second->getName(), second);
    }
}

// The usual pattern: a click on the door while holding its key runs
// cursorReleaseItem from the door's receiver, and the key is spent.
TEST_F(InventoryTest, AKeyReleasedOnItsDoorIsUsedUp)
{
    pick("ring");
    pressSlot(0, 0); // lifted out of its slot onto the cursor
    ASSERT_EQ(inventory->getHeldItem(), find("ring"));
    find("door")->fireClickEvent(0, false);
    manager->update(0.016f);
    EXPECT_EQ(find("door")->getState(), 1);
    EXPECT_FALSE(inventory->hasHeldItem());
    EXPECT_EQ(inventory->findEntry("ring"), nullptr);
    EXPECT_EQ(find("ring")->getLocationId(), 1);
}

} // namespace

// A pick shows its item by the icon of the item or of its group: data that
// names none is refused once every scene is known, with the item's id in
// the line, and the item stays in its scene unpickable.
TEST(InventoryIconTest, PickableItemsWithoutAnIconAreRefusedAtLoad)
{
    ScenePlatform platform;
    AdventureFiles files;
    files.text["CFG_game_scenes"] =
        "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource>"
        "<scene-resource><id>PAS_shed</id></scene-resource></sceneResources>";
    files.text["PAS_yard"] = adventureScene(
        "yard", 10, "SCN_yard",
        item("gem", "<pickable>1</pickable>") + item("amulet") +
            item("piece", "<pickable>1</pickable><groupItemId>amulet</groupItemId>") +
            "<item><id>loose</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable></item>"
            "<item><id>bowl</id><visible>1</visible><enabled>1</enabled></item>");
    // A piece in another scene whose group, in the first, has no icon.
    files.text["PAS_shed"] = adventureScene(
        "shed", 20, "SCN_shed",
        item("fig", "<pickable>1</pickable><groupItemId>bowl</groupItemId>") +
            item("stray", "<pickable>1</pickable><groupItemId>nowhere</groupItemId>"));
    files.text["SCN_yard"] = "<scene><objects>" + boxObject("gem", 40, 100) + boxObject("piece", 100, 100) +
                             boxObject("loose", 160, 100) + boxObject("bowl", 220, 100) + "</objects></scene>";
    files.text["SCN_shed"] = "<scene><objects>" + boxObject("fig", 40, 100) + boxObject("stray", 100, 100) +
                             "</objects></scene>";
    takeLogLines();
    PAManager* manager = startAdventure(files);
    PASceneManager* scenes = manager->getSceneManager();
    ASSERT_TRUE(scenes->isAllLoaded());
    const std::vector<std::string> lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "Pickable item names no icon, made unpickable, item: loose"));
    EXPECT_TRUE(anyLineContains(lines, "Pickable item's group names no icon, made unpickable, item: fig, group: bowl"));
    EXPECT_TRUE(
        anyLineContains(lines, "Pickable item's group does not exist, made unpickable, item: stray, group: nowhere"));
    const std::pair<const char*, bool> expected[] = {
        {"gem", true}, {"piece", true}, {"loose", false}, {"fig", false}, {"stray", false}};
    for (const auto& [id, pickable] : expected) {
        const PAItem* found = scenes->findItem(id, false);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->isPickable(), pickable) << id;
    }
    stopAdventure();
}

// A group whose item stays out of the inventory (dontPickToInventory) is no
// collection: each of its pieces is collected as itself, by its own icon,
// and nothing is counted or completed; a piece of it without an icon of its
// own is refused at load.
TEST(InventoryIconTest, PiecesOfAGroupKeptOutOfTheInventoryAreCollectedAsThemselves)
{
    ScenePlatform platform;
    AdventureFiles files;
    files.text["CFG_game_scenes"] =
        "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource></sceneResources>";
    files.text["PAS_yard"] = adventureScene(
        "yard", 10, "SCN_yard",
        "<item><id>pipes</id><dontPickToInventory>1</dontPickToInventory></item>" +
            item("elbow", "<pickable>1</pickable><groupItemId>pipes</groupItemId>") +
            item("tee", "<pickable>1</pickable><groupItemId>pipes</groupItemId>") +
            "<item><id>bare</id><visible>1</visible><enabled>1</enabled><pickable>1</pickable>"
            "<groupItemId>pipes</groupItemId></item>");
    files.text["SCN_yard"] = "<scene><objects>" + boxObject("elbow", 40, 100) + boxObject("tee", 100, 100) +
                             boxObject("bare", 160, 100) + "</objects></scene>";
    takeLogLines();
    PAManager* manager = startAdventure(files);
    PASceneManager* scenes = manager->getSceneManager();
    ASSERT_TRUE(scenes->isAllLoaded());
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Pickable item names no icon, made unpickable, item: bare"));
    EXPECT_TRUE(scenes->findItem("elbow", false)->isPickable());
    EXPECT_FALSE(scenes->findItem("bare", false)->isPickable());
    PAInventory* inventory = manager->getInventory();
    inventory->addItem(scenes->findItem("elbow", false), true);
    inventory->addItem(scenes->findItem("tee", false), true);
    inventory->addItem(scenes->findItem("tee", false), true);
    EXPECT_NE(inventory->findEntry("elbow"), nullptr);
    EXPECT_NE(inventory->findEntry("tee"), nullptr);
    EXPECT_EQ(inventory->findEntry("pipes"), nullptr);
    EXPECT_EQ(inventory->getEntries().size(), 2u);
    EXPECT_EQ(inventory->findEntry("tee")->groupNr, 0);
    EXPECT_FALSE(inventory->findEntry("tee")->locked);
    stopAdventure();
}

// Removing a group from the inventory resets its saved piece count; the item
// used to keep the change out of the next save.
TEST_F(InventoryTest, ARemovedGroupIsMarkedForTheNextSave)
{
    manager->setSaveStateEnabled(true);
    inventory->addItem(find("p1"), true);
    ASSERT_EQ(find("amulet")->getGroupNr(), 3);
    PASavingManager* saving = PASavingManager::instance();
    saving->clearChangedItems();
    inventory->removeItem(find("amulet"));
    EXPECT_EQ(find("amulet")->getGroupNr(), 0);
    EXPECT_EQ(saving->changedItems().count("amulet"), 1u);
}

// Removing the item held on the cursor, by call or by the action, takes it
// off the cursor as used up: nothing held, no cursor copy left in the hold
// scene, and no later let-go brings it back into the inventory.
TEST_F(InventoryTest, RemovingTheHeldItemLetsGoOfItUsedUp)
{
    Scene* hold = SceneManager::instance()->findById("SCN_hold");
    const std::string bar = saved();
    for (const char* how : {"call", "action"}) {
        SCOPED_TRACE(how);
        pick("gem");
        pressSlot(0, 0); // lifted from its slot onto the cursor
        ASSERT_EQ(inventory->getHeldItem(), find("gem"));
        ASSERT_NE(inventory->getCursorSprite(), nullptr);
        if (std::string(how) == "call")
            inventory->removeItem(find("gem"));
        else
            run(action("<removeInventoryItem><itemId>gem</itemId></removeInventoryItem>"));
        EXPECT_FALSE(inventory->hasHeldItem());
        EXPECT_EQ(inventory->getCursorSprite(), nullptr);
        EXPECT_TRUE(hold->getObjects().empty());
        // The frame's let-go and a later release find nothing to put back.
        inventory->requestHeldItemRelease();
        inventory->settleHeldItem();
        inventory->releaseHeldItem(true);
        EXPECT_EQ(inventory->findEntry("gem"), nullptr);
        EXPECT_EQ(saved(), bar);
        find("gem")->setRotation(0.25f); // its turn reaches no cursor copy
    }
    // Another item held stays held.
    pick("ring");
    inventory->pickItem(find("cup"), true, false);
    inventory->removeItem(find("ring"));
    EXPECT_EQ(inventory->getHeldItem(), find("cup"));
    EXPECT_NE(inventory->getCursorSprite(), nullptr);
    EXPECT_EQ(inventory->findEntry("ring"), nullptr);
}

namespace {

std::string childText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element != nullptr ? element->FirstChildElement(name) : nullptr;
    return child != nullptr && child->GetText() != nullptr ? child->GetText() : "";
}

Vector2 pairOf(const TiXmlElement* element, const char* name, Vector2 fallback)
{
    std::istringstream words(childText(element, name));
    Vector2 value;
    return words >> value.x >> value.y ? value : fallback;
}

// The objects of a frame's "children", by id.
std::map<std::string, const TiXmlElement*> childrenById(const TiXmlElement* frame)
{
    std::map<std::string, const TiXmlElement*> byId;
    const TiXmlElement* children = frame->FirstChildElement("children");
    for (const TiXmlElement* e = children != nullptr ? children->FirstChildElement() : nullptr; e != nullptr;
         e = e->NextSiblingElement())
        byId.emplace(childText(e, "id"), e);
    return byId;
}

} // namespace

// The sample's bar holds every entry its game can make at once, each in a
// framed slot on the board (a press reaches a slot only there), and one
// more for the next to fly in: an entry per item a player can pick, a
// group's pieces sharing their group's, items kept out of the inventory
// making none.
TEST(SampleInventoryBarTest, HasAFramedSlotOnItsBoardForEveryEntryTheGameCanMakeAndOneMore)
{
    std::map<std::string, const TiXmlElement*> items;
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
    for (const auto& file : std::filesystem::directory_iterator("../data/adventure")) {
        auto document = std::make_unique<TiXmlDocument>();
        ASSERT_TRUE(document->LoadFile(file.path().string().c_str())) << file.path();
        for (const TiXmlNode* node = document->RootElement(); node != nullptr; node = node->NextSiblingElement())
            for (const TiXmlElement* list = node->FirstChildElement("items"); list != nullptr;
                 list = list->NextSiblingElement("items"))
                for (const TiXmlElement* e = list->FirstChildElement("item"); e != nullptr; e = e->NextSiblingElement("item"))
                    items.emplace(childText(e, "id"), e);
        documents.push_back(std::move(document));
    }
    auto keptOut = [](const TiXmlElement* item) { return childText(item, "dontPickToInventory") == "1"; };
    std::set<std::string> entries;
    for (const auto& [id, item] : items) {
        if (childText(item, "pickable") != "1" || keptOut(item))
            continue;
        const std::string group = childText(item, "groupItemId");
        const auto found = items.find(group);
        entries.insert(group.empty() || (found != items.end() && keptOut(found->second)) ? id : group);
    }
    ASSERT_GE(entries.size(), 20u) << "the sample's items were not found";

    TiXmlDocument bar;
    ASSERT_TRUE(bar.LoadFile("../data/scenes/inventory.xml"));
    const TiXmlElement* board = nullptr;
    for (const TiXmlElement* e = bar.RootElement()->FirstChildElement("objects")->FirstChildElement("frame");
         e != nullptr && board == nullptr; e = e->NextSiblingElement("frame"))
        board = childrenById(e)["BRD_inventory"];
    ASSERT_NE(board, nullptr);
    const Vector2 at = pairOf(board, "position", Vector2());
    const Vector2 size = pairOf(board, "size", Vector2());
    const Vector2 hotspot = pairOf(board, "hotspot", Vector2(0.5f, 0.5f));
    const float left = at.x - hotspot.x * size.x;
    const float right = left + size.x;
    std::map<std::string, const TiXmlElement*> slots = childrenById(board);
    std::size_t count = 0;
    while (slots.count("ph_inventory_item_" + std::to_string(count)) != 0)
        ++count;
    EXPECT_GE(count, entries.size() + 1) << "entries: " << ::testing::PrintToString(entries);
    for (std::size_t i = 0; i < count; ++i) {
        const TiXmlElement* slot = slots["ph_inventory_item_" + std::to_string(i)];
        const TiXmlElement* frame = slots["iv_item" + std::to_string(i)];
        const Vector2 p = pairOf(slot, "position", Vector2());
        const Vector2 half = pairOf(slot, "size", Vector2()) * 0.5f;
        ASSERT_NE(frame, nullptr) << "slot " << i << " has no frame";
        EXPECT_EQ(pairOf(frame, "position", Vector2()), p) << "slot " << i;
        EXPECT_TRUE(p.x - half.x >= left && p.x + half.x <= right) << "slot " << i << " off the board";
    }
}
