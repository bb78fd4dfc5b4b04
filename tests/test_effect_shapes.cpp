// Effects named by data get only the argument lists their builders read.
// Every effect the game registers is played as a game maker would: a
// <playEffect> read from a file, on an item of the fixture game (a plain
// object and a sprite), with no parameters, with numbers and with a word.
// Each play builds a graph or is refused with one error line; none crashes
// or trips a sanitizer. The other places where data names an effect (the
// message box's entry and leave effects, the scene link) refuse a builder
// that reads another list the same way.

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "EffectRegistry.h"
#include "GameAction.h"
#include "GameActionPool.h"
#include "GameRegistration.h"
#include "InstallFixture.h"
#include "MoveAndFadeEffects.h"
#include "MsgBoxLeaveListener.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "ScenePlatform.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Names that schedule nothing by design: they do nothing at all, or make
// their change at once while building.
const std::set<std::string> kNoGraphByDesign = {
    "EffectHintInit",          "EffectInventoryHide",        "EffectInventoryShow",
    "EffectQuickHideMainMenu", "EffectQuickShowMainMenu",    "EffectAntiSpamRefreshBlock",
    "EffectItemRotationToIconRotation",
};

std::vector<std::string> registeredNames()
{
    std::vector<std::string> names;
    const GameRegistration::Table<GameEffectEntry> table = GameRegistration::effectTable();
    for (const std::vector<GameEffectEntry>* part : {&table.listed, &table.extras})
        for (const GameEffectEntry& entry : *part)
            if (entry.builder != nullptr)
                names.emplace_back(entry.name);
    return names;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + (line.empty() || line.back() != '\n' ? "\n" : "");
    return text;
}

class EffectFromDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerActionLibrary();
        // A HUD item, which the message boxes and the HUD slide move.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            "<item><id>lamp</id><visible>1</visible><enabled>1</enabled></item>"
            "<item><id>hudbar</id><visible>1</visible><enabled>1</enabled><tags>" +
                std::string(MoveAndFadeEffects::kHudTag) + "</tags></item>");
        files.text["SCN_hall"] = "<scene><objects>" + boxObject("lamp", 100, 100) + boxObject("hudbar", 0, 0) +
                                 "<graphic-object><id>MSG_BOX</id><position>300 300</position><size>200 100</size>"
                                 "</graphic-object></objects></scene>";
        manager = startAdventure(files);
        GameRegistration::registerEffects();
        takeLogLines();
    }
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
        EffectRegistry::destroyInstance();
    }

    // Loads the action from a file of its own, as the game's loaders read
    // theirs, lets the queue run it and answers the file.
    std::string runFromFile(const std::string& xml)
    {
        const std::string file = files.files.writeText("actions.xml", xml);
        TiXmlDocument document(file.c_str());
        EXPECT_TRUE(document.LoadFile()) << file;
        GameAction* action = GameActionPool::instance()->loadAction(document.RootElement());
        EXPECT_NE(action, nullptr) << xml;
        if (action == nullptr)
            return file;
        action->trigger();
        GameActionPool::instance()->release(action->getName(), action);
        manager->update(0.016f);
        return file;
    }
    static void runAWhileAndClear()
    {
        for (int i = 0; i < 5; ++i)
            ActionManager::instance()->update(0.1f);
        ActionManager::instance()->clear();
        takeLogLines();
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
};

class EveryEffectFromDataTest : public EffectFromDataTest, public ::testing::WithParamInterface<std::string> {};

// The lamp is a plain graphic object, the clock a sprite.
TEST_P(EveryEffectFromDataTest, BuildsOrIsRefusedWithOneLine)
{
    const std::string& name = GetParam();
    const std::optional<EffectShape> shape = EffectRegistry::instance()->shapeOf(name.c_str());
    ASSERT_TRUE(shape.has_value());
    const bool takesAnItem = EffectRegistry::reads(*shape, EffectShape::SubjectWords);
    for (const char* itemId : {"lamp", "clock"})
        for (const char* parameters : {"", "1 2 3", "lantern"}) {
            SCOPED_TRACE(std::string(itemId) + " \"" + parameters + "\"");
            takeLogLines();
            const std::string file =
                runFromFile("<playEffect><itemId>" + std::string(itemId) + "</itemId><effectId>" + name +
                            "</effectId><parameters>" + parameters + "</parameters></playEffect>");
            const bool built = ActionManager::instance()->hasCategory((name + itemId).c_str());
            const std::vector<std::string> errors = errorLines(takeLogLines());
            if (!takesAnItem) {
                EXPECT_FALSE(built);
                ASSERT_EQ(errors.size(), 1u) << joined(errors);
                EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
                EXPECT_NE(errors[0].find("element: playEffect"), std::string::npos) << errors[0];
                EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
            } else if (kNoGraphByDesign.count(name) != 0) {
                EXPECT_FALSE(built);
                EXPECT_LE(errors.size(), 1u) << joined(errors);
            } else if (!built) {
                EXPECT_EQ(errors.size(), 1u) << joined(errors);
            }
            // What was built runs a while: its nodes act on what it was given.
            runAWhileAndClear();
        }
}

// The code may hand a builder no list or an empty one: no builder reads
// past the list's end (the sanitizers watch), and what it builds runs.
TEST_P(EveryEffectFromDataTest, AMissingOrEmptyListIsNeverReadPastItsEnd)
{
    const std::string& name = GetParam();
    EffectRegistry::Arguments empty;
    for (EffectRegistry::Arguments* arguments : {static_cast<EffectRegistry::Arguments*>(nullptr), &empty}) {
        SCOPED_TRACE(arguments == nullptr ? "no list" : "an empty list");
        takeLogLines();
        EffectRegistry::instance()->playEffect(name.c_str(), "short", true, arguments);
        runAWhileAndClear();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRegisteredName, EveryEffectFromDataTest, ::testing::ValuesIn(registeredNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Each place where data names an effect passes its own list: a builder that
// reads it plays, one that reads another list is refused with one line that
// names the effect, the element and the file.
TEST_F(EffectFromDataTest, EachDataPathPlaysOnlyWhatReadsItsList)
{
    const std::string msgBox = "<msgBox><frameId>MSG_BOX</frameId><textId>T</textId>";
    const struct {
        const char* path;
        std::string xml;
        const char* runName; // of a play that fits
        const char* element; // named when it does not
    } cases[] = {
        {"playEffect fits", "<playEffect><itemId>lamp</itemId><effectId>EffectMoveBy</effectId>"
                            "<parameters>10 0 1</parameters></playEffect>",
         "EffectMoveBylamp", nullptr},
        {"playEffect, a scene link", "<playEffect><itemId>lamp</itemId><effectId>EffectHideCloseUp</effectId>"
                                     "<parameters>1 2 3</parameters></playEffect>",
         nullptr, "playEffect"},
        {"msgBox entry fits", msgBox + "<entryEffectId>EffectMsgBoxShowOnly</entryEffectId></msgBox>",
         "EffectMsgBoxShowOnlymsgBoxEffect", nullptr},
        {"msgBox entry, an item's effect",
         msgBox + "<entryEffectId>EffectMoveBy</entryEffectId><entryEffectParam>10 0 1</entryEffectParam></msgBox>",
         nullptr, "msgBox entryEffectId"},
        {"linkScene fits", "<linkScene><sceneIdHide>cellar</sceneIdHide><sceneIdShow>hall</sceneIdShow>"
                           "<effectId>EffectSceneCrossFade</effectId></linkScene>",
         "EffectSceneCrossFadeEffectSceneCrossFade", nullptr},
        {"linkScene, an item's effect", "<linkScene><sceneIdHide>cellar</sceneIdHide><sceneIdShow>hall"
                                        "</sceneIdShow><effectId>EffectFadeObjectTo</effectId>"
                                        "<parameters>1 0</parameters></linkScene>",
         nullptr, "linkScene"},
        {"linkScene, a code list", "<linkScene><sceneIdHide>cellar</sceneIdHide><sceneIdShow>hall</sceneIdShow>"
                                   "<effectId>EffectPadlockShow</effectId></linkScene>",
         nullptr, "linkScene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = ActionManager::instance()->getCategoryCount();
        const std::string file = runFromFile(c.xml);
        const std::vector<std::string> errors = errorLines(takeLogLines());
        if (c.runName != nullptr) {
            EXPECT_TRUE(ActionManager::instance()->hasCategory(c.runName));
            EXPECT_TRUE(errors.empty()) << joined(errors);
        } else {
            EXPECT_EQ(ActionManager::instance()->getCategoryCount(), before);
            ASSERT_EQ(errors.size(), 1u) << joined(errors);
            EXPECT_NE(errors[0].find(std::string("element: ") + c.element + ", file: " + file), std::string::npos)
                << errors[0];
        }
        runAWhileAndClear();
    }
    // A box that finished at once plays its leave effect at the next press
    // in its scene, with the leave parameters.
    const struct {
        const char* effect;
        bool fits;
    } leaves[] = {{"EffectMsgBoxHideOnly", true}, {"EffectMoveBy", true}, {"EffectMsgBoxTutorialShow", false}};
    Scene* hall = manager->getSceneManager()->getScene("hall")->getEngineScene();
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.effect);
        MsgBoxLeaveListener listener("MSG_BOX", "", leave.effect, "10 0 1", "boxes.xml");
        ASSERT_TRUE(listener.listenOn(hall));
        takeLogLines();
        MsgBoxLeaveListener::onScenePress(&listener, nullptr);
        const std::vector<std::string> errors = errorLines(takeLogLines());
        EXPECT_EQ(ActionManager::instance()->hasCategory((leave.effect + std::string("msgBoxEffect")).c_str()),
                  leave.fits);
        if (leave.fits) {
            EXPECT_TRUE(errors.empty()) << joined(errors);
        } else {
            ASSERT_EQ(errors.size(), 1u) << joined(errors);
            EXPECT_NE(errors[0].find("element: msgBox leaveEffectId, file: boxes.xml"), std::string::npos)
                << errors[0];
        }
        runAWhileAndClear();
    }
}

} // namespace
