// The tooltip effects on the fixture game with a fixed step: the show sizes
// the frame from its offset and text, fades it in and, over a scene item,
// calls the cursor-following callback and enables the follow item; an
// inventory tooltip stands at the slot's x and the layout object's y; the
// "pre_tooltip" text for tagged scene items only; the hide fades out from
// where a stopped show left the alpha; short argument lists build nothing.

#include "AdventureGame.h"
#include "ActionGraph.h"
#include "ActionLibrary.h"
#include "ActionManager.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GUI/Frame.h"
#include "InstallFixture.h"
#include "PAInventory.h"
#include "PAManager.h"
#include "ScenePlatform.h"
#include "Rect.h"
#include "Text.h"
#include "TooltipManager.h"
#include "TooltipEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

std::vector<std::string> gFollowed;
void recordFollow(const char* parameter) { gFollowed.emplace_back(parameter != nullptr ? parameter : ""); }

std::uint8_t alphaByte(const GraphicObject* object) { return static_cast<std::uint8_t>(object->getColor() >> 24); }

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// The frame with its text, its 24-unit offset and its decoration.
constexpr const char* kFrame =
    "<frame><id>TOOLTIP_FRAME</id><position>333 444</position><size>60 32</size><children>"
    "<text><id>TOOLTIP_TEXT</id><text>TXT_own</text><literal>0</literal><size>40 24</size></text>"
    "<graphic-object><id>TOOLTIP_OFFSET</id><size>24 1</size></graphic-object>"
    "<graphic-object><id>TOOLTIP_FRAME_DEC</id><size>5 5</size></graphic-object>"
    "</children></frame>"
    "<graphic-object><id>TOOLTIP_INVENTORY_PROPERTIES</id><position>0 650</position></graphic-object>";

class TooltipEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFollowed.clear();
        qor::registerActionLibrary();
        gui::Frame::registerSceneObjectType();
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("lamp", "<sceneTooltipTextId>TXT_lamp</sceneTooltipTextId>") +
                item("rope", "<tags>pre_tooltip</tags><pickable>1</pickable><iconSpriteId>SPR_grid</iconSpriteId>"
                             "<sceneTooltipTextId>TXT_rope</sceneTooltipTextId>"
                             "<inventoryTooltipTextId>TXT_rope_inv</inventoryTooltipTextId>") +
                "<item><id>follow_cursor_tooltip</id><visible>0</visible><enabled>0</enabled></item>");
        files.text["SCN_hall"] = std::string("<scene><objects>") + boxObject("lamp", 100, 100) +
                                 boxObject("rope", 200, 100) + boxObject("follow_cursor_tooltip", 0, 0) + kFrame +
                                 "</objects></scene>";
        manager = startAdventure(files);
        scenes = manager->getSceneManager();
        CallbackManager::instance()->registerCallback("ActionFollowCursor", &recordFollow);
        frame = SceneManager::instance()->findObject("TOOLTIP_FRAME");
        ASSERT_NE(frame, nullptr);
        text = dynamic_cast<Text*>(dynamic_cast<gui::Frame*>(frame)->findById("TOOLTIP_TEXT"));
        ASSERT_NE(text, nullptr);
        frame->setAlpha(0.0f);
        frame->setVisible(false);
    }
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
    }
    ActionGraph* build(const char* name, EffectRegistry::Arguments arguments)
    {
        const std::string runName = std::string(name) + name;
        for (const GameEffectEntry& entry : TooltipEffects::effects())
            if (std::string(entry.name) == name)
                return entry.builder(runName.c_str(), &arguments);
        return nullptr;
    }
    // Built and scheduled as the tooltip manager plays it; the node count.
    std::uint32_t play(const char* name, EffectRegistry::Arguments arguments)
    {
        ActionGraph* graph = build(name, arguments);
        if (graph == nullptr)
            return 0;
        const std::uint32_t nodes = graph->getNodeIndexer() - 1;
        ActionManager::instance()->schedule(graph, (std::string(name) + name).c_str(), 2, true);
        return nodes;
    }
    std::uint32_t show(const char* itemId, bool inInventory)
    {
        return play(TooltipEffects::kShow, {frame, find(itemId), &firstShow, &inInventory});
    }
    static void step(int passes, float dt)
    {
        for (int i = 0; i < passes; ++i)
            ActionManager::instance()->update(dt);
    }
    static bool playing(const char* name)
    {
        return ActionManager::instance()->hasCategory((std::string(name) + name).c_str());
    }
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    GraphicObject* child(const char* id) { return dynamic_cast<gui::Frame*>(frame)->findById(id); }

    TempFolder userData;
    ScopedEnv xdg{"XDG_DATA_HOME", userData.path().c_str()};
    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
    GraphicObject* frame = nullptr;
    Text* text = nullptr;
    bool firstShow = true;
};

TEST_F(TooltipEffectsTest, SceneTooltipIsSizedFadesInAndFollowsThePointer)
{
    EXPECT_EQ(show("lamp", false), 4u);
    // Sized now: an empty text (no font here measures 0) leaves the offset's width.
    EXPECT_FLOAT_EQ(frame->getWidth(), 24.0f);
    EXPECT_FLOAT_EQ(frame->getHeight(), 0.0f);
    EXPECT_EQ(child("TOOLTIP_FRAME_DEC")->getSize(), frame->getSize());
    EXPECT_EQ(frame->getPosition(), Vector2(333.0f, 444.0f)); // the manager placed it
    EXPECT_TRUE(find("follow_cursor_tooltip")->isEnabled());
    EXPECT_TRUE(gFollowed.empty());

    step(1, 0.05f);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_GT(alphaByte(frame), 127);
    EXPECT_LT(alphaByte(frame), 255);
    EXPECT_EQ(gFollowed, std::vector<std::string>{"TOOLTIP_FRAME"});
    step(1, 0.05f);
    EXPECT_EQ(alphaByte(frame), 255);
    step(1, 0.05f);
    EXPECT_FALSE(playing(TooltipEffects::kShow));
    EXPECT_EQ(gFollowed.size(), 1u); // once, when the show starts
}

TEST_F(TooltipEffectsTest, InventoryTooltipStandsAtTheSlotAndDoesNotFollow)
{
    manager->getInventory()->addItem(find("rope"), true);
    const float slotX = manager->getInventory()->getItemSlotPosition("rope").x;
    EXPECT_EQ(show("rope", true), 3u);
    EXPECT_EQ(frame->getPosition(), Vector2(slotX, 650.0f));
    EXPECT_FLOAT_EQ(frame->getWidth(), 24.0f);
    EXPECT_FALSE(find("follow_cursor_tooltip")->isEnabled());
    step(2, 0.05f);
    EXPECT_EQ(alphaByte(frame), 255);
    EXPECT_TRUE(gFollowed.empty());
}

// Played by the manager, an inventory tooltip stands at its slot, which on
// a scrolled bar lies near the screen's left edge: a wide tooltip there is
// still drawn whole.
TEST_F(TooltipEffectsTest, TheManagerKeepsAnInventoryTooltipAtTheEdgeWhole)
{
    for (const GameEffectEntry& entry : TooltipEffects::effects())
        EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
    child("TOOLTIP_OFFSET")->setWidth(400.0f); // a long text's frame
    manager->getInventory()->addItem(find("rope"), true);
    const float slotX = manager->getInventory()->getItemSlotPosition("rope").x;
    ASSERT_LT(slotX, 200.0f); // the frame, round its middle, would reach past the left edge
    TooltipManager* tooltips = manager->getTooltipManager();
    ASSERT_NE(tooltips, nullptr);
    tooltips->bindObjects();
    tooltips->showText(slotX, 700.0f, find("rope"), true, false);
    ASSERT_EQ(tooltips->getCurrentTooltipId(), "TXT_rope_inv");
    EXPECT_FLOAT_EQ(frame->getWidth(), 400.0f); // laid out by the show
    Rect drawn;
    frame->getBounds(&drawn);
    EXPECT_GE(drawn.left, 0.0f);
    EXPECT_LE(drawn.right, 1024.0f);
    EXPECT_FLOAT_EQ(frame->getY(), 650.0f); // at the bar's height still
}

struct PreCase {
    const char* label;
    const char* item;
    bool inInventory;
    const char* shown; // the text key the text object holds
};

class PreTooltipTest : public TooltipEffectsTest, public ::testing::WithParamInterface<PreCase> {};

TEST_P(PreTooltipTest, OnlyTaggedSceneItemsShowThePreText)
{
    const PreCase& c = GetParam();
    text->setTextSource(c.inInventory ? "TXT_inventory" : "TXT_own", false);
    ASSERT_GT(show(c.item, c.inInventory), 0u);
    EXPECT_EQ(text->getTextTag(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Items, PreTooltipTest,
                         ::testing::Values(PreCase{"TaggedInScene", "rope", false, "pre_tooltip_text"},
                                           PreCase{"TaggedInInventory", "rope", true, "TXT_inventory"},
                                           PreCase{"UntaggedInScene", "lamp", false, "TXT_own"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TooltipEffectsTest, HideFadesOutFromWhereTheStoppedShowLeftItThenHides)
{
    ASSERT_GT(show("lamp", false), 0u);
    step(1, 0.05f);
    const std::uint8_t reached = alphaByte(frame);
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 255);

    // The manager stops the show before it plays the hide.
    ActionManager::instance()->removeCategory("EffectTooltipShowEffectTooltipShow");
    EXPECT_EQ(play(TooltipEffects::kHide, {frame}), 3u);
    EXPECT_FALSE(find("follow_cursor_tooltip")->isEnabled());
    EXPECT_EQ(alphaByte(frame), reached); // not reset to full
    step(1, 0.25f);
    EXPECT_LT(alphaByte(frame), reached);
    EXPECT_GT(alphaByte(frame), 0);
    EXPECT_TRUE(frame->isVisible());
    step(1, 0.25f);
    EXPECT_EQ(alphaByte(frame), 0);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(TooltipEffectsTest, ShortOrNullListsBuildNothing)
{
    bool inInventory = false;
    const std::vector<EffectRegistry::Arguments> shows = {
        {},
        {frame},
        {frame, find("lamp")},
        {frame, find("lamp"), &firstShow},
        {nullptr, find("lamp"), &firstShow, &inInventory},
        {frame, nullptr, &firstShow, &inInventory},
    };
    for (std::size_t i = 0; i < shows.size(); ++i)
        EXPECT_EQ(build(TooltipEffects::kShow, shows[i]), nullptr) << "show list " << i;
    EXPECT_EQ(build(TooltipEffects::kHide, {}), nullptr);
    EXPECT_EQ(build(TooltipEffects::kHide, {nullptr}), nullptr);
    // Nothing was changed on the way.
    EXPECT_FLOAT_EQ(frame->getWidth(), 60.0f);
    EXPECT_FALSE(find("follow_cursor_tooltip")->isEnabled());
}

} // namespace
