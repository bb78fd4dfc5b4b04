// The hint HUD and black-box hint effects on a small adventure with a fixed
// step: the hint particle's flight and what spending the charge does to the
// button, its sparkle and its bar; the button following the recharge; the
// one clue sparkle; the black box's fades, waves and sound wave in both
// editions, the waves looping until the run is removed; "show me where to
// use" with its two particles; taking the particles out of their scene; and
// what a short argument list or a missing object gives.

#include "ActionLibrary.h"
#include "ActionTestSupport.h"
#include "AdventureGame.h"
#include "BlackBoxEffects.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "GUI/BaseProgressBar.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "GUI/LinearProgressBar.h"
#include "HintHudEffects.h"
#include "InventoryEntry.h"
#include "LanguageManager.h"
#include "LogManager.h"
#include "PAHintManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "PyroLibraryWriter.h"
#include "RollerBufferAppender.h"
#include "Scene.h"
#include "SceneObjectCallbacks.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Text.h"
#include "ActionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;
using actiontest::step;

namespace {

// A quarter of a second is exact in binary, so steps add up without rounding: 2 make the 0.5 s
// fade and 4 make one second of flight.
constexpr float kStep = 0.25f;

// What the effects asked of the callbacks, in order. The three recorders below do nothing else, so
// an object "removed" through them stays in its scene until a test takes it out.
std::vector<std::string> gCalls;
void recordVisible(const char* p) { gCalls.push_back(std::string("visible ") + p); }
void recordStop(const char* p) { gCalls.push_back(std::string("stop ") + p); }
void recordRemove(const char* p) { gCalls.push_back(std::string("remove ") + p); }

bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// The emitter name must be one of those SetUp writes into the particle library; the position
// counts from the parent, which for some of these is a frame.
std::string emitter(const std::string& id, const std::string& name, int x, int y)
{
    return "<particle-emitter><id>" + id + "</id><emitter-name>" + name + "</emitter-name><position>" +
           std::to_string(x) + " " + std::to_string(y) + "</position></particle-emitter>";
}

pyrotest::LayerSpec dots()
{
    pyrotest::LayerSpec layer;
    // Must match the id of the one texture that SetUp puts into the library.
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, 20.0f}};
    layer.curves[1] = {{0.0f, 1.0f}};
    layer.curves[5] = {{0.0f, 4.0f}};
    layer.shapeId = 31;
    return layer;
}

// Alpha is the top byte of the packed colour: 0x80FFFFFF gives 128, and full opacity gives 255.
std::uint8_t alphaByte(const GraphicObject* object) { return static_cast<std::uint8_t>(object->getColor() >> 24); }

class HintHudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        // This and the registrations below come before startAdventure, which builds the scene's
        // objects by type name.
        registerActionLibrary();
        SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
        // Installs a global creator for particle-emitter elements; TearDown takes it out again.
        setParticleEmitterCreator(
            [](TiXmlElement* element) -> GraphicObject* { return ParticleEmitter::createFromElement(element); });
        gui::Button::registerSceneObjectType();
        gui::Frame::registerSceneObjectType();
        gui::LinearProgressBar::registerSceneObjectType();
        // The hall holds the hint frame, the black boxes and the HUD's items
        // beside the things hints point at.
        files.text["PAS_hall"] = adventureScene(
            "hall", 10, "SCN_hall",
            item("hud_hint_btn") + item(fireflyId()) + item("hud_firefly_light") + item("hud_blackbox_place") +
                "<item><id>hide_blk_box</id><visible>1</visible><enabled>0</enabled></item>" +
                item("hud_soundwave") + item("hook") + item("bell") +
                item("rope", "<pickable>1</pickable><inventoryTooltipTextId>TXT_rope</inventoryTooltipTextId>") +
                item("coal", "<pickable>1</pickable>"));
        // The positions are the numbers the tests expect: hint frame at (900, 40), hook at (400,
        // 300), box place at (360, 600) and rope icon at (500, 700). The boxes, the progress bar
        // and the sound wave start hidden, so showing them is a visible change.
        files.text["SCN_hall"] =
            "<scene><objects>"
            "<frame><id>FRM_hint</id><position>900 40</position><size>100 100</size><children>" +
            emitter("hud_PAR_hint", "HintSpark", 30, 30) + emitter("hud_PAR_hint_ready", "HintSpark", 0, 0) +
            "<button><id>hud_hint_btn</id><sprite-id>SPR_grid</sprite-id><size>40 40</size></button>"
            "<linear-progress-bar><id>hud_hint_progress</id><sprite-id>SPR_grid</sprite-id><progress-sprite>SPR_grid"
            "</progress-sprite><visible>0</visible></linear-progress-bar>"
            "</children></frame>"
            "<frame><id>HUD_BLK_BOX</id><visible>0</visible><size>300 80</size><children>"
            "<text><id>HUD_BLK_BOX_TEXT</id><text></text><literal>1</literal></text>" +
            boxObject("HUD_BLK_BOX_WAVE", 10, 60) + boxObject("HUD_BLK_BOX_WAVE2", 10, 70) +
            "</children></frame>"
            "<frame><id>HUD_BLK_BOX_XQ</id><visible>0</visible><size>300 80</size><children>"
            "<text><id>HUD_BLK_BOX_XQ_TEXT</id><text></text><literal>1</literal></text></children></frame>" +
            boxObject(fireflyId(), 800, 10) + boxObject("hud_firefly_light", 820, 10) +
            boxObject("hud_blackbox_place", 360, 600) + boxObject("hide_blk_box", 660, 600) +
            "<sprite><id>hud_soundwave</id><sprite-id>SPR_wave</sprite-id><visible>0</visible></sprite>" +
            boxObject("hook", 400, 300) + boxObject("bell", 100, 500) + boxObject("rope", 200, 200) +
            boxObject("coal", 250, 200) +
            "<sprite><id>icon_rope</id><sprite-id>SPR_grid</sprite-id><position>500 700</position></sprite>" +
            emitter("HUD_hint_clue_par", "HintSpark", 0, 0) + "</objects></scene>";
        pyrotest::LibrarySpec spec;
        // One white texture of 2 by 2 pixels, hence the four values, serves every emitter.
        spec.textures.push_back({1, "Dot", {pyrotest::png(2, 2, std::vector<std::uint32_t>(4, 0xFFFFFFFFu))}});
        // Standard and XQ emitters share the same layer. The tests tell which edition's particle
        // was chosen by the emitter's name alone.
        for (const char* name : {"HintSpark", "HintSparkXQ", "HOTrail", "HOTrailXQ"})
            spec.emitters.push_back({name, {dots()}});
        files.files.writeBytes("hud.pyro", pyrotest::write(spec));
        // Ties the library name to the file just written; the start callback below loads it by
        // that name.
        files.missing.emplace_back("hudParticles", "hud.pyro");
        manager = startAdventure(files, [this] {
            // A fatal failure here leaves the lambda but not SetUp, because ASSERT returns from
            // the function it stands in.
            ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("hudParticles"));
            // The sound wave needs a real animation for the box to start: four cells at 10 frames
            // a second, looping every 0.4 s.
            SpriteDefinitionManager::instance()->load(
                files.files
                    .writeText("wave.xml", "<sprites><sprite><id>SPR_wave</id><texture>TEX_grid</texture><animation>"
                                           "<id>soundwaveAnimation</id><fps>10</fps><loop>1</loop><cells>0 1 2 3"
                                           "</cells></animation></sprite></sprites>")
                    .c_str());
            GlobalOptions* options = GlobalOptions::instance();
            options->setValue("PuzzleAdventure", "HintFrame", "FRM_hint");
            // A virtual call, so a derived fixture chooses how long the message is held. It works
            // here because SetUp runs on a fully built object.
            options->setValue("PuzzleAdventure", "BlkBoxMsgDuration", messageSeconds());
            options->setValue("PuzzleAdventure", "HintRechargeTime", "10.000");
        });
        scenes = manager->getSceneManager();
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        hints = manager->getHintManager();
        // Makes the hint manager take up the options set during the start, among them the recharge
        // time of 10 s that the later numbers rest on.
        hints->loadOptions();
        // The escaped &lt;object&gt; reads as <object>, the place where "show me where to use"
        // puts the item's name.
        LanguageManager::instance()->loadStrings("<language><entry><id>TXT_found</id><text>Look up</text></entry>"
                                                 "<entry><id>TXT_rope</id><text>the rope</text></entry>"
                                                 "<entry><id>use_thing_on_thing</id><text>Use &lt;object&gt; here</text>"
                                                 "</entry></language>");
        // Registers the effects under test with their shapes, from both modules: a hint's flight
        // comes from one list or the other, and the tests play all of them by name.
        EffectRegistry* effects = EffectRegistry::instance();
        for (const GameEffectEntry& entry : HintHudEffects::effects())
            effects->registerEffect(entry.name, entry.builder, entry.shape);
        for (const GameEffectEntry& entry : BlackBoxEffects::effects())
            effects->registerEffect(entry.name, entry.builder, entry.shape);
        // Recorders take the place of the real callbacks, so the tests can check the calls and
        // their order. Tests that need an object really removed register the real one over them.
        CallbackManager* callbacks = CallbackManager::instance();
        callbacks->registerCallback("ActionSetItemVisible", &recordVisible);
        callbacks->registerCallback("ActionStopItemAnimation", &recordStop);
        callbacks->registerCallback("ActionRemoveObjectFromScene", &recordRemove);
        // The sparkle starts running, so that spending the charge can be seen to stop it.
        ready()->setEmitting(true);
        setFirefly(false); // the standard edition's HUD
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        // Running graphs refer to objects of the scene, so they are dropped before the adventure
        // takes those objects down.
        ActionManager::instance()->clear();
        setParticleEmitterCreator(nullptr);
        LanguageManager::instance()->clearStrings();
        EffectRegistry::destroyInstance();
        stopAdventure();
        ParticleEmitterFactory::destroyInstance();
    }

    // The standard edition's HUD may lack the firefly.
    virtual const char* fireflyId() const { return "hud_firefly"; }
    // Seconds the box is held between its fades. With 2 s the whole message takes 0.5 + 2 + 0.5 =
    // 3 s, the sum behind most step counts below.
    virtual const char* messageSeconds() const { return "2.000"; }
    PAItem* find(const char* id) { return scenes->findItem(id, false); }
    // Also finds objects nested in frames, which is where the HUD's parts are.
    GraphicObject* object(const char* id) { return SceneManager::instance()->findObjectRecursive(id); }
    ParticleEmitter* ready() { return dynamic_cast<ParticleEmitter*>(object("hud_PAR_hint_ready")); }
    gui::Button* button() { return dynamic_cast<gui::Button*>(object("hud_hint_btn")); }
    gui::BaseProgressBar* bar() { return dynamic_cast<gui::BaseProgressBar*>(object("hud_hint_progress")); }
    // Found through the bell, which no test takes out of its scene.
    Scene* hall() { return object("bell")->getScene(); }
    // Asks the hall itself, where the flying particles are placed, and gives null once one has
    // been removed.
    ParticleEmitter* emitterIn(const char* id) { return dynamic_cast<ParticleEmitter*>(hall()->findObject(id)); }
    void setFirefly(bool visible)
    {
        // The check for null lets SetUp run for the fixture whose HUD has no firefly.
        if (GraphicObject* firefly = object("hud_firefly"))
            firefly->setVisible(visible);
    }
    // The hint frame's particle on the screen, once a play put it at the frame's origin (900, 40).
    static Vector2 hintStart() { return Vector2(900, 40); }
    // The empty run name matches the one the helpers below play with.
    bool playing(const char* name) { return EffectRegistry::instance()->isEffectPlaying(name, ""); }

    // Builds the four arguments a hint's flight takes: manager, position, target and whether the
    // charge is spent. The list points at locals, so a builder must read them during the call. A
    // size below 4 cuts the list short from its end.
    void showHint(GraphicObject* target, bool spent, std::size_t size = 4)
    {
        Vector2 where;
        EffectRegistry::Arguments arguments{hints, &where, target, &spent};
        arguments.resize(size);
        EffectRegistry::instance()->playEffect("EffectHintShow", "", true, &arguments, 2);
    }
    // The same list as a flight's, with a text id in second place and no target. A size of 2 drops
    // both the empty target and the spent flag.
    void showText(const char* textId, bool spent, std::size_t size = 4)
    {
        EffectRegistry::Arguments arguments{hints, const_cast<char*>(textId), nullptr, &spent};
        arguments.resize(size);
        EffectRegistry::instance()->playEffect("EffectHintShowText", "", true, &arguments, 2);
    }
    void play(const char* name, EffectRegistry::Arguments arguments)
    {
        EffectRegistry::instance()->playEffect(name, "", true, &arguments, 2);
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
    PAHintManager* hints = nullptr;
};

// Compares the coordinates one by one within 0.01, as the positions are results of float
// interpolation.
void expectNear(const Vector2& got, const Vector2& want)
{
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
}

TEST_F(HintHudTest, ASpentHintFliesItsParticleThereAndBackThenAsksForItsRemoval)
{
    GraphicObject* hook = object("hook");
    showHint(hook, true);
    // The flight uses a particle of its own in the hall, named by a prefix and the id of the
    // frame's particle, which stays in its frame.
    ParticleEmitter* flight = emitterIn("EffectHintShowPrefix_hud_PAR_hint");
    ASSERT_NE(flight, nullptr);
    EXPECT_STREQ(flight->getEmitterName(), "HintSpark");
    EXPECT_EQ(flight->getLayer(), 0u);
    const Vector2 start = hintStart();
    // The frame's particle was at (30, 30) and has been moved to its parent's origin. The flight
    // therefore starts at the frame's own position, (900, 40).
    expectNear(object("hud_PAR_hint")->getPosition(), Vector2(0, 0));
    expectNear(flight->getPosition(), start);
    EXPECT_FALSE(flight->isEmitting());
    // Spent before the first frame.
    EXPECT_FALSE(ready()->isEmitting());
    EXPECT_EQ(button()->getState(), gui::Button::STATE_DISABLED);
    EXPECT_FALSE(find("hud_hint_btn")->isEnabled());
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->getValue(), 0.0f);

    const Vector2 end(400, 300);
    // Half a second, which is half of the way out.
    step(2, kStep);
    EXPECT_TRUE(flight->isEmitting());
    // The share of the way covered along x. At x = 500 it would be (500 - 900) / (400 - 900) =
    // 0.8; an even speed would give 0.5 at this moment.
    const float half = (flight->getPosition().x - start.x) / (end.x - start.x);
    EXPECT_GT(half, 0.5f); // eased out
    EXPECT_LT(half, 1.0f);
    step(2, kStep);
    expectNear(flight->getPosition(), end);
    // From 1 s to 2 s the particle stays out, and it has stopped emitting by the end. Its removal
    // must not have been asked for yet.
    step(4, kStep);
    EXPECT_FALSE(flight->isEmitting());
    EXPECT_TRUE(gCalls.empty());
    // The way back ends at 3 s, at the starting point, and only then is the removal requested.
    step(4, kStep);
    expectNear(flight->getPosition(), start);
    EXPECT_EQ(gCalls, std::vector<std::string>{"remove SCN_hall EffectHintShowPrefix_hud_PAR_hint"});
    // The graph needs one more update after its last node to be seen as finished.
    step(1, kStep);
    EXPECT_FALSE(playing("EffectHintShow"));
}

// Whether the charge is spent and which edition's HUD shows choose what the
// play changes beside the flight.
TEST_F(HintHudTest, TheChargeAndTheEditionChooseTheParticleAndWhatIsSpent)
{
    struct Case {
        bool spent;
        bool firefly;
        const char* particle;
        bool lightShown;
    };
    // The firefly picks the particle, and the charge decides about sparkle, button and bar. The
    // light goes out in one combination alone: spent with the firefly showing.
    const Case cases[] = {
        {false, false, "HintSpark", true},
        {true, false, "HintSpark", true},
        {false, true, "HintSparkXQ", true},
        {true, true, "HintSparkXQ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.particle) + (c.spent ? " spent" : " kept"));
        // A row that spends the charge changes all of these, so each is put back before the next
        // play.
        ready()->setEmitting(true);
        button()->setState(gui::Button::STATE_NORMAL);
        find("hud_hint_btn")->setEnabled(true);
        bar()->setVisible(false);
        find("hud_firefly_light")->setVisible(true);
        setFirefly(c.firefly);

        showHint(object("bell"), c.spent);
        ParticleEmitter* flight = emitterIn("EffectHintShowPrefix_hud_PAR_hint");
        ASSERT_NE(flight, nullptr);
        EXPECT_STREQ(flight->getEmitterName(), c.particle);
        EXPECT_EQ(ready()->isEmitting(), !c.spent);
        EXPECT_EQ(button()->getState(), c.spent ? gui::Button::STATE_DISABLED : gui::Button::STATE_NORMAL);
        EXPECT_EQ(find("hud_hint_btn")->isEnabled(), !c.spent);
        EXPECT_EQ(bar()->isVisible(), c.spent);
        EXPECT_EQ(find("hud_firefly_light")->isVisible(), c.lightShown);
        // The next play ends this one at once: the flight's last node runs.
        gCalls.clear();
        // Playing the effect again finishes the earlier run, which carries out its final removal
        // request at once instead of dropping it.
        showHint(object("bell"), false);
        EXPECT_EQ(gCalls, std::vector<std::string>{"remove SCN_hall EffectHintShowPrefix_hud_PAR_hint"});
        // The second flight is still running and would go on moving its particle, so the graphs go
        // before the particles are deleted.
        ActionManager::instance()->clear();
        // The recorder removed nothing, so two particles with the same id are left. Each call
        // takes out one and hands it over to be deleted.
        for (int i = 0; i < 2; ++i) // both flights
            delete hall()->removeById("EffectHintShowPrefix_hud_PAR_hint");
    }
}

TEST_F(HintHudTest, AShortListOrAMissingTargetOrFireflyGivesADefinedResult)
{
    // Three arguments: logged, nothing spent, no graph.
    showHint(object("hook"), true, 3);
    // Arguments count from 0, so a list of three lacks number 3, the spent flag.
    EXPECT_TRUE(logged("EffectHintShow needs argument 3"));
    EXPECT_FALSE(playing("EffectHintShow"));
    // The list is checked before anything is changed: the charge is kept and no particle has been
    // made.
    EXPECT_TRUE(ready()->isEmitting());
    EXPECT_EQ(emitterIn("EffectHintShowPrefix_hud_PAR_hint"), nullptr);

    // No target: the hint is spent, nothing flies, the empty graph ends.
    showHint(nullptr, true);
    EXPECT_FALSE(ready()->isEmitting());
    EXPECT_EQ(emitterIn("EffectHintShowPrefix_hud_PAR_hint"), nullptr);
    // A graph without nodes still counts as playing until its first update.
    step(1, kStep);
    EXPECT_FALSE(playing("EffectHintShow"));

}

class HintHudWithoutFireflyTest : public HintHudTest {
protected:
    // Renames the firefly in both the item list and the scene, so a search for "hud_firefly" finds
    // nothing at all.
    const char* fireflyId() const override { return "hud_owl"; }
};

// A HUD without the firefly is the standard edition's.
TEST_F(HintHudWithoutFireflyTest, AMissingFireflyCountsAsHidden)
{
    showHint(object("hook"), true);
    // The missing item is logged but does not stop the play, which goes on with the standard
    // particle and spends the charge.
    EXPECT_TRUE(logged("finds no item \"hud_firefly\""));
    ParticleEmitter* flight = emitterIn("EffectHintShowPrefix_hud_PAR_hint");
    ASSERT_NE(flight, nullptr);
    EXPECT_STREQ(flight->getEmitterName(), "HintSpark");
    EXPECT_FALSE(find("hud_hint_btn")->isEnabled());
}

// The recharge's effects change the HUD as they are built and leave no run.
TEST_F(HintHudTest, TheButtonFollowsTheRecharge)
{
    struct Case {
        const char* effect;
        std::int32_t stateBefore;
        bool fireflyVisible;
        std::int32_t stateAfter;
        bool readyEmitting;
        bool barVisible;
        bool lightVisible;
    };
    // Enabling wakes a disabled button but leaves one under the pointer in its hover state, and
    // keeps the bar. Being ready also hides the bar, and lights the lamp when the firefly shows.
    // Disabling stops the sparkle and leaves the button's state alone.
    const Case cases[] = {
        {"EffectHintEnabled", gui::Button::STATE_DISABLED, false, gui::Button::STATE_NORMAL, true, true, false},
        {"EffectHintEnabled", gui::Button::STATE_HOVER, false, gui::Button::STATE_HOVER, true, true, false},
        {"EffectHintDisabled", gui::Button::STATE_DISABLED, false, gui::Button::STATE_DISABLED, false, true, false},
        {"EffectHintReady", gui::Button::STATE_DISABLED, false, gui::Button::STATE_NORMAL, true, false, false},
        {"EffectHintReady", gui::Button::STATE_DISABLED, true, gui::Button::STATE_NORMAL, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " from state " + std::to_string(c.stateBefore));
        button()->setState(c.stateBefore, true);
        find("hud_hint_btn")->setEnabled(false);
        // Set to the opposite of what is expected, so a row passes only if the effect really
        // switched the sparkle.
        ready()->setEmitting(!c.readyEmitting);
        bar()->setVisible(true);
        find("hud_firefly_light")->setVisible(false);
        setFirefly(c.fireflyVisible);
        play(c.effect, {hints});
        EXPECT_EQ(button()->getState(), c.stateAfter);
        EXPECT_EQ(ready()->isEmitting(), c.readyEmitting);
        EXPECT_EQ(bar()->isVisible(), c.barVisible);
        EXPECT_EQ(find("hud_firefly_light")->isVisible(), c.lightVisible);
        // The disabling row makes no claim about the item, which was switched off before the play.
        if (std::string(c.effect) != "EffectHintDisabled") {
            EXPECT_TRUE(find("hud_hint_btn")->isEnabled());
        }
        EXPECT_FALSE(playing(c.effect));
        // Nothing was handed to the action manager: these builders do their work while being
        // called and return no graph.
        EXPECT_EQ(ActionManager::instance()->getCategoryCount(), 0u);
    }

    // While recharging the bar shows how far it has come.
    showHint(object("hook"), true);
    hints->restartRecharge();
    // 2.5 s of the 10 s recharge have passed, so the bar must read 0.25.
    hints->update(2.5f);
    play("EffectHintUpdate", {hints});
    EXPECT_NEAR(bar()->getValue(), 0.25f, 1e-4f);

    // No hint manager: logged, nothing.
    LogManager::instance()->getBufferAppender()->clear();
    play("EffectHintReady", {});
    EXPECT_TRUE(logged("EffectHintReady needs its subject"));
}

TEST_F(HintHudTest, AClueShownTwiceMovesTheOneSparkleToTheSecondItem)
{
    for (const char* clue : {"hook", "bell"}) {
        SCOPED_TRACE(clue);
        play("EffectHintShowClue", {find(clue)});
        auto* sparkle = dynamic_cast<ParticleEmitter*>(object("HUD_hint_clue_par"));
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->getScene(), hall());
        const GraphicObject* target = object(clue);
        // The target's own position taken to world coordinates, because the sparkle lies directly
        // in the hall while a target may have a parent.
        expectNear(sparkle->getPosition(), target->localToWorld(target->getPosition().x, target->getPosition().y));
        EXPECT_TRUE(sparkle->isEmitting());
        // Counts the hall's objects by id. A clue that made a new sparkle instead of moving the
        // existing one would give 2 in the second round.
        int held = 0;
        for (const GraphicObject* o : hall()->getObjects())
            held += std::string(o->getId()) == "HUD_hint_clue_par" ? 1 : 0;
        EXPECT_EQ(held, 1);
        // An empty graph: it ends in its first update.
        EXPECT_TRUE(playing("EffectHintShowClue"));
        step(1, kStep);
        EXPECT_FALSE(playing("EffectHintShowClue"));
    }
}

TEST_F(HintHudTest, ATextHintFadesTheBlackBoxInAtItsPlaceWithItsWavesAndSoundWave)
{
    GraphicObject* box = object("HUD_BLK_BOX");
    GraphicObject* wave = object("HUD_BLK_BOX_WAVE");
    GraphicObject* wave2 = object("HUD_BLK_BOX_WAVE2");
    // Starts from transparent, so the full opacity half a second later is the work of the fade.
    box->setAlpha(0.0f);
    showText("TXT_found", true);
    // Set up before the first frame.
    expectNear(box->getPosition(), Vector2(360, 600));
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), "Look up");
    // The cover was disabled in the scene's data and is enabled together with the box.
    EXPECT_TRUE(find("hide_blk_box")->isEnabled());
    EXPECT_EQ(wave->getPosition().x, -42.0f);
    EXPECT_EQ(wave2->getPosition().x, -42.0f);
    EXPECT_EQ(button()->getState(), gui::Button::STATE_DISABLED); // spent

    step(1, kStep);
    EXPECT_TRUE(box->isVisible());
    // The sound wave is shown through the callback, in the first frame and not while the graph is
    // built.
    EXPECT_EQ(gCalls, std::vector<std::string>{"visible hud_soundwave 1"});
    auto* sound = dynamic_cast<Sprite*>(object("hud_soundwave"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    step(1, kStep);
    EXPECT_EQ(alphaByte(box), 255);
    // Half a second at 84 a second is 42, so the wave has come from -42 to 0.
    EXPECT_NEAR(wave2->getPosition().x, 0.0f, 0.01f); // 84 in 1 s
    // This wave needs 1.5 s for the same 84, so after 0.5 s it has covered 28 and stands at -14.
    EXPECT_NEAR(wave->getPosition().x, -42.0f + 84.0f / 3.0f, 0.01f); // 84 in 1.5 s
    // Nine steps in all, 2.25 s: still inside the hold, which ends at 2.5 s.
    step(7, kStep); // 0.5 s in, 2 s held
    EXPECT_EQ(alphaByte(box), 255);
    EXPECT_EQ(gCalls.size(), 1u);
    // At 2.5 s the hold is over. The sound wave stops and is hidden as the fade-out begins, not
    // when the box has gone.
    step(1, kStep);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"visible hud_soundwave 1", "stop hud_soundwave",
                                                "visible hud_soundwave 0"}));
    step(1, kStep);
    EXPECT_LT(alphaByte(box), 255);
    EXPECT_TRUE(box->isVisible());
    // At 3 s the box is hidden and its alpha is put back to full.
    step(1, kStep);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(alphaByte(box), 255); // ready for the next message
}

TEST_F(HintHudTest, TheExtendedEditionsBoxShowsNoWavesNoSoundWaveAndEnds)
{
    // The edition flag chooses the box. It is separate from the firefly, which chooses the
    // particles.
    manager->setExtendedEdition(true);
    GraphicObject* box = object("HUD_BLK_BOX_XQ");
    // The waves belong to the standard box. Their position is kept to show that this edition
    // leaves them where they are.
    const Vector2 wave = object("HUD_BLK_BOX_WAVE")->getPosition();
    showText("TXT_found", false);
    expectNear(box->getPosition(), Vector2(360, 600));
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_XQ_TEXT"))->getText(), "Look up");
    EXPECT_EQ(button()->getState(), gui::Button::STATE_NORMAL); // kept
    // Twelve steps make 3 s, the whole message. The standard box is checked too, since showing
    // both would be easy to miss.
    step(12, kStep); // 0.5 + 2 + 0.5 s
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(object("HUD_BLK_BOX")->isVisible());
    EXPECT_EQ(object("HUD_BLK_BOX_WAVE")->getPosition(), wave);
    EXPECT_TRUE(gCalls.empty());
    step(1, kStep);
    EXPECT_FALSE(playing("EffectHintShowText"));
}

TEST_F(HintHudTest, UntranslatedTextsShowTheirKeyAndASecondTextReplacesTheFirst)
{
    GraphicObject* box = object("HUD_BLK_BOX");
    // A key without a translation shows between angle brackets.
    showText("TXT_nowhere", false);
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), "<TXT_nowhere>");

    // A second text replaces the first at once: the first's end never runs.
    ActionManager::instance()->clear();
    gCalls.clear();
    showText("TXT_found", false);
    // Half a second brings the first box to full opacity, so the second text meets a box that is
    // already showing.
    step(2, kStep);
    showText("TXT_rope", false);
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), "the rope");
    // The one call is the first message's start. Had its end run as well, "stop" and "visible 0"
    // would stand here; the second message makes its own call in its first frame, still to come.
    EXPECT_EQ(gCalls, std::vector<std::string>{"visible hud_soundwave 1"});
    EXPECT_EQ(alphaByte(box), 255); // shows at once at full opacity

    // Too short a list: logged, no graph.
    LogManager::instance()->getBufferAppender()->clear();
    ActionManager::instance()->clear();
    // Two arguments leave out the spent flag, so the text is refused before the charge is touched.
    showText("TXT_found", true, 2);
    EXPECT_TRUE(logged("EffectHintShowText needs argument 3"));
    EXPECT_FALSE(playing("EffectHintShowText"));
    EXPECT_EQ(button()->getState(), gui::Button::STATE_NORMAL);
}

// Looks the builder up in both modules, so a test can call it without the registry and inspect the
// graph itself. An unknown name gives null, which the caller must check.
EffectRegistry::Builder builderOf(const char* name)
{
    for (const auto& module : {HintHudEffects::effects(), BlackBoxEffects::effects()})
        for (const GameEffectEntry& entry : module)
            if (std::string(entry.name) == name)
                return entry.builder;
    return nullptr;
}

// Each builder's graph, built straight from its argument list: the nodes it
// adds (the root is node 0), or no graph at all.
TEST_F(HintHudTest, EachBuilderAddsItsNodesOrNoGraph)
{
    InventoryEntry entry;
    entry.item = find("rope");
    entry.icon = dynamic_cast<Sprite*>(object("icon_rope"));
    bool spent = true;
    bool kept = false;
    Vector2 where;
    // An array that can be written to, because the argument list holds plain void pointers and
    // takes no constant text.
    char text[] = "TXT_found";
    struct Case {
        const char* name;
        EffectRegistry::Arguments arguments;
        bool extended;
        int nodes; // -1: no graph
    };
    // For a text the standard box adds up to 7 + 1 + 4 + 6 + 4 = 22 nodes and the extended one to
    // 7 + 1 = 8. "Show me where to use" has 12 more in either edition: 34 and 20. 0 means a graph
    // without nodes, which is not the same as no graph.
    const Case cases[] = {
        {"EffectHintShow", {hints, &where, object("hook"), &spent}, false, 7},
        {"EffectHintShow", {hints, &where, nullptr, &kept}, false, 0},
        {"EffectHintShow", {hints, &where, object("hook")}, false, -1},
        // Box 7, its cover 1; waves of 1.5 s and 1 s over 3 s, 2 and 3 laps of
        // 2 nodes; sound wave 4.
        {"EffectHintShowText", {hints, text, nullptr, &kept}, false, 22},
        {"EffectHintShowText", {hints, text, nullptr, &kept}, true, 8},
        {"EffectHintShowText", {hints, text}, false, -1},
        {"EffectShowMeWhereToUse", {find("hook"), &entry}, false, 34},
        {"EffectShowMeWhereToUse", {find("hook"), &entry}, true, 20},
        {"EffectShowMeWhereToUse", {find("hook")}, false, -1},
        {"EffectHintEnabled", {hints}, false, -1},
        {"EffectHintDisabled", {hints}, false, -1},
        {"EffectHintReady", {hints}, false, -1},
        {"EffectHintUpdate", {hints}, false, -1},
        {"EffectHintShowClue", {find("hook")}, false, 0},
        {"EffectHintShowClue", {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.arguments.size()) +
                     (c.extended ? " extended" : ""));
        // Set for each row, because the flag stays with the manager and would reach the next row.
        manager->setExtendedEdition(c.extended);
        EffectRegistry::Builder builder = builderOf(c.name);
        ASSERT_NE(builder, nullptr);
        EffectRegistry::Arguments arguments = c.arguments;
        ActionGraph* graph = builder(c.name, &arguments);
        EXPECT_EQ(graph != nullptr, c.nodes >= 0);
        if (graph != nullptr) {
            // The indexer stands at the next free index. With the root at 0, a graph of 7 added
            // nodes has it at 8, so one is taken off.
            EXPECT_EQ(static_cast<int>(graph->getNodeIndexer()) - 1, c.nodes);
        }
        // The graph was not handed to a registry or manager, so the test owns it. Deleting null is
        // allowed for the rows without one.
        delete graph;
    }
}

class HintHudNoDurationTest : public HintHudTest {
protected:
    const char* messageSeconds() const override { return "0"; }
};

// A message held for 0 s fades in over 0.5 s and straight out over 0.5 s.
TEST_F(HintHudNoDurationTest, AMessageOfNoDurationFadesInAndStraightOut)
{
    GraphicObject* box = object("HUD_BLK_BOX");
    box->setAlpha(0.0f);
    showText("TXT_found", false);
    // At 0.5 s the fade-in is complete and, with no hold, the sound wave is stopped in the same
    // step.
    step(2, kStep);
    EXPECT_EQ(alphaByte(box), 255);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"visible hud_soundwave 1", "stop hud_soundwave",
                                                "visible hud_soundwave 0"}));
    step(1, kStep);
    EXPECT_TRUE(box->isVisible());
    EXPECT_LT(alphaByte(box), 255);
    // One second in all: two fades of 0.5 s and nothing between them.
    step(1, kStep);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(HintHudTest, WhereToUseFliesOneParticleToTheSlotAndOneToThePlace)
{
    // An entry made by hand: the effect reads the item and the icon from it and does not need the
    // item to be in the inventory.
    InventoryEntry entry;
    entry.item = find("rope");
    entry.icon = dynamic_cast<Sprite*>(object("icon_rope"));
    ASSERT_NE(entry.icon, nullptr);
    // Chooses the XQ particles, while the edition flag stays off, so the message still appears in
    // the standard box.
    setFirefly(true);
    hints->update(0.0f);
    play("EffectShowMeWhereToUse", {find("hook"), &entry});

    ParticleEmitter* toSlot = emitterIn(BlackBoxEffects::kToSlotId);
    ParticleEmitter* toPlace = emitterIn(BlackBoxEffects::kToPlaceId);
    ASSERT_NE(toSlot, nullptr);
    ASSERT_NE(toPlace, nullptr);
    EXPECT_STREQ(toSlot->getEmitterName(), "HOTrailXQ");
    EXPECT_STREQ(toPlace->getEmitterName(), "HintSparkXQ");
    EXPECT_EQ(toSlot->getLayer(), 5u);
    EXPECT_EQ(toPlace->getLayer(), 0u);
    // The sentence "Use <object> here" with the rope's tooltip text in place of the marker.
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), "Use the rope here");
    EXPECT_EQ(button()->getState(), gui::Button::STATE_DISABLED);
    EXPECT_FALSE(find("hud_firefly_light")->isVisible());
    // The effect spends the charge and starts the recharge itself, so the full 10 s from the
    // options remain.
    EXPECT_FALSE(hints->isRecharged());
    EXPECT_FLOAT_EQ(hints->getRemainingRechargeTime(), 10.0f);

    const Vector2 start = hintStart();
    expectNear(toSlot->getPosition(), start);
    expectNear(toPlace->getPosition(), start);
    // After 1 s both have arrived: one at the icon of the entry, the other at the place itself.
    step(4, kStep);
    EXPECT_TRUE(toSlot->isEmitting());
    EXPECT_TRUE(toPlace->isEmitting());
    expectNear(toSlot->getPosition(), Vector2(500, 700));
    expectNear(toPlace->getPosition(), Vector2(400, 300));
    step(4, kStep);
    EXPECT_FALSE(toSlot->isEmitting());
    EXPECT_FALSE(toPlace->isEmitting());
    // Drops the call that showed the sound wave, which leaves the endings to compare.
    gCalls.clear();
    // Back at the frame after 3 s. Both removals come at this point, after the message's hold
    // ended at 2.5 s, which fixes the order below.
    step(4, kStep);
    expectNear(toSlot->getPosition(), start);
    expectNear(toPlace->getPosition(), start);
    // The message's end (0.5 s in, 2 s held) came first.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"stop hud_soundwave", "visible hud_soundwave 0",
                                                "remove SCN_hall hintEffectShowMeWhereToUse_inventory",
                                                "remove SCN_hall hintEffectShowMeWhereToUse_place"}));
}

TEST_F(HintHudTest, WhereToUseNamesAnItemWithoutTooltipByItsIdAndRefusesAShortList)
{
    InventoryEntry entry;
    entry.item = find("coal");
    play("EffectShowMeWhereToUse", {find("hook"), &entry});
    // The coal has no tooltip text, so its id stands in the sentence instead.
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), "Use coal here");
    // No icon in a scene: the box shows, no particle flies.
    EXPECT_EQ(emitterIn(BlackBoxEffects::kToSlotId), nullptr);
    // A missing icon costs the particles but not the message, so the run goes on.
    EXPECT_TRUE(playing("EffectShowMeWhereToUse"));

    ActionManager::instance()->clear();
    LogManager::instance()->getBufferAppender()->clear();
    // Without the entry, argument 1, there is neither an item to name nor an icon to fly to, so no
    // graph is made.
    play("EffectShowMeWhereToUse", {find("hook")});
    EXPECT_TRUE(logged("EffectShowMeWhereToUse needs argument 1"));
    EXPECT_FALSE(playing("EffectShowMeWhereToUse"));
}

} // namespace

namespace {

// The standard box's waves slide while the box shows and then rest, so the
// run ends by itself with the box gone and its cover off; a finish runs each
// node once, so a new play of "show me where to use" ends the earlier one
// with its removals done.
TEST_F(HintHudTest, TheWavesSlideWhileTheBoxShowsAndTheRunEndsByItself)
{
    GraphicObject* wave2 = object("HUD_BLK_BOX_WAVE2");
    showText("TXT_found", false);
    step(1, kStep);
    // One step of 0.25 s at 84 a second is 21.
    EXPECT_NEAR(wave2->getPosition().x, -42.0f + 21.0f, 0.01f); // 84 in 1 s
    step(11, kStep); // 3 s: 0.5 s in, 2 s held, 0.5 s out
    EXPECT_FALSE(object("HUD_BLK_BOX")->isVisible());
    EXPECT_FALSE(find("hide_blk_box")->isEnabled());
    step(1, kStep);
    EXPECT_FALSE(playing("EffectHintShowText"));
    // Both waves are back at their starting point, though their laps differ in length: 2 laps of
    // 1.5 s and 3 laps of 1 s both fill the 3 s.
    EXPECT_NEAR(wave2->getPosition().x, -42.0f, 0.01f);
    EXPECT_NEAR(object("HUD_BLK_BOX_WAVE")->getPosition().x, -42.0f, 0.01f);

    InventoryEntry entry;
    entry.item = find("rope");
    entry.icon = dynamic_cast<Sprite*>(object("icon_rope"));
    play("EffectShowMeWhereToUse", {find("hook"), &entry});
    step(2, kStep);
    // Forgets the first run's start, so what follows is what the second play caused.
    gCalls.clear();
    play("EffectShowMeWhereToUse", {find("hook"), &entry});
    // The first run's particles were asked away as it finished.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"stop hud_soundwave", "visible hud_soundwave 0",
                                                "remove SCN_hall hintEffectShowMeWhereToUse_inventory",
                                                "remove SCN_hall hintEffectShowMeWhereToUse_place"}));
    // The run playing now is the second one; the calls above belong to the first.
    EXPECT_TRUE(playing("EffectShowMeWhereToUse"));
}

// One message at a time: a text hint ends a "Where?" box at once, and the
// other way round.
TEST_F(HintHudTest, ANewMessageEndsTheOtherKind)
{
    InventoryEntry entry;
    entry.item = find("rope");
    entry.icon = dynamic_cast<Sprite*>(object("icon_rope"));
    play("EffectShowMeWhereToUse", {find("hook"), &entry});
    step(2, kStep);
    showText("TXT_found", false);
    // The two effects have different names but share the box, so starting a text must end the
    // other run too.
    EXPECT_FALSE(playing("EffectShowMeWhereToUse"));
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), "Look up");
    step(2, kStep);
    play("EffectShowMeWhereToUse", {find("hook"), &entry});
    EXPECT_FALSE(playing("EffectHintShowText"));
    EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), "Use the rope here");
}

class HintHudGameDurationTest : public HintHudTest {
protected:
    // Held for 3 s, the message lasts 4 s in all, one second longer than the particles' flight.
    const char* messageSeconds() const override { return "3.000"; }
};

// The sample's box stays 3 s: its particles are taken out of their scene
// (at 3 s) while it still shows. The run goes on without them, and the box
// still fades out, stops its sound wave and lets its cover go.
TEST_F(HintHudGameDurationTest, TheBoxOutlivesItsParticlesAndLeaves)
{
    // Puts the real removal in place of the recorder, so the particles truly leave the scene while
    // the graph is running. The other two recorders stay, and so gCalls holds no removals here.
    for (const GameCallbackEntry& entry : SceneObjectCallbacks::callbacks())
        if (std::string(entry.name) == "ActionRemoveObjectFromScene")
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
    InventoryEntry entry;
    entry.item = find("rope");
    entry.icon = dynamic_cast<Sprite*>(object("icon_rope"));
    GraphicObject* box = object("HUD_BLK_BOX");
    play("EffectShowMeWhereToUse", {find("hook"), &entry});
    ASSERT_NE(emitterIn(BlackBoxEffects::kToPlaceId), nullptr);
    // 3.25 s lies between the particles' removal at 3 s and the end of the hold at 3.5 s, so the
    // box must still be at full opacity.
    step(13, kStep); // 3.25 s
    EXPECT_EQ(emitterIn(BlackBoxEffects::kToSlotId), nullptr);
    EXPECT_EQ(emitterIn(BlackBoxEffects::kToPlaceId), nullptr);
    EXPECT_TRUE(playing("EffectShowMeWhereToUse"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(alphaByte(box), 255);
    // Seventeen steps in all; the fade-out was over at 4 s.
    step(4, kStep); // 4.25 s: 0.5 s in, 3 s held, 0.5 s out
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(find("hide_blk_box")->isEnabled());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"visible hud_soundwave 1", "stop hud_soundwave",
                                                "visible hud_soundwave 0"}));
    step(2, kStep);
    EXPECT_FALSE(playing("EffectShowMeWhereToUse"));
}

// A box shown leaves at once, each frame's look tells, when what it speaks
// of is gone: its item used up, or its scene left; otherwise it stays.
TEST_F(HintHudTest, TheBoxLeavesWithItsItemOrItsScene)
{
    struct Case {
        const char* name;
        // A std::function rather than a plain pointer, because the changes need the fixture and so
        // capture it.
        std::function<void()> change;
        bool leaves;
    };
    const Case cases[] = {
        {"nothing changes", [] {}, false},
        {"the item is used up", [this] { manager->getInventory()->removeItem(find("rope")); }, true},
        {"the scene is left", [this] { scenes->setSceneVisible("hall", false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenes->setSceneVisible("hall", true);
        manager->getInventory()->addItem(find("rope"), true);
        // The inventory's own entry this time, as the box has to notice when its item leaves the
        // inventory.
        InventoryEntry* entry = manager->getInventory()->findEntry("rope");
        ASSERT_NE(entry, nullptr);
        play("EffectShowMeWhereToUse", {find("hook"), entry});
        step(2, kStep);
        // A look with nothing changed must leave the box alone; this separates the effect of the
        // change from that of update itself.
        BlackBoxEffects::update();
        ASSERT_TRUE(playing("EffectShowMeWhereToUse"));
        c.change();
        BlackBoxEffects::update();
        EXPECT_EQ(!playing("EffectShowMeWhereToUse"), c.leaves);
        EXPECT_EQ(!object("HUD_BLK_BOX")->isVisible(), c.leaves);
        // Takes down a box that stayed, so the next row starts without one; where it has already
        // left, the call must do no harm.
        BlackBoxEffects::dismiss();
        EXPECT_FALSE(object("HUD_BLK_BOX")->isVisible());
        // The row that used the item up has no entry left to remove.
        if (manager->getInventory()->findEntry("rope") != nullptr)
            manager->getInventory()->removeItem(find("rope"));
    }
}

// The box's own scene is known by its id: a box whose scene is deleted
// while it shows ends with it, its runs dropped where they stand, and one in
// a scene hidden under it fades out.
TEST_F(HintHudTest, TheBoxEndsWithItsOwnSceneDeletedOrHidden)
{
    for (const bool deleted : {false, true}) { // deleted last: it takes the box
        SCOPED_TRACE(deleted ? "deleted" : "hidden");
        // The box in a scene of its own, as the game's HUD holds it.
        GraphicObject* box = object("HUD_BLK_BOX");
        ASSERT_NE(box, nullptr);
        // Taking the box out of a scene does not delete it, so the same object can move to the new
        // scene.
        box->getScene()->remove(box);
        auto* own = new Scene(2);
        own->setId("SCN_box");
        own->add(box, 0);
        SceneManager::instance()->add(own, 30);
        manager->getInventory()->addItem(find("rope"), true);
        play("EffectShowMeWhereToUse", {find("hook"), manager->getInventory()->findEntry("rope")});
        step(2, kStep);
        BlackBoxEffects::update();
        ASSERT_TRUE(playing("EffectShowMeWhereToUse"));
        if (deleted) {
            // The scene leaves the manager before it is deleted, so the manager is not left
            // holding a dead pointer.
            SceneManager::instance()->remove(own);
            delete own;
        } else {
            own->setVisible(false);
        }
        // In the deleted case the box is gone as well, so this update may not touch it and has to
        // find that out by the scene's id.
        BlackBoxEffects::update();
        EXPECT_FALSE(playing("EffectShowMeWhereToUse"));
        if (!deleted) {
            EXPECT_FALSE(box->isVisible());
            SceneManager::instance()->remove(own);
            // The box goes back to the hall before its scene is deleted; otherwise it would be
            // deleted too and the next round would have none.
            own->remove(box);
            hall()->add(box, 0);
            delete own;
        }
        // Leaves the inventory empty for the next round, which adds the rope again.
        manager->getInventory()->removeItem(find("rope"));
    }
}

// The item's name inside the sentence takes the sentence's case: lower at
// its first letter, unless it opens the sentence or its first word is in
// capitals.
TEST_F(HintHudTest, WhereToUseNamesTheItemInTheSentencesCase)
{
    struct Case {
        const char* sentence;
        const char* name;
        const char* shown;
    };
    // "A gold coin" becomes "a gold coin" inside a sentence but keeps its capital at the start of
    // one, also after "Look!". "TNT" stays as a word in capitals, while the lone letter "A" does
    // not count as one and becomes "a".
    const Case cases[] = {
        {"Use &lt;object&gt; here.", "A gold coin", "Use a gold coin here."},
        {"Use &lt;object&gt; here.", "the rope", "Use the rope here."},
        {"&lt;object&gt; goes here.", "A gold coin", "A gold coin goes here."},
        {"Look! &lt;object&gt; goes here.", "The key", "Look! The key goes here."},
        {"Use &lt;object&gt; here.", "TNT in a box", "Use TNT in a box here."},
        {"Use &lt;object&gt; here.", "A", "Use a here."},
    };
    // Made without an icon, so no particles fly and the rows deal with the text alone.
    InventoryEntry entry;
    entry.item = find("rope");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence + std::string(" / ") + c.name);
        // The sentences keep their escaped marker, because they are pasted into XML; the name must
        // not hold characters that XML reserves.
        const std::string strings = std::string("<language><entry><id>TXT_rope</id><text>") + c.name +
                                    "</text></entry><entry><id>use_thing_on_thing</id><text>" + c.sentence +
                                    "</text></entry></language>";
        LanguageManager::instance()->clearStrings(); // the first text of a key wins
        LanguageManager::instance()->loadStrings(strings.c_str());
        play("EffectShowMeWhereToUse", {find("hook"), &entry});
        EXPECT_STREQ(dynamic_cast<Text*>(object("HUD_BLK_BOX_TEXT"))->getText(), c.shown);
    }
}

// Taking an object out of a scene by name: only what the scene holds, at
// the end of the pass; a bad list or an unknown scene is logged.
TEST_F(HintHudTest, AnObjectLeavesItsSceneByName)
{
    // Replaces SetUp's recorders with the real callbacks, so objects really leave the hall here.
    for (const GameCallbackEntry& entry : SceneObjectCallbacks::callbacks())
        CallbackManager::instance()->registerCallback(entry.name, entry.callback);
    const std::string scene = hall()->getId();
    struct Case {
        std::string words;
        const char* gone; // the object no longer in the scene, or null
        const char* log;  // a line logged, or null
    };
    // Exactly two words are taken, a scene and an object. One or three are logged under the
    // callback's name, and an unknown scene gets its own message. For an object the scene does not
    // hold, the row asks just that nothing else is removed.
    const Case cases[] = {
        {scene + " hook", "hook", nullptr},
        {scene + " nothing_here", nullptr, nullptr},
        {"SCN_nowhere bell", nullptr, "names no scene"},
        {scene, nullptr, "ActionRemoveObjectFromScene"},
        {scene + " bell extra", nullptr, "ActionRemoveObjectFromScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        LogManager::instance()->getBufferAppender()->clear();
        // Outside an update pass the object is already gone when the call returns, so the row can
        // look at once.
        CallbackManager::instance()->callCallback(c.words.c_str(), "ActionRemoveObjectFromScene");
        if (c.gone != nullptr) {
            EXPECT_EQ(hall()->findObject(c.gone), nullptr);
        }
        // The bell stays in every row, including the two that name it, since those calls are
        // refused.
        EXPECT_NE(hall()->findObject("bell"), nullptr);
        if (c.log != nullptr) {
            EXPECT_TRUE(logged(c.log));
        }
    }
}

} // namespace
