// Scene, frame and widget receivers on the fixture game: entering scenes
// with and without an id and with a type filter, scene visibility, the
// frame manager's closed event, and button and slider receivers with the
// busy check and their switch kept across a load.

#include "AdventureGame.h"
#include "GUI/Button.h"
#include "GUI/ButtonClickEvent.h"
#include "GUI/SliderBar.h"
#include "GUI/SliderEvent.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "GameActionSetItemProperty.h"
#include "GameEventReceiver.h"
#include "InstallFixture.h"
#include "PAFrameManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PARule.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "RuleManager.h"
#include "Scene.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>

#include <string>

using namespace qor;
using namespace qor::pa;

namespace {

// The event XML goes in unescaped and is the sole content of gameEvents, so a rule built here with
// one event element can be read back through index 0 of its event list.
std::string rule(const std::string& id, const std::string& event, bool enabled = true)
{
    return "<rule><id>" + id + "</id><enabled>" + (enabled ? "1" : "0") + "</enabled><gameEvents>" + event +
           "</gameEvents></rule>";
}

// Each run of this action adds 1 to the lamp's state, which turns the state into a count of how
// often action lists really ran. Text in extra lands inside incItemProperty, after the state
// element.
std::string incLamp(const char* extra = "")
{
    return std::string("<gameActions><incItemProperty><itemId>lamp</itemId><state>1</state>") + extra +
           "</incItemProperty></gameActions>";
}

class SceneEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.text["PAS_cellar"] = adventureScene("cellar", 5, "SCN_cellar", "<item><id>clock</id></item>",
                                                  "<type>dark</type>");
        // The rules must be in files before startAdventure receives it. The typed rule asks for
        // the hall together with a type that only the cellar is given here, so its two conditions
        // are not met by one scene.
        files.text["CFG_game_rules"] =
            "<rules>" +
            rule("anyScene", "<enterScene><logicExpression>\"$sentScene$\" == \"cellar\"</logicExpression>" +
                                 incLamp() + "</enterScene>") +
            rule("typed", "<enterScene><sceneId>hall</sceneId><type>dark</type>" + incLamp() + "</enterScene>") +
            rule("hidden", "<sceneVisible><sceneId>hall</sceneId></sceneVisible>") +
            rule("closed", "<activeFrameClosed/>") +
            rule("button", "<buttonClicked><buttonId>go</buttonId>" + incLamp() + "</buttonClicked>") +
            rule("slider", "<sliderChanged><sliderId>volume</sliderId></sliderChanged>", false) + "</rules>";
        manager = startAdventure(files);
        scenes = manager->getSceneManager();
    }
    void TearDown() override { stopAdventure(); }
    // Relies on each rule holding one event, and dereferences the found rule unchecked, so the id
    // has to be one from SetUp.
    GameEventReceiver* event(const char* id) { return manager->getRuleManager()->findRule(id)->mLists.events[0]; }
    int lamp() { return scenes->findItem("lamp", false)->getState(); }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

TEST_F(SceneEventTest, EnteringScenesAndVisibility)
{
    // Discards what the start has logged, so the later search for the EnterScene line covers just
    // the two entries made below.
    takeLogLines();
    scenes->setSceneVisible("hall", true);
    EXPECT_FALSE(event("anyScene")->isTriggered()); // the condition names the cellar
    // The hall's type is not "dark": counts as happened, runs nothing.
    EXPECT_TRUE(event("typed")->isTriggered());
    EXPECT_FALSE(event("hidden")->isTriggered()); // shown, value absent means hidden
    scenes->setSceneVisible("cellar", true);
    EXPECT_TRUE(event("anyScene")->isTriggered());
    std::vector<std::string> lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "Received Event EnterScene, executing Game Actions"));
    // Triggering is visible at once, but the queued actions need the manager's updates to run. Had
    // the typed rule run its list for the hall too, the lamp would read 2 instead of 1.
    manager->update(0.016f);
    manager->update(0.016f);
    EXPECT_EQ(lamp(), 1); // only the cellar's entry ran its actions

    // The hidden rule names no visible value, so hiding the hall is what triggers it; showing the
    // same scene above did not.
    scenes->setSceneVisible("hall", false);
    EXPECT_TRUE(event("hidden")->isTriggered());
    EXPECT_TRUE(anyLineContains(takeLogLines(), "QOR_Logger.SceneVisible.EventParameters - visible: 0"));

    EXPECT_FALSE(event("closed")->isTriggered());
    manager->getFrameManager()->raiseFrameClosedEvent();
    EXPECT_TRUE(event("closed")->isTriggered());
}

TEST_F(SceneEventTest, WidgetsRespectTheBusyLayerAndKeepTheirSwitchAcrossALoad)
{
    // The ids have to equal the buttonId and sliderId of the rules, and are set before the
    // receivers subscribe, since that is how a receiver and its widget are matched.
    auto* button = new gui::Button("none", nullptr);
    button->setId("go");
    auto* slider = new gui::SliderBar();
    slider->setId("volume");
    Scene* hall = scenes->getScene("hall")->getEngineScene();
    hall->add(button, 0);
    hall->add(slider, 0);
    // The widgets came after activation: a load subscribes again.
    event("button")->onGameLoaded();
    event("slider")->onGameLoaded();
    EXPECT_TRUE(event("button")->isReceiving());
    EXPECT_FALSE(event("slider")->isReceiving()); // its rule is disabled: it stays silent

    gui::ButtonClickEvent click;
    gui::SliderEvent slide;
    slider->dispatch(slide);
    EXPECT_FALSE(event("slider")->isTriggered());

    // An action marked as running and left in the queue makes the action manager busy. No update
    // happens while it waits, so the state holds until clear() below.
    auto* waiting = static_cast<GameActionSetItemProperty*>(GameActionPool::instance()->acquire("setItemProperty"));
    waiting->mRunning = true;
    manager->getGameActionManager()->append(waiting);
    button->dispatch(click);
    EXPECT_FALSE(event("button")->isTriggered()); // busy: ignored
    manager->getGameActionManager()->clear();
    button->dispatch(click);
    EXPECT_TRUE(event("button")->isTriggered());
    // A count of 1 shows that the click made while busy was dropped and not stored for later: with
    // a stored click the lamp would reach 2.
    manager->update(0.016f);
    EXPECT_EQ(lamp(), 1);

    // Enabling the rule is enough for its receiver to react. There is no second onGameLoaded(), so
    // the subscription made during the load has to have survived while the receiver was silent.
    manager->getRuleManager()->findRule("slider")->setEnabled(true);
    slider->dispatch(slide);
    EXPECT_TRUE(event("slider")->isTriggered());
}

} // namespace
