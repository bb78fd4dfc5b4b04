// The item copy, tag and animation actions against the fixture game: what
// each copies, removes, adds or plays, their targets, the lookups that find
// nothing (logged and skipped), and their saved form.

#include "AdventureGame.h"
#include "GameAction.h"
#include "GameActionPool.h"
#include "GameEventReceiver.h"
#include "GraphicObject.h"
#include "InstallFixture.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PARule.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "RuleManager.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "TagRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Starts the fixture game with one added rule and runs actions loaded from XML against its items.
// The tests rely on the fixture's lamp, key, chest and clock, of which only the clock is used as a
// sprite.
class ItemActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rule's event waits for an item tagged "gold" to reach state 5. The listener test
        // gives the key that tag and then that state.
        files.text["CFG_game_rules"] = "<rules><rule><id>gold</id><enabled>1</enabled><gameEvents><itemState>"
                                       "<tag>gold</tag><value>5</value></itemState></gameEvents></rule></rules>";
        manager = startAdventure(files);
    }
    void TearDown() override { stopAdventure(); }
    PAItem* item(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    TagRegistry* tags() { return manager->getTagRegistry(); }
    // The lookup fills the vector it is given, so a fresh one is used for each call.
    std::vector<std::string> tagsOf(const char* id)
    {
        std::vector<std::string> names;
        tags()->getTagsOfItem(item(id), names);
        return names;
    }

    // Loads the action from its element and executes it with the inherited id.
    static void run(const std::string& xml, const std::string& inherited = "")
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
        // A failed ASSERT leaves only this helper, not the calling test, which runs on with its
        // own checks.
        ASSERT_NE(action, nullptr) << xml;
        // Must be set before execute, since the action falls back on it where its element names no
        // item.
        action->mInheritItemId = inherited;
        action->execute();
        // These actions complete within a single execute, with no later update needed.
        EXPECT_TRUE(action->mFinished);
        // The action goes back to the pool under its own name and must not be used afterwards.
        GameActionPool::instance()->release(action->getName(), action);
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

TEST_F(ItemActionTest, CopyingXFromTheInheritedItemKeepsYAndQueuesBothItems)
{
    // Both values differ from the lamp's x of 100, so the test can see that x was copied and y was
    // kept.
    item("key")->setPosition(500, 250);
    manager->setSaveStateEnabled(true);
    // Empties the set of changed items just before the copy, so what is found in it afterwards
    // comes from the copy.
    PASavingManager::instance()->clearChangedItems();
    // No source is named, so the inherited lamp becomes the source.
    run("<copyItemProperty><destinationItemId>key</destinationItemId><x>1</x></copyItemProperty>", "lamp");
    const GraphicObject* key = item("key")->peekGraphicObject();
    EXPECT_FLOAT_EQ(key->getX(), 100.0f);
    EXPECT_FLOAT_EQ(key->getY(), 250.0f);
    const std::set<std::string> changed = PASavingManager::instance()->changedItems();
    // The source is expected in the set as well as the destination.
    EXPECT_EQ(changed.count("lamp"), 1u);
    EXPECT_EQ(changed.count("key"), 1u);
    manager->setSaveStateEnabled(false);
}

TEST_F(ItemActionTest, CopyingTheFlaggedPropertiesLeavesTheOthers)
{
    PAItem* chest = item("chest");
    // The chest gets values that the key does not have, so each flagged property visibly changes
    // the key.
    chest->setVisible(false);
    chest->setRotation(0.5f);
    chest->peekGraphicObject()->setAlpha(0.5f);
    PAItem* key = item("key");
    run("<copyItemProperty><sourceItemId>chest</sourceItemId><destinationItemId>key</destinationItemId>"
        "<visible>1</visible><locked>1</locked><rotation>1</rotation><alpha>1</alpha></copyItemProperty>");
    EXPECT_FALSE(key->isVisible());
    // Visibility is held by the item and by its graphic object, and the copy must reach both.
    EXPECT_FALSE(key->peekGraphicObject()->isVisible());
    EXPECT_TRUE(key->isLocked());
    EXPECT_FLOAT_EQ(key->getRotation(), 0.5f);
    // The tolerance is one step of 255, since 0.5 falls between the steps 127 and 128.
    EXPECT_NEAR(key->peekGraphicObject()->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_TRUE(key->isPickable()); // not flagged: kept
    EXPECT_TRUE(key->isEnabled());

    run("<copyItemProperty><sourceItemId>chest</sourceItemId><pickable>1</pickable></copyItemProperty>", "key");
    EXPECT_FALSE(key->isPickable()); // the destination is the inherited item
}

TEST_F(ItemActionTest, CopyingFromOrToNothingIsLoggedAndChangesNothing)
{
    struct Case {
        const char* xml;
        const char* inherited;
        const char* logged;
    };
    // The first case names neither end: the inherited lamp cannot stand for both, so nothing is
    // copied. The second names a source that does not exist. In the third both items exist, but
    // the lamp has no frame to copy.
    const Case cases[] = {
        {"<copyItemProperty><visible>1</visible></copyItemProperty>", "lamp", "item not found, nothing copied"},
        {"<copyItemProperty><sourceItemId>ghost</sourceItemId><visible>1</visible></copyItemProperty>", "key",
         "item not found, nothing copied, source: ghost"},
        {"<copyItemProperty><sourceItemId>lamp</sourceItemId><frame>1</frame></copyItemProperty>", "key",
         "frame of an item that is not a sprite, skipped, item: lamp"},
    };
    for (const Case& c : cases) {
        // Drops the lines of earlier rounds, so a match can only come from this run.
        takeLogLines();
        run(c.xml, c.inherited);
        EXPECT_TRUE(anyLineContains(takeLogLines(), c.logged)) << c.xml;
        EXPECT_TRUE(item("key")->isVisible());
        EXPECT_TRUE(item("lamp")->isVisible());
    }
}

TEST_F(ItemActionTest, TagTargetsAreCollectedFirstAndRemovalComesBeforeAddition)
{
    // The chest carries both tags: collected twice, it and the lamp lose
    // "light" although they leave it during the same execution.
    run("<itemTag><tags>light Box</tags><tagRemove>light</tagRemove></itemTag>");
    // The tag's entry outlives its last item: it is still found, and is empty.
    EXPECT_TRUE(tags()->findTagEntry("light")->empty());
    EXPECT_EQ(tagsOf("chest"), std::vector<std::string>{"Box"});

    // The key starts without tags. Removing first and adding second leaves it with "gold"; the
    // other order would leave it with nothing.
    run("<itemTag><itemId>key</itemId><tagRemove>gold</tagRemove><tagAdd>gold</tagAdd></itemTag>");
    EXPECT_EQ(tagsOf("key"), std::vector<std::string>{"gold"});

    // The % in the mask stands for the inherited id, so this reaches the chest. All tags are
    // cleared before the new one is added, which leaves "solo" alone.
    run("<itemTag><itemIdMask>%</itemIdMask><removeAllTags>1</removeAllTags><tagAdd>solo</tagAdd></itemTag>", "chest");
    EXPECT_EQ(tagsOf("chest"), std::vector<std::string>{"solo"});

    takeLogLines();
    run("<itemTag><tags>nosuch</tags><tagAdd>solo</tagAdd></itemTag>");
    EXPECT_TRUE(anyLineContains(takeLogLines(), "Game action tag not found, tag: nosuch"));
}

TEST_F(ItemActionTest, AnAddedTagBringsItsListenersAndTheQueueRunsATriggeredCopy)
{
    TiXmlDocument document;
    document.Parse("<itemTag><tagAdd>gold</tagAdd></itemTag>");
    GameAction* prototype = GameActionPool::instance()->loadAction(document.RootElement());
    prototype->mInheritItemId = "key";
    // Triggering queues a copy of the action, so the prototype can be released before the queue
    // runs.
    prototype->trigger();
    GameActionPool::instance()->release(prototype->getName(), prototype);
    EXPECT_TRUE(tagsOf("key").empty()); // queued, not yet run
    // One update is enough to run the queued copy.
    manager->update(0.016f);
    EXPECT_EQ(tagsOf("key"), std::vector<std::string>{"gold"});

    // The tag's receiver now hears the key.
    item("key")->setState(5);
    // The key got its tag after the rule was loaded, so this holds only if adding a tag also
    // connects the item to the receivers of that tag.
    EXPECT_TRUE(manager->getRuleManager()->findRule("gold")->mLists.events[0]->isTriggered());
}

TEST_F(ItemActionTest, AnimationsPlayRestartAndStopAndItemsWithoutSpriteAreSkipped)
{
    Sprite* clock = item("clock")->getSprite();
    ASSERT_NE(clock, nullptr);
    SpriteAnimation tick;
    tick.fps = 10.0f;
    // Looping matters: four cells at 10 frames per second last 0.4 seconds, and without the loop
    // the clock could stop by itself.
    tick.flags = SpriteAnimation::kForward | SpriteAnimation::kLoop;
    tick.cells = {0, 1, 2, 3};
    clock->addAnimation(tick, "tick");
    // The same struct is changed and added again, so "tock" shares the speed and flags of "tick".
    tick.cells = {3, 2};
    clock->addAnimation(tick, "tock");

    run("<playItemAnimation><itemId>clock</itemId><animationId>tick</animationId></playItemAnimation>");
    EXPECT_TRUE(clock->isPlaying());
    EXPECT_STREQ(clock->getCurrentAnimationId(), "tick");
    // 0.25 seconds at 10 frames per second is two and a half cells, well past the first and short
    // of the loop's end at 0.4.
    clock->update(0.25f);
    EXPECT_GT(clock->getPlayIndex(), 0);

    run("<playItemAnimation><itemId>clock</itemId></playItemAnimation>"); // the current one, from its start
    EXPECT_TRUE(clock->isPlaying());
    EXPECT_EQ(clock->getPlayIndex(), 0);
    // The play index counts within the animation, while the frame is the cell shown. Both are 0
    // here because the first cell of "tick" is 0.
    EXPECT_EQ(clock->getFrame(), 0);

    // Stopping takes precedence over the animation id: "tock" is named but not started, and "tick"
    // stays the current one.
    run("<playItemAnimation><itemId>clock</itemId><animationId>tock</animationId><stopAnimation>1</stopAnimation>"
        "</playItemAnimation>");
    EXPECT_FALSE(clock->isPlaying());
    EXPECT_STREQ(clock->getCurrentAnimationId(), "tick");

    // By tag: the lamp and the chest are plain objects, the clock plays on.
    tags()->addItem("light", item("clock"));
    takeLogLines();
    run("<playItemAnimation><tags>light</tags><animationId>tock</animationId></playItemAnimation>");
    // Taken once and kept, because both checks below need the same lines.
    const std::vector<std::string> lines = takeLogLines();
    EXPECT_TRUE(anyLineContains(lines, "playItemAnimation on an item that is not a sprite, skipped, item: lamp"));
    EXPECT_TRUE(anyLineContains(lines, "playItemAnimation on an item that is not a sprite, skipped, item: chest"));
    // The clock was stopped before this run, so the skipped items did not keep the action from
    // reaching it.
    EXPECT_TRUE(clock->isPlaying());
    EXPECT_STREQ(clock->getCurrentAnimationId(), "tock");

    // A mask with nothing inherited names no item.
    clock->stop();
    run("<playItemAnimation><itemIdMask>%</itemIdMask></playItemAnimation>");
    EXPECT_FALSE(clock->isPlaying());
}

// Stream printing leaves out line breaks and indentation, so the result can be searched for a run
// of adjacent elements.
std::string printed(TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

TEST_F(ItemActionTest, SavedActionsReadBackTheSame)
{
    struct Case {
        const char* xml;
        const char* kept; // what the saved form must hold
    };
    // The saved form writes each property in a fixed order, with unset flags as 0 and empty texts
    // as empty elements. It is therefore longer than the input, and is compared with a fragment
    // rather than with the input.
    const Case cases[] = {
        {"<copyItemProperty><logicLayer>3</logicLayer><sourceItemId>a</sourceItemId><destinationItemId>b"
        "</destinationItemId><visible>1</visible><frame>1</frame><y>1</y><alpha>1</alpha></copyItemProperty>",
         "<sourceItemId>a</sourceItemId><destinationItemId>b</destinationItemId><visible>1</visible><enabled>0"
         "</enabled><locked>0</locked><frame>1</frame><rotation>0</rotation><x>0</x><y>1</y><pickable>0</pickable>"
         "<alpha>1</alpha>"},
        {"<itemTag><itemIdMask>x_%</itemIdMask><tags>r s</tags><tagRemove>r</tagRemove><tagAdd>t u</tagAdd>"
        "<removeAllTags>1</removeAllTags></itemTag>",
         "<itemId /><itemIdMask>x_%</itemIdMask><tags>r s</tags><tagRemove>r</tagRemove><tagAdd>t u</tagAdd>"
         "<removeAllTags>1</removeAllTags>"},
        {"<playItemAnimation><itemId>clock</itemId><animationId>tick</animationId><stopAnimation>1</stopAnimation>"
         "</playItemAnimation>",
         "<itemId>clock</itemId><animationId>tick</animationId><itemIdMask /><tags /><stopAnimation>1</stopAnimation>"},
    };
    for (const Case& c : cases) {
        const char* xml = c.xml;
        TiXmlDocument document;
        document.Parse(xml);
        GameActionPool* pool = GameActionPool::instance();
        GameAction* first = pool->loadAction(document.RootElement());
        ASSERT_NE(first, nullptr) << xml;
        // The element takes the action's name, because loadAction below has only this element to
        // tell which action to create.
        TiXmlElement saved(first->getName());
        first->save(&saved);
        GameAction* second = pool->loadAction(&saved);
        TiXmlElement again(second->getName());
        second->save(&again);
        EXPECT_NE(printed(saved).find(c.kept), std::string::npos) << printed(saved);
        // Saving, loading and saving again must give the same text, so a property that is written
        // but not read back shows up here.
        EXPECT_EQ(printed(saved), printed(again)) << xml;
        // Compared separately because the fragments do not include the layer. Only the first case
        // sets it, to 3.
        EXPECT_EQ(second->mLogicLayer, first->mLogicLayer);
        // Both actions came from the pool, so both are returned to it.
        pool->release(first->getName(), first);
        pool->release(second->getName(), second);
    }
}

} // namespace
