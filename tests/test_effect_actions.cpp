// The effect and scene-link actions on the fixture game: a playEffect starts
// a run named after the effect and its item with the item's object and the
// parameters, a blocking one holds its queue until the run ends, stopEffect
// removes runs, and linkScene hides one scene before showing another.

#include "ActionFactory.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "ActionWait.h"
#include "AdventureGame.h"
#include "EffectRegistry.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "GameActionPlayEffect.h"
#include "InstallFixture.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Drives effect, scene-link and sound actions through the game's action queue and checks what they
// start, hold up and save. A test effect named Hold records each start as a Play and then waits,
// so a test can see which runs began and decides itself when they end. Actions are parsed from XML
// and queued by trigger(), and they take effect in a later manager->update(). The object is a bare
// pointer because its meaning depends on the action: an item's graphic object for playEffect, a
// scene id string for linkScene.
struct Play {
    std::string runName;
    void* object;
    std::string parameters;
};
// A global, because the effect is registered as a plain function that cannot carry a reference to
// the test.
std::vector<Play> gPlays;

// A run that waits until it is stopped.
ActionGraph* buildHold(const char* runName, EffectRegistry::Arguments* arguments)
{
    // Argument 0 must be present, while the parameters are optional and recorded as empty when
    // absent. The text is copied, so the record stays valid after the arguments are gone.
    gPlays.push_back({runName, arguments->at(0), arguments->size() > 1 ? static_cast<const char*>(arguments->at(1)) : ""});
    auto* graph = new ActionGraph();
    auto* wait = ActionFactory::instance()->create<ActionWait>();
    // Far longer than the handful of 0.016 updates a test makes, so the run does not end by itself
    // in the middle of a check.
    wait->setup(1000.0f);
    graph->connectToRoot(graph->addNextNode(wait));
    return graph;
}

class EffectActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Plays left by the previous test would spoil the counts.
        gPlays.clear();
        // Records whatever it is given: the playEffect and linkScene cases both play it.
        EffectRegistry::instance()->registerEffect("Hold", &buildHold, EffectShape::None);
        manager = startAdventure(files);
        queues = manager->getGameActionManager();
    }
    void TearDown() override
    {
        // Hold runs are often still waiting at the end of a test, so they are dropped before the
        // game they were started on is shut down.
        ActionManager::instance()->clear();
        stopAdventure();
    }
    // Triggering puts the action on its queue, so a test must call manager->update() before
    // looking for results. The loaded action goes back to the pool under its name right after
    // triggering.
    void trigger(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
        // A failed ASSERT leaves this helper but not the calling test, and it needs a function
        // that returns void.
        ASSERT_NE(action, nullptr) << xml;
        action->trigger();
        GameActionPool::instance()->release(action->getName(), action);
    }
    PAItem* item(const char* id) { return manager->getSceneManager()->findItem(id, false); }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    GameActionManager* queues = nullptr;
};

// Both actions wait in the same queue, so the lamp's state tells whether the queue has moved on: 0
// while the effect blocks it, 7 once the next action has run.
TEST_F(EffectActionTest, ABlockingPlayEffectHoldsItsQueueUntilTheRunEnds)
{
    trigger("<playEffect><itemId>lamp</itemId><effectId>Hold</effectId><parameters>1 2 x</parameters>"
            "<blockActionQueue>1</blockActionQueue></playEffect>");
    trigger("<setItemProperty><itemId>lamp</itemId><state>7</state></setItemProperty>");
    // Empties the collected lines, so the check further down sees what this update logged.
    takeLogLines();
    manager->update(0.016f);
    ASSERT_EQ(gPlays.size(), 1u);
    // The run name is the effect id followed directly by the item id.
    EXPECT_EQ(gPlays[0].runName, "Holdlamp");
    EXPECT_EQ(gPlays[0].object, item("lamp")->peekGraphicObject());
    EXPECT_EQ(gPlays[0].parameters, "1 2 x");
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Executing Action PlayEffect"));
    for (int i = 0; i < 3; ++i)
        manager->update(0.016f);
    EXPECT_TRUE(queues->isLayerBusy(2));
    EXPECT_EQ(item("lamp")->getState(), 0); // held behind the effect

    trigger("<stopEffect><itemId>lamp</itemId><effectId>Hold</effectId></stopEffect>"); // queued behind: no help
    manager->update(0.016f);
    EXPECT_TRUE(queues->isLayerBusy(2));
    // Stops the run directly in the registry. The queued stopEffect cannot do it, since it waits
    // behind the very action it would release.
    EffectRegistry::instance()->stopEffect("Hold", "lamp");
    manager->update(0.016f); // the run is gone: the wait ends, the next action runs
    manager->update(0.016f);
    EXPECT_EQ(item("lamp")->getState(), 7);
}

// A game saved while a blocking playEffect holds its queue comes back with
// the queue still held by that run (the saved game brings the run back too):
// what follows waits until the run ends, whether it was aimed at an item or
// inherited its item from the event that queued it.
TEST_F(EffectActionTest, ABlockingPlayEffectSavedWhileItsRunPlaysStillHoldsTheLoadedQueue)
{
    // The item comes either from the action's own XML or from the inherited id, and the wait has
    // to find the run "Holdlamp" again in both cases.
    const struct {
        const char* target;
        const char* inherited;
    } cases[] = {{"<itemId>lamp</itemId>", ""}, {"", "lamp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + c.inherited);
        // The previous case left the lamp at 7, which would make the check for 0 fail.
        item("lamp")->setState(0);
        TiXmlDocument document;
        document.Parse((std::string("<playEffect>") + c.target +
                        "<effectId>Hold</effectId><blockActionQueue>1</blockActionQueue></playEffect>")
                           .c_str());
        GameAction* play = GameActionPool::instance()->loadAction(document.RootElement());
        ASSERT_NE(play, nullptr);
        // Set by hand in place of the event. This is why the action is appended directly instead
        // of going through trigger(), which offers no chance to change it between loading and
        // queueing.
        play->mInheritItemId = c.inherited;
        queues->append(play);
        trigger("<setItemProperty><itemId>lamp</itemId><state>7</state></setItemProperty>");
        manager->update(0.016f);
        ASSERT_TRUE(queues->isLayerBusy(2));

        TiXmlElement saved("gameActionManager");
        queues->save(&saved);
        // Loads into the same manager while the run is still alive in the registry, which stands
        // for the run that a saved game brings back.
        queues->load(&saved);
        for (int i = 0; i < 3; ++i)
            manager->update(0.016f);
        EXPECT_TRUE(queues->isLayerBusy(2));
        EXPECT_EQ(item("lamp")->getState(), 0) << "held behind the loaded effect";
        // Loading must restore the waiting state as well. An action loaded as not yet started
        // would play again and make this 2.
        EXPECT_EQ(gPlays.size(), 1u) << "the loaded action waits; it does not play again";
        EffectRegistry::instance()->stopEffect("Hold", "lamp");
        manager->update(0.016f);
        manager->update(0.016f);
        EXPECT_FALSE(queues->isLayerBusy(2));
        EXPECT_EQ(item("lamp")->getState(), 7);
        gPlays.clear();
    }
}

// The list of runs shows how targets are chosen. With both an item id and tags the item id wins.
// Tags are split at spaces, the doubled space adds no empty tag, and chest is played twice because
// hits are not reduced to distinct items.
TEST_F(EffectActionTest, TargetsTagsAndStops)
{
    const struct {
        const char* xml;
        std::vector<std::string> runs;
    } cases[] = {
        {"<playEffect><itemId>chest</itemId><tags>light</tags><effectId>Hold</effectId></playEffect>", {"Holdchest"}},
        {"<playEffect><tags>light  Box</tags><effectId>Hold</effectId></playEffect>",
         {"Holdlamp", "Holdchest", "Holdchest"}},
        {"<playEffect><itemId>nobody</itemId><effectId>Hold</effectId><blockActionQueue>1</blockActionQueue>"
         "</playEffect>",
         {}},
        {"<playEffect><itemId>lamp</itemId><effectId>Unknown</effectId></playEffect>", {}},
    };
    for (const auto& c : cases) {
        gPlays.clear();
        trigger(c.xml);
        manager->update(0.016f);
        std::vector<std::string> runs;
        for (const Play& play : gPlays)
            runs.push_back(play.runName);
        EXPECT_EQ(runs, c.runs) << c.xml;
        // This matters most for the blocking action aimed at "nobody": it started no run, so
        // waiting for one would hold the queue for good.
        EXPECT_FALSE(queues->isLayerBusy(2)) << c.xml; // no run to wait for
    }
    // The runs started by the cases above are still waiting, and the stops below work on them.
    EXPECT_TRUE(EffectRegistry::instance()->isEffectPlaying("Hold", "chest"));
    trigger("<stopEffect><tags>Box</tags><effectId>Hold</effectId><finish>1</finish></stopEffect>");
    trigger("<stopEffect><itemId>ghost</itemId><effectId>Hold</effectId></stopEffect>"); // no such run
    manager->update(0.016f);
    manager->update(0.016f);
    ActionManager::instance()->update(0.016f);
    EXPECT_FALSE(EffectRegistry::instance()->isEffectPlaying("Hold", "chest"));
    // The lamp's run survives, so stopping by tag reaches the tagged items and not everything that
    // plays the same effect.
    EXPECT_TRUE(EffectRegistry::instance()->isEffectPlaying("Hold", "lamp"));
}

// Without an effect the action switches the scenes itself. With one, it leaves the switch to the
// effect's run.
TEST_F(EffectActionTest, LinkSceneHidesOneSceneAndShowsAnotherModal)
{
    PASceneManager* scenes = manager->getSceneManager();
    scenes->setSceneVisible("hall", true);
    scenes->setSceneEnabled("hall", true);
    takeLogLines();
    trigger("<linkScene><sceneIdHide>hall</sceneIdHide><sceneIdShow>cellar</sceneIdShow><showModal>1</showModal>"
            "</linkScene>");
    // An unknown scene must be logged and passed over without blocking what follows.
    trigger("<linkScene><sceneIdHide>nowhere</sceneIdHide></linkScene>");
    manager->update(0.016f);
    manager->update(0.016f);
    PAScene* hall = scenes->getScene("hall");
    PAScene* cellar = scenes->getScene("cellar");
    EXPECT_FALSE(hall->getEngineScene()->isVisible());
    EXPECT_TRUE(cellar->getEngineScene()->isVisible());
    EXPECT_TRUE(cellar->getEngineScene()->isModal());
    EXPECT_FALSE(queues->isLayerBusy(2));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Linked scene not found, skipped, scene: nowhere"));

    // With an effect the transition does the link, under the effect's name twice.
    trigger("<linkScene><sceneIdHide>cellar</sceneIdHide><sceneIdShow>hall</sceneIdShow><effectId>Hold</effectId>"
            "<blockActionQueue>1</blockActionQueue></linkScene>");
    manager->update(0.016f);
    manager->update(0.016f);
    ASSERT_EQ(gPlays.size(), 1u);
    // The effect name takes the place the item id has for playEffect, so "Hold" comes out doubled.
    EXPECT_EQ(gPlays[0].runName, "HoldHold");
    // The object is the id of the scene to hide, passed as text.
    EXPECT_STREQ(static_cast<const char*>(gPlays[0].object), "cellar");
    // Hold merely waits and never switches scenes, so the cellar stays visible even though the
    // action has started.
    EXPECT_TRUE(cellar->getEngineScene()->isVisible());
    EXPECT_TRUE(queues->isLayerBusy(2));
    // The second argument is the effect name again, matching the doubled run name.
    EffectRegistry::instance()->stopEffect("Hold", "Hold");
    manager->update(0.016f);
    EXPECT_FALSE(queues->isLayerBusy(2));
}

} // namespace

namespace {

// The effect actions keep their targets, effect and own fields through a
// save, the shared part first.
TEST_F(EffectActionTest, EffectActionsSaveTheirFieldsInOrder)
{
    // Comparing whole lists checks the order as well as the values, and an unexpected extra child
    // would fail too.
    const struct {
        const char* xml;
        std::vector<std::string> children; // after the common ones, in order, with their text
    } cases[] = {
        {"<playEffect><itemId>lamp</itemId><effectId>Glow</effectId><parameters>a b</parameters>"
         "<blockActionQueue>1</blockActionQueue></playEffect>",
         {"effectId=Glow", "parameters=a b", "blockActionQueue=1"}},
        {"<stopEffect><tags>Box</tags><effectId>Hold</effectId><finish>1</finish></stopEffect>",
         {"effectId=Hold", "finish=1"}},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
        ASSERT_NE(action, nullptr) << c.xml;
        TiXmlElement saved(action->getName());
        action->save(&saved);
        std::vector<std::string> children;
        bool afterEffect = false;
        for (TiXmlElement* child = saved.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
            // Once effectId has been seen the flag stays set, so the shared children before it are
            // skipped and everything from there on is collected.
            afterEffect = afterEffect || std::string(child->Value()) == "effectId";
            // GetText() returns null for an element without text, which must not reach the string,
            // so it becomes empty.
            if (afterEffect)
                children.push_back(std::string(child->Value()) + "=" + (child->GetText() != nullptr ? child->GetText() : ""));
        }
        EXPECT_EQ(children, c.children) << c.xml;
        GameActionPool::instance()->release(action->getName(), action);
    }
}

// Group lists are cleaned while loading: "3  7 x" keeps 3 and 7, logs x, and is saved as "3 7".
TEST_F(EffectActionTest, SoundActionsReadTheirGroupsAndPlayOnlyWhatTheyMade)
{
    TiXmlDocument document;
    document.Parse("<soundSetGroupProperty><groups>3  7 x</groups><play>1</play><volume>0.5</volume>"
                   "</soundSetGroupProperty>");
    takeLogLines();
    GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Sound group is not a number, skipped: x"));
    TiXmlElement saved("soundSetGroupProperty");
    action->save(&saved);
    EXPECT_STREQ(saved.FirstChildElement("groups")->GetText(), "3 7");
    EXPECT_STREQ(saved.FirstChildElement("volume")->GetText(), "0.500");
    // The definition has no stop element, and the field is saved as -1 rather than left out or
    // written as 0.
    EXPECT_STREQ(saved.FirstChildElement("stop")->GetText(), "-1");
    GameActionPool::instance()->release(action->getName(), action);

    // No ids: nothing is created, so nothing is grouped, played or let go.
    trigger("<soundPlay><groups>3 7</groups></soundPlay>");
    manager->update(0.016f);
    const std::vector<std::string> lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "Executing Action SoundPlay"));
    EXPECT_TRUE(anyLineContains(lines, "soundPlay without soundId or soundSetId, nothing played"));
    // An action that created no sound has nothing to wait for and must leave its queue free.
    EXPECT_FALSE(queues->isLayerBusy(2));
}

} // namespace
