// The flights into the inventory and the board's motion on a fixture game
// with an inventory bar, stepped at a fixed 50 ms: the pick's icon and
// trail and when the item lands, the trail of each edition, the released
// item's flight and the wrong-use mark, the reward leaving its box, the
// board's shift with its swaying icons, the objective blinks, the kept
// rotation, short argument lists, and an item that lands exactly once
// whether its flight ends, is stopped or is saved on the way.

#include "ActionLibrary.h"
#include "ActionDeleteObject.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GUI/Frame.h"
#include "InventoryCallbacks.h"
#include "InventoryEntry.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "PickEffects.h"
#include "ProfileManager.h"
#include "HintCallbacks.h"
#include "RewardEffects.h"
#include "SavingCallbacks.h"
#include "TagRegistry.h"
#include "PyroLibraryWriter.h"
#include "Random.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

constexpr float kStep = 0.05f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr const char* kPickRun = "EffectPickItemPickItem";

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled><iconSpriteId>SPR_grid</iconSpriteId>" +
           extra + "</item>";
}

std::string sprite(const std::string& id, const std::string& spriteId, int x, int y)
{
    return "<sprite><id>" + id + "</id><sprite-id>" + spriteId + "</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>40 40</size><hotspot>0 0</hotspot></sprite>";
}

std::string box(const std::string& id, int x, int y, const std::string& size = "40 40")
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>" + size + "</size><hotspot>0 0</hotspot></graphic-object>";
}

// A trail library with both editions' emitters.
std::vector<unsigned char> trailLibrary()
{
    pyrotest::LayerSpec layer;
    layer.name = "trail";
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, 20.0f}};
    layer.curves[1] = {{0.0f, 1.0f}};
    layer.curves[5] = {{0.0f, 8.0f}};
    layer.shapeId = 31;
    pyrotest::LibrarySpec spec;
    spec.textures.push_back({1, "dot", {pyrotest::png(4, 4, std::vector<std::uint32_t>(16, 0xFFFFFFFFu))}});
    spec.emitters.push_back({"HOTrail", {layer}});
    spec.emitters.push_back({"HOTrailXQ", {layer}});
    spec.emitters.push_back({"items", {layer}});
    const std::vector<std::uint8_t> bytes = pyrotest::write(spec);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Rewards and pieces: a prize of its own tag over a spot at (600, 200);
// five pieces, the first three also counted; two shards to bring to the
// three places of a frame at (500, 300) over a background 600 wide.
std::string rewardItems()
{
    std::string items = item("prize", "<pickable>1</pickable><tags>prize</tags>") +
                        "<item><id>plain_prize</id><visible>1</visible><enabled>1</enabled><iconSpriteId>SPR_one"
                        "</iconSpriteId><pickable>1</pickable><tags>plain</tags></item>" +
                        item("prize_spot", "<tags>spots</tags>") + item("_msg_combine_back");
    for (int i = 1; i <= 5; ++i)
        items += item("piece_" + std::to_string(i), i <= 3 ? "<tags>pieces counted</tags>" : "<tags>pieces</tags>");
    for (int i = 1; i <= 2; ++i)
        items += item("shard_" + std::to_string(i), "<pickable>1</pickable><tags>shards</tags>");
    for (int i = 1; i <= 3; ++i)
        items += item("place_" + std::to_string(i), "<tags>places</tags>");
    return items;
}

std::string rewardObjects()
{
    std::string objects = sprite("prize", "SPR_grid", 40, 600) + sprite("plain_prize", "SPR_one", 90, 600) +
                          sprite("prize_spot", "SPR_one", 600, 200) + box("_msg_combine_back", 0, 0, "600 100");
    for (int i = 1; i <= 5; ++i)
        objects += sprite("piece_" + std::to_string(i), "SPR_grid", 600 + 20 * i, 150);
    for (int i = 1; i <= 2; ++i)
        objects += sprite("shard_" + std::to_string(i), "SPR_grid", 140 + 50 * i, 600);
    objects += "<frame><id>combine_frame</id><position>500 300</position><size>600 200</size><children>";
    for (int i = 1; i <= 3; ++i)
        objects += sprite("place_" + std::to_string(i), "SPR_one", 0, 0);
    return objects + "</children></frame>";
}

std::vector<std::string> gCalls;
void recordLanding(const char* parameter)
{
    gCalls.push_back(parameter);
    // The real landing after the record.
    for (const GameCallbackEntry& entry : InventoryCallbacks::callbacks())
        entry.callback(parameter);
}

class PickEffectsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        gCalls.clear();
        Random::instance()->seed(77);
        gui::Frame::registerSceneObjectType();
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        for (const GameEffectEntry& entry : PickEffects::effects())
            EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
        for (const GameEffectEntry& entry : RewardEffects::effects())
            EffectRegistry::instance()->registerEffect(entry.name, entry.builder, entry.shape);
        for (const GameCallbackEntry& entry : HintCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        CallbackManager::instance()->registerCallback("ActionFinishPickEffect", &recordLanding);
        files.text["CFG_game_scenes"] =
            "<sceneResources><scene-resource><id>PAS_yard</id><preInit>1</preInit></scene-resource></sceneResources>";
        files.text["PAS_yard"] = adventureScene(
            "yard", 10, "SCN_yard",
            item("gem", "<pickable>1</pickable>") + item("coin", "<pickable>1</pickable>") +
                item("ring", "<pickable>1</pickable>") + item("amulet", "<groupNr>3</groupNr>") +
                item("p1", "<pickable>1</pickable><groupItemId>amulet</groupItemId>") + item("hud_firefly") +
                item("hud_firefly_light") + item("black_box_wrong_use_logic", "<state>5</state>") +
                rewardItems());
        // The reward box stands at (400, 300); its sprite 80 across at (10, 20) inside it.
        files.text["SCN_yard"] =
            "<scene><objects>" + sprite("gem", "SPR_grid", 100, 100) + sprite("coin", "SPR_one", 160, 100) +
            sprite("ring", "SPR_grid", 220, 100) + sprite("p1", "SPR_grid", 280, 100) + box("amulet", 340, 100) +
            box("hud_firefly", 10, 10) + box("hud_firefly_light", 60, 10) + box("black_box_wrong_use_logic", 0, 0) +
            "<frame><id>MSG_BOX_REWARD_TO_INVENTORY</id><position>400 300</position><size>200 200</size><children>" +
            "<sprite><id>MSG_BOX_REWARD_TO_INVENTORY_SPRITE</id><sprite-id>SPR_grid</sprite-id><position>10 20"
            "</position><size>80 80</size><hotspot>0 0</hotspot></sprite>" +
            box("MSG_BOX_REWARD_INVENTORY_GLOW", 0, 0) + "</children></frame>" + rewardObjects() +
            "</objects></scene>";
        // The bar: a frame over (200..600, 450..550) holding a board with
        // six slots 60 apart and two swaying slot icons.
        std::string slots;
        for (int i = 0; i < 6; ++i)
            slots += "<graphic-object><id>ph_inventory_item_" + std::to_string(i) + "</id><position>" +
                     std::to_string(250 + 60 * i) + " 500</position><size>40 40</size><layer>3</layer></graphic-object>";
        slots += box("iv_item0", 250, 500) + box("iv_item1", 310, 500);
        files.text["SCN_inv"] =
            "<scene><objects><frame><id>FRM_inv</id><position>400 500</position><size>400 100</size>"
            "<transparent-pick>0</transparent-pick><children><frame><id>BRD_inv</id><position>500 500</position>"
            "<size>600 100</size><transparent-pick>0</transparent-pick><crop-content>0</crop-content><children>" +
            slots +
            "<text><id>ph_inventory_item_text_0</id><text>x</text><position>260 520</position><size>40 20</size>"
            "<layer>0</layer></text></children></frame></children></frame></objects></scene>";
        files.text["SCN_hold"] = "<scene><objects/></scene>";
        files.files.writeBytes("trails.pyro", trailLibrary());
        files.missing.emplace_back("trails", "trails.pyro");
        manager = startAdventure(files, [this] {
            qor::loadTextureDefinitions(files.files
                                            .writeText("one.xml", "<textures><texture><id>TEX_one</id><resource-id>"
                                                                  "IMG_grid</resource-id></texture></textures>")
                                            .c_str());
            qor::loadTextureDefinitions(
                files.files
                    .writeText("reward.xml", "<textures><texture><id>SPR_grid_rewardImageMap</id><resource-id>"
                                             "IMG_grid</resource-id></texture></textures>")
                    .c_str());
            SpriteDefinitionManager::instance()->load(
                files.files.writeText("more.xml", "<sprites><sprite><id>SPR_one</id><texture>TEX_one</texture>"
                                                  "</sprite><sprite><id>SPR_grid_rewardImageMap</id><texture>"
                                                  "SPR_grid_rewardImageMap</texture></sprite></sprites>")
                    .c_str());
            ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("trails"));
            GlobalOptions* options = GlobalOptions::instance();
            for (auto [key, value] : {std::pair{"InventoryFrame", "FRM_inv"}, std::pair{"InventoryBoard", "BRD_inv"},
                                      std::pair{"InventoryTile", "0"}, std::pair{"InventoryVisibleSlots", "3"},
                                      std::pair{"HoldItemSceneId", "SCN_hold"}})
                options->setValue("PuzzleAdventure", key, value);
            for (const char* id : {"SCN_inv", "SCN_hold"})
                SceneManager::instance()->loadScene(id, 1)->setId(id);
        });
        inventory = manager->getInventory();
        find("hud_firefly")->setVisible(false);
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
        ParticleEmitterFactory::destroyInstance();
        EffectRegistry::destroyInstance();
    }

    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    static GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    static ActionGraph* build(const char* name, const char* runName, std::vector<void*> arguments)
    {
        for (std::span<const GameEffectEntry> family : {PickEffects::effects(), RewardEffects::effects()})
            for (const GameEffectEntry& entry : family)
                if (std::string(entry.name) == name)
                    return entry.builder(runName, &arguments);
        ADD_FAILURE() << name;
        return nullptr;
    }
    static void schedule(ActionGraph* graph, const char* runName)
    {
        ASSERT_NE(graph, nullptr);
        ActionManager::instance()->schedule(graph, runName, 2, true);
    }
    // Runs the actions until `seconds` have passed since the last call's start.
    void runFor(float seconds)
    {
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i)
            ActionManager::instance()->update(kStep);
    }
    int nrOf(const char* groupId)
    {
        const InventoryEntry* entry = inventory->findEntry(groupId);
        return entry != nullptr ? entry->nr : -1;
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
    static bool logged(const std::string& text)
    {
        for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PAInventory* inventory = nullptr;
};

void expectAt(const GraphicObject* object, Vector2 at, const char* when)
{
    ASSERT_NE(object, nullptr) << when;
    EXPECT_NEAR(object->getPosition().x, at.x, 0.01f) << when;
    EXPECT_NEAR(object->getPosition().y, at.y, 0.01f) << when;
}

// The icon grows, leaves at 0.4 s and arrives at 0.9 s, when the item lands;
// it fades out by 1.15 s and goes, and the trail stops then and goes a
// second later.
TEST_F(PickEffectsTest, APickedItemFliesWithItsTrailAndLandsOnArrival)
{
    GraphicObject* gem = object("gem");
    static_cast<Sprite*>(gem)->setFrame(2);
    ActionGraph* graph = build("EffectPickItem", kPickRun, {gem});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 12u); // the root and eleven nodes
    const Vector2 from(100.0f, 100.0f);
    const Vector2 slot = inventory->scrollToItem("gem");
    schedule(graph, kPickRun);

    EXPECT_FALSE(gem->isVisible());
    EXPECT_FALSE(gem->isEnabled());
    auto* icon = dynamic_cast<Sprite*>(object("icon_gem"));
    auto* trail = dynamic_cast<ParticleEmitter*>(object("particle_gem"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(icon->getScene(), inventory->mInventoryScene);
    EXPECT_EQ(trail->getScene(), inventory->mInventoryScene);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getFrame(), 2); // the cell the object showed
    EXPECT_STREQ(trail->getEmitterName(), "HOTrail");
    EXPECT_TRUE(trail->isEmitting());
    expectAt(icon, from, "start");
    expectAt(trail, from, "start");
    EXPECT_TRUE(inventory->isLandingExpected("gem"));

    runFor(0.4f);
    expectAt(icon, from, "0.4 s: still waiting");
    runFor(0.1f);
    EXPECT_NEAR(icon->getScaleX(), 1.5f, 0.001f);
    EXPECT_EQ(inventory->findEntry("gem"), nullptr);
    runFor(0.35f);
    EXPECT_EQ(inventory->findEntry("gem"), nullptr) << "0.85 s: not yet arrived";
    runFor(0.05f);
    expectAt(icon, slot, "0.9 s");
    expectAt(trail, slot, "0.9 s");
    EXPECT_NE(inventory->findEntry("gem"), nullptr);
    EXPECT_EQ(gCalls, std::vector<std::string>{"gem"});
    EXPECT_FALSE(inventory->isLandingExpected("gem"));
    EXPECT_TRUE(trail->isEmitting());

    runFor(0.25f);
    EXPECT_EQ(object("icon_gem"), nullptr) << "1.15 s: faded, hidden and deleted";
    EXPECT_FALSE(trail->isEmitting());
    runFor(0.95f);
    EXPECT_NE(object("particle_gem"), nullptr) << "2.1 s: its particles still die out";
    runFor(0.1f);
    EXPECT_EQ(object("particle_gem"), nullptr);
    EXPECT_EQ(gCalls.size(), 1u);
}

// The journal pass a landing asks for ends the flights still in the air,
// whose items the journal must hold in their slots, and leaves the landed
// flight's tail to play out: the gem lands at 0.9 s while the coin, picked
// at 0.7 s, still flies; after the pass the coin is in its slot and its
// icon and trail are gone, while the gem's icon fades till 1.15 s and its
// trail dies out till 2.15 s, as without a pass.
TEST_F(PickEffectsTest, TheJournalPassALandingAsksForEndsOnlyTheFlightsStillInTheAir)
{
    for (const GameCallbackEntry& entry : SavingCallbacks::callbacks())
        if (std::string(entry.name) == "ActionEndPickEffects")
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
    PASavingManager* saving = manager->getSavingManager();
    ASSERT_NE(saving, nullptr);
    PASavingManager::Clock::time_point now{};
    saving->setClock([&now] { return now; });
    manager->setSaveStateEnabled(true);
    saving->setSavingEnabled(true);
    ASSERT_TRUE(saving->isStarted());
    saving->setUpToDate(false);
    manager->update(0.0f); // a first pass, with nothing flying
    ASSERT_EQ(saving->getJournalsBuilt(), 1u);
    now += std::chrono::seconds(1);

    schedule(build("EffectPickItem", kPickRun, {object("gem")}), kPickRun);
    runFor(0.7f);
    schedule(build("EffectPickItem", kPickRun, {object("coin")}), kPickRun);
    runFor(0.2f);
    ASSERT_EQ(gCalls, std::vector<std::string>{"gem"});
    EXPECT_TRUE(inventory->isLandingExpected("coin"));
    EXPECT_FALSE(saving->isUpToDate()) << "the landing asks for a pass";

    manager->update(0.0f);
    EXPECT_EQ(saving->getJournalsBuilt(), 2u);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"gem", "coin"}));
    EXPECT_NE(inventory->findEntry("coin"), nullptr);
    EXPECT_EQ(object("icon_coin"), nullptr);
    EXPECT_EQ(object("particle_coin"), nullptr);
    ASSERT_TRUE(ActionManager::instance()->hasCategory(kPickRun)) << "the gem's tail";
    auto* icon = dynamic_cast<Sprite*>(object("icon_gem"));
    auto* trail = dynamic_cast<ParticleEmitter*>(object("particle_gem"));
    ASSERT_NE(icon, nullptr) << "0.9 s: the gem's icon starts to fade";
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(trail->isEmitting());

    runFor(0.1f);
    EXPECT_GT(icon->getAlpha(), 0.0f) << "1.0 s: fading";
    EXPECT_LT(icon->getAlpha(), 1.0f) << "1.0 s: fading";
    runFor(0.15f);
    EXPECT_EQ(object("icon_gem"), nullptr) << "1.15 s: faded, hidden and deleted";
    EXPECT_FALSE(trail->isEmitting());
    runFor(0.95f);
    EXPECT_NE(object("particle_gem"), nullptr) << "2.1 s: its particles still die out";
    runFor(0.1f);
    EXPECT_EQ(object("particle_gem"), nullptr);
    EXPECT_FALSE(ActionManager::instance()->hasCategory(kPickRun));
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_NE(inventory->findEntry("gem"), nullptr);
    // The writer ends before the profiles it looked up go.
    saving->stop();
    ProfileManager::destroyInstance();
}

TEST_F(PickEffectsTest, TheTrailAndTheFireflyLightFollowTheEdition)
{
    struct Case {
        bool fireflyShown;
        const char* trail;
        bool lightVisibleAfter;
    };
    for (const Case& c : {Case{false, "HOTrail", true}, Case{true, "HOTrailXQ", false}}) {
        find("hud_firefly")->setVisible(c.fireflyShown);
        find("hud_firefly_light")->setVisible(true);
        schedule(build("EffectPickItem", kPickRun, {object("gem")}), kPickRun);
        auto* trail = dynamic_cast<ParticleEmitter*>(object("particle_gem"));
        ASSERT_NE(trail, nullptr) << c.trail;
        EXPECT_STREQ(trail->getEmitterName(), c.trail);
        EXPECT_EQ(object("hud_firefly_light")->isVisible(), c.lightVisibleAfter) << c.trail;
        ActionManager::instance()->finishCategory(kPickRun);
        runFor(0.05f);
    }
}

TEST_F(PickEffectsTest, ASingleCellSpriteFliesShowingItsOnlyCell)
{
    schedule(build("EffectPickItem", kPickRun, {object("coin")}), kPickRun);
    auto* icon = dynamic_cast<Sprite*>(object("icon_coin"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getFrame(), 0);
}

// However the flight ends, the group's counter goes up by one: it lands,
// is finished at once, or is stopped (then it lands at the next update).
TEST_F(PickEffectsTest, AStoppedOrFinishedFlightLandsItsItemOnce)
{
    struct Case {
        const char* name;
        void (*end)(PickEffectsTest&);
    };
    const Case cases[] = {
        {"flown", [](PickEffectsTest& t) { t.runFor(2.5f); }},
        {"finished", [](PickEffectsTest&) { ActionManager::instance()->finishCategory(kPickRun); }},
        {"stopped", [](PickEffectsTest&) { ActionManager::instance()->removeCategory(kPickRun); }},
    };
    int expected = 0;
    for (const Case& c : cases) {
        find("p1")->setLocationId(0);
        inventory->pickItem(find("p1"), false, true);
        ASSERT_TRUE(ActionManager::instance()->hasCategory(kPickRun)) << c.name;
        runFor(0.2f);
        c.end(*this);
        manager->update(0.0f);
        runFor(2.5f);
        manager->update(0.0f);
        EXPECT_EQ(nrOf("amulet"), ++expected) << c.name;
        EXPECT_FALSE(inventory->isLandingExpected("p1")) << c.name;
    }
}

// A save taken mid-flight keeps the item coming: the loaded game lands it
// at once when its flight did not come back with the save, and through the
// flight when it did; once either way, and nothing is left in flight.
TEST_F(PickEffectsTest, ASaveDuringTheFlightLandsTheItemOnceInTheLoadedGame)
{
    struct Case {
        const char* name;
        bool flightRestored; // the save's running categories come back with it
    };
    for (const Case& c : {Case{"flight gone", false}, Case{"flight restored", true}}) {
        load("<inventory/>");
        find("p1")->setLocationId(0);
        inventory->pickItem(find("p1"), false, true);
        runFor(0.2f);
        const std::string during = saved();
        if (!c.flightRestored) {
            runFor(2.5f);
            EXPECT_EQ(nrOf("amulet"), 1) << c.name;
        }
        load(during);
        manager->update(0.0f);
        runFor(2.5f);
        manager->update(0.0f);
        EXPECT_EQ(nrOf("amulet"), 1) << c.name;
        EXPECT_FALSE(inventory->isLandingExpected("p1")) << c.name;
        EXPECT_EQ(saved().find("landing"), std::string::npos) << c.name;
    }
}

TEST_F(PickEffectsTest, AReleasedItemFliesFromThePointerAndMarksAWrongUseOutsideTheBar)
{
    struct Case {
        const char* where;
        Vector2 pointer;
        int wrongUseState;
    };
    for (const Case& c : {Case{"over the bar", Vector2(300.0f, 480.0f), 5}, Case{"elsewhere", Vector2(50.0f, 50.0f), 0}}) {
        find("black_box_wrong_use_logic")->setState(5);
        platform.mouseX = c.pointer.x;
        platform.mouseY = c.pointer.y;
        const char* run = "EffectReleaseItemToInventory";
        ActionGraph* graph = build(run, run, {find("gem")});
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getNodeCount(), 4u) << c.where;
        const Vector2 slot = inventory->scrollToItem("gem");
        schedule(graph, run);
        EXPECT_EQ(find("black_box_wrong_use_logic")->getState(), c.wrongUseState) << c.where;
        GraphicObject* icon = object("EffectReleaseItemToInventoryPrefix_gem");
        expectAt(icon, c.pointer, c.where);
        EXPECT_EQ(icon->getFilteringMode(), 1) << c.where; // bilinear
        const float away = std::hypot(slot.x - c.pointer.x, slot.y - c.pointer.y);
        runFor(0.45f);
        EXPECT_EQ(inventory->findEntry("gem"), nullptr) << c.where;
        EXPECT_LT(std::hypot(slot.x - icon->getPosition().x, slot.y - icon->getPosition().y), 0.1f * away)
            << c.where << ": nearly home";
        runFor(0.05f);
        EXPECT_NE(inventory->findEntry("gem"), nullptr) << c.where;
        EXPECT_EQ(object("EffectReleaseItemToInventoryPrefix_gem"), nullptr) << c.where;
        inventory->removeItem(find("gem"));
    }
}

TEST_F(PickEffectsTest, ARewardTurnsShrinksAndFliesFromItsBoxToItsSlot)
{
    const char* run = "EffectRewardToInventoryreward";
    GraphicObject* boxObject = object("MSG_BOX_REWARD_TO_INVENTORY");
    GraphicObject* rewardSprite = object("MSG_BOX_REWARD_TO_INVENTORY_SPRITE");
    GraphicObject* glow = object("MSG_BOX_REWARD_INVENTORY_GLOW");
    ActionGraph* graph = build("EffectRewardToInventory", run, {object("ring")});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 9u);
    const Vector2 slot = inventory->scrollToItem("ring");
    const Vector2 start = rewardSprite->getPosition();
    schedule(graph, run);
    runFor(0.6f);
    expectAt(rewardSprite, start, "0.6 s: still waiting");
    runFor(0.75f);
    EXPECT_EQ(inventory->findEntry("ring"), nullptr);
    EXPECT_TRUE(boxObject->isVisible());
    runFor(0.05f);
    // Inside the box, at the slot: it stands where the slot is on the screen.
    expectAt(rewardSprite, Vector2(slot.x - 400.0f, slot.y - 300.0f), "1.4 s");
    Sprite* measure = SpriteDefinitionManager::instance()->createSprite("SPR_grid");
    ASSERT_NE(measure, nullptr);
    EXPECT_NEAR(rewardSprite->getScaleX(), measure->getSize().x / 80.0f, 0.001f);
    EXPECT_NEAR(rewardSprite->getScaleY(), measure->getSize().y / 80.0f, 0.001f);
    delete measure;
    EXPECT_NEAR(rewardSprite->getRotation(), -2.0f * kPi, 0.001f);
    EXPECT_NEAR(static_cast<float>(glow->getColor() >> 24), 0.0f, 1.0f);
    EXPECT_FALSE(boxObject->isVisible());
    EXPECT_FALSE(boxObject->isEnabled());
    EXPECT_NE(inventory->findEntry("ring"), nullptr);
    EXPECT_EQ(gCalls, std::vector<std::string>{"ring"});
}

TEST_F(PickEffectsTest, TheBoardShiftsToItsWindowAndItsIconsSwayAgainstTheMotion)
{
    const char* run = "EffectInventoryShift";
    GraphicObject* board = inventory->mBoard;
    ASSERT_NE(board, nullptr);
    const Vector2 home = board->getPosition();
    struct Case {
        const char* name;
        int first;      // the window's first slot
        int requested;  // the shift asked for
        std::size_t nodes;
        float firstTurnSign; // of the icons' first sway; 0: none
    };
    const Case cases[] = {
        {"at its target", 0, 0, 1u, 0.0f},
        {"one to the right", 1, 1, 8u, -1.0f},
        {"zero while away", 0, 0, 8u, 1.0f},
    };
    for (const Case& c : cases) {
        inventory->mFirstVisibleSlot = c.first;
        int requested = c.requested;
        ActionGraph* graph = build(run, run, {inventory, &requested});
        ASSERT_NE(graph, nullptr) << c.name;
        EXPECT_EQ(graph->getNodeCount(), c.nodes) << c.name;
        schedule(graph, run);
        if (c.firstTurnSign == 0.0f) {
            runFor(1.2f);
            expectAt(board, home, c.name);
            continue;
        }
        runFor(0.5f);
        for (const char* id : {"iv_item0", "iv_item1"}) {
            const float turn = object(id)->getRotation() * c.firstTurnSign;
            EXPECT_GE(turn, kPi / 8.0f - 0.001f) << c.name << " " << id;
            EXPECT_LE(turn, kPi / 8.0f + 0.201f) << c.name << " " << id;
        }
        runFor(0.5f);
        expectAt(board, Vector2(home.x - c.first * inventory->mSlotStep.x, home.y - c.first * inventory->mSlotStep.y),
                 c.name);
        EXPECT_NEAR(object("iv_item0")->getRotation(), -0.2f * c.firstTurnSign, 0.001f) << c.name;
        runFor(0.2f);
        EXPECT_NEAR(object("iv_item0")->getRotation(), 0.0f, 0.001f) << c.name;
        if (std::string(c.name) == "one to the right")
            inventory->mFirstVisibleSlot = 0; // the next case starts away from its target
    }
}

// A journal pass waits while the board shifts, so no journal holds it
// between two windows with its icons swayed; a shift with nothing to move
// holds no pass.
TEST_F(PickEffectsTest, AJournalPassWaitsForTheBoardsShiftToEnd)
{
    PASavingManager* saving = manager->getSavingManager();
    ASSERT_NE(saving, nullptr);
    PASavingManager::Clock::time_point now{};
    saving->setClock([&now] { return now; });
    manager->setSaveStateEnabled(true);
    saving->setSavingEnabled(true);
    ASSERT_TRUE(saving->isStarted());
    saving->setUpToDate(false);
    manager->update(0.0f);
    ASSERT_EQ(saving->getJournalsBuilt(), 1u);
    saving->waitForJournals(1); // a pass waits for the writer to take the last one

    const Vector2 home = inventory->mBoard->getPosition();
    inventory->shift(1, true);
    saving->setUpToDate(false);
    now += std::chrono::seconds(1);
    runFor(0.5f);
    manager->update(0.0f);
    EXPECT_EQ(saving->getJournalsBuilt(), 1u) << "0.5 s: the board on its way";
    runFor(0.6f);
    manager->update(0.0f);
    EXPECT_EQ(saving->getJournalsBuilt(), 1u) << "1.1 s: the icons still settle";
    runFor(0.2f);
    manager->update(0.0f);
    EXPECT_EQ(saving->getJournalsBuilt(), 2u);
    expectAt(inventory->mBoard, home - inventory->mSlotStep, "shifted");
    EXPECT_NEAR(object("iv_item0")->getRotation(), 0.0f, 0.001f);
    saving->waitForJournals(2);

    inventory->shift(0, true); // already there
    saving->setUpToDate(false);
    now += std::chrono::seconds(1);
    manager->update(0.0f);
    EXPECT_EQ(saving->getJournalsBuilt(), 3u);
    saving->stop();
}

TEST_F(PickEffectsTest, AShiftWithNothingToMoveLeavesARunningShiftAlone)
{
    const char* run = "EffectInventoryShift";
    inventory->mFirstVisibleSlot = 1;
    int one = 1;
    schedule(build(run, run, {inventory, &one}), run);
    // At 1.05 s the board stands at its target and the icons still settle.
    runFor(1.05f);
    const float settling = object("iv_item0")->getRotation();
    EXPECT_GT(std::fabs(settling), 0.01f);
    int none = 0;
    ActionGraph* idle = build(run, run, {inventory, &none});
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getNodeCount(), 1u) << "the root alone";
    schedule(idle, run);
    runFor(0.15f);
    EXPECT_NEAR(object("iv_item0")->getRotation(), 0.0f, 0.001f) << "the first shift's sway ran to its end";
}

// The icons are counted from "iv_item0" on: without it none sways (not even
// "iv_item1"), and the board still moves.
TEST_F(PickEffectsTest, WithoutAFirstSlotIconTheShiftOnlyMovesTheBoard)
{
    const char* run = "EffectInventoryShift";
    object("iv_item0")->setId("iv_item_spare");
    inventory->mFirstVisibleSlot = 1;
    int one = 1;
    ActionGraph* graph = build(run, run, {inventory, &one});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 2u);
    const Vector2 home = inventory->mBoard->getPosition();
    schedule(graph, run);
    runFor(0.5f);
    EXPECT_EQ(object("iv_item1")->getRotation(), 0.0f);
    runFor(0.5f);
    expectAt(inventory->mBoard, Vector2(home.x - inventory->mSlotStep.x, home.y - inventory->mSlotStep.y), "moved");
}

TEST_F(PickEffectsTest, TheObjectiveBlinksThreeTimesAndARepeatStartsOver)
{
    const char* run = "EffectWaitObjectiveHighlightedObjectiveHighlighted";
    GraphicObject* target = object("amulet");
    auto alpha = [target] { return static_cast<float>(target->getColor() >> 24) / 255.0f; };
    ActionGraph* graph = build("EffectWaitObjectiveHighlighted", run, {target});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 7u);
    schedule(graph, run);
    const float expected[] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    for (float value : expected) {
        runFor(0.5f);
        EXPECT_NEAR(alpha(), value, 0.01f);
    }
    runFor(0.5f);
    EXPECT_GT(alpha(), 0.2f);
    EXPECT_LT(alpha(), 0.99f) << "the last fade takes a second";
    // A new play finishes the first (its end: opaque) and blinks anew.
    schedule(build("EffectWaitObjectiveHighlighted", run, {target}), run);
    EXPECT_NEAR(alpha(), 1.0f, 0.01f);
    runFor(0.5f);
    EXPECT_NEAR(alpha(), 0.0f, 0.01f);
}

TEST_F(PickEffectsTest, TheObjectsTurnBecomesTheIconsTurnWithoutAGraph)
{
    object("gem")->setRotation(0.75f);
    EXPECT_EQ(build("EffectItemRotationToIconRotation", "EffectItemRotationToIconRotation", {object("gem")}), nullptr);
    EXPECT_NEAR(find("gem")->getHeldRotation(), 0.75f, 0.0001f);
    EXPECT_FALSE(ActionManager::instance()->hasCategory("EffectItemRotationToIconRotation"));
}

TEST_F(PickEffectsTest, ShortArgumentListsAreLoggedAndBuildNothing)
{
    struct Case {
        const char* name;
        std::vector<void*> arguments;
    };
    const Case cases[] = {
        {"EffectPickItem", {}},
        {"EffectReleaseItemToInventory", {nullptr}},
        {"EffectRewardToInventory", {}},
        {"EffectInventoryShift", {inventory}},
        {"EffectWaitObjectiveHighlighted", {}},
        {"EffectItemRotationToIconRotation", {}},
        {"EffectInventoryItemHighlighted", {}},
    };
    for (const Case& c : cases) {
        LogManager::instance()->getBufferAppender()->clear();
        EXPECT_EQ(build(c.name, c.name, c.arguments), nullptr) << c.name;
        EXPECT_TRUE(logged(std::string(c.name) + " needs")) << c.name;
        EXPECT_FALSE(ActionManager::instance()->hasCategory(c.name)) << c.name;
    }
}

// Without its trail library or the reward box the flight still carries the
// item home: what is missing is logged and left out.
TEST_F(PickEffectsTest, MissingPartsAreLeftOutAndTheItemStillLands)
{
    ParticleEmitterFactory::destroyInstance();
    ActionGraph* pick = build("EffectPickItem", kPickRun, {object("gem")});
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->getNodeCount(), 8u); // the trail's four nodes left out
    EXPECT_TRUE(logged("the trail emitter HOTrail missing"));
    schedule(pick, kPickRun);
    SceneManager::instance()->findObjectRecursive("MSG_BOX_REWARD_TO_INVENTORY")->setId("elsewhere");
    const char* reward = "EffectRewardToInventory";
    ActionGraph* flight = build(reward, reward, {object("ring")});
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->getNodeCount(), 3u); // the wait and the landing
    schedule(flight, reward);
    runFor(1.0f);
    EXPECT_NE(inventory->findEntry("gem"), nullptr);
    EXPECT_NE(inventory->findEntry("ring"), nullptr);
}

// ---- rewards, pieces and flights to and from the inventory ----------------------------------

constexpr const char* kRewardRun = "EffectBringTaggedRewardToInventoryprize_spot";

std::vector<void*> words(const char* text)
{
    return {nullptr, const_cast<char*>(text)};
}

float alphaOf(const GraphicObject* object)
{
    return static_cast<float>(object->getColor() >> 24) / 255.0f;
}

// The prize fades in over its spot with sparkles (1 s), grows while the
// trail takes over, flies from 1.4 s to 1.9 s, lands then, is gone at
// 2.15 s; both emitters go a second after the trail stops.
TEST_F(PickEffectsTest, ATaggedRewardFadesInOverItsSpotAndFliesWithItsTrailIntoItsSlot)
{
    ActionGraph* graph = build("EffectBringTaggedRewardToInventory", kRewardRun, words("prize prize_spot"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 16u); // the root and fifteen nodes
    const Vector2 slot = inventory->scrollToItem("prize");
    schedule(graph, kRewardRun);
    GraphicObject* icon = object("EffectBringTaggedRewardToInventory_prize");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getScene(), inventory->mInventoryScene) << "no message boxes' scene: the inventory's";
    EXPECT_EQ(icon->getFilteringMode(), 1);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_NEAR(alphaOf(icon), 0.0f, 0.01f);
    const Vector2 spot(600.0f, 200.0f);
    expectAt(icon, spot, "start");
    const auto trails = [this] {
        std::vector<ParticleEmitter*> found;
        for (GraphicObject* candidate : inventory->mInventoryScene->getObjects())
            if (auto* emitter = dynamic_cast<ParticleEmitter*>(candidate);
                emitter != nullptr && std::string(emitter->getEmitterName()) == "items")
                found.push_back(emitter);
        return found;
    };
    const std::vector<ParticleEmitter*> emitters = trails();
    ASSERT_EQ(emitters.size(), 2u);
    ParticleEmitter* sparkles = emitters[0]->isEmitting() ? emitters[0] : emitters[1];
    ParticleEmitter* trail = sparkles == emitters[0] ? emitters[1] : emitters[0];
    EXPECT_TRUE(sparkles->isEmitting());
    EXPECT_FALSE(trail->isEmitting());
    expectAt(trail, spot, "start");

    runFor(1.0f);
    EXPECT_NEAR(alphaOf(icon), 1.0f, 0.01f);
    EXPECT_FALSE(sparkles->isEmitting());
    EXPECT_TRUE(trail->isEmitting());
    runFor(0.4f);
    expectAt(icon, spot, "1.4 s: still over the spot");
    runFor(0.45f);
    EXPECT_NEAR(icon->getScaleX(), 1.5f, 0.001f);
    EXPECT_EQ(inventory->findEntry("prize"), nullptr) << "1.85 s: still flying";
    EXPECT_TRUE(inventory->isLandingExpected("prize"));
    runFor(0.05f);
    expectAt(icon, slot, "1.9 s");
    expectAt(trail, slot, "1.9 s");
    EXPECT_NE(inventory->findEntry("prize"), nullptr);
    EXPECT_EQ(gCalls, std::vector<std::string>{"prize"});
    runFor(0.25f);
    EXPECT_EQ(object("EffectBringTaggedRewardToInventory_prize"), nullptr) << "2.15 s: faded and deleted";
    EXPECT_FALSE(trail->isEmitting());
    runFor(0.95f);
    EXPECT_EQ(trails().size(), 2u) << "3.1 s: the particles still die out";
    runFor(0.1f);
    EXPECT_TRUE(trails().empty());
    EXPECT_FALSE(ActionManager::instance()->hasCategory(kRewardRun));
    EXPECT_EQ(gCalls.size(), 1u);
}

// Played again (a rule firing twice, a restored game) the reward neither
// flies nor lands a second time; a reward tag with two items or none and a
// missing spot are refused.
TEST_F(PickEffectsTest, ATaggedRewardFliesOnceAndBadWordsBuildNothing)
{
    schedule(build("EffectBringTaggedRewardToInventory", kRewardRun, words("prize prize_spot")), kRewardRun);
    runFor(0.5f);
    EXPECT_EQ(build("EffectBringTaggedRewardToInventory", "again", words("prize prize_spot")), nullptr)
        << "on its way";
    runFor(3.0f);
    EXPECT_EQ(build("EffectBringTaggedRewardToInventory", "again", words("prize prize_spot")), nullptr) << "landed";
    EXPECT_EQ(gCalls.size(), 1u);

    manager->getTagRegistry()->addItem("prize", find("gem"));
    struct Case {
        const char* words;
        const char* logged;
    };
    for (const Case& c : {Case{"prize prize_spot", "rewardItemList->size() == 1"},
                          Case{"nobody prize_spot", "no item carries the tag \"nobody\""},
                          Case{"plain no_spot", "no_spot"}, Case{"plain", "2 words"}}) {
        LogManager::instance()->getBufferAppender()->clear();
        EXPECT_EQ(build("EffectBringTaggedRewardToInventory", "bad", words(c.words)), nullptr) << c.words;
        EXPECT_TRUE(logged(c.logged)) << c.words;
    }
    EXPECT_EQ(inventory->findEntry("plain_prize"), nullptr);
}

// A save taken while the reward flies lands it once in the loaded game,
// whether the flight came back with the save or not.
TEST_F(PickEffectsTest, ASaveDuringTheRewardsFlightLandsItOnceInTheLoadedGame)
{
    for (bool flightRestored : {false, true}) {
        SCOPED_TRACE(flightRestored ? "flight restored" : "flight gone");
        load("<inventory/>");
        gCalls.clear();
        schedule(build("EffectBringTaggedRewardToInventory", kRewardRun, words("prize prize_spot")), kRewardRun);
        runFor(1.6f);
        const std::string during = saved();
        if (!flightRestored)
            ActionManager::instance()->removeCategory(kRewardRun);
        load(during);
        manager->update(0.0f);
        runFor(3.5f);
        manager->update(0.0f);
        EXPECT_NE(inventory->findEntry("prize"), nullptr);
        EXPECT_FALSE(inventory->isLandingExpected("prize"));
        EXPECT_EQ(gCalls.size(), flightRestored ? 1u : 0u) << "landed by the flight or at once, not both";
        EXPECT_EQ(build("EffectBringTaggedRewardToInventory", "again", words("prize prize_spot")), nullptr);
        ActionManager::instance()->clear();
        inventory->removeItem(find("prize"));
    }
}

// A game saved while the reward flies (the memory slot here; a full save
// and a journal alike) keeps the flight as the inventory's landing, not as
// its nodes: the icon and trails are made when it is played, so a loaded
// game (here after a restart, the flight gone) lands the reward at once,
// without a word about saved targets not found.
TEST_F(PickEffectsTest, AGameSavedDuringTheRewardsFlightLandsItOnLoadWithoutMissingTargets)
{
    load("<inventory/>");
    gCalls.clear();
    schedule(build("EffectBringTaggedRewardToInventory", kRewardRun, words("prize prize_spot")), kRewardRun);
    runFor(0.5f);
    manager->requestGameSave(false, true);
    manager->update(0.0f);
    const TiXmlElement* saved = manager->getMemorySave();
    ASSERT_NE(saved, nullptr);
    TiXmlPrinter printer;
    saved->FirstChildElement("action-categories")->Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()).find(kRewardRun), std::string::npos) << printer.CStr();
    EXPECT_EQ(inventory->findEntry("prize"), nullptr) << "the save changes nothing in play";
    EXPECT_TRUE(ActionManager::instance()->hasCategory(kRewardRun));

    // The next run: no flight, none of its objects.
    ActionManager::destroyInstance();
    GraphicObject* icon = object("EffectBringTaggedRewardToInventory_prize");
    ASSERT_NE(icon, nullptr);
    ActionDeleteObject::deleteObject(icon);
    runFor(0.02f); // the deletion's pass
    LogManager::instance()->getBufferAppender()->clear();
    manager->requestGameLoad(true);
    manager->update(0.0f);
    manager->update(0.0f);
    runFor(1.0f);
    EXPECT_FALSE(logged("saved target not found"));
    EXPECT_NE(inventory->findEntry("prize"), nullptr);
    EXPECT_FALSE(inventory->isLandingExpected("prize"));
    EXPECT_TRUE(gCalls.empty()) << "landed at once, not by a flight";
}

// Three counted of five pieces fade and gather on the spot's parent origin
// in a second while the reward fades in on the spot, moved to (0, 0); the
// reward shows its "_rewardImageMap" picture when the data has one.
TEST_F(PickEffectsTest, CombiningGathersAsManyPiecesAsCountedAndFadesTheRewardIn)
{
    struct Case {
        const char* words;
        std::size_t gathered;
        const char* picture;
    };
    for (const Case& c : {Case{"prize counted pieces prize_spot", 3u, "SPR_grid_rewardImageMap"},
                          Case{"plain pieces counted prize_spot", 3u, "TEX_one"}}) {
        SCOPED_TRACE(c.words);
        for (int i = 1; i <= 5; ++i) {
            PAItem* piece = find(("piece_" + std::to_string(i)).c_str());
            piece->setPosition(600.0f + 20.0f * i, 150.0f);
            piece->setAlpha(1.0f);
            piece->setVisible(true);
        }
        find("prize_spot")->setVisible(false);
        const char* run = "EffectCombineTaggedItemsprize_spot";
        ActionGraph* graph = build("EffectCombineTaggedItems", run, words(c.words));
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getNodeCount(), 2u + 3u * c.gathered);
        schedule(graph, run);
        auto* spot = dynamic_cast<Sprite*>(object("prize_spot"));
        EXPECT_STREQ(spot->getTextureId(), c.picture);
        EXPECT_TRUE(spot->isVisible());
        expectAt(spot, Vector2(0.0f, 0.0f), "the spot");
        EXPECT_NEAR(alphaOf(spot), 0.0f, 0.01f);
        runFor(1.0f);
        EXPECT_NEAR(alphaOf(spot), 1.0f, 0.01f);
        for (int i = 1; i <= 5; ++i) {
            const GraphicObject* piece = object(("piece_" + std::to_string(i)).c_str());
            const bool gathered = static_cast<std::size_t>(i) <= c.gathered;
            EXPECT_EQ(piece->isVisible(), !gathered) << i;
            if (gathered)
                expectAt(piece, Vector2(0.0f, 0.0f), "a gathered piece");
            else
                EXPECT_NEAR(piece->getPosition().x, 600.0f + 20.0f * i, 0.01f) << i;
        }
        EXPECT_FALSE(ActionManager::instance()->hasCategory(run));
    }
}

// With no words the icon starts at (523, 227) and ends half a screen above
// its slot; the four words move both ends. The item lands on arrival.
TEST_F(PickEffectsTest, AnItemFliesFromAPointToItsSlotPlusTheEndOffset)
{
    struct Case {
        const char* words;
        Vector2 start;
        Vector2 offset;
    };
    const char* run = "EffectItemFromPositionToInventory";
    for (const Case& c : {Case{"", Vector2(523.0f, 227.0f), Vector2(0.0f, -500.0f)},
                          Case{"10 -20 100 50", Vector2(100.0f, 50.0f), Vector2(10.0f, -20.0f)}}) {
        SCOPED_TRACE(c.words);
        gCalls.clear();
        ActionGraph* graph = build(run, run, {object("gem"), const_cast<char*>(c.words)});
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getNodeCount(), 9u);
        const Vector2 slot = inventory->scrollToItem("gem");
        schedule(graph, run);
        GraphicObject* icon = object("EffectItemFromPositionToInventory_SPR_grid");
        expectAt(icon, c.start, "start");
        EXPECT_EQ(icon->getScene(), inventory->mInventoryScene);
        runFor(1.85f);
        EXPECT_TRUE(gCalls.empty());
        runFor(0.05f);
        expectAt(icon, slot + c.offset, "1.9 s");
        EXPECT_EQ(gCalls, std::vector<std::string>{"gem"});
        runFor(0.3f);
        EXPECT_EQ(object("EffectItemFromPositionToInventory_SPR_grid"), nullptr);
        inventory->removeItem(find("gem"));
    }
}

// The item leaves the inventory at once; its icon and trail fly from its
// slot to the point in the time given and go. No time: gone at the first
// update.
TEST_F(PickEffectsTest, AnItemLeavesItsSlotAndFliesToAPoint)
{
    for (float seconds : {1.0f, 0.0f}) {
        SCOPED_TRACE(seconds);
        inventory->addItem(find("gem"), true);
        const Vector2 slot = inventory->getItemSlotPosition("gem");
        Vector2 target(100.0f, 120.0f);
        float time = seconds;
        const char* run = "EffectActionInventoryItemToPosition";
        ActionGraph* graph = build("EffectInventoryItemToPosition", run, {const_cast<char*>("gem"), &target, &time});
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->getNodeCount(), 5u);
        EXPECT_EQ(inventory->findEntry("gem"), nullptr) << "out when the flight starts";
        GraphicObject* icon = object("EffectInventoryItemToPositionPrefix_gem");
        expectAt(icon, slot, "start");
        schedule(graph, run);
        if (seconds > 0.0f) {
            runFor(seconds * 0.5f);
            expectAt(icon, Vector2((slot.x + target.x) * 0.5f, (slot.y + target.y) * 0.5f), "half the time");
            runFor(seconds * 0.5f - kStep);
            ASSERT_NE(object("EffectInventoryItemToPositionPrefix_gem"), nullptr);
            runFor(kStep);
        } else {
            runFor(kStep);
        }
        EXPECT_EQ(object("EffectInventoryItemToPositionPrefix_gem"), nullptr);
        EXPECT_FALSE(ActionManager::instance()->hasCategory(run));
    }
}

// An item held on the cursor when it is sent to a point leaves the cursor
// and flies from the pointer; let go of nothing afterwards, it never comes
// back to the bar.
TEST_F(PickEffectsTest, AnItemHeldOnTheCursorLeavesItAndFliesFromThePointerToAPoint)
{
    // Lifted from its slot as a press on it does: the entry goes, the item rides the cursor.
    inventory->addItem(find("gem"), true);
    inventory->removeItem(find("gem"));
    inventory->pickItem(find("gem"), true, false);
    ASSERT_EQ(inventory->getHeldItem(), find("gem"));
    platform.mouseX = 420.0f;
    platform.mouseY = 260.0f;
    Vector2 target(100.0f, 120.0f);
    float time = 1.0f;
    const char* run = "EffectActionInventoryItemToPosition";
    ActionGraph* graph = build("EffectInventoryItemToPosition", run, {const_cast<char*>("gem"), &target, &time});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(inventory->getHeldItem(), nullptr);
    expectAt(object("EffectInventoryItemToPositionPrefix_gem"), Vector2(420.0f, 260.0f), "at the pointer");
    schedule(graph, run);
    runFor(0.5f);
    expectAt(object("EffectInventoryItemToPositionPrefix_gem"), Vector2(260.0f, 190.0f), "half the way");
    runFor(0.5f + kStep);
    EXPECT_EQ(object("EffectInventoryItemToPositionPrefix_gem"), nullptr);
    inventory->settleHeldItem();
    EXPECT_EQ(inventory->findEntry("gem"), nullptr);
    EXPECT_FALSE(inventory->isLandingExpected("gem"));
}

// Two shards for three places over a background 600 wide: the places stand
// at x = -200 and 200, each shard is scrolled to and flies to its place,
// the second only once the first has landed, and each place shows when its
// shard arrives; the third place is not touched.
std::vector<std::string> gFlights;
void recordFlight(const char* parameter)
{
    gFlights.push_back(parameter);
    for (const GameCallbackEntry& entry : HintCallbacks::callbacks())
        if (std::string(entry.name) == "ActionInventoryItemToPosition")
            entry.callback(parameter);
}

TEST_F(PickEffectsTest, TaggedItemsAreBroughtOneByOneToTheirPlacesInAFrame)
{
    gFlights.clear();
    CallbackManager::instance()->registerCallback("ActionInventoryItemToPosition", &recordFlight);
    for (const char* id : {"shard_1", "shard_2"})
        inventory->addItem(find(id), true);
    find("place_3")->setPosition(5.0f, 6.0f);
    const char* run = "EffectBringTaggedItemsToFramecombine_frame";
    ActionGraph* graph = build("EffectBringTaggedItemsToFrame", run, {object("combine_frame"),
                                                                       const_cast<char*>("shards places")});
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->getNodeCount(), 11u);
    struct Place {
        const char* id;
        float x;
    };
    const Place places[] = {{"place_1", -200.0f}, {"place_2", 200.0f}};
    for (const Place& place : places) {
        expectAt(object(place.id), Vector2(place.x, 0.0f), place.id);
        EXPECT_FALSE(object(place.id)->isVisible()) << place.id;
    }
    expectAt(object("place_3"), Vector2(5.0f, 6.0f), "the spare place");
    schedule(graph, run);
    bool secondFlewEarly = false;
    bool firstShown = false;
    for (int i = 0; i < 200 && ActionManager::instance()->hasCategory(run); ++i) {
        runFor(kStep);
        if (object("EffectInventoryItemToPositionPrefix_shard_2") != nullptr &&
            object("EffectInventoryItemToPositionPrefix_shard_1") != nullptr)
            secondFlewEarly = true;
        if (!firstShown && object("place_1")->isVisible()) {
            firstShown = true;
            EXPECT_EQ(object("EffectInventoryItemToPositionPrefix_shard_1"), nullptr);
            EXPECT_FALSE(object("place_2")->isVisible());
        }
    }
    EXPECT_FALSE(ActionManager::instance()->hasCategory(run));
    EXPECT_FALSE(secondFlewEarly);
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(object("place_2")->isVisible());
    EXPECT_EQ(inventory->findEntry("shard_1"), nullptr);
    EXPECT_EQ(inventory->findEntry("shard_2"), nullptr);
    EXPECT_TRUE(object("place_3")->isVisible());
    // Each flew to its place's point on the screen (the frame stands at
    // (500, 300)), in half a second.
    ASSERT_EQ(gFlights.size(), 2u);
    EXPECT_EQ(gFlights[0], "shard_1 300.000000 300.000000 EffectActionInventoryItemToPosition 0.500000");
    EXPECT_EQ(gFlights[1], "shard_2 700.000000 300.000000 EffectActionInventoryItemToPosition 0.500000");
}

// One item: its place is the first, at x = -200; none to space out.
TEST_F(PickEffectsTest, ASingleTaggedItemTakesTheFirstPlace)
{
    manager->getTagRegistry()->addItem("solo", find("shard_2"));
    inventory->addItem(find("shard_2"), true);
    const char* run = "EffectBringTaggedItemsToFramecombine_frame";
    const Vector2 spare = object("place_2")->getPosition();
    schedule(build("EffectBringTaggedItemsToFrame", run, {object("combine_frame"), const_cast<char*>("solo places")}),
             run);
    expectAt(object("place_1"), Vector2(-200.0f, 0.0f), "the first place");
    expectAt(object("place_2"), spare, "untouched");
    for (int i = 0; i < 100 && ActionManager::instance()->hasCategory(run); ++i)
        runFor(kStep);
    EXPECT_FALSE(ActionManager::instance()->hasCategory(run));
    EXPECT_TRUE(object("place_1")->isVisible());
    EXPECT_EQ(inventory->findEntry("shard_2"), nullptr);
}

} // namespace
