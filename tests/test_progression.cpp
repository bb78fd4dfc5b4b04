// Steps and rules on a small fixture game: steps run in id order and switch
// their events; rules fire on the rising edge of their condition, freeze
// while disabled, reach the journal whenever their state changes, and both
// round-trip through their saved forms.

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "GameAction.h"
#include "GameActionPool.h"
#include "GameEventReceiver.h"
#include "InstallFixture.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfileManager.h"
#include "PARule.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "PAStep.h"
#include "RuleManager.h"
#include "ScenePlatform.h"
#include "StepManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

std::string setDoor(int state)
{
    return "<setItemProperty><itemId>door</itemId><state>" + std::to_string(state) + "</state></setItemProperty>";
}

std::string incDoor()
{
    return "<incItemProperty><itemId>door</itemId><state>1</state></incItemProperty>";
}

const char* const kClickDoor = "<itemMouseClick><itemId>door</itemId></itemMouseClick>";

class ProgressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.text["PAS_hall"] = adventureScene("hall", 10, "SCN_hall", "<item><id>door</id><visible>1</visible>"
                                                                         "<enabled>1</enabled></item>");
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("door", 100, 300) + "</objects></scene>";
    }
    void start()
    {
        manager = startAdventure(files);
        steps = manager->getStepManager();
        rules = manager->getRuleManager();
    }
    void TearDown() override { stopAdventure(); }
    int door() { return manager->getSceneManager()->findItem("door", false)->getState(); }
    void frame() { manager->update(0.016f); }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    StepManager* steps = nullptr;
    RuleManager* rules = nullptr;
};

TEST_F(ProgressionTest, StepsRunInIdOrderSwitchTheirEventsAndRoundTrip)
{
    // 10: all-mode without events, completes at once; 20: any-mode with one
    // event; 30: any-mode without events, never completes.
    files.text["CFG_game_steps"] =
        "<steps><step><id>30</id><andLogic>0</andLogic><gameActions>" + setDoor(30) + "</gameActions></step>"
        "<step><id>10</id><andLogic>1</andLogic><gameActions>" + setDoor(10) + "</gameActions></step>"
        "<step><id>20</id><andLogic>0</andLogic><gameActions>" + incDoor() + "<bogus/></gameActions>"
        "<gameEvents>" + kClickDoor + "<noSuchEvent/></gameEvents></step>"
        "<step><andLogic>1</andLogic></step><step><id>40</id></step></steps>";
    start();
    EXPECT_EQ(steps->getStepCount(), 3u); // the two without required elements skipped
    PAStep* second = steps->findStep(20);
    ASSERT_EQ(second->mLists.events.size(), 1u);
    GameEventReceiver* event = second->mLists.events[0];
    // 10 completes in the first frame; 20 begins and its action runs next.
    frame();
    frame();
    EXPECT_EQ(steps->getCurrentStep(), second);
    EXPECT_TRUE(event->isReceiving());
    EXPECT_FALSE(steps->findStep(30)->isComplete());
    EXPECT_EQ(door(), 11); // 10's actions, then 20's increment once

    TiXmlElement saved("x");
    steps->saveState(&saved);
    EXPECT_STREQ(saved.Value(), "stepManager");
    EXPECT_STREQ(saved.FirstChildElement("currentStep")->GetText(), "20");

    event->setTriggered(true);
    frame(); // completes: 20's events off, 30 begins
    EXPECT_EQ(steps->getCurrentStep(), steps->findStep(30));
    EXPECT_FALSE(event->isReceiving());
    frame();
    EXPECT_EQ(door(), 30);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(steps->getCurrentStep(), steps->findStep(30));

    // Loading makes 20 current again without running its actions; its
    // events hear again, so it can complete.
    steps->loadState(&saved);
    EXPECT_TRUE(event->isReceiving());
    event->clearTriggered(); // as its receiver's own saved state has it
    frame();
    EXPECT_EQ(steps->getCurrentStep(), second);
    EXPECT_EQ(door(), 30);
    event->setTriggered(true);
    frame();
    EXPECT_EQ(steps->getCurrentStep(), steps->findStep(30));

    // A save made at a later step: the step begun before the load stops
    // hearing.
    steps->loadState(&saved);
    TiXmlDocument later;
    later.Parse("<stepManager><currentStep>30</currentStep></stepManager>");
    steps->loadState(later.RootElement());
    EXPECT_EQ(steps->getCurrentStep(), steps->findStep(30));
    EXPECT_FALSE(event->isReceiving());
}

TEST_F(ProgressionTest, TheLastStepEndsTheProgressionAndBadSavesKeepTheCurrentStep)
{
    files.text["CFG_game_steps"] = "<steps><step><id>1</id><andLogic>1</andLogic><gameActions>" + incDoor() +
                                   "</gameActions></step></steps>";
    takeLogLines();
    start();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(door(), 1); // begun once, never again
    EXPECT_EQ(steps->getCurrentStep(), nullptr);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "No next step"));
    TiXmlElement saved("x");
    steps->saveState(&saved);
    EXPECT_EQ(saved.FirstChildElement("currentStep"), nullptr);

    const struct {
        const char* xml;
        const char* log;
    } cases[] = {
        {"<stepManager/>", "without a currentStep"},
        {"<stepManager><currentStep>7</currentStep></stepManager>", "names no step"},
        {"<stepManager><currentStep>x</currentStep></stepManager>", "without a currentStep"},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        steps->loadState(document.RootElement());
        EXPECT_EQ(steps->getCurrentStep(), nullptr) << c.xml;
        EXPECT_TRUE(anyLineContains(takeLogLines(), c.log)) << c.xml;
    }
    TiXmlDocument document;
    document.Parse("<stepManager><currentStep>1</currentStep></stepManager>");
    steps->loadState(document.RootElement());
    EXPECT_EQ(steps->getCurrentStep(), steps->findStep(1));
    frame(); // complete again: ends, without beginning anything
    EXPECT_EQ(steps->getCurrentStep(), nullptr);
    EXPECT_EQ(door(), 1);
}

// A step given back with its events' saved states: only the step's own,
// and an older save that has none leaves them as they are.
TEST_F(ProgressionTest, ASavedStepGivesItsOwnEventsTheirStatesAndAnOlderSaveLeavesThem)
{
    files.text["CFG_game_steps"] = "<steps><step><id>1</id><andLogic>1</andLogic><gameEvents>" +
                                   std::string(kClickDoor) + kClickDoor +
                                   "</gameEvents></step><step><id>2</id><andLogic>0</andLogic><gameEvents>" +
                                   kClickDoor + "</gameEvents></step></steps>";
    start();
    const std::vector<GameEventReceiver*>& own = steps->findStep(1)->mLists.events;
    GameEventReceiver* later = steps->findStep(2)->mLists.events[0];
    own[0]->setTriggered(true);
    TiXmlElement saved("x");
    steps->saveState(&saved);
    EXPECT_STREQ(saved.FirstChildElement("currentStep")->GetText(), "1");
    // The other step's event slipped into the saved step's list.
    TiXmlElement alien("gEv");
    later->saveState(&alien);
    alien.FirstChildElement("eS")->FirstChild()->SetValue("1");
    saved.FirstChildElement("gameEvents")->InsertEndChild(alien);

    own[0]->clearTriggered();
    own[1]->setTriggered(true);
    takeLogLines();
    steps->loadState(&saved);
    EXPECT_TRUE(own[0]->isTriggered());
    EXPECT_FALSE(own[1]->isTriggered());
    EXPECT_FALSE(later->isTriggered());
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Saved step event names no event of the step, skipped, step: 1"));

    TiXmlDocument older;
    older.Parse("<stepManager><currentStep>1</currentStep></stepManager>");
    own[1]->setTriggered(true);
    steps->loadState(older.RootElement());
    EXPECT_TRUE(own[0]->isTriggered());
    EXPECT_TRUE(own[1]->isTriggered());
    EXPECT_TRUE(own[1]->isReceiving());
}

// A game played further in this run (another player's, or this one's past
// its save) fired a later step's event; the game loaded after it has not:
// that step waits for its event when it begins.
TEST_F(ProgressionTest, ALaterStepsEventFiredBeforeALoadWaitsAgainInTheLoadedGame)
{
    files.text["CFG_game_steps"] = "<steps><step><id>1</id><andLogic>0</andLogic><gameEvents>" +
                                   std::string(kClickDoor) +
                                   "</gameEvents></step><step><id>2</id><andLogic>0</andLogic><gameEvents>" +
                                   kClickDoor +
                                   "</gameEvents></step><step><id>3</id><andLogic>0</andLogic><gameActions>" +
                                   setDoor(3) + "</gameActions></step></steps>";
    start();
    TiXmlElement saved("x");
    steps->saveState(&saved); // at step 1, nothing fired
    steps->findStep(1)->mLists.events[0]->setTriggered(true);
    frame();
    ASSERT_EQ(steps->getCurrentStep(), steps->findStep(2));
    steps->findStep(2)->mLists.events[0]->setTriggered(true);

    steps->loadState(&saved);
    ASSERT_EQ(steps->getCurrentStep(), steps->findStep(1));
    steps->findStep(1)->mLists.events[0]->setTriggered(true);
    frame();
    frame();
    EXPECT_EQ(steps->getCurrentStep(), steps->findStep(2));
    EXPECT_FALSE(steps->findStep(2)->mLists.events[0]->isTriggered());
    EXPECT_NE(door(), 3);
}

// Steps saved into a player's files: full saves and the journals the
// writer writes, read back as a continued game reads them.
class StepSavingTest : public ProgressionTest {
protected:
    void SetUp() override
    {
        ProgressionTest::SetUp();
        // 1 needs the door's click and the gate's; 2 sets the door.
        files.text["PAS_hall"] =
            adventureScene("hall", 10, "SCN_hall",
                           "<item><id>door</id><visible>1</visible><enabled>1</enabled></item>"
                           "<item><id>gate</id><visible>1</visible><enabled>1</enabled></item>");
        files.text["SCN_hall"] =
            "<scene><objects>" + boxObject("door", 100, 300) + boxObject("gate", 300, 300) + "</objects></scene>";
        files.text["CFG_game_steps"] = "<steps><step><id>1</id><andLogic>1</andLogic><gameEvents>" +
                                       std::string(kClickDoor) +
                                       "<itemMouseClick><itemId>gate</itemId></itemMouseClick></gameEvents></step>"
                                       "<step><id>2</id><andLogic>0</andLogic><gameActions>" +
                                       setDoor(2) + "</gameActions></step></steps>";
        ASSERT_TRUE(PAProfileManager::instance()->init(kSaveFolder, "Varnhold/Steps/debug", "", false));
        ASSERT_NE(PAProfileManager::instance()->createProfile("Stepper"), nullptr);
        start();
        manager->setSaveStateEnabled(true);
        saving = manager->getSavingManager();
        saving->setClock([this] { return now; });
        manager->requestGameSave(false, false); // the full save
        frame();
        saving->setSavingEnabled(true);
        frame();
    }
    void TearDown() override
    {
        ProgressionTest::TearDown();
        stopProfiles();
    }
    void load()
    {
        manager->requestGameLoad(false);
        frame();
    }
    // A journal asked for, its turn come, and on disk.
    void pass()
    {
        ASSERT_TRUE(journalPass(saving, &now, [this] { frame(); }));
        ASSERT_EQ(saving->getJournalsWritten(), saving->getJournalsBuilt());
    }
    // What a new run of the game starts from: no event has fired.
    void newRun()
    {
        for (GameEventReceiver* event : steps->findStep(1)->mLists.events)
            event->clearTriggered();
    }
    GameEventReceiver* event(std::size_t i) { return steps->findStep(1)->mLists.events[i]; }

    static constexpr const char* kSaveFolder = "Varnhold/Steps/save";
    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    PASavingManager* saving = nullptr;
    PASavingManager::Clock::time_point now{};
};

// A step that needs both its events, one fired before the save (a padlock
// opened, which never fires again): the continued game has it fired, so
// the other completes the step, whether the game comes from the journal
// written after the event (a game killed then) or from a full save. A step
// completed before a journal is the continued game's step.
TEST_F(StepSavingTest, AnAndStepHalfFiredBeforeASaveCompletesInTheContinuedGame)
{
    ASSERT_EQ(steps->getCurrentStep(), steps->findStep(1));
    {
        SCOPED_TRACE("from the journal");
        event(0)->setTriggered(true);
        frame();
        pass();
        newRun();
        load(); // the journal replayed over the full save, and folded into a new one
        EXPECT_EQ(steps->getCurrentStep(), steps->findStep(1));
        EXPECT_TRUE(event(0)->isTriggered());
        EXPECT_FALSE(event(1)->isTriggered());
        event(1)->setTriggered(true);
        frame();
        EXPECT_EQ(steps->getCurrentStep(), steps->findStep(2));
    }
    {
        SCOPED_TRACE("from the full save");
        newRun();
        load(); // the fold's full save: no journal since
        EXPECT_EQ(steps->getCurrentStep(), steps->findStep(1));
        EXPECT_TRUE(event(0)->isTriggered());
        event(1)->setTriggered(true);
        frame();
        EXPECT_EQ(steps->getCurrentStep(), steps->findStep(2));
        frame();
        EXPECT_EQ(door(), 2);
    }
    {
        SCOPED_TRACE("completed before the journal");
        pass();
        newRun();
        load();
        EXPECT_EQ(steps->getCurrentStep(), steps->findStep(2));
        EXPECT_FALSE(event(0)->isReceiving());
        EXPECT_EQ(door(), 2);
    }
}

class RuleTest : public ProgressionTest {
protected:
    void SetUp() override
    {
        ProgressionTest::SetUp();
        files.text["CFG_game_rules"] =
            "<rules>"
            "<rule><id>any</id><enabled>1</enabled><gameActions>" + incDoor() + "</gameActions>"
            "<gameEvents>" + std::string(kClickDoor) + "</gameEvents></rule>"
            "<rule><id>all</id><enabled>1</enabled><andLogic>1</andLogic><gameActions>" + setDoor(100) +
            "</gameActions><gameEvents>" + kClickDoor + kClickDoor + "</gameEvents></rule>"
            "<rule><id>empty</id><andLogic>1</andLogic><gameActions>" + incDoor() + "</gameActions></rule>"
            "<rule><id>any</id><enabled>1</enabled><gameActions>" + setDoor(-1) + "</gameActions></rule>"
            "<rule><id>xq</id><XQ>1</XQ><enabled>1</enabled><andLogic>1</andLogic>"
            "<gameEvents>" + kClickDoor + kClickDoor + "</gameEvents></rule>"
            "</rules>";
        start();
        manager->setSaveStateEnabled(true);
        saving = manager->getSavingManager();
        saving->clearChangedRules();
    }
    PARule* rule(const char* id) { return rules->findRule(id); }
    GameEventReceiver* event(const char* id, std::size_t i) { return rule(id)->mLists.events[i]; }

    PASavingManager* saving = nullptr;
};

TEST_F(RuleTest, AnAnyRuleFiresOnTheRisingEdgeAndReachesTheJournal)
{
    EXPECT_EQ(rules->getRuleCount(), 4u); // the second "any" dropped
    EXPECT_TRUE(event("any", 0)->isReceiving());
    EXPECT_FALSE(rule("empty")->mLists.actions.empty());
    event("any", 0)->setTriggered(true);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(door(), 1); // fired once while the event stays triggered
    EXPECT_FALSE(rule("any")->mCanRunActions);
    // The disarmed state is journaled, so a journaled load cannot re-arm it.
    EXPECT_EQ(saving->changedRules().count("any"), 1u);
    saving->clearChangedRules();
    frame();
    EXPECT_EQ(saving->changedRules().count("any"), 0u); // nothing changed

    event("any", 0)->clearTriggered();
    frame(); // re-armed
    EXPECT_TRUE(rule("any")->mCanRunActions);
    EXPECT_EQ(saving->changedRules().count("any"), 1u);
    event("any", 0)->setTriggered(true);
    frame();
    frame();
    EXPECT_EQ(door(), 2);
}

TEST_F(RuleTest, AllRulesNeedEveryEventAndDisabledRulesAreFrozen)
{
    event("all", 0)->setTriggered(true);
    frame();
    EXPECT_EQ(door(), 0);
    EXPECT_EQ(saving->changedRules().count("all"), 1u); // partly triggered
    // The other edition's rule is never recorded by evaluation.
    event("xq", 0)->setTriggered(true);
    frame();
    EXPECT_EQ(saving->changedRules().count("xq"), 0u);

    rule("all")->setEnabled(false);
    EXPECT_FALSE(event("all", 0)->isReceiving());
    event("all", 1)->setTriggered(true);
    frame();
    EXPECT_EQ(door(), 0); // not evaluated while disabled
    EXPECT_TRUE(rule("all")->mCanRunActions);
    rule("all")->setEnabled(true);
    frame();
    frame();
    EXPECT_EQ(door(), 100);

    // Without events an all-mode rule fires once on being enabled.
    rule("empty")->setEnabled(true);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(door(), 101);
}

TEST_F(RuleTest, SavedRulesRoundTripAndSkipTheOtherEdition)
{
    event("any", 0)->setTriggered(true);
    event("all", 1)->setTriggered(true);
    frame();
    TiXmlElement saved("x");
    rules->saveState(&saved);
    EXPECT_STREQ(saved.Value(), "ruleManager");
    std::string ids;
    for (TiXmlElement* e = saved.FirstChildElement("rules")->FirstChildElement(); e; e = e->NextSiblingElement())
        ids += std::string(e->FirstChildElement("id")->GetText()) + " ";
    EXPECT_EQ(ids, "all any empty "); // no extended-edition rule
    TiXmlElement* any = saved.FirstChildElement("rules")->FirstChildElement("rule")->NextSiblingElement();
    EXPECT_EQ(any->FirstChildElement("canRunActions"), nullptr); // false: not written
    EXPECT_STREQ(any->FirstChildElement("enabled")->GetText(), "1");

    // Change everything, then load the saved form back.
    rule("all")->setEnabled(false);
    event("any", 0)->clearTriggered();
    event("all", 1)->clearTriggered();
    frame();
    EXPECT_TRUE(rule("any")->mCanRunActions);
    TiXmlDocument document;
    document.Parse("<saveGame><rules><rule><id>nobody</id></rule></rules></saveGame>");
    document.RootElement()->FirstChildElement("rules")->InsertEndChild(*saved.FirstChildElement("rules")->FirstChildElement());
    document.RootElement()->FirstChildElement("rules")->InsertEndChild(*any);
    rules->loadState(document.RootElement());
    EXPECT_TRUE(rule("all")->mEnabled);
    EXPECT_FALSE(rule("any")->mCanRunActions);
    EXPECT_TRUE(event("any", 0)->isTriggered());
    EXPECT_TRUE(event("all", 1)->isTriggered());
    EXPECT_FALSE(event("all", 0)->isTriggered());
    const int before = door();
    frame();
    EXPECT_EQ(door(), before); // still disarmed: the fired rule does not fire again
}

} // namespace

namespace {

std::string gCalled;
void recordCall(const char* parameter) { gCalled += parameter != nullptr ? parameter : "<null>"; }

TEST_F(RuleTest, SetRulePropertyReArmsAndSwitchesRulesAndCallbacksReachTheGame)
{
    auto run = [this](const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
        ASSERT_NE(action, nullptr);
        action->trigger();
        GameActionPool::instance()->release(action->getName(), action);
        frame();
    };
    event("any", 0)->setTriggered(true);
    frame();
    frame();
    EXPECT_EQ(door(), 1);
    // Without "reset" the events are left alone: still disarmed.
    run("<setRuleProperty><ruleId>any</ruleId><enabled>1</enabled></setRuleProperty>");
    EXPECT_TRUE(event("any", 0)->isTriggered());
    run("<setRuleProperty><ruleId>any</ruleId><reset>1</reset></setRuleProperty>");
    EXPECT_FALSE(event("any", 0)->isTriggered());
    frame(); // re-armed; the next trigger fires again
    event("any", 0)->setTriggered(true);
    frame();
    frame();
    EXPECT_EQ(door(), 2);

    run("<setRuleProperty><ruleId>any</ruleId><enabled>0</enabled></setRuleProperty>");
    EXPECT_FALSE(rule("any")->mEnabled);
    EXPECT_FALSE(event("any", 0)->isReceiving());
    takeLogLines();
    run("<setRuleProperty><ruleId>nobody</ruleId><enabled>1</enabled></setRuleProperty>");
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Rule not found, setRuleProperty skipped, rule: nobody"));

    gCalled.clear();
    CallbackManager::instance()->registerCallback("record", &recordCall);
    run("<callback><callbackId>record</callbackId><parameters>a b</parameters></callback>");
    EXPECT_EQ(gCalled, "a b");
}

} // namespace
