// Objective lists against the fixture game: order groups, the column
// layout, completing with and without removal, random completion, the
// registry and its saved state over repeated loads, a bad lines-per-column,
// the addRemoveObjective action, and changes while another thread saves.

#include "AdventureGame.h"
#include "EffectRegistry.h"
#include "GameAction.h"
#include "GameActionAddRemoveObjective.h"
#include "GameActionPool.h"
#include "InstallFixture.h"
#include "ObjectiveListManager.h"
#include "PAManager.h"
#include "PAObjectiveList.h"
#include "Scene.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

std::string printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.CStr();
}

// A list of two columns of three lines, 40 apart, that strikes completed
// objectives through; and one whose lines per column are refused.
const char* const kLists =
    "<pa-objective-list><id>goals</id><column-placeholder-list>col_a  col_b ghost</column-placeholder-list>"
    "<lines-per-column>3</lines-per-column><line-spacing>40</line-spacing>"
    "<remove-completed-objectives>0</remove-completed-objectives><strikethrough-sprite>SPR_grid"
    "</strikethrough-sprite><horizontal-alignment>left</horizontal-alignment>"
    "<objective-disappear-effect>EffectStrikeSized</objective-disappear-effect></pa-objective-list>"
    "<pa-objective-list><id>flat</id><column-placeholder-list>col_a</column-placeholder-list>"
    "<lines-per-column>0</lines-per-column></pa-objective-list>";

class ObjectiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.text["SCN_hall"] = std::string("<scene><objects>") + boxObject("lamp", 100, 100) +
                                 boxObject("chest", 300, 100) + boxObject("key", 500, 100) +
                                 boxObject("col_a", 100, 50) + boxObject("col_b", 400, 50) + kLists +
                                 "</objects></scene>";
        takeLogLines();
        manager = startAdventure(files);
        loadLines = takeLogLines();
        lists = manager->getObjectiveLists();
        goals = lists->getList("goals");
        ASSERT_NE(goals, nullptr);
    }
    void TearDown() override { stopAdventure(); }

    std::vector<std::string> ids() const
    {
        std::vector<std::string> result;
        for (const auto& objective : goals->getObjectives())
            result.push_back(objective.mId);
        return result;
    }
    Scene* hall() const { return SceneManager::instance()->findById("SCN_hall"); }
    static GameAction* action(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        GameAction* made = GameActionPool::instance()->acquire("addRemoveObjective");
        made->load(document.RootElement());
        return made;
    }
    static void run(const std::string& xml)
    {
        GameAction* made = action(xml);
        made->execute();
        EXPECT_TRUE(made->mFinished);
        GameActionPool::instance()->release(made->getName(), made);
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    ObjectiveListManager* lists = nullptr;
    PAObjectiveList* goals = nullptr;
    std::vector<std::string> loadLines;
};

TEST_F(ObjectiveTest, OrderGroupsStayDescendingAndANewOneGoesAfterItsGroup)
{
    goals->insertObjective("five", "K", "", 5, false);
    goals->insertObjective("three", "K", "", 3, false);
    goals->insertObjective("fourA", "K", "", 4, false);
    goals->insertObjective("fourB", "K", "", 4, false);
    goals->insertObjective("fourA", "other", "", 9, false); // a held id keeps the first
    EXPECT_EQ(ids(), (std::vector<std::string>{"five", "fourA", "fourB", "three"}));
    EXPECT_EQ(goals->addObjective("TXT_a", "", 0, false), "AUTO_ID_TXT_a0");
    EXPECT_EQ(goals->addObjective("TXT_a", "", 0, false), "AUTO_ID_TXT_a1");
}

// The saved records hold no order group: an objective added after a load
// goes after the restored ones, as it did in the game that was saved.
TEST_F(ObjectiveTest, AnObjectiveAddedAfterALoadGoesAfterTheRestoredOnes)
{
    goals->insertObjective("high", "K", "", 2, false);
    goals->insertObjective("low", "K", "", 1, false);
    TiXmlElement saved("objectiveList");
    goals->saveObjectives(&saved);
    goals->insertObjective("later", "K", "", 1, false);
    const std::vector<std::string> played = ids();
    goals->loadObjectives(&saved);
    goals->insertObjective("later", "K", "", 1, false);
    EXPECT_EQ(ids(), played);
}

TEST_F(ObjectiveTest, ObjectivesFillTheColumnsAndTheRestGoOffScreen)
{
    EXPECT_EQ(goals->getColumnPositions(), (std::vector<Vector2>{{100, 50}, {400, 50}})) << "ghost names nothing";
    EXPECT_FALSE(hall()->findObject("col_a")->isVisible());
    for (int i = 0; i < 7; ++i)
        goals->addObjective("TXT_goal", i == 0 ? "SPR_grid" : "", 0, false);
    const Vector2 expected[] = {{100, 50}, {100, 90}, {100, 130}, {400, 50}, {400, 90}, {400, 130}, {-1000, 0}};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(goals->getObjectives()[i].mText->getPosition(), expected[i]) << i;
    const auto& first = goals->getObjectives()[0];
    ASSERT_NE(first.mPicture, nullptr);
    EXPECT_EQ(first.mPicture->getIdString(), first.mId + "_sprite"); // one id per objective
    EXPECT_EQ(first.mPicture->getPosition(), expected[0]);
    EXPECT_EQ(first.mText->getLayer(), PAObjectiveList::kTextLayer);
    EXPECT_EQ(first.mPicture->getLayer(), PAObjectiveList::kPictureLayer);
    EXPECT_EQ(first.mText->getText(), std::string("<TXT_goal>"));
}

TEST_F(ObjectiveTest, CompletingStrikesThroughOrRemovesWhenForced)
{
    const std::string first = goals->addObjective("TXT_a", "", 0, false);
    const std::string second = goals->addObjective("TXT_b", "", 0, false);
    goals->completeObjective(second.c_str(), false, false);
    const PAObjectiveList::Objective* done = goals->findObjective(second.c_str());
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->mComplete);
    EXPECT_NEAR(done->mText->getAlpha(), 0.15f, 1.0f / 255.0f); // alpha is kept in 8 bits
    ASSERT_NE(done->mStrike, nullptr);
    EXPECT_EQ(done->mStrike->getIdString(), second + "_strike");
    EXPECT_EQ(done->mStrike->getPosition(), done->mText->getPosition());
    EXPECT_EQ(done->mStrike->getLayer(), PAObjectiveList::kStrikeLayer);
    goals->completeObjective("unknown", false, false); // nothing

    Text* text = goals->findObjective(first.c_str())->mText;
    goals->completeObjective(first.c_str(), false, true);
    EXPECT_EQ(goals->findObjective(first.c_str()), nullptr);
    EXPECT_FALSE(hall()->LayeredContainer<GraphicObject>::contains(text));
    EXPECT_EQ(goals->getObjectives()[0].mText->getPosition(), Vector2(100, 50)) << "laid out again";
}

// A list loaded where its objects are gone (their scene is not saved, or
// the game starts anew) makes them again from what each record shows; the
// objects of earlier objectives the save doesn't hold go.
TEST_F(ObjectiveTest, ALoadMakesAgainTheObjectsItsRecordsShowAndDropsTheRest)
{
    const std::string goal = goals->addObjective("TXT_goal", "SPR_grid", 0, false);
    const std::string done = goals->addObjective("TXT_done", "", 0, false);
    goals->completeObjective(done.c_str(), false, false);
    TiXmlElement saved("objectiveList");
    goals->saveObjectives(&saved);
    for (TiXmlElement* record = saved.FirstChildElement("objectives")->FirstChildElement("objective");
         record != nullptr; record = record->NextSiblingElement("objective"))
        for (const char* field : {"textObjId", "objectiveSpriteObjId", "strikeObjId"})
            if (TiXmlElement* id = record->FirstChildElement(field))
                id->Clear(); // as if their scene had not come back
    const std::string extra = goals->addObjective("TXT_extra", "", 0, false);
    Text* extraText = goals->findObjective(extra.c_str())->mText;
    Text* oldGoalText = goals->findObjective(goal.c_str())->mText;

    goals->loadObjectives(&saved);
    ASSERT_EQ(goals->getObjectives().size(), 2u);
    const PAObjectiveList::Objective* first = goals->findObjective(goal.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mText, nullptr);
    EXPECT_EQ(first->mText->getText(), std::string("<TXT_goal>"));
    EXPECT_EQ(first->mText->getPosition(), Vector2(100, 50));
    ASSERT_NE(first->mPicture, nullptr);
    EXPECT_EQ(first->mPicture->getIdString(), goal + "_sprite");
    const PAObjectiveList::Objective* second = goals->findObjective(done.c_str());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->mText, nullptr);
    EXPECT_NEAR(second->mText->getAlpha(), 0.15f, 1.0f / 255.0f);
    EXPECT_NE(second->mStrike, nullptr);
    EXPECT_FALSE(hall()->LayeredContainer<GraphicObject>::contains(extraText));
    EXPECT_FALSE(hall()->LayeredContainer<GraphicObject>::contains(oldGoalText));
    EXPECT_TRUE(hall()->LayeredContainer<GraphicObject>::contains(first->mText));
}

// Data names generated ids as a new game makes them ("AUTO_ID_<key>0"), so
// the counter goes with the loaded game: a second game in the same run (a
// new player) counts from 0 again, a continued one past the ids it holds.
TEST_F(ObjectiveTest, GeneratedIdsCountFromTheGameLoadedNotFromTheRun)
{
    goals->addObjective("TXT_a", "", 0, false);
    goals->addObjective("TXT_b", "", 0, false);
    goals->addObjective("TXT_c", "", 0, false);
    struct Case {
        const char* records; // inside "objectives"
        const char* next;    // the id the next "TXT_k" gets
    };
    const Case cases[] = {
        {"", "AUTO_ID_TXT_k0"},
        {"<objective><id>AUTO_ID_TXT_a0</id><textId>TXT_a</textId></objective>"
         "<objective><id>AUTO_ID_TXT_b1</id><textId>TXT_b</textId></objective>",
         "AUTO_ID_TXT_k2"},
        {"<objective><id>AUTO_ID_TXT_a7</id><textId>TXT_a</textId></objective>"
         "<objective><id>AUTO_ID_TXT_b1</id><textId>TXT_b</textId></objective>",
         "AUTO_ID_TXT_k8"},
        // Ids the data chose itself, or whose number is not the whole rest,
        // count nothing.
        {"<objective><id>lamp_goal</id><textId>TXT_a</textId></objective>"
         "<objective><id>AUTO_ID_TXT_a3x</id><textId>TXT_a</textId></objective>"
         "<objective><id>AUTO_ID_TXT_b9</id><textId>TXT_a</textId></objective>",
         "AUTO_ID_TXT_k0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        TiXmlDocument document;
        document.Parse((std::string("<objectiveList><id>goals</id><objectives>") + c.records +
                        "</objectives></objectiveList>")
                           .c_str());
        goals->loadObjectives(document.RootElement());
        EXPECT_EQ(goals->addObjective("TXT_k", "", 0, false), c.next);
    }
    goals->loadObjectives(nullptr);
    EXPECT_EQ(goals->addObjective("TXT_k", "", 0, false), "AUTO_ID_TXT_k0");
}

// The counter of generated ids after a load: past the larger of the saved
// counter (with the records, or with the list's own object when the load
// restored it) and every generated id among the records, as an
// uninterrupted game goes on; a record that does not say its text key
// still keeps its id from being made again. An id met again is logged.
TEST_F(ObjectiveTest, AfterALoadGeneratedIdsGoOnPastTheSavedCounterAndTheRecords)
{
    struct Case {
        const char* what;
        // Fills the saved records and, for a list object the load restores,
        // its saved definition.
        void (*play)(PAObjectiveList* list, TiXmlElement* saved, TiXmlElement* definition);
        const char* next; // the id the next "TXT_k" gets
    };
    const Case cases[] = {
        {"k0 and k1 added, k1 removed, saved",
         [](PAObjectiveList* list, TiXmlElement* saved, TiXmlElement*) {
             list->addObjective("TXT_k", "", 0, false);
             list->completeObjective(list->addObjective("TXT_k", "", 0, false).c_str(), false, true);
             list->saveObjectives(saved);
         },
         "AUTO_ID_TXT_k2"},
        {"a record without its text key",
         [](PAObjectiveList*, TiXmlElement* saved, TiXmlElement*) {
             TiXmlDocument document;
             document.Parse("<objectiveList><id>goals</id><objectives><objective><id>AUTO_ID_TXT_k0</id>"
                            "<complete>0</complete></objective></objectives></objectiveList>");
             *saved = *document.RootElement();
         },
         "AUTO_ID_TXT_k1"},
        {"records of the Part's form, the list's object saved with its counter",
         [](PAObjectiveList* list, TiXmlElement* saved, TiXmlElement* definition) {
             list->save(definition);
             definition->FirstChildElement("auto-id")->FirstChild()->SetValue("5");
             TiXmlDocument document;
             document.Parse("<objectiveList><id>goals</id><objectives><objective><id>AUTO_ID_TXT_a0</id>"
                            "<textId>TXT_a</textId></objective></objectives></objectiveList>");
             *saved = *document.RootElement();
         },
         "AUTO_ID_TXT_k5"},
        {"a saved counter below the records",
         [](PAObjectiveList*, TiXmlElement* saved, TiXmlElement*) {
             TiXmlDocument document;
             document.Parse("<objectiveList><id>goals</id><objectives><objective><id>AUTO_ID_TXT_a7</id>"
                            "<textId>TXT_a</textId></objective></objectives><auto-id>3</auto-id></objectiveList>");
             *saved = *document.RootElement();
         },
         "AUTO_ID_TXT_k8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goals->loadObjectives(nullptr); // a new game
        TiXmlElement saved("objectiveList");
        TiXmlElement definition("none");
        c.play(goals, &saved, &definition);
        goals->loadObjectives(nullptr); // the game left, as by a new run
        EXPECT_EQ(goals->getAutoId(), 0u);
        if (definition.FirstChild() != nullptr)
            goals->load(&definition); // as a load restores the list's saved object
        goals->loadObjectives(&saved);
        const std::size_t before = goals->getObjectives().size();
        const std::string next = goals->addObjective("TXT_k", "", 0, false);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(goals->getObjectives().size(), before + 1) << "the new objective is added";
    }

    goals->loadObjectives(nullptr);
    const std::string first = goals->addObjective("TXT_k", "", 0, false);
    takeLogLines();
    goals->insertObjective(first, "TXT_other", "", 0, false);
    EXPECT_EQ(goals->getObjectives().size(), 1u);
    EXPECT_TRUE(anyLineContains(takeLogLines(), "WARN - QOR_Logger - Objective id already in the list, the new "
                                                "objective is not added, list: goals, id: AUTO_ID_TXT_k0"));
}

// The strikes the list's effect was given, text and strike.
std::vector<std::pair<void*, void*>> gStruck;

qor::ActionGraph* recordStrike(const char*, EffectRegistry::Arguments* arguments)
{
    if (arguments != nullptr && arguments->size() >= 3)
        gStruck.emplace_back((*arguments)[1], (*arguments)[2]);
    return nullptr;
}

// A strike made again at a load is handed to the list's effect, which sizes
// it to its line as at the completion; one that came back with its scene
// keeps its size and is left alone.
TEST_F(ObjectiveTest, AStrikeMadeAgainAtALoadIsSizedByTheListsEffect)
{
    EffectRegistry::instance()->registerEffect("EffectStrikeSized", &recordStrike, EffectShape::ObjectiveDisappear);
    gStruck.clear();
    const std::string done = goals->addObjective("TXT_done", "", 0, false);
    goals->completeObjective(done.c_str(), false, false);
    ASSERT_EQ(gStruck.size(), 1u);
    TiXmlElement kept("objectiveList");
    goals->saveObjectives(&kept);
    TiXmlElement lost(kept);
    lost.FirstChildElement("objectives")->FirstChildElement("objective")->FirstChildElement("strikeObjId")->Clear();

    gStruck.clear();
    goals->loadObjectives(&kept);
    EXPECT_TRUE(gStruck.empty());

    goals->loadObjectives(&lost);
    const PAObjectiveList::Objective* loaded = goals->findObjective(done.c_str());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->mStrike, nullptr);
    ASSERT_EQ(gStruck.size(), 1u);
    EXPECT_EQ(gStruck[0].first, static_cast<void*>(loaded->mText));
    EXPECT_EQ(gStruck[0].second, static_cast<void*>(loaded->mStrike));
    EXPECT_EQ(loaded->mStrike->isVisible(), loaded->mText->isVisible());
}

// The list's effect is handed the list, the text and the strike: a name
// whose builder reads another list (an item's object and parameters) plays
// nothing, and one line names it, the list's element and its file.
TEST_F(ObjectiveTest, AListEffectThatReadsAnotherListPlaysNothing)
{
    EffectRegistry::destroyInstance();
    EffectRegistry::instance()->registerEffect("EffectStrikeSized", &recordStrike, EffectShape::SubjectWords);
    gStruck.clear();
    takeLogLines();
    const std::string done = goals->addObjective("TXT_done", "", 0, false);
    goals->completeObjective(done.c_str(), false, false);
    EXPECT_TRUE(gStruck.empty());
    const std::vector<std::string> errors = errorLines(takeLogLines());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("EffectStrikeSized, element: objective-disappear-effect, file: "), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("SCN_hall"), std::string::npos) << errors[0];
    EffectRegistry::destroyInstance();
}

TEST_F(ObjectiveTest, RandomCompletionRemovesThatManyOrAll)
{
    for (int i = 0; i < 4; ++i)
        goals->addObjective("TXT_r", "", 0, false);
    goals->completeRandomObjectives(2);
    EXPECT_EQ(goals->getObjectives().size(), 2u);
    goals->completeRandomObjectives(-1);
    EXPECT_TRUE(goals->getObjectives().empty());
    goals->completeRandomObjectives(3); // empty: nothing
    EXPECT_TRUE(goals->getObjectives().empty());
}

TEST_F(ObjectiveTest, RepeatedRegistrationAndLoadsLeaveNoDuplicates)
{
    goals->addObjective("TXT_a", "SPR_grid", 0, false);
    const std::string done = goals->addObjective("TXT_b", "", 0, false);
    goals->completeObjective(done.c_str(), false, false);
    goals->setVisible(true);
    lists->registerLists();
    lists->registerLists();
    EXPECT_EQ(goals->getColumnPositions().size(), 2u);
    EXPECT_EQ(lists->size(), 2u);

    TiXmlElement first("any");
    lists->saveState(&first);
    EXPECT_EQ(first.ValueStr(), "objectiveListManager");
    for (int round = 0; round < 3; ++round) {
        lists->loadState(&first);
        TiXmlElement again("any");
        lists->saveState(&again);
        EXPECT_EQ(printed(again), printed(first)) << round;
    }
    EXPECT_EQ(goals->getObjectives().size(), 2u);
    EXPECT_EQ(goals->getColumnPositions().size(), 2u);
    EXPECT_TRUE(goals->isListVisible());
    EXPECT_TRUE(goals->findObjective(done.c_str())->mComplete);
    EXPECT_NE(goals->findObjective(done.c_str())->mStrike, nullptr);
    // Objectives past the two columns still go off screen.
    for (int i = 0; i < 5; ++i)
        goals->addObjective("TXT_c", "", 0, false);
    EXPECT_EQ(goals->getObjectives()[6].mText->getPosition(), Vector2(-1000, 0));

    const char* saved = "<objectiveListManager><objectiveLists><objectiveList><id>nothing</id></objectiveList>"
                        "</objectiveLists></objectiveListManager>";
    TiXmlDocument document;
    document.Parse(saved);
    lists->loadState(document.RootElement());
    EXPECT_EQ(lists->size(), 0u) << "an unknown list is skipped";
    lists->loadState(nullptr);
    EXPECT_EQ(lists->size(), 0u);
}

TEST_F(ObjectiveTest, ALinesPerColumnBelowOneIsRefusedWithAWarning)
{
    EXPECT_TRUE(anyLineContains(loadLines, "Objective list's lines per column must be at least 1, value skipped, "
                                           "list: flat, value: 0"));
    PAObjectiveList* flat = lists->getList("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->getLinesPerColumn(), 1);
    flat->addObjective("TXT_a", "", 0, false);
    flat->addObjective("TXT_b", "", 0, false);
    EXPECT_EQ(flat->getObjectives()[1].mText->getPosition(), Vector2(-1000, 0));
}

// A negative spacing stacks the lines upwards from the placeholder.
TEST_F(ObjectiveTest, ANegativeLineSpacingStacksUpwards)
{
    TiXmlDocument document;
    document.Parse("<pa-objective-list><id>up</id><column-placeholder-list>col_b</column-placeholder-list>"
                   "<lines-per-column>3</lines-per-column><line-spacing>-30</line-spacing></pa-objective-list>");
    auto* up = new PAObjectiveList();
    up->load(document.RootElement());
    hall()->add(up, 0);
    up->bindPlaceholders();
    for (int i = 0; i < 3; ++i)
        up->addObjective("TXT_up", "", 0, false);
    const Vector2 expected[] = {{400, 50}, {400, 20}, {400, -10}};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(up->getObjectives()[i].mText->getPosition(), expected[i]) << i;
}

TEST_F(ObjectiveTest, TheActionAddsCompletesAndRemovesAndKeepsItsParameters)
{
    run("<addRemoveObjective><objectiveListId>goals</objectiveListId><id>TXT_key</id><textId>SPR_grid</textId>"
        "<orderGroup>2</orderGroup></addRemoveObjective>");
    ASSERT_EQ(ids(), std::vector<std::string>{"AUTO_ID_TXT_key0"});
    EXPECT_EQ(goals->getObjectives()[0].mText->getText(), std::string("<TXT_key>"));
    EXPECT_NE(goals->getObjectives()[0].mPicture, nullptr);
    run("<addRemoveObjective><objectiveListId>goals</objectiveListId><id>other</id></addRemoveObjective>");
    EXPECT_FALSE(goals->getObjectives()[0].mComplete);
    run("<addRemoveObjective><objectiveListId>goals</objectiveListId><id>AUTO_ID_TXT_key0</id>"
        "</addRemoveObjective>");
    EXPECT_TRUE(goals->getObjectives()[0].mComplete);
    run("<addRemoveObjective><objectiveListId>nowhere</objectiveListId><id>TXT_key</id><textId>SPR_grid</textId>"
        "</addRemoveObjective>");
    run("<addRemoveObjective><objectiveListId>goals</objectiveListId><removeRandom>-1</removeRandom>"
        "<id>TXT_key</id><textId>SPR_grid</textId></addRemoveObjective>");
    EXPECT_TRUE(goals->getObjectives().empty());

    GameAction* saved = action("<addRemoveObjective><objectiveListId>goals</objectiveListId><id>a</id>"
                               "<textId>b</textId><removeRandom>3</removeRandom><randomObjectivePosition>1"
                               "</randomObjectivePosition><orderGroup>-4</orderGroup></addRemoveObjective>");
    TiXmlElement element("addRemoveObjective");
    saved->save(&element);
    auto* restored = static_cast<GameActionAddRemoveObjective*>(action(printed(element)));
    EXPECT_EQ(restored->mObjectiveListId, "goals");
    EXPECT_EQ(restored->mId, "a");
    EXPECT_EQ(restored->mTextId, "b");
    EXPECT_EQ(restored->mRemoveRandom, 3);
    EXPECT_TRUE(restored->mRandomObjectivePosition);
    EXPECT_EQ(restored->mOrderGroup, -4);
    GameActionPool::instance()->release(saved->getName(), saved);
    GameActionPool::instance()->release(restored->getName(), restored);
}

// The save writer walks the lists under lock 2028 while the main thread
// adds, completes and removes objectives and shows and hides the list.
TEST_F(ObjectiveTest, ListsChangeWhileAnotherThreadSavesThem)
{
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread saver([&] {
        while (!stop.load()) {
            TiXmlElement element("objectiveListManager");
            lists->saveState(&element);
            saves.fetch_add(1);
        }
    });
    while (saves.load() == 0) // the saver is under way before the changes start
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        const std::string id = goals->addObjective("TXT_t", i % 3 == 0 ? "SPR_grid" : "", i % 4, i % 2 == 0);
        goals->setVisible(i % 2 == 0);
        if (i % 2 == 1)
            goals->completeObjective(id.c_str(), false, false);
        if (i % 5 == 4)
            goals->completeRandomObjectives(1);
        goals->setObjectiveText(id.c_str(), "changed");
    }
    const int before = saves.load();
    while (saves.load() < before + 2) // at least one whole save after the last change
        std::this_thread::yield();
    stop = true;
    saver.join();
    TiXmlElement element("objectiveListManager");
    lists->saveState(&element);
    int saved = 0;
    for (TiXmlElement* e = element.FirstChildElement("objectiveLists")->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement())
        if (std::string(e->FirstChildElement("id")->GetText()) == "goals")
            for (TiXmlElement* o = e->FirstChildElement("objectives")->FirstChildElement(); o != nullptr;
                 o = o->NextSiblingElement())
                ++saved;
    EXPECT_EQ(saved, static_cast<int>(goals->getObjectives().size()));
    EXPECT_EQ(goals->getObjectives().size(), 80u);
}

} // namespace
