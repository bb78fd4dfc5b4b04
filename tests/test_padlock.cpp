// Padlocks against the fixture game: the upright test, the opening rule,
// reused keys, markers, the saved form and its restore, the show that plays
// once, clicks that toggle the lock, the held item used on it, the
// "padlockUsed" receiver, and saving an item that never needed a padlock.

#include "ActionDeleteObject.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionRotate.h"
#include "AdventureGame.h"
#include "EffectRegistry.h"
#include "EventFactory.h"
#include "GameEventReceiver.h"
#include "InputManager.h"
#include "InstallFixture.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAItemPadLock.h"
#include "PAManager.h"
#include "PARule.h"
#include "PASceneManager.h"
#include "PadlockUsedEvent.h"
#include "PlatformInputEvent.h"
#include "RollerBufferAppender.h"
#include "RuleManager.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "Sprite.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Plays of the padlock effects by name. The show and hide stand-ins do
// what the game's effects end with: the lock picture shown or hidden.
std::map<std::string, int>& plays()
{
    static std::map<std::string, int> counts;
    return counts;
}

ActionGraph* countShow(const char*, EffectRegistry::Arguments* arguments)
{
    ++plays()[PAItemPadLock::kShowEffect];
    if (auto* main = static_cast<Sprite*>((*arguments)[0]))
        main->setVisible(true);
    return nullptr;
}

ActionGraph* countHide(const char*, EffectRegistry::Arguments* arguments)
{
    ++plays()[PAItemPadLock::kHideEffect];
    if (auto* main = static_cast<Sprite*>((*arguments)[0]))
        main->setVisible(false);
    return nullptr;
}

ActionGraph* countUse(const char*, EffectRegistry::Arguments*)
{
    ++plays()[PAItemPadLock::kUseItemEffect];
    return nullptr;
}

std::string rule(const std::string& id, const std::string& event)
{
    return "<rule><id>" + id + "</id><enabled>1</enabled><gameEvents>" + event + "</gameEvents></rule>";
}

// What a listener on the chest heard, in order.
struct Heard : EventReceiver {
    std::vector<std::string> events;
    static bool onUsed(EventReceiver* receiver, const Event* event)
    {
        static_cast<Heard*>(receiver)->events.push_back("used " + static_cast<const PadlockUsedEvent*>(event)->mValue);
        return false;
    }
};

class PadlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EffectRegistry* effects = EffectRegistry::instance();
        effects->registerEffect(PAItemPadLock::kShowEffect, &countShow);
        effects->registerEffect(PAItemPadLock::kHideEffect, &countHide);
        effects->registerEffect(PAItemPadLock::kUseItemEffect, &countUse);
        plays().clear();
        // The hall's chest is locked with two keys, "coin" and "key"; the
        // rules watch it by id (the coin only) and by its tag "Box".
        files.text["CFG_game_rules"] =
            "<rules>" + rule("coin", "<padlockUsed><itemId>chest</itemId><usedItemId>coin</usedItemId></padlockUsed>") +
            rule("box", "<padlockUsed><tag>Box</tag><logicExpression>\"$sentItem$\" == \"chest\"</logicExpression>"
                        "<gameActions><setItemProperty><itemIdMask>%</itemIdMask><state>7</state>"
                        "</setItemProperty></gameActions></padlockUsed>") +
            "</rules>";
        std::string& hall = files.text["PAS_hall"];
        hall.insert(hall.find("<locked>1</locked>"), kShowLock);
        manager = startAdventure(files);
        GlobalOptions* options = GlobalOptions::instance();
        for (const char* key : {"padlockSpriteId", "padlockKeySpriteId", "padlockKeyGlowSpriteId"})
            options->setValue("PuzzleAdventure", key, "SPR_grid");
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        chest = item("chest");
    }
    void TearDown() override { stopAdventure(); }

    PAItem* item(const char* id) { return scenes->findItem(id, false); }
    // Loads the chest's definition again with `extra` in place of showLock.
    void redefineChest(const std::string& extra)
    {
        TiXmlDocument document;
        document.Parse(("<item><id>chest</id><visible>1</visible><enabled>1</enabled><locked>1</locked>" + extra +
                        "</item>")
                           .c_str());
        chest->load(document.RootElement());
    }
    static constexpr const char* kShowLock = "<showLock>1</showLock>";
    PAItemPadLock* padlock() { return chest->getOrCreatePadlock(); }
    bool used(const char* key) { return padlock()->getKeys().at(key).mUsed; }
    PAItem* held(const char* id, float rotation)
    {
        PAItem* key = item(id);
        key->setHeldRotation(rotation);
        return key;
    }
    bool triggered(const char* id) { return manager->getRuleManager()->findRule(id)->mLists.events[0]->isTriggered(); }
    void click(float x, float y, int button = PlatformInputEvent::Left)
    {
        platform.push(PlatformInputEvent::ButtonDown, button, x, y);
        platform.push(PlatformInputEvent::ButtonUp, button, x, y);
        InputManager::instance()->update(0.016f);
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
    PAItem* chest = nullptr;
};

TEST_F(PadlockTest, AKeyIsTakenOnlyWithinATenthOfATurnOfUpright)
{
    const struct {
        float rotation;
        bool accepted;
    } cases[] = {
        {0.3f, true}, {0.32f, false}, {-0.3f, true}, {6.0f, true}, {6.2831853f + 0.2f, true},
        {3.14159f, false}, {-6.0f, true},
    };
    for (const auto& c : cases) {
        PAItemPadLock::KeyMap& keys = const_cast<PAItemPadLock::KeyMap&>(padlock()->getKeys());
        keys.at("key").mUsed = false;
        EXPECT_EQ(padlock()->useItem(held("key", c.rotation)), c.accepted) << c.rotation;
        EXPECT_EQ(used("key"), c.accepted) << c.rotation;
        EXPECT_TRUE(chest->isLocked()) << "one of two keys never opens";
    }
    // An upright item that is not one of the keys is refused.
    EXPECT_FALSE(padlock()->useItem(held("lamp", 0.0f)));
}

TEST_F(PadlockTest, TwoKeysOpenTogetherAndWithLockedOrEitherOneOpens)
{
    padlock()->show();
    EXPECT_TRUE(padlock()->useItem(held("key", 0.0f)));
    EXPECT_TRUE(chest->isLocked());
    EXPECT_TRUE(padlock()->isShown());
    EXPECT_TRUE(padlock()->useItem(held("coin", 0.0f)));
    EXPECT_FALSE(chest->isLocked());
    EXPECT_FALSE(padlock()->isShown()) << "an opened padlock goes";

    // With lockedOr the first key, whichever it is, opens.
    PAItem* other = item("chest");
    other->setLocked(true);
    TiXmlElement reset("itemPadLock");
    padlock()->loadState(&reset);
    redefineChest(std::string(kShowLock) + "<lockedOr>1</lockedOr>");
    EXPECT_TRUE(padlock()->useItem(held("coin", 0.1f)));
    EXPECT_FALSE(chest->isLocked());
}

TEST_F(PadlockTest, AReusedKeyIsTakenAgainWithANewMarkerAndItsEffect)
{
    padlock()->show();
    Sprite* first = padlock()->getKeys().at("key").mMarkerSprite;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getId(), std::string("PadLock_cog_chest1"));
    EXPECT_FALSE(first->isVisible());
    ASSERT_TRUE(padlock()->useItem(held("key", 0.0f)));
    Sprite* second = padlock()->getKeys().at("key").mMarkerSprite;
    ASSERT_TRUE(padlock()->useItem(held("key", 0.0f)));
    Sprite* third = padlock()->getKeys().at("key").mMarkerSprite;
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->getId(), std::string("PadLock_cog_chest1"));
    Scene* hall = chest->peekGraphicObject()->getScene();
    EXPECT_TRUE(hall->LayeredContainer<GraphicObject>::contains(third));
    EXPECT_FALSE(hall->LayeredContainer<GraphicObject>::contains(second));
    EXPECT_EQ(third->getLayer(), 6u);
    EXPECT_EQ(plays()[PAItemPadLock::kUseItemEffect], 2);
    EXPECT_TRUE(chest->isLocked());
}

TEST_F(PadlockTest, TheSavedKeysHaveABlankAfterEachIdAndRestoreExactly)
{
    padlock()->show();
    padlock()->useItem(held("key", 0.0f));
    chest->setLocked(true); // keep it locked while the second key goes in
    const_cast<PAItemPadLock::KeyMap&>(padlock()->getKeys()).at("coin").mUsed = true;
    TiXmlElement saved("item");
    chest->saveState(&saved);
    TiXmlElement* lock = saved.FirstChildElement("itemPadLock");
    ASSERT_NE(lock, nullptr);
    EXPECT_STREQ(lock->FirstChildElement("itemsUsed")->GetText(), "coin key ");
    EXPECT_STREQ(lock->FirstChildElement("visible")->GetText(), "1");
    EXPECT_STREQ(lock->FirstChildElement("bindToScene")->GetText(), "1");

    TiXmlElement none("itemPadLock");
    padlock()->loadState(&none);
    EXPECT_FALSE(used("coin"));
    EXPECT_FALSE(padlock()->isShown());
    EXPECT_EQ(padlock()->getMainSprite(), nullptr) << "sprites are found again on the next need";
    padlock()->loadState(lock);
    EXPECT_TRUE(used("coin"));
    EXPECT_TRUE(used("key"));
    EXPECT_TRUE(padlock()->isShown());

    // An item saved without "itemPadLock" leaves the padlock as it is.
    saved.RemoveChild(lock);
    const_cast<PAItemPadLock::KeyMap&>(padlock()->getKeys()).at("coin").mUsed = false;
    chest->loadStateWithoutEvents(&saved);
    EXPECT_FALSE(used("coin"));
    EXPECT_TRUE(used("key"));
    EXPECT_TRUE(padlock()->isShown());
}

TEST_F(PadlockTest, SavingAnItemWithoutAPadlockMakesNone)
{
    PAItem* lamp = item("lamp");
    ASSERT_EQ(lamp->getPadlock(), nullptr);
    TiXmlElement saved("item");
    lamp->saveState(&saved);
    EXPECT_EQ(lamp->getPadlock(), nullptr);
    TiXmlElement* lock = saved.FirstChildElement("itemPadLock");
    ASSERT_NE(lock, nullptr);
    EXPECT_STREQ(lock->FirstChildElement("visible")->GetText(), "0");
    EXPECT_EQ(lock->FirstChildElement("bindToScene"), nullptr);
    EXPECT_NE(lock->FirstChildElement("itemsUsed"), nullptr);
    EXPECT_EQ(lock->FirstChildElement("itemsUsed")->GetText(), nullptr);
}

TEST_F(PadlockTest, ASecondShowPlaysNoEffectAndTheSpritesSitInTheirLayers)
{
    padlock()->show();
    padlock()->show();
    EXPECT_EQ(plays()[PAItemPadLock::kShowEffect], 1);
    Sprite* main = padlock()->getMainSprite();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getId(), std::string("PadLock_chest_Main"));
    EXPECT_EQ(main->getLayer(), 7u);
    EXPECT_EQ(main->getPosition(), chest->peekGraphicObject()->getPosition());
    EXPECT_EQ(padlock()->getKeys().at("coin").mIconSprite, nullptr) << "the coin has no icon definition";
    EXPECT_EQ(padlock()->getKeys().at("coin").mMarkerSprite->getLayer(), 6u);
    padlock()->hide();
    padlock()->hide();
    EXPECT_EQ(plays()[PAItemPadLock::kHideEffect], 1);
    // Without showLock the padlock never plays its show.
    redefineChest("");
    chest->showPadlock();
    EXPECT_EQ(plays()[PAItemPadLock::kShowEffect], 1);
}

TEST_F(PadlockTest, LeftClicksToggleTheLockAndARightClickLeavesIt)
{
    click(310, 110);
    EXPECT_TRUE(padlock()->isShown());
    click(310, 110, PlatformInputEvent::Right);
    EXPECT_TRUE(padlock()->isShown());
    click(310, 110);
    EXPECT_FALSE(padlock()->isShown());
    // In the frame a held key was used, a press does not toggle the lock.
    manager->getInventory()->setHeldItemUsed(true);
    click(310, 110);
    EXPECT_FALSE(padlock()->isShown());
}

TEST_F(PadlockTest, AShownMarkerUnderThePointNamesItsKey)
{
    padlock()->show();
    padlock()->getKeys().at("key").mMarkerSprite->setPosition(600.0f, 400.0f);
    padlock()->getKeys().at("coin").mMarkerSprite->setPosition(-500.0f, -500.0f);
    EXPECT_EQ(scenes->findPadlockAt(600.0f, 400.0f), item("key"));
    padlock()->hide();
    EXPECT_EQ(scenes->findPadlockAt(600.0f, 400.0f), nullptr);
}

TEST_F(PadlockTest, AnAcceptedHeldKeyFiresPadlockUsedAndTheReceiversFilterIt)
{
    Heard heard;
    chest->addListener(PadlockUsedEvent::sTypeId, &heard, &Heard::onUsed);
    EXPECT_FALSE(chest->useHeldItemOnPadlock(held("key", 0.5f))); // not upright
    EXPECT_FALSE(chest->useHeldItemOnPadlock(nullptr));
    EXPECT_TRUE(heard.events.empty());
    EXPECT_FALSE(triggered("box"));

    EXPECT_TRUE(chest->useHeldItemOnPadlock(held("key", 0.0f)));
    EXPECT_EQ(heard.events, std::vector<std::string>{"used key"});
    EXPECT_TRUE(triggered("box")) << "any key through the tag, sentItem is the chest";
    EXPECT_FALSE(triggered("coin")) << "that receiver wants the coin";
    EXPECT_TRUE(chest->useHeldItemOnPadlock(held("coin", 0.0f)));
    EXPECT_TRUE(triggered("coin"));
    EXPECT_FALSE(chest->isLocked());
    manager->update(0.016f); // the tag's action ran for the chest
    EXPECT_EQ(chest->getState(), 7);
    chest->removeListener(PadlockUsedEvent::sTypeId, &heard);
}

// A saved game (the memory slot here; full saves and journals alike) keeps
// a padlock as its state and leaves its effects out, the others in: their
// pictures are made at run time. A loaded padlock not shown hides what the
// loaded scene still held of its pictures; a saved run of its effects,
// which older saves kept, is skipped without a word about its target.
TEST_F(PadlockTest, SavedGamesKeepAPadlocksStateNotItsEffectsAndALoadedPadlockDrawsItsState)
{
    padlock()->show();
    ASSERT_TRUE(padlock()->useItem(held("key", 0.0f))); // one of two: still shown
    Sprite* glow = padlock()->getKeys().at("key").mMarkerSprite;
    ASSERT_NE(glow, nullptr);
    const auto spin = [](GraphicObject* target, const char* run) {
        auto* turn = new ActionRotate();
        turn->setup(target, 3.0f, 10.0f, LINEAR, nullptr, 0u);
        auto* graph = new ActionGraph();
        graph->connectToRoot(graph->addNextNode(turn));
        ActionManager::instance()->schedule(graph, run);
    };
    const std::string useRun = std::string(PAItemPadLock::kUseItemEffect) + "chest";
    spin(glow, useRun.c_str());
    spin(item("lamp")->peekGraphicObject(), "LampTurn");
    // As an older build saved it: the run of the glow's spin.
    TiXmlElement older("action-categories");
    ActionManager::instance()->saveState(&older);

    // Its state says hidden while its lock picture still shows, as a full
    // save's scene may hold it under a journal's padlock.
    TiXmlElement hidden("itemPadLock");
    padlock()->loadState(&hidden);
    manager->requestGameSave(false, true);
    manager->update(0.0f);
    auto* saved = const_cast<TiXmlElement*>(manager->getMemorySave());
    ASSERT_NE(saved, nullptr);
    std::vector<std::string> runs;
    for (const TiXmlElement* data = saved->FirstChildElement("action-categories")->FirstChildElement("categoryData");
         data != nullptr; data = data->NextSiblingElement("categoryData")) {
        TiXmlDocument category;
        category.Parse(data->GetText());
        runs.push_back(category.RootElement()->FirstChildElement("id")->GetText());
    }
    EXPECT_EQ(runs, std::vector<std::string>{"LampTurn"});

    // Loaded from the older save, its glow gone as in a new run.
    saved->ReplaceChild(saved->FirstChildElement("action-categories"), older);
    ActionManager::destroyInstance();
    ActionDeleteObject::deleteObject(glow);
    manager->update(0.0f);
    LogManager::instance()->getBufferAppender()->clear();
    manager->requestGameLoad(true);
    manager->update(0.0f);
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        EXPECT_EQ(line.find("saved target not found"), std::string::npos) << line;
    EXPECT_FALSE(ActionManager::instance()->hasCategory(useRun.c_str()));
    EXPECT_TRUE(ActionManager::instance()->hasCategory("LampTurn"));
    Scene* hall = chest->peekGraphicObject()->getScene();
    ASSERT_NE(hall->findObject("PadLock_chest_Main"), nullptr) << "the saved scene holds it";
    EXPECT_FALSE(hall->findObject("PadLock_chest_Main")->isVisible());
    EXPECT_FALSE(padlock()->isShown());
}

// A padlock saved shown comes back drawn as its show ends, whatever the
// saved scene held of its pictures.
TEST_F(PadlockTest, APadlockSavedShownIsDrawnShownAfterALoad)
{
    padlock()->show();
    Sprite* main = padlock()->getMainSprite();
    ASSERT_NE(main, nullptr);
    main->setVisible(false); // caught before the show drew it
    manager->requestGameSave(false, true);
    manager->update(0.0f);
    plays().clear();
    manager->requestGameLoad(true);
    manager->update(0.0f);
    EXPECT_TRUE(padlock()->isShown());
    EXPECT_EQ(plays()[PAItemPadLock::kShowEffect], 1);
    GraphicObject* drawn = chest->peekGraphicObject()->getScene()->findObject("PadLock_chest_Main");
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->isVisible());
    EXPECT_EQ(padlock()->getMainSprite(), drawn);
}

} // namespace
